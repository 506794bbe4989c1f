// The estimates over every sample of small designs, weighted by each
// sample's exact probability (design_model.h): the Horvitz-Thompson total
// is unbiased, and so are both its variance estimators for the design's
// true variance; and each estimate against the formula as it reads
// (survey_model.h), given the exact pi_ij.
#include "design/design_draws.h"
#include "design/design_estimates.h"
#include "design/inclusion.h"
#include "design/joint_inclusion.h"
#include "design_model.h"
#include "survey_model.h"

#include "counted_scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Every kernel call in these tests draws its working memory through the counting allocator, which
// is what lets estimate() ask scratchHeld() whether a call gave back all it took.
const Scratch plainScratch = countedScratch;

// Results for m samples and q columns of y lie column by column: sample s and column v at s + m *
// v in the first four, sample s and place r at s + m * r in pik.
struct Estimates {
    std::vector<double> total, variance, ratioMean, ratioVariance, pik;
};

// samples: each a list of units; y: d x q by unit or, for one sample, its size x q.
Estimates estimate(const std::vector<double> &p, int k, const std::vector<std::vector<int64_t>> &samples,
                   const std::vector<double> &y, int64_t rows, int64_t q, VarianceForm form,
                   const Workers &workers = Workers{})
{
    const int64_t m = static_cast<int64_t>(samples.size());
    std::vector<int64_t> units(static_cast<size_t>(m * k));
    // Turns the list of samples into an m x K matrix stored by columns. With m = 3, place 2 of
    // sample 1 goes to units[1 + 3 * 2] = units[7]. Each sample must hold at least K units, as
    // nothing here checks its length.
    for (int64_t s = 0; s < m; ++s)
        for (int r = 0; r < k; ++r)
            units[s + m * r] = samples[s][r];
    Estimates e{std::vector<double>(m * q), std::vector<double>(m * q), std::vector<double>(m * q),
                std::vector<double>(m * q), std::vector<double>(m * k)};
    // These are bare pointers into e's vectors, so the vectors must have their full size before
    // this line and must not be resized until the kernel returns.
    const EstimateResults results{e.total.data(), e.variance.data(), e.ratioMean.data(), e.ratioVariance.data(),
                                  e.pik.data()};
    // EXPECT rather than ASSERT, since an ASSERT can only return from a void function. After a
    // failed call the caller still gets vectors of the right size, and the test is already marked
    // as failed.
    EXPECT_TRUE(designEstimates(p.data(), static_cast<int64_t>(p.size()), k, EstimateSamples{units.data(), m, k},
                                EstimateValues{y.data(), rows, q}, form, plainScratch, workers, results));
    EXPECT_EQ(scratchHeld(), 0);  // all given back
    return e;
}

// Every K-subset of positive probability: those holding every certain unit and no impossible one.
struct Law {
    // Units count from 0 and ascend within a sample; samples[s] has the probability chance[s], so
    // the two vectors must grow together.
    std::vector<std::vector<int64_t>> samples;
    std::vector<mpq_class> chance;
};

// Goes through all 2^d bit masks, bit i standing for unit i, and keeps those with K bits set. That
// is 8192 masks for the largest p used here, d = 13; the 32-bit mask needs d below 32.
Law lawOf(const std::vector<double> &p, int k)
{
    Law law;
    mpq_class total = 0;
    for (uint32_t set = 0; set < (1u << p.size()); ++set) {
        if (__builtin_popcount(set) != k)
            continue;
        // The weight is an exact rational, so the test for zero below drops just the subsets that
        // cannot be drawn, and no rounding can make a rare sample vanish.
        const mpq_class w = modelSubsetWeight(p, set);
        if (w == 0)
            continue;
        std::vector<int64_t> units;
        for (size_t i = 0; i < p.size(); ++i)
            if (set >> i & 1)
                units.push_back(static_cast<int64_t>(i));
        law.samples.push_back(units);
        law.chance.push_back(w);
        total += w;
    }
    // The weights become probabilities only once their total is known, and in rationals they then
    // sum to exactly 1. If no subset was kept there is nothing to divide, so a total of 0 does no
    // harm.
    for (mpq_class &c : law.chance)
        c /= total;
    return law;
}

// Relative to want, except that a want of 0 has no relative error, and the absolute value of got
// is returned instead.
double relativeGap(const mpq_class &got, const mpq_class &want)
{
    if (want == 0)
        return std::fabs(got.get_d());
    // The difference is taken in rationals and only the quotient becomes a double. In doubles, two
    // numbers that agree to 14 digits would leave mostly rounding error.
    mpq_class gap = (got - want) / want;
    return std::fabs(gap.get_d());
}

// In turn: mixed p, all tied, ties with one near-tie 1e-13 away, certain and impossible units
// among free ones, and p close to 0 and 1. Each must stay short, as the tests go through every
// subset.
const std::vector<std::vector<double>> smallDesigns = {
    {0.9, 0.5, 0.2, 0.1, 0.65, 0.3},
    {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3},
    {0.5, 0.5, 0.5 + 1e-13, 0.5, 0.2, 0.8, 0.5},
    {0, 1, 0.5, 0.25, 1, 0, 0.75, 0.4},
    {1e-6, 0.999999, 0.4, 0.6, 0.45, 0.55, 0.01, 0.99},
};

TEST(DesignEstimates, UnbiasedOverEverySample)
{
    std::mt19937_64 random(3);
    std::normal_distribution<double> normal(10, 4);
    for (size_t c = 0; c < smallDesigns.size(); ++c) {
        const std::vector<double> &p = smallDesigns[c];
        const int d = static_cast<int>(p.size());
        std::vector<double> y(2 * d);
        for (int i = 0; i < d; ++i) {
            y[i] = normal(random);
            y[d + i] = 5 * p[i] + 0.1 * normal(random);  // nearly proportional to p: a small variance
        }
        // Comparing with 1.0 exactly is right here, because the certain units are written as the
        // literal 1.
        const int certain = static_cast<int>(std::count(p.begin(), p.end(), 1.0));
        const int possible = static_cast<int>(std::count_if(p.begin(), p.end(), [](double x) { return x > 0; }));
        // From two free places upwards, since with one the variance estimates are NaN; and short
        // of taking every possible unit, when only one sample exists and the true variance is 0.
        // The fourth design has 2 certain and 6 possible units, so K runs over 4 and 5.
        for (int k = certain + 2; k <= possible - 1; ++k) {
            const Law law = lawOf(p, k);
            const ModelDesign exact = modelDesign(p, k);
            const Estimates syg = estimate(p, k, law.samples, y, d, 2, VarianceForm::syg);
            const Estimates ht = estimate(p, k, law.samples, y, d, 2, VarianceForm::ht);
            const int64_t m = static_cast<int64_t>(law.samples.size());
            for (int v = 0; v < 2; ++v) {
                mpq_class meanTotal = 0, meanSyg = 0, meanHt = 0, truth = 0;
                for (int64_t s = 0; s < m; ++s) {
                    // A double converts to a rational without loss and the weighted sum is exact,
                    // so any gap found below comes from the kernel's estimates and not from this
                    // averaging.
                    meanTotal += law.chance[s] * mpq_class(syg.total[s + m * v]);
                    meanSyg += law.chance[s] * mpq_class(syg.variance[s + m * v]);
                    meanHt += law.chance[s] * mpq_class(ht.variance[s + m * v]);
                }
                // A unit with p = 0 is in no sample, so its y can never reach an estimate. The
                // total that is estimated without bias is the one over the units with p > 0.
                for (int i = 0; i < d; ++i)
                    if (p[i] > 0)
                        truth += mpq_class(y[v * d + i]);
                const std::vector<double> yv(y.begin() + v * d, y.begin() + (v + 1) * d);
                const mpq_class variance = modelTrueVariance(exact.pi, exact.pikl, yv);
                const std::string what =
                    "design " + std::to_string(c) + ", K = " + std::to_string(k) + ", y " + std::to_string(v);
                EXPECT_LE(relativeGap(meanTotal, truth), 1e-14) << what;
                // The variance gets a wider limit than the total because it is built from
                // differences such as pi_i pi_j - pi_ij, which lose digits where the two are
                // nearly equal.
                EXPECT_LE(relativeGap(meanSyg, variance), 1e-10) << what;
                EXPECT_LE(relativeGap(meanHt, variance), 1e-10) << what;
            }
        }
    }
}

// pi and pi_ij as doubles from the exact design, for the model.
struct DoubleDesign {
    // pikl is d x d, with the pair i, j at i + d * j, in the order the exact design holds it.
    std::vector<double> pi, pikl;
};

DoubleDesign doublesOf(const ModelDesign &exact)
{
    DoubleDesign out;
    for (const mpq_class &x : exact.pi)
        out.pi.push_back(x.get_d());
    for (const mpq_class &x : exact.pikl)
        out.pikl.push_back(x.get_d());
    return out;
}

TEST(DesignEstimates, AsTheFormulasRead)
{
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> uniform(0.05, 0.95);
    std::normal_distribution<double> normal(3, 2);
    const int d = 13, k = 5;
    std::vector<double> p(d), y(d);
    for (int i = 0; i < d; ++i) {
        // Unit 4 is certain and unit 7 impossible, which leaves 11 free units for the 4 other
        // places: 11 choose 4 = 330 samples, each compared below under all three forms.
        p[i] = i == 4 ? 1 : i == 7 ? 0 : uniform(random);
        y[i] = normal(random);
    }
    const DoubleDesign exact = doublesOf(modelDesign(p, k));
    const Law law = lawOf(p, k);
    const int64_t m = static_cast<int64_t>(law.samples.size());
    const VarianceForm forms[] = {VarianceForm::syg, VarianceForm::ht, VarianceForm::hajek};
    for (const VarianceForm form : forms) {
        const Estimates got = estimate(p, k, law.samples, y, d, 1, form);
        for (int64_t s = 0; s < m; ++s) {
            std::vector<int> units(law.samples[s].begin(), law.samples[s].end());
            std::vector<double> ys, zs;
            // The sum of 1 / pi over the sample estimates the number of units, and is the
            // denominator of the ratio mean.
            double inverse = 0;
            for (int u : units) {
                ys.push_back(y[u]);
                inverse += 1 / exact.pi[u];
            }
            const ModelEstimate model = modelEstimate(units, ys, exact.pi, exact.pikl, d);
            const double ratioMean = model.total / inverse;
            // The ratio mean is not linear in y, so its variance is that of the total of the
            // linearised values (y - ratioMean) / inverse. Passing those through the same model
            // gives the expected ratioVariance for each form.
            for (int u : units)
                zs.push_back((y[u] - ratioMean) / inverse);
            const ModelEstimate ratio = modelEstimate(units, zs, exact.pi, exact.pikl, d);
            const double variance = form == VarianceForm::syg  ? model.syg
                                    : form == VarianceForm::ht ? model.ht
                                                               : model.hajek;
            const double ratioVariance = form == VarianceForm::syg  ? ratio.syg
                                         : form == VarianceForm::ht ? ratio.ht
                                                                    : ratio.hajek;
            EXPECT_NEAR(got.total[s], model.total, 1e-14 * std::fabs(model.total));
            EXPECT_NEAR(got.ratioMean[s], ratioMean, 1e-14 * std::fabs(ratioMean));
            // The small absolute term matters for samples whose variance estimate nearly cancels
            // to 0, where a purely relative limit would ask for more digits than doubles can keep.
            EXPECT_NEAR(got.variance[s], variance, 1e-9 * std::fabs(variance) + 1e-13);
            EXPECT_NEAR(got.ratioVariance[s], ratioVariance, 1e-9 * std::fabs(ratioVariance) + 1e-15);
            for (int r = 0; r < k; ++r)
                EXPECT_NEAR(got.pik[s + m * r], exact.pi[law.samples[s][r]], 1e-15);
        }
    }
}

// A sample of a larger design: the formulas with the full matrix's pi_ij,
// values given by unit or by place, and any number of threads.
TEST(DesignEstimates, LargerSampleAsTheFormulasRead)
{
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> uniform(0.01, 0.3);
    const int d = 1500, k = 150;
    std::vector<double> p(d), y(2 * d);
    for (int i = 0; i < d; ++i) {
        // Every fourth unit has p = 0.1 exactly, so that the sample meets tied pairs as well as
        // distinct ones.
        p[i] = i % 4 == 0 ? 0.1 : uniform(random);
        // The first column lies between 101 and 130 times p, so y / pi varies little and the
        // variance terms are small; the second has nothing to do with p.
        y[i] = 100 * p[i] * (1 + uniform(random));
        y[d + i] = uniform(random);
    }
    std::vector<int64_t> sample;
    // Place r gets unit 91 r mod 1500, so the list is not sorted: places 0, 1 and 17 hold units 0,
    // 91 and 47. As 91 and 1500 share no factor, the 150 units are distinct.
    for (int i = 0; sample.size() < static_cast<size_t>(k); i += 7)
        sample.push_back((i * 13) % d);
    std::vector<double> placed(2 * k);
    for (int r = 0; r < k; ++r) {
        placed[r] = y[sample[r]];
        placed[k + r] = y[d + sample[r]];
    }
    std::vector<double> pi(d), pikl(static_cast<size_t>(d) * d);
    // pi has to be filled first, because jointInclusion takes it as an input.
    inclusionProbabilities(p.data(), d, k, plainScratch, pi.data());
    jointInclusion(p.data(), d, k, pi.data(), plainScratch, pikl.data());
    const std::vector<int> units(sample.begin(), sample.end());
    Workers many;
    many.threads = 8;
    many.threadedFrom = 0;
    for (const VarianceForm form : {VarianceForm::syg, VarianceForm::ht, VarianceForm::hajek}) {
        const Estimates byUnit = estimate(p, k, {sample}, y, d, 2, form);
        for (int v = 0; v < 2; ++v) {
            const ModelEstimate model = modelEstimate(
                units, std::vector<double>(placed.begin() + v * k, placed.begin() + (v + 1) * k), pi, pikl, d);
            const double want = form == VarianceForm::syg  ? model.syg
                                : form == VarianceForm::ht ? model.ht
                                                           : model.hajek;
            EXPECT_NEAR(byUnit.variance[v], want, 1e-9 * std::fabs(want)) << static_cast<int>(form) << ", y " << v;
            // The limit is relative without an absolute value, which works because every y here is
            // positive and so is the total.
            EXPECT_NEAR(byUnit.total[v], model.total, 1e-13 * model.total);
        }
        const Estimates byPlace = estimate(p, k, {sample}, placed, k, 2, form);
        const Estimates threaded = estimate(p, k, {sample}, y, d, 2, form, many);
        // Exact equality, not a tolerance: how the values are handed over, or how many threads
        // share the work, must not change the order in which anything is rounded.
        EXPECT_EQ(byUnit.total, byPlace.total);
        EXPECT_EQ(byUnit.variance, byPlace.variance);
        EXPECT_EQ(byUnit.ratioVariance, byPlace.ratioVariance);
        EXPECT_EQ(byUnit.variance, threaded.variance);
        EXPECT_EQ(byUnit.ratioVariance, threaded.ratioVariance);
    }
}

TEST(DesignEstimates, CertainAndSingleFreePlaces)
{
    const std::vector<double> p = {1, 0.5, 1, 0.25, 0, 0.75};
    const std::vector<double> y = {2, 3, 5, 7, 11, 13};
    // K = 2: both places certain, the total known exactly.
    Estimates e = estimate(p, 2, {{0, 2}}, y, 6, 1, VarianceForm::syg);
    // Units 0 and 2 have pi = 1, so the total is 2 + 5 = 7. Small whole numbers are exact in
    // doubles, hence no tolerance, and a sample that cannot vary has variance 0.
    EXPECT_EQ(e.total[0], 7);
    EXPECT_EQ(e.variance[0], 0);
    EXPECT_EQ(e.ratioVariance[0], 0);
    // K = 3: one free place, no variance estimator (pi_ij = 0 for free pairs).
    for (const VarianceForm form : {VarianceForm::syg, VarianceForm::ht, VarianceForm::hajek}) {
        e = estimate(p, 3, {{0, 2, 3}}, y, 6, 1, form);
        // NaN is unequal to itself, so it has to be looked for with isnan.
        EXPECT_TRUE(std::isnan(e.variance[0]));
        EXPECT_TRUE(std::isnan(e.ratioVariance[0]));
    }
}

}  // namespace

namespace {

// Draws of the design itself (design_draws.h) with their estimates: over
// 10^4 samples the mean total and the mean SYG variance lie within 3 Monte
// Carlo standard errors of the true total and the design's exact variance.
TEST(DesignEstimates, ReplicatesCentreOnTheTruth)
{
    std::mt19937_64 random(12);
    std::lognormal_distribution<double> size(0, 0.7);
    const int d = 300, k = 30, m = 10000;
    std::vector<double> p(d), y(d);
    for (int i = 0; i < d; ++i) {
        // The cap at 0.9 keeps every unit free: none is certain, and a lognormal size is above 0,
        // so none is impossible and the divisions by pi below are defined.
        p[i] = std::min(0.9, 0.1 * size(random));
        y[i] = 20 * p[i] + size(random);
    }
    std::vector<double> drawn(static_cast<size_t>(m) * k);
    ASSERT_TRUE(drawDesign(p.data(), d, k, m, 2029, plainScratch, Workers{}, drawn.data()));
    std::vector<std::vector<int64_t>> samples(m, std::vector<int64_t>(k));
    // The draws come back as doubles in an m x K matrix stored by columns, with units counted from
    // 1; the estimates count units from 0, hence the - 1.
    for (int s = 0; s < m; ++s)
        for (int r = 0; r < k; ++r)
            samples[s][r] = static_cast<int64_t>(drawn[s + static_cast<size_t>(m) * r]) - 1;
    const Estimates e = estimate(p, k, samples, y, d, 1, VarianceForm::syg);
    std::vector<double> pi(d), pikl(static_cast<size_t>(d) * d);
    inclusionProbabilities(p.data(), d, k, plainScratch, pi.data());
    jointInclusion(p.data(), d, k, pi.data(), plainScratch, pikl.data());
    double truth = 0, variance = 0;
    for (int i = 0; i < d; ++i) {
        truth += y[i];
        // The true variance in its Sen-Yates-Grundy form, each of the 300 * 299 / 2 = 44850 pairs
        // taken once. The diagonal adds nothing, because its gap is 0.
        for (int j = i + 1; j < d; ++j) {
            const double gap = y[i] / pi[i] - y[j] / pi[j];
            variance += (pi[i] * pi[j] - pikl[i + static_cast<size_t>(d) * j]) * gap * gap;
        }
    }
    // Returns the mean and its standard error, the square root of s^2 / m, where s^2 divides by m
    // - 1 and so needs at least two samples.
    const auto meanAndError = [&](const std::vector<double> &x) {
        double mean = 0, square = 0;
        for (double v : x)
            mean += v / m;
        for (double v : x)
            square += (v - mean) * (v - mean) / (m - 1);
        return std::pair<double, double>{mean, std::sqrt(square / m)};
    };
    const auto [total, totalError] = meanAndError(e.total);
    const auto [syg, sygError] = meanAndError(e.variance);
    EXPECT_LE(std::fabs(total - truth), 3 * totalError) << total << " against " << truth;
    EXPECT_LE(std::fabs(syg - variance), 3 * sygError) << syg << " against " << variance;
    // The estimates' own spread agrees with the variance they estimate.
    EXPECT_NEAR(totalError * totalError * m, variance, 0.05 * variance);
}

}  // namespace
