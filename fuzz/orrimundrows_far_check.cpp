#include "orrimundrows_far_check.h"
#include "orrimundrows_check.h"

#include "exact_rank_model.h"
#include "fuzz_check.h"
#include "subset_plan.h"

#include <algorithm>
#include <vector>

namespace {

// The bytes of rows [from, from + count) of the enumeration of x's
// elements, each row from the exact walk.
std::vector<uint8_t> exactRowBytes(const mxArray *x, uint64_t k, uint64_t from, uint64_t count)
{
    const uint64_t n = mxGetNumberOfElements(x);
    const size_t width = mxGetElementSize(x);
    const auto *data = static_cast<const uint8_t *>(mxGetData(x));
    std::vector<std::vector<uint64_t>> rows;
    for (uint64_t i = 0; i < count; ++i)
        rows.push_back(exactPositionsOfRow(n, k, exactWhole(from + i)));
    std::vector<uint8_t> bytes;
    for (uint64_t t = 0; t < k; ++t)
        for (const auto &row : rows)
            bytes.insert(bytes.end(), data + row[t] * width, data + (row[t] + 1) * width);
    return bytes;
}

}  // namespace

void checkFarRows(const FuzzCall &call, uint64_t cuts)
{
    const DriverPlan plan = planDriver(call);
    if (plan.kind != SubsetCase::enumeration)
        return;
    const uint64_t n = static_cast<uint64_t>(plan.n), k = static_cast<uint64_t>(plan.k);
    // The last row a slice can name (1-based, at most 2^64 - 1), 0-based.
    const mpz_class rows = exactBinomial(n, k);
    const uint64_t last = rows - 1 <= exactWhole(UINT64_MAX - 1) ? exactLowWord(rows - 1) : UINT64_MAX - 1;
    const uint64_t chosen = cuts % (last + 1);
    for (uint64_t from : {uint64_t{0}, last - std::min<uint64_t>(last, 2), chosen - std::min<uint64_t>(chosen, 1)}) {
        const uint64_t count = std::min<uint64_t>(3, last - from + 1);
        // S alone: P is held to the whole call wherever that can be made.
        const standin::CallResult piece = slice(call, from + 1, count, 1);
        require(!piece.error, "a short slice of a call too large to make whole ends with an error");
        require(piece.scratchHeld == 0, "a slice holds scratch after it returned");
        const mxArray *s = piece.outputs[0].get();
        require(mxGetM(s) == count && mxGetN(s) == k, "a slice's S has the wrong shape");
        require(rowBytes(s, 0, static_cast<int64_t>(count)) == exactRowBytes(call.inputs[0].get(), k, from, count),
                "a slice's S is not the rows its numbers name");
    }
}
