// The plain models of the general lattice checked against what they must
// agree with: at width 4, 7 colours and no colour terms Calvetta's own plain
// models; their gradient and Hessian against finite differences of ll; each
// item's P against the conditional of the exact joint law; the sampler's
// classes separating every neighbour pair.
#include "calvetta_loglik_model.h"
#include "calvetta_sample_model.h"
#include "lattice_fields.h"
#include "chi_square.h"
#include "lattice_sample_model.h"
#include "lattice_strip_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using lattice_model::Params;
using lattice_model::Lattice;

// Holds the reference models to independent facts, so that tests elsewhere can lean on them. The
// log-likelihood model is compared with the older model at one lattice, with its own finite
// differences and with conditionals summed from an enumerated joint law; the sampler model with
// the older sampler, with its own split run and with the neighbour relation. The strip model is
// compared with the same enumerated law, first by its weights and then by its draws. Enumeration
// grows as the number of colors to the power of the number of items, so those fields stay tiny.
// Generators are seeded in each test, which makes the tests independent of their order.
lattice_model::Result modelOf(const LatticeSetting &s, const LatticeField &f, const std::vector<double> &theta)
{
    return lattice_model::logLik(s.lattice, Params{theta}, f.size(), f.locations.data(), f.colors.data());
}

TEST(LatticeModel, AtTheDefaultsIsCalvettasModel)
{
    std::mt19937_64 g(1);
    const Lattice lattice{4, 7, false};
    // This field may hold values that are no color, for which both models must answer NaN; the
    // numbers are compared on the clean field below, drawn without that last argument.
    const LatticeField f = randomLatticeField(g, lattice, 300, 200, true, true);
    const double bv = 0.6, bh = -0.35;
    const auto m = calvetta_loglik_model::logLik(bv, bh, f.size(), f.locations.data(), f.colors.data(), nullptr);
    const auto l = lattice_model::logLik(lattice, Params{{bv, bh}}, f.size(), f.locations.data(), f.colors.data());
    EXPECT_TRUE(std::isnan(m.ll) && std::isnan(l.ll));
    const LatticeField clean = randomLatticeField(g, lattice, 300, 200, true);
    const auto mc = calvetta_loglik_model::logLik(bv, bh, clean.size(), clean.locations.data(), clean.colors.data(), nullptr);
    const auto lc = lattice_model::logLik(lattice, Params{{bv, bh}}, clean.size(), clean.locations.data(), clean.colors.data());
    // The tolerance is relative because ll is a sum over 300 items, while the derivatives below
    // get an absolute one.
    EXPECT_NEAR(lc.ll, mc.ll, 1e-12 * std::fabs(mc.ll));
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(lc.g[i], mc.g[i], 1e-10);
        for (int j = 0; j < 2; ++j)
            EXPECT_NEAR(lc.h[i + 2 * j], mc.h[i][j], 1e-10);
    }
    std::vector<double> p(static_cast<size_t>(clean.size()));
    calvetta_model::likelihood(bv, bh, clean.size(), clean.locations.data(), clean.colors.data(), p.data());
    // Each P is computed by itself here, so the tolerance is under two spacings of doubles at 1.
    for (int64_t s = 0; s < clean.size(); ++s)
        EXPECT_NEAR(lattice_model::item(lattice, Params{{bv, bh}}, clean.size(), clean.locations.data(),
                                        clean.colors.data(), s).p, p[s], 4e-16) << s;
}

// Central differences of ll give g, and of g give H, to their truncation.
TEST(LatticeModel, DerivativesAreThoseOfLl)
{
    std::mt19937_64 g(2);
    for (const LatticeSetting &s : validationSettings()) {
        const LatticeField f = randomLatticeField(g, s.lattice, 40, 30, true);
        const lattice_model::Result at = modelOf(s, f, s.theta);
        const int k = s.lattice.parameters();
        // The truncation error of a central difference goes with the square of the step, about
        // 1e-10, while rounding in ll is divided by the step. A much smaller step would let the
        // rounding take over.
        const double step = 1e-5;
        for (int i = 0; i < k; ++i) {
            std::vector<double> up = s.theta, down = s.theta;
            up[i] += step;
            down[i] -= step;
            // One shifted pair serves twice: its ll gives entry i of g, and its g gives column i
            // of H, stored by columns as j + k * i. The factor 1 + |value| makes the tolerance
            // absolute for small entries and relative for large ones.
            const lattice_model::Result u = modelOf(s, f, up), d = modelOf(s, f, down);
            EXPECT_NEAR((u.ll - d.ll) / (2 * step), at.g[i], 1e-6 * (1 + std::fabs(at.g[i]))) << s.name() << " " << i;
            for (int j = 0; j < k; ++j)
                EXPECT_NEAR((u.g[j] - d.g[j]) / (2 * step), at.h[j + k * i], 1e-6 * (1 + std::fabs(at.h[j + k * i])))
                    << s.name() << " " << i << " " << j;
        }
    }
}

// P(s) is the law of item s's colour given all the others' under the joint
// law: the pseudo-likelihood's terms are the joint law's conditionals.
TEST(LatticeModel, ItemPIsTheJointLawsConditional)
{
    std::mt19937_64 g(3);
    for (const LatticeSetting &s : validationSettings()) {
        // The law has one entry for each coloring: 2^7 = 128 with two colors, and 7^5 = 16807 with
        // seven.
        const int m = s.lattice.colors == 2 ? 7 : 5;
        LatticeField f = randomLatticeField(g, s.lattice, m, 3 * static_cast<int>(s.lattice.width) + 2, true);
        const std::vector<double> law = lattice_model::jointLaw(s.lattice, Params{s.theta}, f.locations);
        // Any state will do, likely or not, since the conditional must hold at each; the colors
        // drawn with the field are overwritten by this state's.
        const int64_t state = latticeUniform(g, 0, static_cast<int>(law.size()) - 1);
        int64_t rest = state, scale = 1;
        std::vector<int64_t> weightOf(m);
        // Reads the state's digits, item 0 the lowest, and keeps each digit's place value. With 3
        // colors, state 19 gives the colors 2, 1, 3, 1, 1 and the place values 1, 3, 9, 27, 81.
        for (int t = 0; t < m; ++t, rest /= s.lattice.colors, scale *= s.lattice.colors) {
            f.colors[t] = static_cast<double>(rest % s.lattice.colors + 1);
            weightOf[t] = scale;
        }
        for (int t = 0; t < m; ++t) {
            // The base is the state with item t's digit set to 0; stepping by the place value then
            // runs through that item's colors with the others fixed. For state 19 and t = 2 the
            // base is 19 - 2 * 9 = 1, and the sum takes entries 1, 10 and 19.
            const int64_t own = static_cast<int64_t>(f.colors[t]) - 1, base = state - own * weightOf[t];
            double total = 0;
            for (int c = 0; c < s.lattice.colors; ++c)
                total += law[base + c * weightOf[t]];
            const double conditional = law[state] / total;
            const double p = lattice_model::item(s.lattice, Params{s.theta}, m, f.locations.data(), f.colors.data(), t).p;
            EXPECT_NEAR(p, conditional, 1e-13) << s.name() << ", item " << t;
        }
    }
}

TEST(LatticeSampleModel, AtTheDefaultsIsCalvettasSampler)
{
    std::mt19937_64 g(4);
    const Lattice lattice{4, 7, false};
    for (bool irregular : {false, true}) {
        const LatticeField f = randomLatticeField(g, lattice, 60, 50, irregular, true);
        // The second pair takes the exponents far beyond what exp can represent, which ends near
        // 709, so the samplers must also agree where plain exponentials fail.
        for (const auto &b : {std::vector<double>{0.45, 0.8}, std::vector<double>{900, -1e306}}) {
            const std::vector<double> mine = lattice_sample_model::sample(lattice, Params{b}, f.size(), f.locations.data(),
                                                                          f.colors.data(), 3, 77);
            const std::vector<double> theirs = calvetta_sample_model::sample(b[0], b[1], f.size(), f.locations.data(),
                                                                             f.colors.data(), 3, 77);
            EXPECT_EQ(mine, theirs) << irregular << " " << b[0];
        }
    }
}

TEST(LatticeSampleModel, ClassesSeparateNeighbours)
{
    std::mt19937_64 g(5);
    for (const LatticeSetting &s : validationSettings())
        for (bool irregular : {false, true}) {
            const LatticeField f = randomLatticeField(g, s.lattice, 50, 40, irregular);
            const std::vector<int> cls = lattice_sample_model::classes(s.lattice, f.size(), f.locations.data());
            for (int64_t a = 0; a < f.size(); ++a) {
                // No class beyond 0, 1 and 2 may appear, also for irregular locations.
                EXPECT_LE(cls[a], 2) << s.name();
                // The pair of an item with itself is included, so this also requires that no item
                // counts as its own neighbour.
                for (int64_t b = 0; b < f.size(); ++b) {
                    if (lattice_sample_model::neighbours(s.lattice, f.locations.data(), a, b)) {
                        EXPECT_NE(cls[a], cls[b]) << s.name() << ": " << f.locations[a] << ", " << f.locations[b];
                    }
                }
            }
        }
}

// Split in two, a chain continues exactly where its first half ended.
TEST(LatticeSampleModel, FirstSweepContinuesTheChain)
{
    std::mt19937_64 g(6);
    const LatticeSetting s = validationSettings()[5];
    const LatticeField f = randomLatticeField(g, s.lattice, 30, 30, true);
    const auto whole = lattice_sample_model::sample(s.lattice, Params{s.theta}, f.size(), f.locations.data(),
                                                    f.colors.data(), 6, 9);
    const auto half = lattice_sample_model::sample(s.lattice, Params{s.theta}, f.size(), f.locations.data(),
                                                   f.colors.data(), 3, 9);
    // The final 3 numbers the first sweep of the second half, so it draws with the random numbers
    // of sweeps 3 to 5 of the whole chain.
    EXPECT_EQ(lattice_sample_model::sample(s.lattice, Params{s.theta}, f.size(), f.locations.data(), half.data(), 3, 9, 3),
              whole);
    // Without that number the second half must come out different, which shows that the draws
    // depend on the sweep's number and that the equality above is not trivial.
    EXPECT_NE(lattice_sample_model::sample(s.lattice, Params{s.theta}, f.size(), f.locations.data(), half.data(), 3, 9),
              whole);
}

// The strip's transfer matrix is the joint law of its full rows, and its
// draws follow that law (chi-square at a fixed seed).
TEST(LatticeStripModel, ExactDrawsOfTheJointLaw)
{
    std::mt19937_64 g(7);
    for (const LatticeSetting &s : {validationSettings()[5], validationSettings()[11], validationSettings()[7]}) {
        // The cells number rows times width, and the law is enumerated over all their colorings,
        // so the rows are kept few.
        const int64_t rows = s.lattice.width == 1 ? 5 : 3, w = s.lattice.width;
        const lattice_strip_model::Strip strip(s.lattice, lattice_model::Params{s.theta}, rows);
        std::vector<double> cells;
        for (int64_t x = 1; x <= rows * w; ++x)
            cells.push_back(static_cast<double>(x));
        const std::vector<double> law = lattice_model::jointLaw(s.lattice, lattice_model::Params{s.theta}, cells);
        // Item s's colour is digit s of the joint law's state; row r's state
        // holds the digits r w .. r w + w - 1.
        double total = 0;
        std::vector<double> strip_law(law.size());
        for (size_t x = 0; x < law.size(); ++x) {
            std::vector<int64_t> rowStates(static_cast<size_t>(rows));
            int64_t rest = static_cast<int64_t>(x);
            // rest runs on from row to row, while state and scale start afresh. With 2 colors,
            // width 2 and 3 rows, x = 37 has the digits 1, 0, 1, 0, 0, 1 from the lowest, hence
            // the row states 1, 1 and 2.
            for (int64_t r = 0; r < rows; ++r) {
                int64_t state = 0, scale = 1;
                for (int64_t j = 0; j < w; ++j, rest /= s.lattice.colors, scale *= s.lattice.colors)
                    state += (rest % s.lattice.colors) * scale;
                rowStates[static_cast<size_t>(r)] = state;
            }
            strip_law[x] = strip.weight(rowStates);
            // The strip's weights are not normalised, so their sum must be complete before any is
            // compared with the law.
            total += strip_law[x];
        }
        for (size_t x = 0; x < law.size(); ++x)
            EXPECT_NEAR(strip_law[x] / total, law[x], 1e-12) << s.name();
        std::vector<double> counts(law.size()), expected(law.size());
        const int draws = 50000;
        for (int d = 0; d < draws; ++d) {
            const std::vector<double> field = strip.draw(g);
            int64_t x = 0;
            // Undoes the digit reading above: the last cell is taken in first, so cell 1 ends as
            // the lowest digit and the count lands at the law's own index.
            for (int64_t t = rows * w - 1; t >= 0; --t)
                x = s.lattice.colors * x + static_cast<int64_t>(field[static_cast<size_t>(t)]) - 1;
            ++counts[static_cast<size_t>(x)];
        }
        for (size_t x = 0; x < law.size(); ++x)
            expected[x] = draws * law[x];
        const ChiSquare test = chiSquare(counts, expected);
        EXPECT_LT(test.statistic, chiSquareQuantile(test.freedom, 3.719)) << s.name();
    }
}

}  // namespace
