// CalvettaLogLik's seeds: the defined cases with and without owned, both
// ways of counting, crowded cells, both ways owned is refused, weights at the edges of the law (an own
// weight or every weight underflowing, a total or an exponent overflowing), the scratch
// refusals in their order, and calls it refuses or reads nothing for.
#include "calvettaloglik_seeds.h"

#include <cmath>
#include <limits>

namespace {

// Every entry below names this one folder, apart from the folder CalvettaSample's seeds use.
const char *const corpus = "corpus/calvettaloglik";

// Takes params in the order the checks read them, betaV at element 0 and betaH at element 1. The
// extreme pairs sit at the limits of exp in double: exp(400) is finite but exp(800) is infinite,
// exp(-500) is positive but exp(-1000) is 0, and exp(-744) is subnormal while exp(-744 - 2) is 0.
// With 1e308 the sum of two weights already overflows, before exp is taken.
ArrayDescription weights(double betaV, double betaH) { return doubles(row(2), {betaV, betaH}); }

// A class other than double keeps the same values but makes the call convert its input first,
// which is what converted_refused needs from its mxINT32_CLASS locations.
ArrayDescription items(const std::vector<double> &values, mxClassID cls = mxDOUBLE_CLASS)
{
    // The list sets the number of rows, so lists of equal length give locations and colors that
    // match; three values make a 3-by-1 column.
    return full(cls, column(static_cast<int64_t>(values.size())), values);
}

// Logical class is what sets a valid owned apart: owned_not_logical passes its ones through items
// instead, so they stay double. An empty list gives a logical column of no rows, as in no_items.
ArrayDescription flags(const std::vector<double> &values) { return items(values, mxLOGICAL_CLASS); }

}  // namespace

// Each entry is a folder, a name and a call, whose first number is how many outputs are asked for.
// A last number, where given, picks the scratch request that fails: 1 in patterns_refused, 2 in
// converted_refused with two inputs that are not double, 3 in index_refused with one. Entries with
// their own ColorCount and ColorTerms on give one more param than colors, 4 for 3 and 17 for 16;
// params_too_short keeps only the two weights.
std::vector<Seed> calvettaLogLikSeeds()
{
    // With these weights exp gives 2 and 3 up to rounding, so products stay small and easy to work
    // out by hand: one factor of 2 and two of 3 make 18. Negated, inf serves as the -Inf alpha of
    // impossible_colour.
    const double ln2 = std::log(2.0), ln3 = std::log(3.0), inf = std::numeric_limits<double>::infinity();
    // Both have five rows, as locations and colors must agree in length; the flags given with them
    // have five too, so only the fault a seed is named for is left to refuse.
    const ArrayDescription five = items({6, 2, 10, 5, 7}), threes = items({3, 3, 3, 3, 3});
    const ArrayDescription grid = doubles(column(300)), gridColors = doubles(column(300), {}, Fill::colors);
    return {
        {corpus, "five_items", call(3, {weights(ln2, ln3), five, threes})},
        {corpus, "five_owned", call(3, {weights(ln2, ln3), five, threes, flags({1, 0, 1, 1, 0})})},
        {corpus, "raw_rows_owned", call(3, {weights(0, ln3), items({3.4, 4.4, 5.4}), items({2, 2, 2}), flags({0, 1, 1})})},
        {corpus, "grid_owned", call(3, {weights(0.45, 0.8), grid, gridColors, full(mxLOGICAL_CLASS, column(300), {1, 0}, Fill::repeat)})},
        {corpus, "crowded", call(3, {weights(0.5, -0.25), doubles(column(120), {1, 2, 5, 6}, Fill::repeat), doubles(column(120), {1, 2}, Fill::repeat)})},
        {corpus, "sorted_owned", call(3, {weights(0.3, 0.6), items({2147483647, 1, 5, 6, 2, 9, 3.4, 4.4}), items({1, 1, 2, 1, 1, 1, 2, 2}),
                                          flags({1, 1, 0, 1, 1, 0, 1, 1})})},
        {corpus, "edge_weights", call(3, {weights(-1e308, inf), items({1, 5, 6, 2}), items({1, 1, 2, 1})})},
        {corpus, "own_weight_underflows", call(3, {weights(-500, 0), items({1, 1, 1, 1, 1, 1, 1, 1, 5}),
                                                   items({1, 2, 3, 4, 5, 6, 7, 1, 1}), flags({0, 0, 0, 0, 0, 0, 0, 0, 1})})},
        {corpus, "total_overflows", call(3, {weights(0, 400), grid, gridColors})},
        {corpus, "subnormal_weights", call(3, {weights(-744, -2), items({6, 2, 2, 2, 2, 2, 2, 2, 5}), items({1, 1, 2, 3, 4, 5, 6, 7, 1})})},
        {corpus, "exponents_overflow", call(3, {weights(1e308, -0.5), items({1, 5, 9, 2, 6, 10}), items({1, 1, 2, 1, 3, 2})})},
        {corpus, "owned_not_logical", call(3, {weights(0, 0), items({1, 5}), items({1, 1}), items({1, 1})})},
        {corpus, "owned_wrong_size", call(3, {weights(0, 0), items({1, 5}), items({1, 1}), flags({1})})},
        {corpus, "converted_refused", call(3, {full(mxSINGLE_CLASS, row(2), {0.5, 0.25}), items({1, 5, 9}, mxINT32_CLASS), items({1, 2, 1})}, 2)},
        {corpus, "patterns_refused", call(3, {weights(0.3, 0.2), items({1, 5, 9}), items({1, 2, 1})}, 1)},
        {corpus, "index_refused", call(3, {weights(0.3, 0.2), items({1, 5, 9}, mxUINT8_CLASS), items({1, 2, 1})}, 3)},
        {corpus, "no_items", call(3, {full(mxCELL_CLASS, scalar()), doubles(column(0)), sparse(3, 0, 0), flags({})})},
        {corpus, "bad_call", call(3, {weights(0, 0), items({1})})},
        // The grid and the model as options.
        {corpus, "lattice_terms", call(3, {doubles(row(4), {0.4, -0.3, 0.2, -0.5}), doubles(column(60)), doubles(column(60), {1, 2, 3, 3, 1}, Fill::repeat),
                                           text("Width"), scalarValue(3), text("colorcount"), scalarValue(3), text("ColorTerms"), full(mxLOGICAL_CLASS, scalar(), {1})})},
        {corpus, "lattice_owned_p", call(1, {weights(0.5, 0.2), grid, doubles(column(300), {1, 2}, Fill::repeat), full(mxLOGICAL_CLASS, column(300), {1, 0, 1}, Fill::repeat),
                                             text("Width"), scalarValue(5), text("ColorCount"), scalarValue(2), text("Output"), text("P")})},
        {corpus, "defaults_logp", call(1, {weights(0.3, 0.6), five, threes, text("WIDTH"), scalarValue(4), text("Output"), text("logP")})},
        {corpus, "width_one", call(3, {weights(0.3, 0.6), items({1, 2, 3, 4, 5, 6}), items({1, 1, 2, 2, 1, 2}), text("Width"), scalarValue(1), text("ColorCount"), scalarValue(2)})},
        {corpus, "impossible_colour", call(3, {doubles(row(4), {0.2, 0.1, 0, -inf}), items({1, 2, 5, 6, 7}), items({1, 2, 1, 3, 2}),
                                               text("ColorCount"), scalarValue(3), text("ColorTerms"), scalarValue(1)})},
        {corpus, "sixteen_colours", call(3, {doubles(row(17), {0.3, 0.3, 0.1, -0.1, 0.2}, Fill::halves), doubles(column(40)), doubles(column(40), {1, 16, 9, 3}, Fill::repeat),
                                             text("ColorCount"), scalarValue(16), text("ColorTerms"), scalarValue(1), text("Width"), scalarValue(7)})},
        {corpus, "params_too_short", call(1, {weights(0, 0), five, threes, text("ColorTerms"), scalarValue(1)})},
        {corpus, "bad_width", call(1, {weights(0, 0), five, threes, text("Width"), scalarValue(0.5)})},
        {corpus, "unknown_option", call(1, {weights(0, 0), five, threes, flags({1, 1, 1, 1, 1}), text("Colors"), scalarValue(3)})},
        {corpus, "past_owned", call(1, {weights(0, 0), five, threes, flags({1, 1, 1, 1, 1}), scalarValue(3)})},
    };
}
