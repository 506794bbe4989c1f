// OrrimundWorking through the stand-in host: the design of its result,
// by the exact rationals on small cases, on tied ones of any size
// (tied_design_model.h) and by pi (inclusion.h, which the module holds) on
// large ones; the checks in their order and the help's table.
#include "design/inclusion.h"
#include "design_errors.h"
#include "design_model.h"
#include "standin.h"
#include "tied_design_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>

namespace {

using standin::makeColumn;
using standin::makeScalar;

const std::vector<DesignError> errors = designErrors(designPik, 1);

std::vector<double> working(const std::vector<double> &pik, int k)
{
    const auto result = standin::call(mexFunction, 1, {makeColumn(pik), makeScalar(k)});
    EXPECT_FALSE(result.error) << result.error->text;
    if (result.error)
        return {};
    EXPECT_EQ(result.scratchHeld, 0u);
    return standin::values<double>(result.outputs[0]);
}

// The free items' targets: pik * (K - c) / (their sum), c the items at 1.
std::vector<double> targets(const std::vector<double> &pik, int k)
{
    double free = 0;
    int certain = 0;
    for (double x : pik) {
        certain += x == 1;
        free += x < 1 ? x : 0;
    }
    std::vector<double> t(pik);
    for (double &x : t)
        if (x < 1 && free > 0)
            x = x * (k - certain) / free;
    return t;
}

// Random pik in (0, 1) summing to K up to rounding, spread over a factor
// of about exp(spread), narrowed until none reaches 1.
std::vector<double> randomPik(std::mt19937_64 &random, int d, int k, double spread)
{
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<double> u(d), pik(d);
    for (double &x : u)
        x = uniform(random) - 0.5;
    for (;; spread *= 0.8) {
        double sum = 0;
        for (int i = 0; i < d; ++i)
            sum += pik[i] = std::exp(spread * u[i]);
        for (double &x : pik)
            x *= k / sum;
        if (*std::max_element(pik.begin(), pik.end()) < 1)
            return pik;
    }
}

TEST(OrrimundWorking, ExactDesignOfTheResult)
{
    std::mt19937_64 random(7);
    for (int n = 0; n < 30; ++n) {
        const int d = 3 + n % 10, k = 1 + n % (d - 1);
        const bool fixed = n % 5 == 0 && k >= 2;  // one item at 1, one at 0
        std::vector<double> pik = randomPik(random, d - 2 * fixed, k - fixed, n % 2 ? 8 : 2);
        if (fixed) {
            pik.insert(pik.begin(), 1);
            pik.push_back(0);
        }
        const std::vector<double> p = working(pik, k);
        ASSERT_EQ(p.size(), pik.size());
        const ModelDesign exact = modelDesign(p, k);
        const std::vector<double> t = targets(pik, k);
        for (int i = 0; i < d; ++i)
            EXPECT_LE(modelRelativeError(t[i], exact.pi[i]), 1e-12) << "case " << n << ", item " << i;
        EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), k, 1e-12 * k);
    }
}

// Targets near 0 and 1 among few items, where the design couples them most.
TEST(OrrimundWorking, ExtremeTargets)
{
    const struct {
        std::vector<double> pik;
        int k;
    } cases[] = {
        {{1e-300, 0.3, 0.7}, 1},
        {{0.999999999, 0.5000000005, 0.5000000005}, 2},
        {{1e-12, 1e-12, 1 - 2e-12}, 1},
        {{0.9999, 0.9999, 0.0001, 0.0001}, 2},
    };
    for (const auto &c : cases) {
        const std::vector<double> p = working(c.pik, c.k);
        ASSERT_EQ(p.size(), c.pik.size());
        const ModelDesign exact = modelDesign(p, c.k);
        const std::vector<double> t = targets(c.pik, c.k);
        // A p near 1 holds its odds to eps / (1 - p) only: the help's limit.
        double coarsest = 0;
        for (double x : p)
            coarsest = x < 1 ? std::max(coarsest, 0x1p-52 / (1 - x)) : coarsest;
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_LE(modelRelativeError(t[i], exact.pi[i]), 1e-12 + coarsest) << c.pik[0] << ", item " << i;
    }
}

// Where plain products underflow, and with items at 0 and 1.
TEST(OrrimundWorking, LargeDesignsReproducePik)
{
    std::mt19937_64 random(11);
    const struct {
        int d, k;
        double spread;
    } cases[] = {{2000, 200, 6}, {1200, 600, 12}, {800, 700, 3}};
    for (const auto &c : cases) {
        std::vector<double> pik = randomPik(random, c.d, c.k, c.spread);
        const std::vector<double> p = working(pik, c.k);
        ASSERT_EQ(p.size(), pik.size());
        std::vector<double> pi(p.size());
        const Scratch plain = {[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};
        inclusionProbabilities(p.data(), c.d, c.k, plain, pi.data());
        const std::vector<double> t = targets(pik, c.k);
        double worst = 0;
        for (int i = 0; i < c.d; ++i)
            worst = std::max(worst, std::fabs(pi[i] - t[i]) / t[i]);
        EXPECT_LE(worst, 1e-12) << c.d << ", " << c.k;
        EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), c.k, 1e-12 * c.k);
    }
}

// pik = K x / sum(x) for x that repeats `sizes`, as a user forms it, with
// `certain` items at 1 and `excluded` at 0 in front.
std::vector<double> tiedPik(const std::vector<double> &sizes, int repeats, int k, int certain = 0, int excluded = 0)
{
    std::vector<double> x, pik(certain, 1.0);
    pik.insert(pik.end(), excluded, 0.0);
    double sum = 0;
    for (int r = 0; r < repeats; ++r)
        for (double size : sizes) {
            x.push_back(size);
            sum += size;
        }
    for (double size : x)
        pik.push_back((k - certain) * size / sum);
    return pik;
}

// The design of p against the targets of pik, exactly: tied pik must give
// the same p, bit for bit, and each value's pi (tied_design_model.h) must be
// its target pik (K - c) / (sum of the free pik) to the help's 1e-12.
void expectTiedDesign(const std::string &what, const std::vector<double> &pik, int k, const std::vector<double> &p)
{
    ASSERT_EQ(p.size(), pik.size()) << what;
    std::map<double, double> pOf;
    std::map<double, int64_t> countOf;
    mpq_class free = 0, sum = 0;
    int certain = 0;
    for (size_t i = 0; i < pik.size(); ++i) {
        sum += p[i];
        if (pik[i] == 0 || pik[i] == 1) {
            EXPECT_EQ(p[i], pik[i]) << what << ", item " << i;
            certain += pik[i] == 1;
            continue;
        }
        free += pik[i];
        const auto tied = pOf.emplace(pik[i], p[i]).first;
        EXPECT_EQ(p[i], tied->second) << what << ": tied targets, item " << i;
        ++countOf[pik[i]];
    }
    std::vector<TiedValue> values;
    for (const auto &[target, count] : countOf)
        values.push_back({pOf[target], count});
    const std::vector<ModelFraction> pi = tiedModelPi(values, k - certain);
    size_t g = 0;
    for (const auto &entry : countOf) {
        const mpq_class target = entry.first * mpq_class(k - certain) / free;
        EXPECT_LE(modelFractionGap(target, pi[g++]), 1e-12) << what << ", pik " << entry.first;
    }
    EXPECT_LE(std::fabs(mpq_class((sum - k) / k).get_d()), 1e-14) << what;
}

// The model of tied values against the list of subsets, where both reach.
TEST(OrrimundWorking, TiedModelIsTheDesign)
{
    const struct {
        std::vector<TiedValue> values;
        int k;
    } cases[] = {
        {{{0.3, 4}}, 2},
        {{{0.2, 3}, {0.7, 2}}, 2},
        {{{1e-300, 2}, {0.5, 3}, {1 - 0x1p-53, 2}}, 3},
        {{{0.1, 5}, {0.6, 1}, {0.45, 3}}, 6},
        {{{0.9, 2}, {0.05, 4}}, 1},
        {{{0.2, 1}, {0.7, 1}, {0.45, 1}, {0.01, 1}, {0.999, 1}}, 2},
    };
    for (const auto &c : cases) {
        std::vector<double> p;
        for (const TiedValue &v : c.values)
            p.insert(p.end(), v.count, v.p);
        const ModelDesign exact = modelDesign(p, c.k);
        const TiedModel model = tiedModelOf(c.values, c.k);
        size_t item = 0;
        for (size_t g = 0; g < c.values.size(); ++g) {
            EXPECT_EQ(tiedModelPiOf(model, c.values, g).exact(), exact.pi[item]) << "value " << g;
            for (size_t h = 0, other = 0; h < c.values.size(); other += c.values[h++].count) {
                if (g == h && c.values[g].count < 2)
                    continue;  // two items of one value need two
                EXPECT_EQ(tiedModelJointOf(model, c.values, g, h).exact(), exact.pikl[item + p.size() * (other + (g == h))])
                    << "K " << c.k << ", values " << g << ", " << h;
            }
            item += c.values[g].count;
        }
    }
}

// Tied targets at thousands of items, where the steps stopped short: a
// plain sum of the targets' scale, and of L, is off by more than the steps
// can resolve, and so are the rounding all pi share at 10^5 items and that
// of log e_k at 10^6. The inputs first.
TEST(OrrimundWorking, TiedTargetsConverge)
{
    const struct {
        const char *what;
        std::vector<double> sizes;
        int repeats, k, certain, excluded;
    } cases[] = {
        {"0.1 x 5000", {1}, 5000, 500, 0, 0},
        {"sizes 1, 2 x 5000", {1, 2}, 5000, 1000, 0, 0},
        {"sizes 1, 2 x 4000", {1, 2}, 4000, 2000, 0, 0},
        {"sizes 1..5 x 4000", {1, 2, 3, 4, 5}, 4000, 100, 0, 0},
        {"sizes 1, 2 x 1000, K = d / 2", {1, 2}, 1000, 1000, 0, 0},
        {"three sizes, ones and zeros", {1, 2.5, 7}, 1000, 150, 20, 30},
        {"two sizes, few items", {3, 1}, 6, 5, 2, 1},
        {"a size among many", {1, 1, 1, 1, 1, 1, 1, 1, 1, 4}, 300, 60, 0, 0},
        {"sizes 1, 3 x 50000, K = 2", {1, 3}, 50000, 2, 0, 0},
        {"sizes 1, 3 x 500000, K = 1", {1, 3}, 500000, 1, 0, 0},
    };
    for (const auto &c : cases) {
        const std::vector<double> pik = tiedPik(c.sizes, c.repeats, c.k, c.certain, c.excluded);
        expectTiedDesign(c.what, pik, c.k, working(pik, c.k));
    }
}

// The steps' pi forms one pi a tied group (FreeItems::piSlot): the same
// bits as every item's, in the fast form, on the extended scale, and on threads.
TEST(OrrimundWorking, OnePiATiedGroupHasEveryItemsBits)
{
    std::vector<double> p;
    for (int i = 0; i < 3000; ++i)
        p.push_back(i % 3 == 0 ? 0.25 : i % 3 == 1 ? 1e-5 : 0.5 + i * 1e-5);
    const int k = 400;
    const Scratch plain = {[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};
    FreeItems items = freeItemsOf(p.data(), static_cast<int64_t>(p.size()), k, plain);
    const int64_t m = items.count;
    std::vector<int64_t> slot(m);
    for (int64_t f = 0; f < m; ++f)
        slot[f] = f < 2 || f % 3 == 2 ? f : -1;  // the first of each value
    std::vector<double> all(2 * m), one(2 * m);
    Workers threads;
    threads.threads = 4;
    threads.threadedFrom = 0;
    for (const int form : {0, 1, 2}) {
        std::fill(one.begin(), one.end(), -1.0);
        items.piSlot = nullptr;
        form == 0 ? wideInclusionOfFree(items, plain, all.data(), all.data() + m)
                  : inclusionOfFree(items, plain, form == 2 ? threads : Workers{}, all.data(), all.data() + m);
        items.piSlot = slot.data();
        form == 0 ? wideInclusionOfFree(items, plain, one.data(), one.data() + m)
                  : inclusionOfFree(items, plain, form == 2 ? threads : Workers{}, one.data(), one.data() + m);
        for (int64_t f = 0; f < m; ++f) {
            EXPECT_EQ(one[f], slot[f] >= 0 ? all[f] : -1.0) << "form " << form << ", item " << f;
            EXPECT_EQ(one[m + f], slot[f] >= 0 ? all[m + f] : -1.0) << "form " << form << ", item " << f;
        }
    }
    releaseFree(items, plain);
}

TEST(OrrimundWorking, ZerosAndOnesStay)
{
    const std::vector<double> p = working({0, 1, 0.5, 0.5, 0, 1}, 3);
    ASSERT_EQ(p.size(), 6u);
    const std::vector<double> want = {0, 1, 0.5, 0.5, 0, 1};
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(p[i], want[i], 1e-15);
    EXPECT_EQ(working({1, 1, 0}, 2), (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(working({0, 0}, 0), (std::vector<double>{0, 0}));
}

TEST(OrrimundWorking, ChecksInOrder)
{
    EXPECT_EQ(firstUnmetDesignError(errors), "");
}

TEST(OrrimundWorking, HelpListsTheChecksInOrder)
{
    EXPECT_EQ(firstUnlistedDesignError(TESSALY_HELP_DIR "/OrrimundWorking.m", errors), "");
}

}  // namespace
