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

// Row i of R as K increasing positions in 0..n-1, into positions where
// given; ends the call unless it is one.
template <typename T>
void readRow(const T *r, int64_t rows, int64_t k, int64_t i, uint64_t n, uint64_t *positions)
{
    uint64_t previous = 0;
    for (int64_t t = 0; t < k; ++t) {
        const uint64_t position = positionOf(r[t * rows + i], n);
        if (position == n || (t > 0 && position <= previous))
            fail(Msg::rRow);
        previous = position;
        if (positions)
            positions[t] = position;
    }
}

// Every row before any scratch: a bad row is the caller's error whatever
// the host can spare, as the help orders them.
void checkRows(const ArrayView &r, uint64_t n)
{
    visitElements(r, [&](const auto *data) {
        for (int64_t i = 0; i < r.rows; ++i)
            readRow(data, r.rows, r.cols, i, n, nullptr);
    });
}

// One row's positions at a time. With no rows nothing is taken: R may have
// more columns than any scratch could hold.
void rankRows(const ArrayView &r, const CountClass &c, mxArray *column)
{
    if (r.rows == 0)
        return;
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
    checkRows(r, c.n);
    outputs[0] = countColumn(c, r.rows);
    rankRows(r, c, outputs[0]);
}
