#include "sample_arguments.h"

#include "edge.h"
#include "to_double.h"

#include <cmath>

// Past 2^63 sweeps no call ends; the bound keeps a double's conversion defined.
uint64_t readSweeps(const mxArray *sweeps)
{
    return readWholeScalar(sweeps, {0, 0x1p63, UINT64_MAX}, Msg::sweepsScalar, Msg::sweepsWhole);
}

uint64_t readSeed(const mxArray *seed)
{
    return readWholeScalar(seed, seedRange, Msg::sampleSeedScalar, Msg::sampleSeedWhole);
}

void requireFiniteWeights(const mxArray *params)
{
    double weights[2];
    convertToDouble(params, 2, weights);
    if (!std::isfinite(weights[0]) || !std::isfinite(weights[1]))
        fail(Msg::weightsFinite);
}
