#include "slice_probabilities.h"

#include "probabilities/held_products.h"
#include "probabilities/item_factors.h"
#include "slice_total.h"

#include <algorithm>
#include <cmath>

namespace {

// The quotient of the mantissas, rounded once, then its power of two, which
// rounds again only where the result is subnormal.
double over(double mantissa, int64_t exponent, WideValue total)
{
    const int64_t bound = 4096;  // beyond it every quotient here gives 0 or Inf
    const int64_t shift = std::clamp(exponent - total.exponent, -bound, bound);
    return std::ldexp(mantissa / total.mantissa, static_cast<int>(shift));
}

// Rows a task, fixed by the slice alone; chains a call, kept on the stack.
const int64_t probabilityBlockRows = int64_t{1} << 13;
const int64_t chainRows = 256;

}  // namespace

void sliceProbabilities(const ArrayView &x, const ArrayView &s, const ArrayView &p, Scratch scratch, double *out,
                        const Workers &workers)
{
    if (s.rows == 0)
        return;
    // With K = N the one row is the total, and P is Orrimund's x / x.
    const bool onlyRow = s.cols == x.count;
    const WideValue total = onlyRow ? WideValue{} : sliceTotal(x, s.cols, p, scratch);
    const int64_t blocks = (s.rows + probabilityBlockRows - 1) / probabilityBlockRows;
    const int threads = threadsFor(workers, blocks, s.rows * static_cast<int64_t>(sizeof(double)));
    ItemFactors f = takeFactors(p, heldExtraBytes(itemCount(p)) * static_cast<size_t>(threads), scratch);
    runTasks(workers, threads, blocks, [&](int64_t b, int worker) {
        const int64_t end = std::min(s.rows, (b + 1) * probabilityBlockRows);
        for (int64_t from = b * probabilityBlockRows; from < end; from += chainRows) {
            const int64_t to = std::min(end, from + chainRows);
            double mantissa[chainRows];
            int64_t exponent[chainRows];
            heldChains(s, from, to, f, worker, mantissa, exponent);
            for (int64_t i = from; i < to; ++i) {
                const double m = mantissa[i - from];
                const int64_t e = exponent[i - from];
                out[i] = over(m, e, onlyRow ? WideValue{m, e} : total);
            }
        }
    });
    releaseFactors(f, scratch);
}
