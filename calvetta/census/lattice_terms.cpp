/*
 * Turns neighbour counts into a softmax law and sums its log-likelihood, gradient and Hessian over
 * a census. patternLaw has to run first: it stores the exponents, the largest of them and the
 * shifted sum, and the probability, mean and curvature code reads that record. The census
 * functions weight each pattern's terms by its owned tallies, so their cost follows the patterns
 * and not the items.
 */
#include "lattice_terms.h"

#include <cmath>
#include <limits>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Slot 0, the items of no colour, is counted too, so zero means that no owned item at all has the
// pattern.
int64_t itemsOf(const int64_t *count, int q)
{
    int64_t items = 0;
    for (int c = 0; c <= q; ++c)
        items += count[c];
    return items;
}

// The law's probabilities and the mean of x under it.
void lawMean(const LatticeModel &model, const LatticeCounts &counts, const PatternLaw &law, double *p, double *mean)
{
    const int q = model.colors, k = parameterCount(model);
    for (int i = 0; i < k; ++i)
        mean[i] = 0;
    // Colour c + 1 has its indicator at index c + 1, after the two count terms. Colour 1 has none:
    // it is the baseline, and its mean is not stored.
    for (int c = 0; c < q; ++c) {
        p[c] = std::exp(law.scale * (law.exponent[c] - law.largest)) / law.sum;
        mean[0] += p[c] * counts.vertical[c];
        mean[1] += p[c] * counts.horizontal[c];
        if (model.colorTerms && c > 0)
            mean[c + 1] = p[c];
    }
}

// x(c) - mean, c = 1..q.
void centred(const LatticeModel &model, const LatticeCounts &counts, int c, const double *mean, double *d)
{
    const int k = parameterCount(model);
    d[0] = counts.vertical[c - 1] - mean[0];
    d[1] = counts.horizontal[c - 1] - mean[1];
    // Starting at 2, j never equals c for colour 1, whose indicators are thus all 0 before the
    // means are taken off.
    for (int j = 2; j < k; ++j)
        d[j] = (j == c ? 1.0 : 0.0) - mean[j];
}

}  // namespace

void patternLaw(const LatticeModel &model, const LatticeParams &params, const LatticeCounts &counts, PatternLaw *law)
{
    const int q = model.colors;
    const LatticeExponents e = latticeExponents(model, params, counts.vertical, counts.horizontal);
    for (int c = 0; c < q; ++c)
        law->exponent[c] = e.exponent[c];
    law->scale = e.scale;
    law->largest = largestExponent(e.exponent, q);
    double weight[maximumColors];
    const double sum = shiftedWeights(e.exponent, q, e.scale, law->largest, weight);
    // A NaN sum carries an undefined law into each ln P and P taken from it.
    law->sum = shiftable(e.exponent, q) ? sum : notANumber;
}

double patternLogP(const PatternLaw &law, int color)
{
    if (color == 0)
        return notANumber;
    // Taken without exponentiating the own term: at a scaled gap of -800 and a sum of 1, P rounds
    // to 0 but ln P is still -800.
    return law.scale * (law.exponent[color - 1] - law.largest) - std::log(law.sum);
}

double patternP(const PatternLaw &law, int color)
{
    if (color == 0)
        return notANumber;
    return std::exp(law.scale * (law.exponent[color - 1] - law.largest)) / law.sum;
}

LatticeCurvature zeroCurvature(const LatticeModel &model)
{
    LatticeCurvature c{};
    c.parameters = parameterCount(model);
    return c;
}

// For example, two equally likely colours with vertical counts 3 and 1 and count = {2, 0} have
// mean 2: the vertical gradient gains 6 - 2 * 2 = 2, and its Hessian entry loses 2 * (0.5 * 1 +
// 0.5 * 1) = 2.
void addPatternCurvature(const LatticeModel &model, const LatticeCounts &counts, const PatternLaw &law,
                         const int64_t *count, LatticeCurvature *sum)
{
    const int q = model.colors, k = sum->parameters;
    double p[maximumColors], mean[maximumParameters], own[maximumParameters] = {}, owned = 0;
    lawMean(model, counts, law, p, mean);
    for (int c = 0; c < q; ++c) {
        const double items = static_cast<double>(count[c]);
        owned += items;
        own[0] += items * counts.vertical[c];
        own[1] += items * counts.horizontal[c];
        if (model.colorTerms && c > 0)
            own[c + 1] = items;
    }
    for (int i = 0; i < k; ++i)
        sum->gradient[i] += own[i] - owned * mean[i];
    for (int c = 0; c < q; ++c) {
        double d[maximumParameters];
        centred(model, counts, c + 1, mean, d);
        // The weight is all the owned items times p, not count[c]: the covariance belongs to the
        // law and is the same whatever colour an item has.
        const double weight = owned * p[c];
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i)
                sum->hessian[i + j * k] -= weight * d[i] * d[j];
    }
}

LatticeCurvature censusCurvature(const LatticeModel &model, const LatticeParams &params, const LatticeCensus &census)
{
    LatticeCurvature sum = zeroCurvature(model);
    const int q = model.colors;
    const int64_t width = codeWidth(census);
    for (size_t p = 0; p < census.patterns.size(); ++p) {
        const int64_t *count = &census.owned[p * width];
        // Patterns met only by items not owned must be skipped, not weighted by 0: 0 times the NaN
        // of an undefined law would spoil the sum.
        if (itemsOf(count, q) == 0)
            continue;
        if (count[0] != 0) {
            for (double &g : sum.gradient)
                g = notANumber;
            for (double &h : sum.hessian)
                h = notANumber;
            return sum;
        }
        PatternLaw law;
        patternLaw(model, params, census.patterns[p], &law);
        // Stepping past slot 0 puts colour 1 at index 0, as addPatternCurvature expects.
        addPatternCurvature(model, census.patterns[p], law, count + 1, &sum);
    }
    return sum;
}

double censusLogLik(const LatticeModel &model, const LatticeParams &params, const LatticeCensus &census)
{
    double total = 0;
    const int q = model.colors;
    const int64_t width = codeWidth(census);
    for (size_t p = 0; p < census.patterns.size(); ++p) {
        const int64_t *count = &census.owned[p * width];
        if (itemsOf(count, q) == 0)
            continue;
        PatternLaw law;
        patternLaw(model, params, census.patterns[p], &law);
        // Slot 0 is included so that an owned item of no colour makes the total NaN. Empty slots
        // are passed over because 0 times a ln P of -Inf is NaN.
        for (int c = 0; c <= q; ++c)
            if (count[c] != 0)
                total += static_cast<double>(count[c]) * patternLogP(law, c);
    }
    return total;
}

std::vector<double> codeScores(const LatticeModel &model, const LatticeParams &params, const LatticeCensus &census)
{
    const int k = parameterCount(model), q = model.colors;
    const int64_t width = codeWidth(census);
    // The NaN fill is what remains for colour 0. With q = 2 and k = 2, pattern 1 and colour 2
    // start at (3 + 2) * 2 = 10.
    std::vector<double> scores(census.patterns.size() * static_cast<size_t>(width * k), notANumber);
    for (size_t p = 0; p < census.patterns.size(); ++p) {
        PatternLaw law;
        patternLaw(model, params, census.patterns[p], &law);
        double probabilities[maximumColors], mean[maximumParameters];
        lawMean(model, census.patterns[p], law, probabilities, mean);
        for (int c = 1; c <= q; ++c)
            centred(model, census.patterns[p], c, mean, &scores[(p * width + c) * k]);
    }
    return scores;
}
