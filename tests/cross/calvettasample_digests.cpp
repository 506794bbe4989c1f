// CalvettaSample's digests (digest_runner.h): fields whose update classes
// come by parity and by the greedy colouring, threaded and not, weights of
// every size from those whose exp is taken as it is to those rescaled and
// those taken to their limit, and seeds across the whole key.
#include "digest_runner.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using standin::Array;
using standin::makeColumn;
using standin::makeRow;
using standin::makeScalar;

struct Field {
    std::vector<double> locations, colors;
};

// n items on cells 0..cells-1: whole cells take the parity classes, raw
// rows (shifted so some are negative) the greedy ones. Colors 0..8, so some
// start outside 1..7.
Field field(int64_t n, int64_t cells, bool whole, uint64_t stream)
{
    InputStream in(stream);
    Field f;
    for (int64_t s = 0; s < n; ++s) {
        f.locations.push_back(whole ? static_cast<double>(in.below(cells)) : in.unit() * cells - 10);
        f.colors.push_back(static_cast<double>(in.below(9)));
    }
    return f;
}

DigestCase sampling(std::string name, double bv, double bh, const Field &f, double sweeps, Array seed)
{
    return {std::move(name), {makeRow({bv, bh}), makeColumn(f.locations), makeColumn(f.colors), makeScalar(sweeps), seed}};
}

std::vector<DigestCase> cases()
{
    const Field small = field(300, 200, true, 1), rows = field(300, 200, false, 2);
    // Past 2^14 items a sweep starts threads.
    const Field wide = field(20000, 24000, true, 3), wideRows = field(20000, 24000, false, 4);
    // About 15 items a cell: counts far past what exp(beta * count) holds.
    const Field crowded = field(600, 40, true, 5), crowdedRows = field(600, 40, false, 6);
    const Field cycle{{4.4, 5, 6, 7, 8}, {1, 2, 3, 4, 5}};
    const Array seedMax = standin::makeTyped<uint64_t>(mxUINT64_CLASS, 1, 1, {~uint64_t{0}});
    return {
        sampling("parity.seed0", 0.45, 0.8, small, 20, makeScalar(0)),
        sampling("parity.seed1", 0.45, 0.8, small, 20, makeScalar(1)),
        sampling("parity.seed2^40+3", -0.3719, 1.2345, small, 20, makeScalar(std::ldexp(1.0, 40) + 3)),
        sampling("parity.seed2^53", 0.45, 0.8, small, 20, makeScalar(std::ldexp(1.0, 53))),
        sampling("parity.seed2^64-1", 0.45, 0.8, small, 20, seedMax),
        sampling("greedy.seed1", 0.45, 0.8, rows, 20, makeScalar(1)),
        sampling("greedy.seed77", 1.7, -0.61, rows, 20, makeScalar(77)),
        sampling("greedy.odd-cycle", 0.3, 0.9, cycle, 50, makeScalar(9)),
        sampling("parity.threaded", 0.45, 0.8, wide, 6, makeScalar(12)),
        sampling("greedy.threaded", 0.62, 0.33, wideRows, 6, makeScalar(13)),
        sampling("parity.rescaled-partly", 30, 25, crowded, 10, makeScalar(14)),
        sampling("greedy.rescaled-partly", 30, -25, crowdedRows, 10, makeScalar(15)),
        sampling("parity.rescaled-overflow", 400, 350, crowded, 10, makeScalar(16)),
        sampling("parity.rescaled-underflow", -400, -350, crowded, 10, makeScalar(17)),
        sampling("parity.limit", 1e306, 2e305, crowded, 10, makeScalar(18)),
        sampling("greedy.limit", -1e306, 3e305, crowdedRows, 10, makeScalar(19)),
        sampling("parity.zero-sweeps", 0.45, 0.8, small, 0, makeScalar(1)),
    };
}

}  // namespace

int main()
{
    return printDigests(cases());
}
