// CalvettaFit's seeds: fields with a finite maximum, with a weight it does
// not identify, with none at all and with a maximum at infinity; a start,
// one where the weights' totals overflow, a tolerance too fine to reach,
// options by name in any case, bad option names and values, a short
// bootstrap, the scratch refusals, and calls it refuses.
#include "calvettafit_seeds.h"

#include <cmath>
#include <string>

namespace {

// Folder given as the first member of every seed below, a relative path.
const char *const corpus = "corpus/calvettafit";

// The column gets one row for each value, so no value is repeated or dropped. Another class in cls
// keeps the values and changes only how they are stored, which is how converted_refused gets its
// int32 locations.
ArrayDescription items(const std::vector<double> &values, mxClassID cls = mxDOUBLE_CLASS)
{
    return full(cls, column(static_cast<int64_t>(values.size())), values);
}


}  // namespace

// Each seed is the folder, a name and the call. name_refused and converted_refused alone add a
// number after the inputs. Keep the names distinct, since all the seeds share one folder.
std::vector<Seed> calvettaFitSeeds()
{
    // The seven colours repeat down 120 items: 17 whole rounds and one more item, which has colour
    // 1. Only colours 1 to 3 occur, so a ColorCount of 3 covers them all, while the 5 of
    // absent_colour leaves 4 and 5 without an item.
    const ArrayDescription grid = doubles(column(120)), gridColors = full(mxDOUBLE_CLASS, column(120), {1, 2, 2, 3, 1, 1, 3}, Fill::repeat);
    // Two values suit the model without colour terms. lattice_start needs its own row of four for
    // three colours with ColorTerms, and start_too_short passes this row beside ColorTerms on
    // purpose.
    const ArrayDescription start = doubles(row(2), {0.3, -0.2});
    // Several fields rest on a lattice 4 cells wide. In at_infinity, cells 1 2, 5 6 and 9 10 are
    // the first two columns of three rows: each vertical pair agrees and each horizontal pair
    // differs, so no finite weights are best. In no_vertical_pair all items lie in cells 1 to 4, a
    // single row. In no_pair, cells 1, 10 and 20 touch nowhere. no_colour uses colour 8, one past
    // the default seven.
    return {
        {corpus, "grid", call(3, {grid, gridColors})},
        {corpus, "grid_start", call(3, {grid, gridColors, start})},
        {corpus, "no_vertical_pair", call(3, {items({1, 2, 3, 4, 1, 2, 3, 4}), items({1, 1, 2, 1, 2, 2, 1, 1})})},
        {corpus, "no_pair", call(3, {items({1, 10, 20}), items({1, 2, 3})})},
        {corpus, "at_infinity", call(3, {items({1, 2, 5, 6, 9, 10}), items({1, 2, 1, 2, 1, 2})})},
        {corpus, "tolerance", call(3, {grid, gridColors, text("tOLERANCE"), scalarValue(1e-3)})},
        {corpus, "few_iterations", call(3, {grid, gridColors, text("MaxIterations"), scalarValue(1)})},
        {corpus, "tolerance_too_fine", call(3, {grid, gridColors, text("Tolerance"), scalarValue(1e-300)})},
        {corpus, "start_past_overflow", call(3, {grid, gridColors, doubles(row(2), {0, 400})})},
        {corpus, "at_infinity_from_afar", call(3, {items({1, 2, 5, 6, 9, 10}), items({1, 2, 1, 2, 1, 2}), doubles(row(2), {-500, 400})})},
        {corpus, "bootstrap", call(3, {grid, gridColors, text("Bootstrap"), scalarValue(2)})},
        {corpus, "bootstrap_of_one", call(3, {grid, gridColors, text("Bootstrap"), scalarValue(1)})},
        {corpus, "unknown_option", call(3, {grid, gridColors, text("Tol"), scalarValue(1)})},
        {corpus, "bad_level", call(3, {grid, gridColors, text("Level"), scalarValue(1)})},
        {corpus, "odd_options", call(3, {grid, gridColors, start, text("Seed")})},
        {corpus, "name_refused", call(3, {grid, gridColors, text("Seed"), scalarValue(3)}, 1)},
        {corpus, "converted_refused", call(3, {items({1, 5, 9}, mxINT32_CLASS), items({1, 2, 1}), full(mxSINGLE_CLASS, row(2), {0.5, 0.25})}, 2)},
        {corpus, "no_colour", call(3, {items({1, 5, 9}), items({1, 8, 1})})},
        {corpus, "no_items", call(3, {doubles(column(0)), full(mxCELL_CLASS, scalar())})},
        {corpus, "nan_start", call(1, {items({1, 5}), items({1, 1}), doubles(row(2), {0, NAN})})},
        {corpus, "bad_call", call(3, {items({1})})},
        // The grid, the model and the checks as options.
        {corpus, "lattice_terms", call(3, {grid, gridColors, text("Width"), scalarValue(6), text("ColorCount"), scalarValue(3), text("ColorTerms"),
                                           full(mxLOGICAL_CLASS, scalar(), {1})})},
        {corpus, "lattice_start", call(3, {grid, gridColors, doubles(row(4), {0.1, 0.2, -0.3, 0.4}), text("colorcount"), scalarValue(3),
                                           text("colorterms"), scalarValue(1), text("Sandwich"), scalarValue(1)})},
        {corpus, "absent_colour", call(3, {grid, gridColors, text("ColorCount"), scalarValue(5), text("ColorTerms"), scalarValue(1)})},
        {corpus, "no_reference", call(3, {items({1, 2, 5, 6, 9}), items({2, 3, 2, 3, 3}), text("ColorCount"), scalarValue(3), text("ColorTerms"), scalarValue(1)})},
        {corpus, "sandwich_few_blocks", call(3, {items({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), items({1, 1, 2, 3, 1, 2, 2, 3, 3, 2, 1, 1}),
                                                 text("ColorCount"), scalarValue(3), text("Sandwich"), scalarValue(1)})},
        {corpus, "bootstrap_checks", call(3, {grid, gridColors, text("Bootstrap"), scalarValue(3), text("Width"), scalarValue(5), text("Display"), text("iter")})},
        {corpus, "width_one", call(3, {grid, gridColors, text("Width"), scalarValue(1)})},
        {corpus, "start_too_short", call(3, {grid, gridColors, start, text("ColorTerms"), scalarValue(1)})},
        {corpus, "bad_display", call(3, {grid, gridColors, text("Display"), text("final")})},
    };
}
