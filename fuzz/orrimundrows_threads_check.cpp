/*
 * Remakes S and P of one finished slice through the kernels, once per checked thread count, and
 * compares them with the arrays the call returned. S is remade only for enumerated rows; P is made
 * twice, first with the slice's first row number given, then from the rows of S alone. One pair of
 * buffers serves every round.
 */
#include "orrimundrows_threads_check.h"

#include "element_type.h"
#include "fuzz_check.h"
#include "host_scratch.h"
#include "orrimund_threads_check.h"
#include "rows/slice_probabilities.h"
#include "rows/slice_subsets.h"

#include <cstring>
#include <vector>

void checkSliceThreadsAgree(const FuzzCall &call, const standin::CallResult &piece, uint64_t first, bool enumerated)
{
    const mxArray *x = call.inputs[0].get(), *s = piece.outputs[0].get();
    const ArrayView subsets = viewOf(s);
    if (subsets.rows == 0)
        return;
    // Sized in bytes: 3 rows of 2 doubles take 6 * 8 = 48.
    std::vector<unsigned char> again(static_cast<size_t>(subsets.count) * subsets.width);
    std::vector<double> p(static_cast<size_t>(subsets.rows));
    for (int threads : checkedThreadCounts) {
        if (enumerated) {
            // K is read off S's column count, so the call's own K input is not decoded here.
            require(sliceSubsets(viewOf(x), static_cast<uint64_t>(subsets.cols), first, subsets.rows, hostScratch(),
                                 again.data(), checkedWorkers(threads)) == SliceWritten::rows,
                    "threads: a slice's S refused");
            require(std::memcmp(again.data(), subsets.data, again.size()) == 0,
                    "threads: a slice's S differs from one thread's");
        }
        // With fewer than two outputs the call returned no P to compare.
        if (piece.outputs.size() < 2)
            continue;
        sliceProbabilities(viewOf(x), subsets, viewOf(call.inputs[2].get()), first, hostScratch(), p.data(),
                           checkedWorkers(threads));
        require(sameValues(p.data(), mxGetPr(piece.outputs[1].get()), p.size()),
                "threads: a slice's P differs from one thread's");
        heldSliceProbabilities(viewOf(x), subsets, viewOf(call.inputs[2].get()), hostScratch(), p.data(),
                               checkedWorkers(threads));
        require(sameValues(p.data(), mxGetPr(piece.outputs[1].get()), p.size()),
                "threads: a slice's P from S's rows differs from the call's");
    }
}
