/*
 * Splits one call's rows at cut points taken from the fuzzer's bytes and compares each slice from
 * mexFunction with the same rows of a reference result built here by the driver and P kernel. The
 * reference comes first, since its row count sets the cuts and its error, if it has one, is what a
 * slice must report. S is compared byte by byte; P is compared exactly between slices but only
 * within a rounding bound against the reference. Row offsets are 0-based here and become 1-based
 * when a slice is requested.
 */
#include "orrimundrows_check.h"
#include "table_messages.h"
#include "orrimundrows_threads_check.h"

#include "choose_subsets.h"
#include "fuzz_check.h"
#include "subset_plan.h"
#include "probabilities/subset_probabilities.h"
#include "probability_column.h"
#include "ranks/subset_ranks.h"
#include "subset_arguments.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using standin::Array;

// Row numbers go in as uint64 because a double would round those past 2^53.
Array whole(uint64_t v) { return standin::makeTyped<uint64_t>(mxUINT64_CLASS, 1, 1, {v}); }

// Orrimund's P kernel on the calling thread alone: its bits are the same
// for any number of threads.
void orrimundProbabilities(const ArrayView &x, const ArrayView &s, const ArrayView &p, Scratch scratch, double *out,
                           const Workers &)
{
    subsetProbabilities(x, s, p, scratch, out, Workers{});
}

// What Orrimund's gateway does, from its own driver and kernel.
void wholeCall(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    // The count less one hides p, the last input, from the driver, which sees only X and K.
    chooseSubsets(outputCount, outputs, inputCount - 1, inputs);
    if (outputCount < 2)
        return;
    checkProbabilityInput(inputs[2]);
    // P is computed from the S just stored in outputs[0], so the driver has to run first.
    outputs[1] = probabilityColumnOf(inputs[0], outputs[0], inputs[2], orrimundProbabilities, Workers{});
}

// The split: up to four cuts, from the harness's bytes.
std::vector<uint64_t> cutsOf(uint64_t rows, uint64_t cuts)
{
    std::vector<uint64_t> at{0};
    // Each cut is a digit of cuts in base rows + 1, so it lands in 0..rows. With rows = 5 and cuts
    // = 100 the digits are 4, 4, 2, 0, which sort with the ends to 0, 0, 2, 4, 4, 5; repeated cuts
    // give empty slices.
    for (int i = 0; i < 4 && rows > 0; ++i, cuts /= rows + 1)
        at.push_back(cuts % (rows + 1));
    at.push_back(rows);
    std::sort(at.begin(), at.end());
    return at;
}

bool probabilitiesInUnitRange(const mxArray *p)
{
    // Negating the range test makes a NaN count as outside it.
    for (double v : itemProbabilities(p))
        if (!(v >= 0 && v <= 1))
            return false;
    return true;
}

void checkPiece(const standin::CallResult &piece, const standin::CallResult &all, uint64_t from, uint64_t count)
{
    require(!piece.error, "a slice of a whole call that succeeds ends with an error");
    require(piece.scratchHeld == 0, "a slice holds scratch after it returned");
    require(piece.warnings == all.warnings, "a slice warns otherwise than the whole call");
    const mxArray *s = piece.outputs[0].get(), *w = all.outputs[0].get();
    // The stand-in host's empty arrays are never complex.
    require(mxGetClassID(s) == mxGetClassID(w) && (count == 0 || mxIsComplex(s) == mxIsComplex(w)),
            "a slice's S changes class");
    require(mxGetM(s) == count && (count == 0 || mxGetN(s) == mxGetN(w)), "a slice's S has the wrong shape");
    // Comparing bytes rather than values tells -0 from 0 and lets equal NaNs match.
    require(rowBytes(s, 0, static_cast<int64_t>(count)) == rowBytes(w, static_cast<int64_t>(from), static_cast<int64_t>(count)),
            "a slice's S differs from the whole call's rows");
    if (mxIsComplex(s))
        require(rowBytes(s, 0, static_cast<int64_t>(count), true) ==
                    rowBytes(w, static_cast<int64_t>(from), static_cast<int64_t>(count), true),
                "a slice's S loses the imaginary part");
}

// Within the sum of the two bounds, where p is in [0, 1].
void checkSliceP(const mxArray *q, const mxArray *whole, uint64_t from, uint64_t n, uint64_t d, uint64_t rows)
{
    // The allowance is relative, in units of 2^-52: n = 5, d = 5 and rows = 10 give 52 units. The
    // small absolute term added below covers subnormal values, where a relative bound falls under
    // the spacing of doubles.
    const double units = static_cast<double>(2 * d + rows + 2 * n + 4 * d + 2);
    for (uint64_t i = 0; i < mxGetM(q); ++i) {
        const double got = mxGetPr(q)[i], want = mxGetPr(whole)[from + i];
        require(std::isnan(got) == std::isnan(want), "a slice's P is NaN where the whole call's is not, or not where it is");
        if (!std::isnan(want))
            require(std::fabs(got - want) <= units * 0x1p-52 * want + 0x1p-1072, "a slice's P is past the stated bounds");
    }
}

// A slice's first row: the one the kernels number, and the successor of the row before.
void checkRanks(uint64_t n, uint64_t k, uint64_t first)
{
    std::vector<uint64_t> positions(k), before(k);
    positionsOfRow(n, k, first, positions.data());
    require(rowOfPositions(n, k, positions.data()) == first, "ranking does not invert unranking");
    if (first == 0)
        return;
    // Row 0 has returned already, as first - 1 would wrap. The advance changes before in place, so
    // it must run ahead of the comparison.
    positionsOfRow(n, k, first - 1, before.data());
    require(advancePositions(n, k, before.data()) && before == positions, "the successor of a row is not the next row");
}

}  // namespace

standin::CallResult slice(const FuzzCall &call, uint64_t first, uint64_t count, int outputCount)
{
    return standin::call(mexFunction, outputCount < 0 ? call.outputCount : outputCount,
                         {call.inputs[0], call.inputs[1], call.inputs[2], whole(first), whole(count)});
}

std::vector<uint8_t> rowBytes(const mxArray *a, int64_t from, int64_t count, bool imaginary)
{
    const size_t width = mxGetElementSize(a);
    const int64_t rows = static_cast<int64_t>(mxGetM(a)), cols = static_cast<int64_t>(mxGetN(a));
    const auto *data = static_cast<const uint8_t *>(imaginary ? mxGetImagData(a) : mxGetData(a));
    std::vector<uint8_t> bytes;
    // Columns are visited in order, so a slice and a longer array give the same byte layout. With
    // 3 rows of 8-byte elements, row 1 of column 2 starts at byte (2 * 3 + 1) * 8 = 56. An absent
    // part gives no bytes.
    for (int64_t t = 0; t < cols && data; ++t)
        bytes.insert(bytes.end(), data + (t * rows + from) * width, data + (t * rows + from + count) * width);
    return bytes;
}

void checkRowsAgainstWhole(const FuzzCall &call, uint64_t cuts)
{
    const standin::CallResult all = standin::call(wholeCall, call.outputCount, call.inputs);
    if (all.error) {
        // No row count is known after an error, so the slice asks for zero rows.
        require(expectError(slice(call, 1, 0), *all.error));
        return;
    }
    const uint64_t rows = static_cast<uint64_t>(mxGetM(all.outputs[0].get()));
    const std::vector<uint64_t> at = cutsOf(rows, cuts);
    const DriverPlan plan = planDriver(call);
    const bool ranked = plan.kind == SubsetCase::enumeration;
    // One slice over all the rows is the reference for P's exact bits, since the whole call's P
    // need only agree within the bound.
    const standin::CallResult again = slice(call, 1, rows);
    for (size_t i = 0; i + 1 < at.size(); ++i) {
        const uint64_t from = at[i], count = at[i + 1] - at[i];
        const standin::CallResult piece = slice(call, from + 1, count);
        checkPiece(piece, all, from, count);
        checkSliceThreadsAgree(call, piece, from, ranked);
        if (call.outputCount < 2)
            continue;
        const mxArray *q = piece.outputs[1].get();
        require(mxGetM(q) == count, "a slice's P has the wrong length");
        require(sameValues(mxGetPr(q), mxGetPr(again.outputs[1].get()) + from, count),
                "a row's P depends on the slice it comes in");
        if (probabilitiesInUnitRange(call.inputs[2].get()))
            checkSliceP(q, all.outputs[1].get(), from, static_cast<uint64_t>(plan.n),
                        itemProbabilities(call.inputs[2].get()).size(), rows);
        // An empty slice may start at rows, which numbers no row to unrank.
        if (ranked && count > 0)
            checkRanks(static_cast<uint64_t>(plan.n), static_cast<uint64_t>(plan.k), from);
    }
    // The row just past the end must be refused, even when there are no rows and this asks for row
    // 1.
    require(expectError(slice(call, rows + 1, 1), tableMessage(Msg::sliceOutOfRange)));
}
