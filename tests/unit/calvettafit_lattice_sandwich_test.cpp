// The block sandwich against the plain one (lattice_sandwich_model.h):
// stripes of rows, tiles where rows are few, too few blocks; its covariance
// from the meat and the Hessian; the same bits on any number of threads.
#include "fit/block_sandwich.h"
#include "lattice_fields.h"
#include "fit/lattice_fit.h"
#include "lattice_sandwich_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The census comes first, since it fills the codes; the scores are then computed per code, and
// blockMeat looks them up through the codes. The scores are taken at the setting's own theta
// rather than at a fit, so the meat can be compared without any fit having to converge.
BlockMeat meatOf(const LatticeSetting &s, const LatticeField &f, const uint8_t *owned, Workers workers = {})
{
    const LatticeModel model = modelOf(s.lattice);
    std::vector<uint32_t> codes(static_cast<size_t>(f.size()));
    const LatticeCensus census =
        takeLatticeCensus(model, {f.size(), f.locations.data(), f.colors.data(), owned}, plainScratch, codes.data());
    const std::vector<double> scores = codeScores(model, paramsOf(s.theta), census);
    const SandwichTask task{model, f.size(), f.locations.data(), owned, scores.data(), s.lattice.parameters()};
    return blockMeat(task, codes.data(), workers, plainScratch);
}

// Runs both sandwiches on one field. A null owned is passed on as null to both.
void expectModel(const LatticeSetting &s, const LatticeField &f, const std::vector<bool> *owned, const std::string &what)
{
    std::vector<uint8_t> flags;
    // The flags are kept twice, as bytes for the kernel and as bools for the plain model.
    // std::vector<bool> packs its bits and has no array of bool to point at.
    std::unique_ptr<bool[]> modelFlags(new bool[static_cast<size_t>(f.size()) + 1]);
    for (int64_t i = 0; owned && i < f.size(); ++i)
        flags.push_back(modelFlags[i] = (*owned)[i]);
    const BlockMeat got = meatOf(s, f, owned ? flags.data() : nullptr);
    const lattice_sandwich_model::Sandwich expected = lattice_sandwich_model::meat(
        s.lattice, lattice_model::Params{s.theta}, f.size(), f.locations.data(), f.colors.data(),
        owned ? modelFlags.get() : nullptr);
    // The number and kind of blocks must match exactly, as a different partition could still give
    // a meat of similar size. The meat itself is compared within 1e-9 * (1 + |expected|), absolute
    // near zero and relative for large entries.
    EXPECT_EQ(got.blocks, expected.blocks) << what;
    EXPECT_EQ(got.tiles, expected.tiles) << what;
    EXPECT_EQ(got.enough, got.blocks >= got.required) << what;
    const int k = s.lattice.parameters();
    for (int i = 0; i < k * k; ++i)
        EXPECT_NEAR(got.meat[i], expected.meat[i], 1e-9 * (1 + std::fabs(expected.meat[i]))) << what << ": " << i;
}

TEST(LatticeSandwich, AgainstThePlainSandwich)
{
    std::mt19937_64 g(51);
    for (const LatticeSetting &s : validationSettings()) {
        // Rows 1..60 (stripes); 3 rows (tiles); a crowded, irregular field.
        const LatticeField stripes = fullLatticeField(g, s.lattice, 60);
        const LatticeField tiles = randomLatticeField(g, {40, s.lattice.colors, s.lattice.terms}, 100, 120, false);
        // Keeps theta and changes the width to that of the tiles field. The number of parameters
        // follows from the colours and terms, which are unchanged, so theta still fits.
        LatticeSetting few = s;
        few.lattice.width = 40;
        const LatticeField odd = randomLatticeField(g, s.lattice, 300, 200, true);
        expectModel(s, stripes, nullptr, s.name() + ", stripes");
        expectModel(few, tiles, nullptr, s.name() + ", tiles");
        std::vector<bool> owned(static_cast<size_t>(odd.size()));
        // std::vector<bool> hands out proxy objects, not references to bool, so the loop needs
        // auto&& to write through them. An item is left unowned when its draw is 0.
        for (auto &&o : owned)
            o = latticeUniform(g, 0, 3) != 0;
        expectModel(s, odd, &owned, s.name() + ", irregular, owned");
    }
}

TEST(LatticeSandwich, TooFewBlocks)
{
    const LatticeSetting s = validationSettings()[0];
    const BlockMeat few = meatOf(s, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 1, 2, 1, 1, 2, 2, 1, 2}}, nullptr);
    EXPECT_EQ(few.blocks, 10);
    EXPECT_FALSE(few.enough);
    // Minus the identity is invertible and both parameters are fitted, so the refusal can come
    // just from the number of blocks. The covariance is still written, as NaN, and not left with
    // old values.
    double hessian[4] = {-1, 0, 0, -1}, covariance[4];
    const bool fitted[2] = {true, true};
    EXPECT_FALSE(sandwichCovariance(few, hessian, fitted, 2, covariance));
    EXPECT_TRUE(std::isnan(covariance[0]));
}

// V = G / (G - 1) A^-1 M A^-1 over the fitted parameters, here at the fit.
TEST(LatticeSandwich, CovarianceFromMeatAndHessian)
{
    std::mt19937_64 g(52);
    const LatticeSetting s = validationSettings()[7];
    const LatticeField f = fullLatticeField(g, s.lattice, 400);
    const LatticeModel model = modelOf(s.lattice);
    std::vector<uint32_t> codes(static_cast<size_t>(f.size()));
    const LatticeCensus census =
        takeLatticeCensus(model, {f.size(), f.locations.data(), f.colors.data(), nullptr}, plainScratch, codes.data());
    const double start[4] = {0, 0, 0, 0};
    const LatticeFit fit = fitLattice(model, census, start, {1e-12, 100});
    ASSERT_EQ(fit.end, FitEnd::converged);
    // The scores must be taken at the fitted parameters and over the census that filled the codes,
    // because blockMeat finds each item's score by its code.
    const std::vector<double> scores = codeScores(model, fittedParams(model, fit, fit.params), census);
    const BlockMeat m = blockMeat(SandwichTask{model, f.size(), f.locations.data(), nullptr, scores.data(), 4},
                                  codes.data(), Workers{}, plainScratch);
    // 400 rows give sqrt(400) = 20 stripes, which is enough blocks for a covariance.
    EXPECT_EQ(m.blocks, 20);
    double v[16];
    ASSERT_TRUE(sandwichCovariance(m, fit.hessian, fit.identified, 4, v));
    // A V A = G / (G - 1) M.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Multiplying V by the Hessian on both sides leaves the scaled meat, so the result is
            // checked without inverting anything here. All the matrices are stored by columns, 4
            // to a column.
            double product = 0;
            for (int p = 0; p < 4; ++p)
                for (int q = 0; q < 4; ++q)
                    product += fit.hessian[i + p * 4] * v[p + q * 4] * fit.hessian[q + j * 4];
            EXPECT_NEAR(product, 20.0 / 19 * m.meat[i + j * 4], 1e-8 * (1 + std::fabs(m.meat[i + j * 4])));
        }
}

TEST(LatticeSandwich, SameBitsOnAnyThreads)
{
    std::mt19937_64 g(53);
    const LatticeSetting s = validationSettings()[7];
    LatticeField f = fullLatticeField(g, s.lattice, 400000);
    // Shuffling the locations alone gives each colour a new site and hands the items over out of
    // order, so a block's items lie scattered through the input and across the threads' parts.
    std::shuffle(f.locations.begin(), f.locations.end(), g);
    const BlockMeat one = meatOf(s, f, nullptr);
    EXPECT_EQ(one.blocks, 633);  // ceil(sqrt(400000)) stripes
    for (int threads : {2, 6}) {
        const BlockMeat many = meatOf(s, f, nullptr, Workers{threads, nullptr, 0});
        // Comparing bytes is stricter than ==, which would take 0.0 and -0.0 as equal. It covers
        // the whole array, and holds just when the sums are formed in the same order whatever the
        // number of threads.
        EXPECT_EQ(0, std::memcmp(one.meat, many.meat, sizeof one.meat)) << threads;
    }
}

}  // namespace
