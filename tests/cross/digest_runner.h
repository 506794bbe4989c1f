// The cross-platform check of the samplers: a table of calls through one
// module's gateway, each made on 1 and on 4 threads, printed as one line
// per call, "name digest", the digest a 64-bit FNV-1a of the output's class,
// shape and element bytes. The native run's lines are the reference that
// tools/cross_test.sh holds each emulated platform's run to.
#pragma once

#include "standin.h"

#include <cstdint>
#include <string>
#include <vector>

struct DigestCase {
    std::string name;  // no spaces: one word of the line
    std::vector<standin::Array> inputs;
};

// The inputs' data, the same on every platform: integer arithmetic only.
class InputStream {
public:
    explicit InputStream(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double unit();             // in [0, 1), a multiple of 2^-53
    int64_t below(int64_t n);  // in [0, n)

private:
    uint64_t state_;
};

// Prints each case's line; a call that fails, or whose outputs differ
// between 1 and 4 threads, is named on stderr and makes the result 1.
int printDigests(const std::vector<DigestCase> &cases);
