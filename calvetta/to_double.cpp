/*
 * Widens elements of whichever type the array stores to double, through one loop instantiated per
 * type.
 */
#include "to_double.h"

#include "element_type.h"

#include <cstring>

namespace {

template <typename T>
void convertFrom(const void *data, int64_t count, double *out)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    for (int64_t i = 0; i < count; ++i) {
        T value;
        // Copying bytes needs neither alignment nor a T object at that address.
        std::memcpy(&value, bytes + i * sizeof(T), sizeof value);
        // 64-bit integers beyond 2^53 may round: 2^53 + 1 has no double.
        out[i] = static_cast<double>(value);
    }
}

}  // namespace

// The gateway admits numeric and logical classes only.
void convertToDouble(const mxArray *a, int64_t count, double *out)
{
    visitElementType(a, [&](auto type) { convertFrom<typename decltype(type)::type>(mxGetData(a), count, out); });
}
