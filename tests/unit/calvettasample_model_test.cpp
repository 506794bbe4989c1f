// The sampler against the plain model: the same colors, bit for bit, after
// a few sweeps from the same seed, on fields whose update classes come by
// parity and by the greedy colouring; and the kernel's classes are the
// model's, with no two neighbours in one class.
#include "calvetta_sample_model.h"
#include "calvettasample_calls.h"
#include "sampler/sample_sites.h"
#include "sampler/update_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const double nan = std::nan("");

// The two captureless lambdas pair malloc with free, so whatever is taken through one
// heapScratch() can be released through another.
Scratch heapScratch()
{
    // malloc(0) may return null, which would look like a failed allocation, so an empty request
    // still asks for one byte.
    return {[](size_t bytes, const char *) { return std::malloc(bytes > 0 ? bytes : 1); }, std::free};
}

// One seed fixes the whole field. Each item takes its location first and then its colour from the
// same generator. Rounding to whole cells lets several items share a cell, and the colours run
// from 0 to 9.
SampleField randomField(int64_t n, double low, double high, bool whole, unsigned seed)
{
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> where(low, high);
    std::uniform_int_distribution<int> color(0, 9);
    SampleField f;
    for (int64_t s = 0; s < n; ++s) {
        const double x = where(g);
        f.locations.push_back(whole ? std::round(x) : x);
        f.colors.push_back(color(g));
    }
    return f;
}

// A row's byParity is 1 where parity must give the classes and 0 where it must not; -1 leaves that
// check out, as it does for the class count.
struct FieldCase {
    std::string what;
    SampleField field;
    int byParity;  // -1: either
    int classes;   // -1: any
};

std::vector<FieldCase> fieldCases()
{
    // 8 lies below 4.4, which closes 4.4, 5, 6, 7, 8 into a cycle of five. Two classes cannot
    // separate an odd cycle, so three is the least.
    SampleField odd{{4.4, 5, 6, 7, 8}, {1, 2, 3, 4, 5}};
    // Adding 0.5 to -2147483648.7 and truncating still gives -2147483648, the lowest 32-bit
    // integer. 2.6 joins the two items on cell 3, while 2.4 falls on cell 2.
    SampleField edges{{nan, 1e300, -2147483648.7, -2147483644, -2147483647, 3, 3, 7, 2.6, 2.4}, {1, 2, 3, 4, 5, 6, 7, 0, 8, 2}};
    // In the path row the neighbour pairs are 4 with 8.4, 8.4 with 9 and 9 with 5. Taking the
    // items in order, each with the least free class, gives 0, 0, 1, 2, though two classes would
    // do for a path.
    return {
        {"whole cells from 0", randomField(120, 0, 90, true, 1), 1, 2},
        {"negative whole cells: x + 0.5 truncates to x + 1", randomField(60, -30, -1, true, 4), 0, -1},
        {"the odd cycle 4.4, 5, 6, 7, 8", odd, 0, 3},
        {"a path that greedy gives three classes", {{4, 5, 8.4, 9}, {1, 2, 3, 4}}, 0, 3},
        {"raw rows, shared cells", randomField(150, -10, 50, false, 2), 0, -1},
        {"NaN, out of range, the lowest cells", edges, -1, -1},
    };
}

TEST(CalvettaSampleModel, ClassesAreTheModelsAndSeparateEveryNeighbourPair)
{
    for (const FieldCase &c : fieldCases()) {
        const SampleField &f = c.field;
        const int64_t n = static_cast<int64_t>(f.locations.size());
        FieldSites sites = buildFieldSites(n, f.locations.data(), f.colors.data(), heapScratch());
        UpdateClasses classes = buildUpdateClasses(sites, heapScratch());
        EXPECT_TRUE(c.byParity < 0 || classes.byParity == (c.byParity == 1)) << c.what;
        EXPECT_TRUE(c.classes < 0 || classes.count == c.classes) << c.what << ": " << classes.count;
        // An item that no site lists keeps -1, and the comparison below then needs the model to
        // give it -1 too.
        std::vector<int> kernel(static_cast<size_t>(n), -1);
        for (int64_t site = 0; site < sites.count; ++site)
            for (int64_t k = sites.firstItem[site]; k < sites.firstItem[site + 1]; ++k)
                kernel[sites.item[k]] = classes.siteClass[site];
        EXPECT_EQ(kernel, calvetta_sample_model::classes(n, f.locations.data())) << c.what;
        // This runs over s == t and over items of one site, which share a class, so the model must
        // not call an item its own neighbour, nor two items of one cell.
        for (int64_t s = 0; s < n; ++s)
            for (int64_t t = 0; t < n; ++t)
                EXPECT_FALSE(calvetta_sample_model::neighbours(f.locations.data(), s, t) && kernel[s] == kernel[t])
                    << c.what << ": items " << s << " and " << t;
        releaseUpdateClasses(&classes, heapScratch());
        releaseFieldSites(&sites, heapScratch());
    }
}

TEST(CalvettaSampleModel, SweepsDrawTheModelsColors)
{
    // The large weights push the sums and exponentials past a double's range: three agreeing pairs
    // at 300 give exp(900), and two at 1e308 already sum to infinity. The colours must still match
    // the model's exactly.
    const struct {
        double bv, bh;
    } weights[] = {{0.45, 0.8}, {-1.5, 2.0}, {300, -200}, {2e307, -1e308}, {-744, -2}, {-500, 1e308}};
    for (const FieldCase &c : fieldCases())
        for (const auto &w : weights) {
            const SampleField &f = c.field;
            const int64_t n = static_cast<int64_t>(f.locations.size());
            const std::vector<double> want =
                calvetta_sample_model::sample(w.bv, w.bh, n, f.locations.data(), f.colors.data(), 4, 2027);
            EXPECT_EQ(sampled(w.bv, w.bh, f, 4, 2027), want) << c.what << " at " << w.bv << ", " << w.bh;
        }
}

// The draws are keyed by seed, sweep and item: another seed gives other
// colors, and one more sweep continues the same chain.
TEST(CalvettaSampleModel, TheSeedAndTheSweepsKeyTheDraws)
{
    const SampleField f = randomField(200, 0, 120, true, 3);
    const std::vector<double> two = sampled(0.3, 0.6, f, 2, 7);
    // The seeds are fixed, so these inequalities come out the same on every run; one differing
    // item among the 200 is enough.
    EXPECT_NE(two, sampled(0.3, 0.6, f, 2, 8));
    EXPECT_EQ(two, calvetta_sample_model::sample(0.3, 0.6, 200, f.locations.data(), f.colors.data(), 2, 7));
    EXPECT_NE(two, sampled(0.3, 0.6, f, 3, 7));
}

}  // namespace
