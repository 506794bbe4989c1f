/*
 * Computes S and P again with several worker counts and demands what the host call returned. Each
 * repeat writes to a local buffer, so the call's outputs stay untouched as the reference. P is
 * recomputed from the call's own S, which keeps a fault in P apart from one in S.
 */
#include "orrimund_threads_check.h"

#include "element_type.h"
#include "enumerate/enumerate_subsets.h"
#include "fuzz_check.h"
#include "host_scratch.h"
#include "probabilities/subset_probabilities.h"

#include <cstring>
#include <vector>

namespace {

void checkSubsets(const mxArray *x, const mxArray *s)
{
    const ArrayView source = viewOf(x), subsets = viewOf(s);
    const size_t bytes = static_cast<size_t>(subsets.count) * subsets.width;
    std::vector<unsigned char> again(bytes);
    for (int threads : checkedThreadCounts) {
        require(enumerateSubsets(source.data, source.count, source.width, again.data(), subsets.rows, subsets.cols,
                                 hostScratch(), Enumerator::fastest, checkedWorkers(threads)),
                "threads: S refused");
        // Elements are moved by width, not computed, so S must match to the byte.
        require(std::memcmp(again.data(), subsets.data, bytes) == 0, "threads: S differs from one thread's");
    }
}

void checkProbabilities(const mxArray *x, const mxArray *s, const mxArray *p, const mxArray *column)
{
    const ArrayView subsets = viewOf(s);
    std::vector<double> again(static_cast<size_t>(subsets.rows));
    for (int threads : checkedThreadCounts) {
        subsetProbabilities(viewOf(x), subsets, viewOf(p), hostScratch(), again.data(), checkedWorkers(threads));
        require(sameValues(again.data(), mxGetPr(column), again.size()), "threads: P differs from one thread's");
    }
}

// An enumerated S: 2 <= K < N, so not a copy of X nor empty.
bool enumerated(const mxArray *x, const mxArray *s)
{
    const size_t k = mxGetN(s);
    return mxGetM(s) > 0 && k >= 2 && k < mxGetNumberOfElements(x);
}

}  // namespace

// Needs a call that ended without error, since outputs[0] is read at once. P is repeated for a
// copied S too, but an S of 0 rows has nothing to compare.
void checkThreadsAgree(const FuzzCall &call, const standin::CallResult &result)
{
    const mxArray *x = call.inputs[0].get(), *s = result.outputs[0].get();
    if (enumerated(x, s))
        checkSubsets(x, s);
    if (result.outputs.size() == 2 && mxGetM(s) > 0)
        checkProbabilities(x, s, call.inputs[2].get(), result.outputs[1].get());
}
