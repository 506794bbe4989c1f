// Orrimund's seeds: each case of the driver, the checks, the guard, the
// scratch refusals, P over every class of p and across its scales, N-d
// input under both hosts; and the inputs that once failed a check.
#include "seed_calls.h"

namespace {

// Joined to FUZZ_DIR and the seed's name to form its path, so two seeds in one folder need
// different names: the second would overwrite the first.
const char *const corpus = "corpus/orrimund";
const char *const regressions = "regressions/orrimund";

// Each seed has to stay within what the byte format can hold, or it does not decode back to its
// table entry: a side of 5 in an N-d array would be read back as 0, because those sides run 0..4.
// In worked_case the row holding items 1 and 2 has the product 0.9 * 0.5 * 0.8 * 0.9 = 0.324 and
// the six rows total 0.455, so its P is about 0.712. In guard_refuses, 2000 items taken 3 at a
// time would need 1331334000 rows.
std::vector<Seed> driverSeeds()
{
    using standin::Host;
    // Fills the p argument where the seed is aimed at another part of the call.
    const ArrayDescription any = scalarValue(0);
    return {
        {corpus, "worked_case", call(2, {doubles(row(4), {1, 2, 3, 4}), scalarValue(2), doubles(column(4), {0.9, 0.5, 0.2, 0.1})})},
        {corpus, "general_int16", call(2, {full(mxINT16_CLASS, row(9)), scalarValue(6), doubles(column(9), {}, Fill::halves)})},
        {corpus, "general_refused_f", call(1, {full(mxUINT8_CLASS, row(8)), scalarValue(7), any}, 2)},
        {corpus, "short_input", call(2, {doubles(row(3), {10, 20, 30}), scalarValue(4), doubles(column(3))})},
        {corpus, "guard_refuses", call(1, {full(mxINT8_CLASS, row(2000)), scalarValue(3), any})},
        {corpus, "char_column", call(2, {full(mxCHAR_CLASS, matrix(2, 3), {97, 98, 99, 1, 2, 3}), scalarValue(1),
                                         doubles(column(3), {}, Fill::halves)})},
        {corpus, "char_octave", call(2, {full(mxCHAR_CLASS, row(6), {97, 98, 99, 1, 2, 3}), scalarValue(3),
                                         doubles(column(3), {}, Fill::halves)}, 0, Host::octave)},
        {corpus, "sparse_x", call(2, {sparse(int64_t{1} << 31, 1, 2, {1, 2}), scalarValue(2), any})},
        {corpus, "three_outputs", call(3, {doubles(row(3)), scalarValue(2), any})},
        {corpus, "complex_row", call(1, {withImaginary(doubles(row(4)), 1.0), scalarValue(4), any})},
        {corpus, "k_rounding", call(1, {doubles(row(5)), scalarValue(0x1p31 - 0.5), any})},
        {corpus, "empty_x_k1", call(1, {doubles(row(0)), scalarValue(1), any})},
        {corpus, "wide_n_minus_1", call(2, {full(mxINT16_CLASS, row(12)), scalarValue(11), doubles(column(12), {}, Fill::halves)})},
        {corpus, "nd_column_octave", call(2, {withImaginary(doubles(nd({2, 2, 2})), 0.5), scalarValue(1),
                                              doubles(column(8), {}, Fill::halves)}, 0, Host::octave)},
        {corpus, "nd_row_matlab", call(2, {full(mxINT8_CLASS, nd({2, 1, 2, 2})), scalarValue(8), doubles(column(8))})},
        {corpus, "nd_pairs_octave", call(2, {full(mxLOGICAL_CLASS, nd({1, 2, 3}), {}, Fill::colors), scalarValue(2),
                                             doubles(nd({2, 2, 2}), {0.25, 0.75})}, 0, Host::octave)},
    };
}

// certain_items leaves only the row with items 1 and 2 above 0, so its P is 1. In underflow the
// 1197 trailing halves alone come to 2^-1197, below the smallest double, so the plain rule's total
// is 0 while the unbounded scale still separates the rows. In overflow items 1 and 2 together
// reach 2^1200 before the last factor halves it. outside_0_1 skips the distribution check, which
// needs every p(j) in [0, 1].
std::vector<Seed> probabilitySeeds()
{
    const ArrayDescription items = doubles(row(3), {1, 2, 3});
    std::vector<Seed> seeds = {
        {corpus, "certain_items", call(2, {items, scalarValue(2), doubles(column(3), {1, 0.5, 0})})},
        {corpus, "underflow", call(2, {items, scalarValue(2), doubles(column(1200), {0.9, 0.5, 0.2}, Fill::halves)})},
        {corpus, "overflow", call(2, {items, scalarValue(2), doubles(column(3), {0x1p600, 0x1p600, 0.5})})},
        {corpus, "outside_0_1", call(2, {doubles(row(4), {1, 2, 3, 4}), scalarValue(2), doubles(column(4), {2, -1, 0.5, 1.5})})},
        // Held together, items 1 and 2 fall below the double range; item 3
        // lifts every row back into it.
        {corpus, "partial_rises_again", call(2, {items, scalarValue(2), doubles(column(3), {1e-200, 1e-200, -1e300})})},
        {corpus, "logical_k5", call(2, {full(mxLOGICAL_CLASS, row(12), {}, Fill::colors), scalarValue(5),
                                        full(mxLOGICAL_CLASS, column(2), {1, 0})})},
        {corpus, "bad_p", call(2, {doubles(row(5)), scalarValue(2), full(mxCELL_CLASS, scalar())})},
        {corpus, "products_at_dbl_min", call(2, {full(mxUINT16_CLASS, row(5)), scalarValue(3), doubles(column(1022), {}, Fill::halves)})},
        // Rows holding item 1 come to 2^-1022 - 2^-1075: the plain rule rounds
        // that to DBL_MIN on its last step, the module keeps it below.
        {regressions, "product_just_below_dbl_min",
         call(2, {full(mxUINT16_CLASS, row(5)), scalarValue(3), doubles(column(1022), {0.5 - 0x1p-54}, Fill::halves)})},
    };
    const struct { mxClassID cls; const char *name; } classes[] = {
        {mxSINGLE_CLASS, "single"}, {mxINT8_CLASS, "int8"}, {mxUINT8_CLASS, "uint8"}, {mxINT16_CLASS, "int16"},
        {mxUINT16_CLASS, "uint16"}, {mxINT32_CLASS, "int32"}, {mxUINT32_CLASS, "uint32"}, {mxINT64_CLASS, "int64"},
        {mxUINT64_CLASS, "uint64"}, {mxLOGICAL_CLASS, "logical"},
    };
    // 0 and 1 are exact in each of these classes, so p has the same values in every seed. In the
    // numeric classes X holds items 1..6: the one row with 1, 3 and 6 has product 1 and the other
    // 19 have 0.
    for (const auto &c : classes)
        seeds.push_back({corpus, std::string("p_") + c.name,
                         call(2, {full(c.cls, row(6)), scalarValue(3), full(c.cls, column(6), {1, 0, 1, 0, 0, 1})})});
    return seeds;
}

}  // namespace

std::vector<Seed> orrimundSeeds() { return joined(driverSeeds(), probabilitySeeds()); }
