// OrrimundRank's seeds: rows of both classes, each check in turn, a bad row
// among good ones, a count past a double, the refused row scratch, and a
// bad row where the scratch is refused.
#include "seed_calls.h"

namespace {

const char *const corpus = "corpus/orrimundrank";

}  // namespace

std::vector<Seed> orrimundRankSeeds()
{
    const ArrayDescription ten = scalarValue(10);
    return {
        {corpus, "three_rows", call(1, {ten, doubles(matrix(3, 3), {1, 2, 8, 2, 5, 9, 3, 9, 10})})},
        {corpus, "uint64_hundred",
         call(1, {full(mxUINT64_CLASS, scalar(), {100}), full(mxUINT8_CLASS, matrix(2, 5), {1, 96, 2, 97, 3, 98, 4, 99, 5, 100})})},
        {corpus, "single_rows", call(1, {ten, full(mxSINGLE_CLASS, matrix(2, 2), {1, 3, 2, 4})})},
        {corpus, "bad_row", call(1, {ten, doubles(matrix(2, 2), {1, 2, 3, 1})})},
        {corpus, "no_rows", call(1, {ten, doubles(matrix(0, 3))})},
        {corpus, "too_many_columns", call(1, {scalarValue(2), doubles(row(3))})},
        {corpus, "logical_rows", call(1, {ten, full(mxLOGICAL_CLASS, row(2), {1, 1})})},
        {corpus, "past_double", call(1, {scalarValue(100), doubles(row(50))})},
        {corpus, "refused_scratch", call(1, {scalarValue(5), doubles(row(2), {1, 2})}, 1)},
        {"regressions/orrimundrank", "bad_row_with_no_memory",
         call(1, {scalarValue(5), doubles(matrix(2, 2), {1, 9, 2, 3})}, 1)},
    };
}
