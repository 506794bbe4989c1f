// OrrimundInclusion's pi and pi_ij against the exact design, over random
// designs of several kinds (tied_design_model.h: whole numbers, nothing
// rounds): the largest relative errors seen, in eps, beside the help's
// bounds. Not a timing: the figures the help quotes as measured. Exits 1
// where a call was refused or a bound passed.
//   bench_orrimundinclusion_accuracy [designs per kind, default 400] [seed]
#include "design_accuracy.h"
#include "standin.h"

#include <cstdlib>

namespace {

// The distance from 1 to the next larger double.
const double eps = 0x1p-52;

// For d = 90 and K = 10 this is (360 + 20 + 8) eps = 388 eps, about 8.6e-14.
double piBound(int64_t d, int64_t k) { return (4.0 * d + 2.0 * k + 8) * eps; }

// Runs one design through the module and the exact model and raises the maxima in worst, so a
// single Worst gathers a whole kind of designs. With joint set it also asks for the second output
// and checks the pairs.
void measure(const std::vector<double> &p, int64_t k, bool joint, Worst &worst)
{
    const int64_t d = static_cast<int64_t>(p.size());
    const auto result =
        standin::call(mexFunction, joint ? 2 : 1, {standin::makeColumn(p), standin::makeScalar(static_cast<double>(k))});
    if (result.error) {
        std::printf("refused: %s (d %lld, K %lld)\n", result.error->text.c_str(), static_cast<long long>(d),
                    static_cast<long long>(k));
        // An infinite share fails the test against 1 in main, so a refusal leads to exit status 1.
        // The design is not counted, as the return comes before the increment.
        worst.firstShare = INFINITY;
        return;
    }
    const std::vector<double> pi = standin::values<double>(result.outputs[0]);
    // valuesOf fills this with the index of each item's distinct value. The exact pi is then
    // worked out once per distinct value instead of once per item.
    std::vector<size_t> valueOf;
    const std::vector<TiedValue> values = valuesOf(p, valueOf);
    const TiedModel model = tiedModelOf(values, k);
    std::vector<ModelFraction> exact;
    for (size_t g = 0; g < values.size(); ++g)
        exact.push_back(tiedModelPiOf(model, values, g));
    const double bound = piBound(d, k);
    for (int64_t i = 0; i < d; ++i) {
        const double e = modelFractionGap(pi[i], exact[valueOf[i]]);
        // The share and the error in eps are tracked apart because the bound grows with d and K:
        // 40 eps under a bound of 388 is a share of 0.10, while 30 eps under a bound of 100 is
        // 0.30.
        worst.firstShare = std::max(worst.firstShare, e / bound);
        if (e / eps > worst.first) {
            worst.first = e / eps;
            // With joint set, the design named in the table is the one with the largest pi_ij
            // error instead.
            if (!joint)
                worst.where = designName(d, k, values.size());
        }
    }
    if (joint) {
        const std::vector<double> pikl = standin::values<double>(result.outputs[1]);
        // Keeps the exact joint value per ordered pair of distinct values. A design with 90 items
        // but 3 values has 8010 entries off the diagonal and needs at most 9 evaluations.
        std::map<std::pair<size_t, size_t>, ModelFraction> pairs;
        for (int64_t j = 0; j < d; ++j)
            for (int64_t i = 0; i < d; ++i) {
                // The diagonal is not compared. Two different items with the same value are, under
                // a key whose halves are equal.
                if (i == j)
                    continue;
                const auto key = std::make_pair(valueOf[i], valueOf[j]);
                auto at = pairs.find(key);
                if (at == pairs.end())
                    at = pairs.emplace(key, tiedModelJointOf(model, values, key.first, key.second)).first;
                // The module's matrix is stored by columns, so entry (i, j) is at i + d * j.
                const double e = modelFractionGap(pikl[i + d * j], at->second);
                worst.secondShare = std::max(worst.secondShare, e / (2048 * (bound + 2 * eps)));
                if (e / eps > worst.second) {
                    worst.second = e / eps;
                    worst.where = designName(d, k, values.size());
                }
            }
    }
    ++worst.designs;
}

// Picks the form whose exponential is at most 1, so it cannot overflow; for large x the second
// form alone would end in infinity over infinity.
double logistic(double x) { return x >= 0 ? 1 / (1 + std::exp(-x)) : std::exp(x) / (1 + std::exp(x)); }

// The limits keep p strictly between 0 and 1. The unnamed parameters are there to fit the function
// pointer in the table of kinds.
double uniformValue(std::mt19937_64 &random, int, const std::vector<double> &)
{
    return std::uniform_real_distribution<double>(0x1p-30, 1 - 0x1p-30)(random);
}

// p near 0 down to 1e-300 and near 1 to 1 - 2^-53, the rest by log-odds to +-36 (below 1 in double).
double wideValue(std::mt19937_64 &random, int, const std::vector<double> &)
{
    // One draw picks the kind of value: 15% tiny, 10% close to 1, and the remaining 75% by
    // log-odds.
    const double u = std::uniform_real_distribution<double>(0, 1)(random);
    if (u < 0.15)
        return std::pow(10.0, -std::uniform_real_distribution<double>(1, 300)(random));
    if (u < 0.25)
        return 1 - std::ldexp(1.0, -std::uniform_int_distribution<int>(1, 53)(random));
    return logistic(std::uniform_real_distribution<double>(-36, 36)(random));
}

// Values repeated, and near-ties: one ulp or 1e-9 off a value before.
double tiedValue(std::mt19937_64 &random, int item, const std::vector<double> &before)
{
    // A tenth of the items are fresh values, as is the first, which has none before it to repeat.
    // Of the rest, 5% of all draws move one ulp (down below 0.125, up above), 5% move by 1e-9, and
    // 80% repeat a value exactly.
    const double u = std::uniform_real_distribution<double>(0, 1)(random);
    if (item == 0 || u < 0.1)
        return uniformValue(random, item, before);
    const double x = before[std::uniform_int_distribution<size_t>(0, before.size() - 1)(random)];
    if (u < 0.15)
        return std::nextafter(x, u < 0.125 ? 0.0 : 1.0);
    // The minimum holds the raised value at or below the largest double under 1.
    if (u < 0.2)
        return std::min(x * (1 + 1e-9), std::nextafter(1.0, 0.0));
    return x;
}

// p = K x / sum(x) for sizes from a few classes, scaled down where one would pass 0.999.
std::vector<double> classP(std::mt19937_64 &random, int64_t d, int64_t k, int classes)
{
    std::vector<double> p = classSizes(random, d, classes);
    double top = *std::max_element(p.begin(), p.end()), sum = 0;
    for (double x : p)
        sum += x;
    // The first factor makes p sum to K, the second caps the largest p. Sizes 8, 1, 1 with K = 2
    // would give 1.6 for the first item; 0.999 / 8 is smaller than 0.2, so p becomes 0.999,
    // 0.124875, 0.124875 and sums to less than K.
    const double scale = std::min(static_cast<double>(k) / sum, 0.999 / top);
    for (double &x : p)
        x *= scale;
    return p;
}

}  // namespace

int main(int argc, char **argv)
{
    const int designs = argc > 1 ? std::atoi(argv[1]) : 400;
    bool held = true;
    // One generator feeds all kinds in turn, so the same count and seed repeat the same designs,
    // while another count changes the designs of the later kinds as well.
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20260104);
    const struct {
        const char *name;
        int dLow, dHigh, kTop;
        bool joint;
        double (*value)(std::mt19937_64 &, int item, const std::vector<double> &before);
    } kinds[] = {
        {"uniform p, d 2..90", 2, 90, 90, true, uniformValue},
        {"p from 1e-300 to 1 - 2^-53, d 2..90", 2, 90, 90, true, wideValue},
        {"ties and near-ties, d 2..90", 2, 90, 90, true, tiedValue},
        {"uniform p, d 100..1000, K to 100", 100, 1000, 100, false, uniformValue},
    };
    std::printf("Largest relative errors against the exact design, in eps = 2^-52, and as shares of the\n"
                "help's bounds ((4 d + 2 K + 8) eps for pi, 2048 times that plus 2 eps for pi_ij).\n\n");
    std::printf("| designs | count | pi (eps) | of bound | pi_ij (eps) | of bound | largest at | took |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const auto &kind : kinds) {
        Worst worst;
        // Kinds without pi_ij have far larger d and run a tenth as many designs: 40 for the
        // default 400.
        for (int n = 0; n < (kind.joint ? designs : designs / 10); ++n) {
            const int d = std::uniform_int_distribution<int>(kind.dLow, kind.dHigh)(random);
            std::vector<double> p;
            // The values drawn so far are passed along, since tiedValue picks from them.
            for (int i = 0; i < d; ++i)
                p.push_back(kind.value(random, i, p));
            // Small K and K near d as often as the middle.
            const int top = std::min(d, kind.kTop);
            // For d = 50 the three turns draw K from 1..10, 40..50 and 1..50. The inner min and
            // max keep K within 1..top when d is below 10.
            const int k = n % 3 == 0   ? std::uniform_int_distribution<int>(1, std::min(top, 10))(random)
                          : n % 3 == 1 ? std::uniform_int_distribution<int>(std::max(1, top - 10), top)(random)
                                       : std::uniform_int_distribution<int>(1, top)(random);
            measure(p, k, kind.joint, worst);
        }
        reportRow(kind.name, worst, "%.1f", kind.joint);
        // Once false it stays false, but the loop goes on, so the table still shows the remaining
        // kinds.
        held = held && worst.firstShare <= 1 && worst.secondShare <= 1;
    }
    // Thousands of items from a few classes (pi only: pi_ij would be d x d).
    const struct {
        const char *name;
        int64_t dLow, dHigh, kLow, kHigh;
        int classes;
    } large[] = {
        {"2..10 classes, d 10^4, K 1..10", 10000, 10000, 1, 10, 10},
        {"2..10 classes, d 10^5, K 1..10", 100000, 100000, 1, 10, 10},
        {"2..10 classes, d 10^4, K 10..100", 10000, 10000, 10, 100, 10},
        {"2..4 classes, d 2000..20000, K 100..400", 2000, 20000, 100, 400, 4},
    };
    for (const auto &l : large) {
        Worst worst;
        // At least 4 designs per row, however small the count asked for; the default 400 gives 10.
        for (int n = 0; n < std::max(designs / 40, 4); ++n) {
            const int64_t d = std::uniform_int_distribution<int64_t>(l.dLow, l.dHigh)(random);
            const int64_t k = std::uniform_int_distribution<int64_t>(l.kLow, l.kHigh)(random);
            measure(classP(random, d, k, std::uniform_int_distribution<int>(2, l.classes)(random)), k, false, worst);
        }
        reportRow(l.name, worst, "%.1f", false);
        held = held && worst.firstShare <= 1;
    }
    return held ? 0 : 1;
}
