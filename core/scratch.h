// Scratch memory as the kernels see it: the two functions a gateway hands
// down (hostScratch in host_scratch.h), so that a kernel takes the host's
// memory without seeing the host. Plain C++, like element_class.h.
#pragma once

#include <cstddef>

struct Scratch {
    // Never null: a refusal ends the call with Korvel:Tessaly:NoMemory and
    // the failure text.
    void *(*take)(size_t bytes, const char *failure);
    // Gives back what take gave, on the way out of a successful call; the
    // host reclaims the rest if the call ends in an error. Null is ignored.
    void (*release)(void *block);
};
