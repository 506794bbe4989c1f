// CalvettaSample's seeds, most of four inputs (the harness gives the fourth
// as both sweeps and seed), those of the options of five and more: parity and greedy classes, shared and crowded
// cells, colors0 of other classes and sizes, no sweeps, weights past the
// exponent's range or all subnormal, each check refused, the scratch refusals in their
// order, and calls it refuses or reads nothing for.
#include "calvettasample_seeds.h"

#include <limits>

namespace {

// Shared by all entries below, so that the sampler's seeds stay in a folder of their own.
const char *const corpus = "corpus/calvettasample";

// Gives params as a 1-by-2 row. Any finite pair passes ownError, even 1e308, whose double
// overflows, or -744 with -2, where exp(-744) is subnormal and exp(-746) is 0; weight_not_finite
// puts Inf in the second place and is refused.
ArrayDescription weights(double betaV, double betaH) { return doubles(row(2), {betaV, betaH}); }

// The class matters beyond the values: each of the first three inputs that is not double costs one
// scratch copy, and colors must come back in the class of colors0, except that logical becomes
// double, which logical_colors tries.
ArrayDescription items(const std::vector<double> &values, mxClassID cls = mxDOUBLE_CLASS)
{
    // The number of rows follows from the list. For locations it is also the number of items,
    // since the checks take that from mxGetM.
    return full(cls, column(static_cast<int64_t>(values.size())), values);
}

}  // namespace

// A fourth input given alone also becomes the seed, so seed_past_double passes as sweeps, where
// 2^54 is below 2^63, and is refused as a seed above 2^53. A last number picks the scratch request
// that fails: converted_refused has two inputs to copy and fails at 2, drawn_refused fails at 1 on
// the drawn colors, sites_refused at 4 on a site array. In int8_matrix four items fill the first
// four of six elements, so -4 and 6 must come back unchanged. no_sweeps starts from 0 and 8,
// outside 1..7, which must also come back as they are.
std::vector<Seed> calvettaSampleSeeds()
{
    // Five items with at most 3 sweeps stay within the checker's limits of 60 items and 4 sweeps,
    // so the valid calls built on these are compared color by color with a model, with the default
    // grid or another.
    const ArrayDescription five = items({6, 2, 10, 5, 7}), threes = items({3, 3, 3, 3, 3});
    // At 300 items these are past the 60 the model is run for, so the seeds built on them have
    // only class, shape and the range of the colors checked. lattice_terms stops at 60 items, the
    // most that is still compared with the model.
    const ArrayDescription grid = doubles(column(300)), gridColors = doubles(column(300), {}, Fill::colors);
    return {
        {corpus, "five_items", call(1, {weights(0.7, 1.1), five, threes, scalarValue(3)})},
        {corpus, "odd_cycle", call(1, {weights(0.45, 0.8), items({4.4, 5, 6, 7, 8}), items({1, 2, 3, 4, 5}), scalarValue(2)})},
        {corpus, "grid", call(1, {weights(0.45, 0.8), grid, gridColors, scalarValue(2)})},
        {corpus, "crowded", call(1, {weights(0.5, -0.25), doubles(column(120), {1, 2, 5, 6}, Fill::repeat),
                                     doubles(column(120), {1, 2}, Fill::repeat), scalarValue(1)})},
        {corpus, "int8_matrix", call(1, {weights(0.3, 0.6), items({1, 2, 5, 6}, mxINT32_CLASS),
                                         full(mxINT8_CLASS, matrix(2, 3), {1, 0, 9, 3, -4, 6}), scalarValue(2)})},
        {corpus, "logical_colors", call(0, {weights(0.3, 0.6), items({1, 2, 3}), items({1, 0, 1}, mxLOGICAL_CLASS), scalarValue(1)})},
        {corpus, "no_sweeps", call(1, {weights(0.3, 0.6), items({1, 2, 3}), items({0, 8, 2}), scalarValue(0)})},
        {corpus, "overflowing_weights", call(1, {weights(0, 1e308), items({1, 2, 2}), items({0, 3, 3}), scalarValue(1)})},
        {corpus, "subnormal_weights", call(1, {weights(-744, -2), items({6, 2, 2, 2, 2, 2, 2, 2, 5}),
                                               items({1, 1, 2, 3, 4, 5, 6, 7, 1}), scalarValue(2)})},
        {corpus, "weight_not_finite", call(1, {weights(0.5, std::numeric_limits<double>::infinity()), items({1, 2}), items({1, 1}), scalarValue(1)})},
        {corpus, "sweeps_negative", call(1, {weights(0, 0), items({1, 2}), items({1, 1}), scalarValue(-1)})},
        {corpus, "sweeps_fraction", call(1, {weights(0, 0), items({1, 2}), items({1, 1}), scalarValue(2.5)})},
        {corpus, "sweeps_not_scalar", call(1, {weights(0, 0), items({1, 2}), items({1, 1}), doubles(row(2), {1, 1})})},
        {corpus, "seed_past_double", call(1, {weights(0, 0), items({1, 2}), items({1, 1}), scalarValue(0x1p54)})},
        {corpus, "converted_refused", call(1, {full(mxSINGLE_CLASS, row(2), {0.5, 0.25}), items({1, 5, 9}, mxINT32_CLASS),
                                               items({1, 2, 1}), scalarValue(2)}, 2)},
        {corpus, "drawn_refused", call(1, {weights(0.3, 0.2), items({1, 5, 9}), items({1, 2, 1}), scalarValue(2)}, 1)},
        {corpus, "sites_refused", call(1, {weights(0.3, 0.2), items({1, 5, 9}), items({1, 2, 1}), scalarValue(2)}, 4)},
        {corpus, "no_items", call(1, {full(mxCELL_CLASS, scalar()), doubles(column(0)), sparse(3, 0, 0), scalarValue(1)})},
        {corpus, "bad_call", call(1, {weights(0, 0), items({1})})},
        // Five inputs, then the grid, the model and the first sweep as options.
        {corpus, "lattice_terms", call(1, {doubles(row(4), {0.4, 0.8, -0.5, 0.3}), doubles(column(60)), doubles(column(60), {1, 2, 3}, Fill::repeat),
                                           scalarValue(2), scalarValue(7), text("Width"), scalarValue(6), text("ColorCount"), scalarValue(3),
                                           text("colorterms"), full(mxLOGICAL_CLASS, scalar(), {1})})},
        {corpus, "first_sweep", call(1, {weights(0.45, 0.8), grid, gridColors, scalarValue(1), scalarValue(3), text("FirstSweep"), scalarValue(99)})},
        {corpus, "first_sweep_uint64", call(1, {weights(0.45, 0.8), five, threes, scalarValue(2), scalarValue(3), text("FirstSweep"),
                                                full(mxUINT64_CLASS, scalar(), {0x1p60})})},
        {corpus, "width_one_greedy", call(1, {weights(0.2, -0.3), items({1, 1.4, 2, 3, 4, 4}), items({1, 2, 1, 2, 2, 1}), scalarValue(3), scalarValue(5),
                                              text("Width"), scalarValue(1), text("ColorCount"), scalarValue(2)})},
        {corpus, "impossible_colour", call(1, {doubles(row(3), {0.3, 0.3, -std::numeric_limits<double>::infinity()}), five, threes, scalarValue(2), scalarValue(1),
                                               text("ColorCount"), scalarValue(2), text("ColorTerms"), scalarValue(1)})},
        {corpus, "alpha_nan", call(1, {doubles(row(3), {0.3, 0.3, std::numeric_limits<double>::quiet_NaN()}), five, threes, scalarValue(2), scalarValue(1),
                                       text("ColorCount"), scalarValue(2), text("ColorTerms"), scalarValue(1)})},
        {corpus, "first_sweep_zero", call(1, {weights(0, 0), five, threes, scalarValue(2), scalarValue(1), text("FirstSweep"), scalarValue(0)})},
        {corpus, "bad_first_sweep", call(1, {weights(0, 0), five, threes, scalarValue(2), scalarValue(1), text("FirstSweep"), scalarValue(-1)})},
        {corpus, "unknown_option", call(1, {weights(0, 0), five, threes, scalarValue(2), scalarValue(1), text("Output"), text("P")})},
        {corpus, "past_seed", call(1, {weights(0, 0), five, threes, scalarValue(2), scalarValue(1), scalarValue(1)})},
    };
}
