// r = OrrimundRank(N, R): the row number, in Orrimund's order, of each row of
// R, K increasing positions in 1..N; in N's class. A bad row ends the call,
// so no partly ranked column is ever returned.
#include "count_class.h"
#include "edge.h"
#include "element_type.h"
#include "host_scratch.h"
#include "ranks/subset_ranks.h"

namespace {

void checkPositions(const mxArray *r, const CountClass &c)
{
    requireFullValues(r, CharInput::refused, Msg::rClass, Msg::rClass);
    if (mxIsComplex(r) || mxIsLogical(r) || mxGetNumberOfDimensions(r) != 2)
        fail(Msg::rClass);
    const int64_t k = static_cast<int64_t>(mxGetN(r));
    if (k == 0)
        fail(Msg::rNoColumn);
    if (static_cast<uint64_t>(k) > c.n)
        fail(Msg::rTooManyColumns);
}

// A position as a whole number 1..n, 0-based; n when it is none. A double
// past 2^64 - 1 is none; below it every whole one is compared exactly.
template <typename T>
uint64_t positionOf(T value, uint64_t n)
{
    uint64_t position = 0;
    if (wholeOf(value, {1, 0x1.fffffffffffffp63, n}, &position) != Whole::within || position > n)
        return n;
    return position - 1;
}

// Row i of R into positions, 0-based; ends the call unless they are K
// increasing positions in 0..n-1.
template <typename T>
void readRow(const T *r, int64_t rows, int64_t k, int64_t i, uint64_t n, uint64_t *positions)
{
    for (int64_t t = 0; t < k; ++t) {
        positions[t] = positionOf(r[t * rows + i], n);
        if (positions[t] == n || (t > 0 && positions[t] <= positions[t - 1]))
            fail(Msg::rRow);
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
    requireCallShape(outputCount, inputCount, countCall);
    const CountClass c = readItemCount(inputs[0]);
    checkPositions(inputs[1], c);
    const int64_t k = static_cast<int64_t>(mxGetN(inputs[1]));
    countWithin(c, k);
    const ArrayView r = viewOf(inputs[1]);
    outputs[0] = countColumn(c, r.rows);
    rankRows(r, c, outputs[0]);
}
