// Design. A leaf is made item by item in the fast form of the symmetric
// sums (scaled_sums.h), as the other design kernels make their rows; where
// its checks fail (odds beyond 2^+-60, or sums too far apart) on the
// extended scale (symmetric_sums.h). Each coefficient of a node is
// scaledCoefficient of its children's rows: a sum of positive products, so
// it rounds about (t / 4 + 3) times more than its children, at every level;
// with at most 16 leaves, four levels. The leaves run at once, then each
// level's coefficients, 512 to a task: no coefficient depends on which
// thread made it.
#include "design_row.h"

#include "symmetric_sums.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Each doubling is tested at the doubled count, so leaves stay a power of two and split leaves
// keep 2^23 steps and 64 items. With items = 100000 and top = 1000, steps is 100100000: 8 leaves
// leave 12512500 each, 16 would leave 6256250, under 8388608, so the answer is 8.
int64_t rowLeavesFor(int64_t items, int64_t top)
{
    const int64_t steps = items * (top + 1);
    int64_t leaves = 1;
    while (leaves < 16 && steps / (2 * leaves) >= (int64_t(1) << 23) && items / (2 * leaves) >= 64)
        leaves *= 2;
    return leaves;
}

namespace {

const int64_t coefficientsPerTask = 512;

// frexp gives a fraction in [0.5, 1), so doubling it and taking one from the exponent puts a
// positive mantissa in [1, 2): 6 x 2^10 becomes 1.5 x 2^12.
void putNormal(ScaledValue v, double &m, double &e)
{
    int x;
    const double f = std::frexp(v.m, &x);
    m = 2 * f;
    e = v.e + (x - 1);
}

// Keeps RowView's rule of zeros above live. rowOutside copies whole rows of top + 1, so a stale
// tail would travel with them.
void clearAbove(double *m, double *e, int64_t live, int64_t top)
{
    for (int64_t t = live + 1; t <= top; ++t) {
        m[t] = 0;
        e[t] = 0;
    }
}

// Leaf c in the fast form; false where a check failed.
bool scaledLeaf(const double *odds, int64_t from, int64_t to, ScaledRow &row, double *m, double *e, int64_t &live)
{
    scaledSetOne(row);
    for (int64_t i = from; i < to; ++i) {
        const double w = odds[i];
        // Written as a negated range test so that a NaN, which fails both comparisons, is refused
        // too.
        if (!(w >= 0x1p-1022 && w <= 0x1p60))
            return false;
        scaledTimesItem(row, scaledOddsOf(w));
    }
    // Nothing is copied out before this check, so after a false m, e and live are still unset and
    // wideLeaf must fill them.
    if (!scaledRenormalise(row))
        return false;
    live = row.live;
    for (int64_t t = 0; t <= live; ++t) {
        m[t] = row.m[t];
        e[t] = row.e[t];
    }
    return true;
}

// The same on the extended scale, which always holds.
void wideLeaf(const double *odds, int64_t from, int64_t to, int64_t top, Wide *poly, double *m, double *e,
              int64_t &live)
{
    productOfItems(poly, top, nullptr, 0);
    // After i - from + 1 items no higher coefficient can be nonzero, so the early steps stop
    // there: with top = 3 they reach 1, 2, 3, 3 and so on.
    for (int64_t i = from; i < to; ++i)
        timesItem(poly, std::min(i - from + 1, top), wideOf(odds[i]));
    live = std::min(to - from, top);
    for (int64_t t = 0; t <= live; ++t) {
        int x;
        const double f = std::frexp(poly[t].m, &x);
        m[t] = 2 * f;
        // A Wide is m 2^(128 s): m = 3, s = 2 gives 1.5 and exponent 256 + 1 = 257.
        e[t] = static_cast<double>(poly[t].s) * 128 + (x - 1);
    }
}

// Reads only a and b and writes only places from..to, so separate ranges can run at once; the
// output must not overlap either input.
void productCoefficients(RowView a, RowView b, int64_t from, int64_t to, double *outM, double *outE)
{
    for (int64_t t = from; t <= to; ++t)
        putNormal(scaledCoefficient(a.m, a.e, a.live, b.m, b.e, b.live, t), outM[t], outE[t]);
}

}  // namespace

int64_t rowProduct(RowView a, RowView b, int64_t top, const Workers &workers, double *outM, double *outE)
{
    const int64_t live = std::min(top, a.live + b.live);
    // The ranges cover 0..live inclusive: live = 511 takes one task, live = 512 a second one for
    // its last coefficient.
    const int64_t tasks = live / coefficientsPerTask + 1;
    const int threads = threadsFor(workers, tasks, (live + 1) * (live + 1) * 2);
    runTasks(workers, threads, tasks, [&](int64_t task, int) {
        const int64_t from = task * coefficientsPerTask;
        productCoefficients(a, b, from, std::min(live, from + coefficientsPerTask - 1), outM, outE);
    });
    clearAbove(outM, outE, live, top);
    return live;
}

bool rowTreeOf(const double *odds, int64_t items, int64_t top, int64_t leaves, Scratch scratch, const Workers &workers,
               RowTree &tree)
{
    tree.items = items;
    tree.top = top;
    tree.leaves = leaves;
    // Rounded up, so the last leaves may be short or empty: 10 items in 8 leaves give length 2,
    // and leaves 5 to 7 hold nothing and become the row 1. The floor of 1 keeps leafOf from
    // dividing by zero when there are no items.
    tree.leafLength = std::max<int64_t>(1, (items + leaves - 1) / leaves);
    tree.width = top + 1;
    const size_t width = static_cast<size_t>(tree.width), nodes = static_cast<size_t>(2 * leaves);
    const int threads = threadsFor(workers, leaves, items * tree.width * 8);
    // One piece holds the m rows, the e rows, then three working rows for each thread. Nodes count
    // from 1, so row 0 goes unused.
    tree.m = static_cast<double *>(scratch.take(sizeof(double) * width * (2 * nodes + 3 * static_cast<size_t>(threads)),
                                                "Cannot get memory for the sums."));
    tree.e = tree.m + width * nodes;
    tree.live = static_cast<int64_t *>(scratch.take(sizeof(int64_t) * nodes, "Cannot get memory for the sums."));
    double *next = tree.e + width * nodes;
    ScaledRow rows[maximumWorkers];
    for (int w = 0; w < threads; ++w)
        rows[w] = scaledRowAt(next, width, top);
    // Chars, not bools: vector<bool> packs its flags into shared words, which threads could not
    // write at once.
    std::vector<char> fine(static_cast<size_t>(leaves), 0);
    const auto leafNode = [&](int64_t c) { return leaves + c; };
    bool ran = runTasks(workers, threads, leaves, [&](int64_t c, int w) {
        const int64_t n = leafNode(c);
        fine[static_cast<size_t>(c)] = scaledLeaf(odds, tree.leafStart(c), tree.leafStart(c + 1), rows[w],
                                                  tree.m + n * tree.width, tree.e + n * tree.width, tree.live[n]);
    });
    // On this early return the tree still holds its scratch, which releaseRowTree gives back.
    if (!ran)
        return false;
    if (std::find(fine.begin(), fine.end(), 0) != fine.end()) {
        Wide *poly = static_cast<Wide *>(scratch.take(sizeof(Wide) * width, "Cannot get memory for the sums."));
        for (int64_t c = 0; c < leaves; ++c)
            if (!fine[static_cast<size_t>(c)]) {
                const int64_t n = leafNode(c);
                wideLeaf(odds, tree.leafStart(c), tree.leafStart(c + 1), top, poly, tree.m + n * tree.width,
                         tree.e + n * tree.width, tree.live[n]);
            }
        scratch.release(poly);
    }
    for (int64_t c = 0; c < leaves; ++c)
        clearAbove(tree.m + leafNode(c) * tree.width, tree.e + leafNode(c) * tree.width, tree.live[leafNode(c)], top);
    // Children of n are 2n and 2n + 1, so each level needs the one below finished. Eight leaves
    // merge at levels 4, 2, 1; a single leaf is already the root and the loop does not run.
    for (int64_t level = leaves / 2; level >= 1; level /= 2) {
        // Counted from top, not from each node's live, so that every node has the same number of
        // tasks and a task number splits by division: with top = 1000 and level = 4, task 5 is
        // node 6 from coefficient 512.
        const int64_t blocks = top / coefficientsPerTask + 1;
        for (int64_t n = level; n < 2 * level; ++n)
            tree.live[n] = std::min(top, tree.live[2 * n] + tree.live[2 * n + 1]);
        const int mergeThreads = threadsFor(workers, level * blocks, level * tree.width * tree.width * 2);
        ran = runTasks(workers, mergeThreads, level * blocks, [&](int64_t task, int) {
            const int64_t n = level + task / blocks, from = (task % blocks) * coefficientsPerTask;
            // A node whose live is short has tasks with nothing to make; clearAbove zeroes their
            // places afterwards.
            if (from <= tree.live[n])
                productCoefficients(tree.node(2 * n), tree.node(2 * n + 1), from,
                                    std::min(tree.live[n], from + coefficientsPerTask - 1), tree.m + n * tree.width,
                                    tree.e + n * tree.width);
        });
        if (!ran)
            return false;
        for (int64_t n = level; n < 2 * level; ++n)
            clearAbove(tree.m + n * tree.width, tree.e + n * tree.width, tree.live[n], top);
    }
    return true;
}

// tree.e points into the piece taken for tree.m, so releasing m frees both.
void releaseRowTree(RowTree &tree, Scratch scratch)
{
    scratch.release(tree.live);
    scratch.release(tree.m);
    tree.live = nullptr;
    tree.m = tree.e = nullptr;
}

namespace {

// The nodes under n (covering leaves lo..hi) that hold no leaf of [first, last], largest first.
void nodesOutside(int64_t n, int64_t lo, int64_t hi, int64_t first, int64_t last, std::vector<int64_t> &out)
{
    // A subtree wholly outside goes in as one node, while a leaf inside the run is dropped. With 8
    // leaves and first = last = 2, out gets 4, 11, 3, in the order of their leaves.
    if (hi < first || lo > last) {
        out.push_back(n);
        return;
    }
    if (lo == hi)
        return;
    const int64_t mid = (lo + hi) / 2;
    nodesOutside(2 * n, lo, mid, first, last, out);
    nodesOutside(2 * n + 1, mid + 1, hi, first, last, out);
}

}  // namespace

int64_t rowOutside(const RowTree &tree, int64_t first, int64_t last, int64_t top, const Workers &workers, double *outM,
                   double *outE, double *work)
{
    std::vector<int64_t> nodes;
    nodesOutside(1, 0, tree.leaves - 1, first, last, nodes);
    for (int64_t t = 0; t <= top; ++t)
        outM[t] = outE[t] = 0;
    // Starts from the row 1, which is also the answer, with live 0, when the run covers every
    // leaf.
    outM[0] = 1;
    int64_t live = 0;
    double *workM = work, *workE = work + (top + 1);
    for (int64_t n : nodes) {
        // Made in work and then copied back, since rowProduct still reads outM and outE while it
        // writes.
        live = rowProduct({outM, outE, live}, tree.node(n), top, workers, workM, workE);
        std::copy(workM, workM + top + 1, outM);
        std::copy(workE, workE + top + 1, outE);
    }
    return live;
}
