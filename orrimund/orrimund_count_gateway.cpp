// c = OrrimundCount(N, K): the number of rows Orrimund gives for N elements,
// K rounded as Orrimund rounds it, in N's class.
#include "choose_subsets.h"
#include "count_class.h"
#include "edge.h"
#include "subset_arguments.h"

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, countCall);
    const CountClass c = readItemCount(inputs[0]);
    checkSubsetSize(inputs[1]);
    const uint64_t count = countWithin(c, roundSubsetSize(mxGetScalar(inputs[1])));
    outputs[0] = countColumn(c, 1);
    putCount(outputs[0], c, 0, count);
}
