/*
 * Turns an array's raw bytes into doubles. The switch on the class picks the element type once,
 * and the template's loop then runs with that type fixed.
 */
#include "to_double.h"

#include <cstring>
#include <limits>

namespace {

template <typename T>
void convertFrom(const void *data, int64_t count, double *out)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    for (int64_t i = 0; i < count; ++i) {
        T value;
        // Copying the bytes into a local reads the element without assuming that data is aligned
        // for T.
        std::memcpy(&value, bytes + i * sizeof(T), sizeof value);
        out[i] = static_cast<double>(value);
    }
}

}  // namespace

void convertToDouble(const void *data, mxClassID cls, int64_t count, double *out)
{
    switch (cls) {
    case mxDOUBLE_CLASS: convertFrom<double>(data, count, out); break;
    case mxSINGLE_CLASS: convertFrom<float>(data, count, out); break;
    // A logical is stored as one byte, so it takes the uint8_t path.
    case mxLOGICAL_CLASS: convertFrom<uint8_t>(data, count, out); break;
    case mxINT8_CLASS: convertFrom<int8_t>(data, count, out); break;
    case mxUINT8_CLASS: convertFrom<uint8_t>(data, count, out); break;
    case mxINT16_CLASS: convertFrom<int16_t>(data, count, out); break;
    case mxUINT16_CLASS: convertFrom<uint16_t>(data, count, out); break;
    case mxINT32_CLASS: convertFrom<int32_t>(data, count, out); break;
    case mxUINT32_CLASS: convertFrom<uint32_t>(data, count, out); break;
    // A double has 53 significant bits, so larger 64-bit integers may round: 2^53 + 1 becomes
    // 2^53.
    case mxINT64_CLASS: convertFrom<int64_t>(data, count, out); break;
    case mxUINT64_CLASS: convertFrom<uint64_t>(data, count, out); break;
    default:  // not reached: the gateway admits numeric and logical classes only
        for (int64_t i = 0; i < count; ++i)
            out[i] = std::numeric_limits<double>::quiet_NaN();
    }
}
