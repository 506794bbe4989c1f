// OrrimundSample's digests (digest_runner.h): designs with ties, with
// certain and impossible items, with extreme odds, and large enough (2000
// items and more) that the sums live far outside a double's range and the
// draws and chances start threads.
#include "digest_runner.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using standin::Array;
using standin::makeColumn;
using standin::makeScalar;

// d chances in (0.01, 0.99), every certainEvery-th item certain and every
// impossibleEvery-th impossible (0: none).
std::vector<double> chances(int64_t d, int64_t certainEvery, int64_t impossibleEvery, uint64_t stream)
{
    InputStream in(stream);
    std::vector<double> p;
    for (int64_t i = 0; i < d; ++i) {
        double q = 0.01 + 0.98 * in.unit();
        if (certainEvery > 0 && i % certainEvery == 0)
            q = 1;
        else if (impossibleEvery > 0 && i % impossibleEvery == 1)
            q = 0;
        p.push_back(q);
    }
    return p;
}

// d chances taken from a few values only, so most items tie.
std::vector<double> ties(int64_t d, uint64_t stream)
{
    const double values[] = {0.1, 0.25, 0.25, 0.5, 0.9};
    InputStream in(stream);
    std::vector<double> p;
    for (int64_t i = 0; i < d; ++i)
        p.push_back(values[in.below(5)]);
    return p;
}

DigestCase draws(std::string name, const std::vector<double> &p, double k, double m, Array seed)
{
    return {std::move(name), {makeColumn(p), makeScalar(k), makeScalar(m), seed}};
}

std::vector<DigestCase> cases()
{
    const std::vector<double> small{0.9, 0.5, 0.2, 0.1}, extreme{1e-300, 1 - 1e-16, 0.5, 1e-200, 0.999999, 1e-5};
    const std::vector<double> tied = ties(60, 1), allTied(40, 0.3);
    const std::vector<double> certain = chances(200, 7, 11, 2), plain = chances(200, 0, 0, 3);
    const std::vector<double> large = chances(2000, 0, 0, 4), largeCertain = chances(2000, 13, 17, 5);
    const std::vector<double> threaded = chances(4500, 97, 0, 6);
    const Array seedMax = standin::makeScalar(std::ldexp(1.0, 53));
    return {
        draws("small.seed0", small, 2, 2000, makeScalar(0)),
        draws("small.seed2^53", small, 2, 2000, seedMax),
        draws("extreme-odds", extreme, 3, 2000, makeScalar(1)),
        draws("ties", tied, 20, 500, makeScalar(2)),
        draws("all-tied", allTied, 12, 500, makeScalar(3)),
        draws("certain-and-impossible", certain, 90, 300, makeScalar(4)),
        draws("plain.seed5", plain, 50, 300, makeScalar(5)),
        draws("plain.seed2^32+5", plain, 150, 300, makeScalar(std::ldexp(1.0, 32) + 5)),
        draws("d2000.k1000", large, 1000, 100, makeScalar(6)),
        draws("d2000.k10", large, 10, 500, makeScalar(7)),
        draws("d2000.k1990", large, 1990, 50, makeScalar(8)),
        draws("d2000.certain.k1200", largeCertain, 1200, 100, makeScalar(9)),
        draws("d4500.threaded", threaded, 2200, 600, makeScalar(123456789)),
    };
}

}  // namespace

int main()
{
    return printDigests(cases());
}
