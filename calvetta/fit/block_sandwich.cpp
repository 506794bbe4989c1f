// The rows (and, for tiles, the columns) that hold owned items are ranked
// through a table over their range where it is small, else by a sort; each
// item's block is then its row's rank scaled to the stripes. The sums by
// block are taken in blocks of items, a task each, each into a slot of its
// own that this thread adds in task order: the same bits on any threads.
#include "block_sandwich.h"

#include "cells/dense_grid.h"
#include "cells/grid_rounding.h"
#include "small_matrix.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// The distinct keys (rows or columns) of the owned items, and each one's rank.
class KeyRanks {
public:
    // Finds the lowest and highest key first, then picks the table or the sort by their distance.
    // Returns false only when a parallel pass did not finish; with no owned items it succeeds and
    // count() stays 0.
    template <typename KeyOf>
    bool build(const SandwichTask &task, KeyOf keyOf, const Workers &workers)
    {
        // One pair per block of items, so that no two tasks write the same element. A block
        // without owned items keeps the extreme values, which drop out of the overall minimum and
        // maximum.
        std::vector<int64_t> lows(static_cast<size_t>(denseBlocks(task.n)), INT64_MAX),
            highs(static_cast<size_t>(denseBlocks(task.n)), INT64_MIN);
        if (!runTasks(workers, threadsFor(workers, denseBlocks(task.n), task.n * 8), denseBlocks(task.n),
                      [&](int64_t b, int) {
                          int64_t low = INT64_MAX, high = INT64_MIN;
                          for (int64_t s = b * denseBlock; s < denseBlockEnd(b, task.n); ++s)
                              if (!task.owned || task.owned[s]) {
                                  const int64_t key = keyOf(s);
                                  low = std::min(low, key);
                                  high = std::max(high, key);
                              }
                          lows[static_cast<size_t>(b)] = low;
                          highs[static_cast<size_t>(b)] = high;
                      }))
            return false;
        const int64_t low = *std::min_element(lows.begin(), lows.end());
        const int64_t high = *std::max_element(highs.begin(), highs.end());
        if (low > high)
            return true;
        low_ = low;
        // Keeps the table's size in proportion to the items: with n = 1000, keys up to 5024 apart
        // get a table, of at most 5025 entries. Widely scattered keys are sorted instead.
        dense_ = high - low <= 4 * task.n + 1024;
        if (dense_)
            return buildDense(task, keyOf, high, workers);
        for (int64_t s = 0; s < task.n; ++s)
            if (!task.owned || task.owned[s])
                sorted_.push_back(keyOf(s));
        std::sort(sorted_.begin(), sorted_.end());
        // A rank is a key's place among the distinct ones: keys 7, 3, 7, 90 become 3, 7, 90, and 7
        // has rank 1.
        sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
        count_ = static_cast<int64_t>(sorted_.size());
        return true;
    }
    int64_t count() const { return count_; }
    // The key must be that of an owned item. For another one the table may hold -1 or have no
    // entry at all, and the search would give the rank of the next larger key.
    int64_t rankOf(int64_t key) const
    {
        if (dense_)
            return rank_[static_cast<size_t>(key - low_)];
        return std::lower_bound(sorted_.begin(), sorted_.end(), key) - sorted_.begin();
    }

private:
    template <typename KeyOf>
    bool buildDense(const SandwichTask &task, KeyOf keyOf, int64_t high, const Workers &workers)
    {
        const size_t range = static_cast<size_t>(high - low_ + 1);
        // Items of different blocks can share a row or column, so several tasks may set the same
        // flag. Atomics make that legal, and relaxed order is enough because each of them stores
        // the same 1 and the flags are read after the pass.
        std::unique_ptr<std::atomic<uint8_t>[]> present(new std::atomic<uint8_t>[range]);
        for (size_t i = 0; i < range; ++i)
            present[i].store(0, std::memory_order_relaxed);
        const bool done = runTasks(workers, threadsFor(workers, denseBlocks(task.n), task.n * 8), denseBlocks(task.n),
                                   [&](int64_t b, int) {
                                       for (int64_t s = b * denseBlock; s < denseBlockEnd(b, task.n); ++s)
                                           if (!task.owned || task.owned[s])
                                               present[static_cast<size_t>(keyOf(s) - low_)].store(
                                                   1, std::memory_order_relaxed);
                                   });
        // Ranks follow ascending keys, and gaps keep -1: with keys 3, 5 and 6 the table is 0, -1,
        // 1, 2. After an unfinished pass the ranks are incomplete, and the false returned tells
        // the caller to drop them.
        rank_.assign(range, -1);
        for (size_t i = 0; i < range; ++i)
            if (present[i].load(std::memory_order_relaxed))
                rank_[i] = count_++;
        return done;
    }

    bool dense_ = false;
    int64_t low_ = 0, count_ = 0;
    std::vector<int64_t> rank_, sorted_;
};

struct Blocks {
    int64_t slots;     // stripes, or rows x runs
    int64_t runs;      // runs a row (1 for stripes)
    int64_t stripes;   // B, for stripes
    bool tiles;
};

// Adds each owned item's score vector to its block's sum and counts the item there. The result is
// complete only when this returns true.
template <typename Code>
bool sumByBlock(const SandwichTask &task, const Code *codes, const Blocks &blocks, const KeyRanks &rows,
                const KeyRanks &columns, const Workers &workers, std::vector<double> *sums, std::vector<int64_t> *items)
{
    const int k = task.parameters;
    const int64_t w = task.model.width, slots = blocks.slots;
    const int threads = threadsFor(workers, denseBlocks(task.n), task.n * 8);
    // Task b works in slot b % window, which it shares with task b + window: the later one may
    // start only after the earlier one's slot has been added.
    const int64_t window = std::max<int64_t>(2, threads + 2);
    std::vector<double> slotSums(static_cast<size_t>(window * slots * k));
    std::vector<int64_t> slotItems(static_cast<size_t>(window * slots));
    // Each rank's stripe (or run), by the rule of the header: rank r of R in
    // stripe floor(r B / R).
    std::vector<int64_t> stripeOfRow(static_cast<size_t>(blocks.tiles ? 0 : rows.count())),
        runOfColumn(static_cast<size_t>(blocks.tiles ? columns.count() : 0));
    // With 50 rows in 20 stripes, ranks 0 to 2 go to stripe 0, rank 3 to 60 / 50 = 1 and rank 49
    // to 19. Having no more stripes than rows gives each stripe at least one.
    for (int64_t r = 0; r < static_cast<int64_t>(stripeOfRow.size()); ++r)
        stripeOfRow[static_cast<size_t>(r)] = r * blocks.stripes / rows.count();
    for (int64_t c = 0; c < static_cast<int64_t>(runOfColumn.size()); ++c)
        runOfColumn[static_cast<size_t>(c)] = c * blocks.runs / columns.count();
    sums->assign(static_cast<size_t>(slots * k), 0);
    items->assign(static_cast<size_t>(slots), 0);
    return runTasksInWindow(
        workers, threads, denseBlocks(task.n), window,
        [&](int64_t b, int) {
            double *sum = &slotSums[static_cast<size_t>(b % window * slots * k)];
            int64_t *count = &slotItems[static_cast<size_t>(b % window * slots)];
            // The slot may still hold the sums of the task that used it before.
            std::fill(sum, sum + slots * k, 0.0);
            std::fill(count, count + slots, 0);
            for (int64_t s = b * denseBlock; s < denseBlockEnd(b, task.n); ++s) {
                if (task.owned && !task.owned[s])
                    continue;
                const int64_t cell = addHalfTruncate(task.locations[s]);
                const int64_t r = rows.rankOf(cellRow(cell, w));
                // Tiles are numbered row by row: with 3 runs a row, run 1 of row rank 2 is block
                // 7.
                const int64_t block = blocks.tiles ? r * blocks.runs + runOfColumn[static_cast<size_t>(
                                                                           columns.rankOf(cellColumn(cell, w)))]
                                                   : stripeOfRow[static_cast<size_t>(r)];
                // The scores lie k to a code. Widening the code before multiplying keeps a 32-bit
                // one from wrapping.
                const double *score = task.scores + static_cast<size_t>(codes[s]) * k;
                for (int i = 0; i < k; ++i)
                    sum[block * k + i] += score[i];
                ++count[block];
            }
        },
        [&](int64_t b) {
            // Floating-point sums depend on their order, so the slots are added here one after
            // another rather than by the tasks themselves.
            const double *sum = &slotSums[static_cast<size_t>(b % window * slots * k)];
            const int64_t *count = &slotItems[static_cast<size_t>(b % window * slots)];
            for (int64_t i = 0; i < slots * k; ++i)
                (*sums)[static_cast<size_t>(i)] += sum[i];
            for (int64_t i = 0; i < slots; ++i)
                (*items)[static_cast<size_t>(i)] += count[i];
        });
}

}  // namespace

// Ranks the occupied rows, cuts them into stripes or tiles, sums the scores in each block, and
// adds up the outer products of those sums. An unfinished pass gives a result marked interrupted,
// whose other fields are not to be used.
template <typename Code>
BlockMeat blockMeat(const SandwichTask &task, const Code *codes, const Workers &workers, Scratch)
{
    BlockMeat out{};
    const int k = task.parameters;
    // 20 blocks for up to 10 parameters, 34 for 17.
    out.required = std::max(20, 2 * k);
    const int64_t w = task.model.width;
    KeyRanks rows, columns;
    // Rows and columns come from the rounded cell: at width 4, cell 5 is row 2, column 1, and cell
    // 0 is row 0, column 4. The summing pass must round alike, or it would look up keys that were
    // never ranked.
    const auto rowOf = [&](int64_t s) { return cellRow(addHalfTruncate(task.locations[s]), w); };
    const auto columnOf = [&](int64_t s) { return cellColumn(addHalfTruncate(task.locations[s]), w); };
    if (!rows.build(task, rowOf, workers)) {
        out.interrupted = true;
        return out;
    }
    if (rows.count() == 0)
        return out;
    // A stripe is at least one whole row, so fewer rows than required blocks could never give
    // enough stripes; the rows are then cut into runs of columns as well.
    Blocks blocks{0, 1, 0, rows.count() < out.required};
    if (blocks.tiles) {
        if (!columns.build(task, columnOf, workers)) {
            out.interrupted = true;
            return out;
        }
        // Rounded up to reach the required number: 6 rows for 20 blocks take 4 runs each, 24
        // tiles. The occupied columns set the limit, so 3 rows of 4 columns give only 12.
        blocks.runs = std::min<int64_t>((out.required + rows.count() - 1) / rows.count(), columns.count());
        blocks.slots = rows.count() * blocks.runs;
    } else {
        // The stripes grow with the square root of the rows: 1000 rows give 32, while 100 rows
        // would give 10 and are raised to 20.
        blocks.stripes = std::max<int64_t>(out.required, static_cast<int64_t>(std::ceil(std::sqrt(
                                                             static_cast<double>(rows.count())))));
        blocks.stripes = std::min(blocks.stripes, rows.count());
        blocks.slots = blocks.stripes;
    }
    std::vector<double> sums;
    std::vector<int64_t> items;
    if (!sumByBlock(task, codes, blocks, rows, columns, workers, &sums, &items)) {
        out.interrupted = true;
        return out;
    }
    out.tiles = blocks.tiles;
    for (int64_t b = 0; b < blocks.slots; ++b) {
        // A tile can lie where no owned item is. It adds nothing to the meat and must not count
        // towards the required blocks.
        if (items[static_cast<size_t>(b)] == 0)
            continue;
        ++out.blocks;
        const double *s = &sums[static_cast<size_t>(b * k)];
        // Adds the sum's outer product with itself, stored by columns: the sum (3, -1) adds 9, -3,
        // -3, 1.
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i)
                out.meat[i + j * k] += s[i] * s[j];
    }
    out.enough = out.blocks >= out.required;
    return out;
}

template BlockMeat blockMeat(const SandwichTask &, const uint32_t *, const Workers &, Scratch);
template BlockMeat blockMeat(const SandwichTask &, const uint64_t *, const Workers &, Scratch);

// Puts the meat between two inverses of the negated Hessian, over the fitted parameters only. Rows
// and columns of the others stay NaN, and on a false return the whole matrix does. k may not
// exceed maximumParameters, the size of the local arrays.
bool sandwichCovariance(const BlockMeat &meat, const double *hessian, const bool *fitted, int k, double *covariance)
{
    for (int i = 0; i < k * k; ++i)
        covariance[i] = std::numeric_limits<double>::quiet_NaN();
    int index[maximumParameters], r = 0;
    // index leads from a place in the reduced r x r matrices back to the full k x k ones: with
    // parameters 0 and 2 fitted it is 0, 2.
    for (int i = 0; i < k; ++i)
        if (fitted[i])
            index[r++] = i;
    double a[maximumParameters * maximumParameters], l[maximumParameters * maximumParameters],
        inverse[maximumParameters * maximumParameters];
    // The sign is turned because a Cholesky factor needs a positive definite matrix, and a
    // log-likelihood's Hessian is negative definite at a strict maximum.
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i)
            a[i + j * r] = -hessian[index[i] + index[j] * k];
    if (!meat.enough || r == 0 || !choleskyFactor(a, r, r, l))
        return false;
    choleskyInverse(l, r, inverse);
    // The small-sample factor, 20 / 19 at 20 blocks. The test of enough above keeps the divisor
    // from being zero.
    const double scale = static_cast<double>(meat.blocks) / static_cast<double>(meat.blocks - 1);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i) {
            // Entry (i, j) of inverse x meat x inverse. Only the meat needs index, since the
            // inverse is already reduced.
            double v = 0;
            for (int p = 0; p < r; ++p)
                for (int q = 0; q < r; ++q)
                    v += inverse[i + p * r] * meat.meat[index[p] + index[q] * k] * inverse[q + j * r];
            covariance[index[i] + index[j] * k] = scale * v;
        }
    return true;
}
