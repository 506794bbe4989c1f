// r = OrrimundRank(N, R): the row number, in Orrimund's order, of each row of
// R, K increasing positions in 1..N; in N's class. A bad row ends the call,
// so no partly ranked column is ever returned.
#include "argument_checks.h"
#include "count_class.h"
#include "element_type.h"
#include "host_scratch.h"
#include "mex_api.h"
#include "ranks/subset_ranks.h"

#include <cmath>
#include <type_traits>

namespace {

const char *const badRank = "Korvel:Tessaly:BadRankInput";

void checkPositions(const mxArray *r, const CountClass &c)
{
    const char *const failure = "Input R must be a full, real numerical matrix.";
    requireFullValues(r, CharInput::refused, badRank, failure, failure);
    if (mxIsComplex(r) || mxIsLogical(r) || mxGetNumberOfDimensions(r) != 2)
        mexErrMsgIdAndTxt(badRank, failure);
    const int64_t k = static_cast<int64_t>(mxGetN(r));
    if (k == 0)
        mexErrMsgIdAndTxt(badRank, "Input R must have at least one column.");
    if (static_cast<uint64_t>(k) > c.n)
        mexErrMsgIdAndTxt(badRank, "Input R must have at most N columns.");
}

// A position as a whole number 1..n, 0-based; n when it is none.
template <typename T>
uint64_t positionOf(T value, uint64_t n)
{
    if constexpr (std::is_floating_point_v<T>) {
        const double v = value;
        if (!(v >= 1 && v < 0x1p64) || std::floor(v) != v || static_cast<uint64_t>(v) > n)
            return n;
        return static_cast<uint64_t>(v) - 1;
    } else {
        if (value < 1 || static_cast<uint64_t>(value) > n)
            return n;
        return static_cast<uint64_t>(value) - 1;
    }
}

// Row i of R into positions, 0-based; ends the call unless they are K
// increasing positions in 0..n-1.
template <typename T>
void readRow(const T *r, int64_t rows, int64_t k, int64_t i, uint64_t n, uint64_t *positions)
{
    for (int64_t t = 0; t < k; ++t) {
        positions[t] = positionOf(r[t * rows + i], n);
        if (positions[t] == n || (t > 0 && positions[t] <= positions[t - 1]))
            mexErrMsgIdAndTxt(badRank, "Each row of R must be K increasing whole numbers in 1..N.");
    }
}

// One row's positions at a time; a bad row ends the call, and the host
// discards the column and reclaims the scratch.
void rankRows(const ArrayView &r, const CountClass &c, mxArray *column)
{
    const uint64_t k = static_cast<uint64_t>(r.cols);
    auto *positions = static_cast<uint64_t *>(takeScratch(k * sizeof(uint64_t), "Cannot get memory for a row."));
    visitElements(r, [&](const auto *data) {
        for (int64_t i = 0; i < r.rows; ++i) {
            readRow(data, r.rows, r.cols, i, c.n, positions);
            putCount(column, c, i, 1 + rowOfPositions(c.n, k, positions));
        }
    });
    releaseScratch(positions);
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    checkCountArguments(outputCount, inputCount);
    const CountClass c = readItemCount(inputs[0]);
    checkPositions(inputs[1], c);
    const int64_t k = static_cast<int64_t>(mxGetN(inputs[1]));
    countWithin(c, k);
    const ArrayView r = viewOf(inputs[1]);
    outputs[0] = countColumn(c, r.rows);
    rankRows(r, c, outputs[0]);
}
