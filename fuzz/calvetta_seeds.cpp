// Calvetta's seeds: the defined cases, the neighbour tests at the edges of
// the 32-bit range, both ways of counting, weights that overflow and
// underflow, conversions of every class (negative values included), the
// scratch refusals, the input checks and N-d inputs.
#include "seed_calls.h"

#include <cmath>
#include <limits>

namespace {

const char *const corpus = "corpus/calvetta";

ArrayDescription params(double betaV, double betaH) { return doubles(row(2), {betaV, betaH}); }

// A column, because the checks take the number of items from the rows of locations; the same
// values in a row would count as one item.
ArrayDescription items(const std::vector<double> &values, mxClassID cls = mxDOUBLE_CLASS)
{
    return full(cls, column(static_cast<int64_t>(values.size())), values);
}

// Triples of vertical and horizontal neighbours far apart: cells span more
// than four per item, so the items are sorted instead of tabled.
std::vector<double> spreadTriples(int count, double apart)
{
    // With count 2 and apart 40 the values are 1, 2, 5, 41, 42, 45: in each triple 1 and 2 are
    // vertical neighbours, 1 and 5 horizontal ones. The seed's ten triples reach 365 with 30
    // items, well past four cells per item.
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        for (double offset : {1.0, 2.0, 5.0})
            values.push_back(apart * i + offset);
    return values;
}

std::vector<Seed> gridSeeds()
{
    const double ln2 = std::log(2.0), ln3 = std::log(3.0), nan = std::numeric_limits<double>::quiet_NaN();
    // Weights of 1000 and -1000 lie outside what exp can hold in a double, giving infinity and 0.
    // In nd_inputs the 3-by-2-by-2 locations have 3 rows, so there are 3 items and the 4 colors
    // are enough.
    return {
        {corpus, "five_items", call(2, {params(ln2, ln3), items({6, 2, 10, 5, 7}), items({3, 3, 3, 3, 3})})},
        {corpus, "raw_rows", call(2, {params(0, ln3), items({3.4, 4.4, 5.4}), items({2, 2, 2})})},
        {corpus, "indexed_grid", call(2, {params(0.3, -0.7), doubles(column(400)), doubles(column(400), {}, Fill::colors)})},
        {corpus, "crowded", call(2, {params(0.5, 0.25), doubles(column(600), {1, 2, 5, 6}, Fill::repeat),
                                     doubles(column(600), {}, Fill::colors)})},
        {corpus, "sorted_sparse", call(2, {params(0.5, -0.25), items(spreadTriples(10, 40)), doubles(column(30), {}, Fill::colors)})},
        {corpus, "overflowing_weights", call(2, {params(1000, 0), items({1, 5}), items({1, 1})})},
        {corpus, "underflowing_weights", call(2, {params(-1000, 0), items({1, 1, 1, 1, 1, 1, 1, 5}),
                                                  items({1, 2, 3, 4, 5, 6, 7, 4})})},
        {corpus, "range_edges", call(2, {params(ln2, ln3), items({2147483644.0, nan, 2147483647.0, 2147483647.5, -1, 4}),
                                         items({1, 1, 1, 0, 8, 7.5})})},
        {corpus, "nd_inputs", call(2, {doubles(nd({1, 1, 2}), {ln2, ln3}), doubles(nd({3, 2, 2}), {1, 5, 9}),
                                       doubles(nd({2, 1, 2}), {1, 1, 2, 2})}, 0, standin::Host::octave)},
    };
}

std::vector<Seed> inputSeeds()
{
    const double ln2 = std::log(2.0);
    // Both refused seeds refuse request 1, with different results: converted_refused has two
    // inputs to convert, so a conversion fails, while index_refused has all doubles and the cell
    // index fails. In no_items the cell params and sparse colors are harmless, as zero rows of
    // locations skip the input checks. In no_columns the rows are 2147483647 but the columns 0, so
    // the columns error must come before colors are counted.
    return {
        {corpus, "negative_int8", call(2, {params(ln2, 0), items({-1, 4, -5, -1, 3, -4}, mxINT8_CLASS),
                                           items({1, 1, 1, 2, 2, 1}, mxINT8_CLASS)})},
        {corpus, "converted_classes", call(2, {full(mxSINGLE_CLASS, row(2), {0.25, -0.5}),
                                               items({-3, 1, 5, 2, 6}, mxINT64_CLASS), items({1, 1, 3, 1, 7}, mxLOGICAL_CLASS)})},
        {corpus, "converted_refused", call(2, {params(ln2, 0), items({1, 5, 9, 6, 7, 2}, mxINT32_CLASS),
                                               items({1, 1, 2, 3, 1, 7}, mxUINT8_CLASS)}, 1)},
        {corpus, "index_refused", call(2, {params(0.3, -0.7), doubles(column(400)), doubles(column(400), {}, Fill::colors)}, 1)},
        {corpus, "no_items", call(2, {full(mxCELL_CLASS, scalar()), doubles(column(0)), sparse(7, 0, 0)})},
        {corpus, "bad_call", call(1, {params(0, 0), items({1})})},
        {corpus, "no_columns", call(2, {params(0, 0), doubles(emptyWide(2147483647, 0)), items({1})})},
        {corpus, "char_colors", call(2, {params(0, 0), items({1, 2}), full(mxCHAR_CLASS, column(2))}, 0, standin::Host::octave)},
    };
}

}  // namespace

std::vector<Seed> calvettaSeeds() { return joined(gridSeeds(), inputSeeds()); }
