#include "fuzz_call.h"

#include "fuzz_arrays.h"
#include "fuzz_format.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define FUZZ_WATCH_ALLOCATIONS 1
#endif
#endif

namespace {

bool watching = false;
size_t largest = 0;

#if FUZZ_WATCH_ALLOCATIONS
void onMalloc(const volatile void *, size_t bytes)
{
    if (watching && bytes > largest)
        largest = bytes;
}

void onFree(const volatile void *) {}

void watchAllocations()
{
    // The static makes the first call install the hooks; they then stay, and watching decides
    // whether sizes are recorded.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    (void)installed;
}
#else
// Without the address sanitizer nothing is recorded and largest stays 0.
void watchAllocations() {}
#endif

}  // namespace

FuzzCall takeCall(const uint8_t *data, size_t size)
{
    const CallDescription described = decodeCall(data, size);
    standin::actAs(described.host);
    FuzzCall call{described.outputCount, {}, described.failingMalloc};
    for (const ArrayDescription &a : described.inputs)
        call.inputs.push_back(makeInput(a));
    return call;
}

FuzzResult runCall(standin::Gateway gateway, const FuzzCall &call)
{
    watchAllocations();
    standin::failMallocAt(call.failingMalloc);
    largest = 0;
    watching = true;
    standin::CallResult result = standin::call(gateway, call.outputCount, call.inputs);
    watching = false;
    // Cleared so that the failure set for this call does not carry over to later allocations.
    standin::failMallocAt(0);
    return {std::move(result), largest};
}

double inputElements(const FuzzCall &call)
{
    double elements = 0;
    for (const standin::Array &a : call.inputs)
        if (!mxIsSparse(a.get()))
            elements += static_cast<double>(mxGetNumberOfElements(a.get()));
    return elements;
}
