// OrrimundWorking against the exact design of its result, over random
// targets of several kinds, and the tied targets of the sweeps:
// the largest relative gap between each target pik (K - c) / (sum of the
// free pik) and the exact pi of p (tied_design_model.h), and of sum(p)
// from K, with each kind's seconds. Not a timing to compare: the figures
// the help quotes as measured. Exits 1 where a call was refused or a
// target missed by more than the help's 1e-12.
//   bench_orrimundworking_accuracy [designs per kind, default 200] [seed]
#include "design_accuracy.h"
#include "design/inclusion.h"
#include "standin.h"

#include <cstdlib>

namespace {

const double helpBound = 1e-12;

// pik = K x / sum(x), as a user forms it, with `certain` items at 1 in front.
std::vector<double> pikOf(const std::vector<double> &x, int64_t k, int64_t certain)
{
    double sum = 0;
    for (double size : x)
        sum += size;
    std::vector<double> pik(static_cast<size_t>(certain), 1.0);
    for (double size : x)
        pik.push_back(static_cast<double>(k - certain) * size / sum);
    return pik;
}

// The exact pi of each free item of p, by the model where `exact`, else by
// the module's own sums (a few eps from the exact, OrrimundInclusion's help).
std::vector<mpq_class> designOf(const std::vector<double> &p, int64_t k, bool exact)
{
    std::vector<double> free;
    int64_t certain = 0;
    for (double x : p) {
        certain += x == 1;
        if (x > 0 && x < 1)
            free.push_back(x);
    }
    std::vector<mpq_class> pi;
    if (!exact) {
        std::vector<double> sums(free.size());
        const Scratch plain = {[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};
        inclusionProbabilities(free.data(), static_cast<int64_t>(free.size()), k - certain, plain, sums.data());
        for (double x : sums)
            pi.emplace_back(x);
        return pi;
    }
    std::vector<size_t> valueOf;
    const std::vector<TiedValue> values = valuesOf(free, valueOf);
    if (values.size() == 1)  // every item alike: each is in with chance (K - c) / (their count)
        return std::vector<mpq_class>(free.size(), mpq_class(k - certain, static_cast<long>(free.size())));
    const TiedModel model = tiedModelOf(values, k - certain);
    std::vector<mpq_class> perValue;
    for (size_t g = 0; g < values.size(); ++g)
        perValue.push_back(tiedModelPiOf(model, values, g).exact());
    for (size_t value : valueOf)
        pi.push_back(perValue[value]);
    return pi;
}

// The call, then the largest gap of a target from its pi, and of sum(p) from K.
void measure(const std::vector<double> &pik, int64_t k, bool exact, Worst &worst)
{
    const int64_t d = static_cast<int64_t>(pik.size());
    const auto result = standin::call(mexFunction, 1, {standin::makeColumn(pik), standin::makeScalar(static_cast<double>(k))});
    std::vector<size_t> valueOf;
    const std::string where = designName(d, k, valuesOf(pik, valueOf).size()) + (exact ? "" : " (pi by the sums)");
    if (result.error) {
        std::printf("FAILED: %s (%s)\n", result.error->text.c_str(), where.c_str());
        worst.first = worst.firstShare = INFINITY;
        return;
    }
    const std::vector<double> p = standin::values<double>(result.outputs[0]);
    const std::vector<mpq_class> pi = designOf(p, k, exact);
    mpq_class free = 0, sum = 0;
    int64_t certain = 0;
    for (int64_t i = 0; i < d; ++i) {
        sum += p[i];
        certain += pik[i] == 1;
        free += pik[i] < 1 ? pik[i] : 0;
    }
    for (int64_t i = 0, f = 0; i < d; ++i) {
        if (!(p[i] > 0 && p[i] < 1))
            continue;
        const mpq_class target = pik[i] * mpq_class(k - certain) / free, gap = (pi[f++] - target) / target;
        const double e = std::fabs(gap.get_d());
        worst.firstShare = std::max(worst.firstShare, e / helpBound);
        if (e > worst.first) {
            worst.first = e;
            worst.where = where;
        }
    }
    worst.second = std::max(worst.second, std::fabs(mpq_class((sum - k) / k).get_d()));
    ++worst.designs;
}

// Random targets in (0, 1) summing to K, spread over a factor of about
// exp(spread), narrowed until none reaches 1 (as the unit tests draw them).
std::vector<double> spreadX(std::mt19937_64 &random, int64_t d, int64_t k, double spread)
{
    std::uniform_real_distribution<double> uniform(-0.5, 0.5);
    std::vector<double> u(static_cast<size_t>(d)), x(u.size());
    for (double &v : u)
        v = uniform(random);
    for (;; spread *= 0.8) {
        double sum = 0, top = 0;
        for (size_t i = 0; i < u.size(); ++i) {
            sum += x[i] = std::exp(spread * u[i]);
            top = std::max(top, x[i]);
        }
        if (top * static_cast<double>(k) / sum < 0.999)
            return x;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const int designs = argc > 1 ? std::atoi(argv[1]) : 200;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20260104);
    bool held = true;
    std::printf("Largest relative gap between the targets and the exact inclusion probabilities of the\n"
                "working p (beside the help's 1e-12), and of sum(p) from K.\n\n");
    std::printf("| targets | count | pi vs target | of 1e-12 | sum(p) vs K | - | largest at | took |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    const struct {
        const char *name;
        int64_t dLow, dHigh, kTop;
        double spread;
        int classes;  // 0: untied
        int certain;
        int count;
    } kinds[] = {
        {"spread to e^12, d 2..90", 2, 90, 90, 12, 0, 0, designs},
        {"spread to e^30, d 2..90, items at 1", 2, 90, 90, 30, 0, 3, designs},
        {"spread to e^12, d 100..1000, K to 100", 100, 1000, 100, 12, 0, 0, designs / 10},
        {"2..8 classes, d 10..2000", 10, 2000, 200, 0, 8, 0, designs / 4},
        {"2..6 classes, d 2000..20000, K to 300", 2000, 20000, 300, 0, 6, 0, designs / 20},
        {"2..4 classes, d 10^4..5 10^4, K to d / 2", 10000, 50000, 25000, 0, 4, 0, designs / 20},
        {"2..10 classes, d 10^5..10^6, K 1..10", 100000, 1000000, 10, 0, 10, 0, designs / 20},
    };
    for (const auto &kind : kinds) {
        Worst worst;
        for (int n = 0; n < kind.count; ++n) {
            const int64_t d = std::uniform_int_distribution<int64_t>(kind.dLow, kind.dHigh)(random);
            const int64_t top = std::min(d - 1, kind.kTop);
            const int64_t k = n % 2 ? std::uniform_int_distribution<int64_t>(1, top)(random)
                                    : std::uniform_int_distribution<int64_t>(1, std::min<int64_t>(top, 10))(random);
            const int64_t certain = std::min<int64_t>(k - 1, std::uniform_int_distribution<int>(0, kind.certain)(random));
            const std::vector<double> x =
                kind.classes ? classSizes(random, d - certain, std::uniform_int_distribution<int>(2, kind.classes)(random))
                             : spreadX(random, d - certain, k - certain, kind.spread);
            const std::vector<double> pik = pikOf(x, k, certain);
            if (*std::max_element(pik.begin() + certain, pik.end()) >= 0.999)
                continue;  // sizes this spread cannot give K of d: drawn again
            measure(pik, k, kind.classes ? k <= 300 : kind.dHigh <= 1000, worst);
        }
        reportRow(kind.name, worst, "%.2g", true, false);
        held = held && worst.firstShare <= 1;
    }
    // The tied targets: equal ones at N / 10, N / 5, N / 2, and sizes 1..5.
    Worst equal, sizes;
    for (int64_t d : {10000, 20000, 50000})
        for (int64_t share : {10, 5, 2})
            measure(std::vector<double>(static_cast<size_t>(d), 1.0 / static_cast<double>(share)), d / share, true,
                    equal);
    reportRow("equal targets, d 10^4, 2 10^4, 5 10^4, K = d / 10, d / 5, d / 2", equal, "%.2g", true, false);
    for (int64_t k : {100, 200, 2000, 5000}) {
        std::vector<double> x;
        for (int r = 0; r < 4000; ++r)
            for (double size : {1, 2, 3, 4, 5})
                x.push_back(size);
        measure(pikOf(x, k, 0), k, k <= 300, sizes);
    }
    reportRow("sizes 1..5 x 4000, K = 100, 200, 2000, 5000", sizes, "%.2g", true, false);
    return held && equal.firstShare <= 1 && sizes.firstShare <= 1 ? 0 : 1;
}
