#include "slice_probabilities.h"

#include "probabilities/chain_steps.h"
#include "probabilities/item_index.h"
#include "slice_total.h"

#include <algorithm>
#include <cmath>

namespace {

// The items row i holds, each once, in increasing order; their number.
template <typename T>
int64_t heldItems(const T *s, int64_t rows, int64_t cols, int64_t i, int64_t items, int64_t *held)
{
    int64_t count = 0;
    for (int64_t t = 0; t < cols; ++t) {
        const int64_t j = itemIndex(s[t * rows + i], items);
        if (j >= 0)
            held[count++] = j;
    }
    std::sort(held, held + count);
    return std::unique(held, held + count) - held;
}

Chain rowProduct(const int64_t *held, int64_t count, const ItemFactors &f)
{
    Chain chain{1.0, f.baseExponent, 0};
    for (int64_t h = 0; h < count; ++h) {
        advanceTo(chain, held[h], f);
        flipAt(chain, held[h], f);
    }
    advanceTo(chain, f.items, f);
    return chain;
}

// The quotient of the mantissas, rounded once, then its power of two, which
// rounds again only where the result is subnormal.
double over(const Chain &row, WideValue total)
{
    const int64_t bound = 4096;  // beyond it every quotient here gives 0 or Inf
    const int64_t shift = std::clamp(row.exponent - total.exponent, -bound, bound);
    return std::ldexp(row.mantissa / total.mantissa, static_cast<int>(shift));
}

}  // namespace

// Rows a task, fixed by the slice alone.
const int64_t probabilityBlockRows = int64_t{1} << 13;

void sliceProbabilities(const ArrayView &x, const ArrayView &s, const ArrayView &p, Scratch scratch, double *out,
                        const Workers &workers)
{
    if (s.rows == 0)
        return;
    // With K = N the one row is the total, and P is Orrimund's x / x.
    const bool onlyRow = s.cols == x.count;
    const WideValue total = onlyRow ? WideValue{} : sliceTotal(x, s.cols, p, scratch);
    ItemFactors f = takeFactors(p, 0, scratch);
    const int64_t blocks = (s.rows + probabilityBlockRows - 1) / probabilityBlockRows;
    const int threads = threadsFor(workers, blocks, s.rows * static_cast<int64_t>(sizeof(double)));
    auto *held = static_cast<int64_t *>(scratch.take(static_cast<size_t>(s.cols * threads) * sizeof(int64_t),
                                                     "Cannot get memory for the probabilities."));
    visitElements(s, [&](const auto *data) {
        runTasks(workers, threads, blocks, [&](int64_t b, int worker) {
            int64_t *own = held + worker * s.cols;
            const int64_t end = std::min(s.rows, (b + 1) * probabilityBlockRows);
            for (int64_t i = b * probabilityBlockRows; i < end; ++i) {
                const Chain row = rowProduct(own, heldItems(data, s.rows, s.cols, i, f.items, own), f);
                out[i] = over(row, onlyRow ? WideValue{row.mantissa, row.exponent} : total);
            }
        });
    });
    scratch.release(held);
    releaseFactors(f, scratch);
}
