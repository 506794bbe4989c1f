// OrrimundCount's seeds: counts in both classes, K rounded, each check in
// turn, and counts past what each class holds.
#include "seed_calls.h"

namespace {

const char *const corpus = "corpus/orrimundcount";

// The value passes through a double on its way to uint64, so N must be a whole number that a
// double holds exactly.
ArrayDescription uint64Of(double v) { return full(mxUINT64_CLASS, scalar(), {v}); }

}  // namespace

std::vector<Seed> orrimundCountSeeds()
{
    // C(67, 33) is about 1.42e19, past 2^53 but under 2^64, so uint64 holds it, while C(100, 50),
    // about 1e29, fits neither class. K = 2.5 becomes floor(3.0) = 3, which gives C(10, 3) = 120.
    return {
        {corpus, "worked_case", call(1, {scalarValue(5), scalarValue(2)})},
        {corpus, "uint64_past_double", call(1, {uint64Of(67), scalarValue(33)})},
        {corpus, "double_past_2_53", call(1, {scalarValue(62), scalarValue(31)})},
        {corpus, "uint64_past_2_64", call(1, {uint64Of(100), scalarValue(50)})},
        {corpus, "k_rounding", call(1, {scalarValue(10), scalarValue(2.5)})},
        {corpus, "k_past_n", call(1, {scalarValue(3), scalarValue(4)})},
        {corpus, "n_not_whole", call(1, {scalarValue(5.5), scalarValue(2)})},
        {corpus, "n_int32", call(1, {full(mxINT32_CLASS, scalar(), {5}), scalarValue(2)})},
        {corpus, "k_int8", call(1, {scalarValue(5), full(mxINT8_CLASS, scalar(), {2})})},
        {corpus, "two_outputs", call(2, {scalarValue(5), scalarValue(2)})},
        {corpus, "one_input", call(1, {scalarValue(5)})},
    };
}
