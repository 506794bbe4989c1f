// Consecutive rows share their leading positions, and with rising items a
// row's chain up to the item of its last chosen position depends on those
// positions only. So the walk keeps one chain per depth: each step multiplies
// only the base factors since the previous step and one flip, and only the
// tail after a row's last item is multiplied anew, sixteen rows at a time
// (lane_tails). Every chain multiplies its row's own factors in item order,
// so the bits are those of the row alone. Choosing the N - K positions left
// out instead of the K kept gives the rows in reverse order; flipping every
// item X names first makes it the same product.
#include "rising_products.h"

#include "enumerate/count_subsets.h"
#include "item_index.h"
#include "lane_tails.h"

#include <algorithm>

namespace {

// Deeper walks are left to held_products. Any S the driver makes is walked
// at most 16 deep, since C(33, 16) rows are past its guard.
const int64_t deepestWalk = deepestRisingWalk;

int64_t walkDepth(int64_t n, int64_t k) { return std::min(k, n - k); }

bool leftOutChosen(int64_t n, int64_t k) { return n - k < k; }

template <typename T>
bool risingItems(const T *x, int64_t n, int64_t items)
{
    int64_t previous = -1;
    for (int64_t c = 0; c < n; ++c) {
        const int64_t j = itemIndex(x[c], items);
        if (j >= 0 && j <= previous)
            return false;
        previous = std::max(previous, j);
    }
    return true;
}

// The item each position names: read from X, or from the table of them
// that prepareRising keeps where X is no longer than p.
template <typename T>
struct ElementItems {
    const T *x;
    int64_t items;
    int64_t operator()(int64_t c) const { return itemIndex(x[c], items); }
};

template <typename T>
ElementItems<T> elementItems(const T *x, int64_t items) { return {x, items}; }

struct TableItems {
    const int64_t *item;
    int64_t operator()(int64_t c) const { return item[c]; }
};

template <typename ItemOf>
struct Walk {
    ItemOf itemOf;
    int64_t n;
    const ItemFactors &f;
    int64_t row;   // where the next row goes
    int64_t step;  // 1, or -1 where the rows come in reverse
    Tails tails;
    ScaledRows &out;
};

// Position c chosen after a prefix whose chain, before, is advanced to c's
// item: the chain of the rows that choose c.
template <typename ItemOf>
Chain chooseAt(const Walk<ItemOf> &w, int64_t c, Chain &before)
{
    const int64_t j = w.itemOf(c);
    if (j < 0)
        return before;
    advanceTo(before, j, w.f);
    Chain chosen = before;
    flipAt(chosen, j, w.f);
    return chosen;
}

// The last position of each row, from first up to end: one row per choice.
template <typename ItemOf>
void chooseLast(Walk<ItemOf> &w, int64_t first, int64_t end, Chain before)
{
    const ItemFactors f = w.f;  // copies the stores into the lanes cannot touch
    const int64_t step = w.step;
    int64_t row = w.row;
    for (int64_t c = first; c < end; ++c, row += step) {
        const int64_t j = w.itemOf(c);
        if (j < 0)
            addTail(w.tails, before, row, f, w.out);
        else {
            advanceTo(before, j, f);
            addFlipping(w.tails, before, j, row, f, w.out);
        }
    }
    w.row = row;
}

// Every choice of depth more positions from first on, after a prefix whose
// chain is given.
template <typename ItemOf>
void choose(Walk<ItemOf> &w, int64_t depth, int64_t first, Chain before)
{
    if (depth == 1)
        return chooseLast(w, first, w.n, before);
    for (int64_t c = first; c <= w.n - depth; ++c)
        choose(w, depth - 1, c + 1, chooseAt(w, c, before));
}

// The walk from any row on, count rows: each level's chains rebuilt from
// the row's positions, then the successor rule, level by level. A level's
// chain advanced straight to a position takes the same steps as one advanced
// through the positions before it, so the bits are the whole walk's.
template <typename ItemOf>
void walkFrom(Walk<ItemOf> &w, int64_t depth, const int64_t *walked, int64_t count)
{
    int64_t at[deepestWalk];
    Chain before[deepestWalk], chosen[deepestWalk];
    const int64_t last = depth - 1, n = w.n;
    std::copy_n(walked, depth, at);
    Chain chain{1.0, w.f.baseExponent, 0};
    for (int64_t i = 0; i < last; ++i) {
        before[i] = chain;
        chain = chosen[i] = chooseAt(w, at[i], before[i]);
    }
    for (int64_t left = count;;) {
        const int64_t end = std::min(n, at[last] + left);
        chooseLast(w, at[last], end, last > 0 ? chosen[last - 1] : chain);
        left -= end - at[last];
        int64_t i = last - 1;
        while (i >= 0 && at[i] == n - depth + i)
            --i;
        if (left == 0 || i < 0)
            return;
        chosen[i] = chooseAt(w, ++at[i], before[i]);
        for (++i; i < last; ++i) {
            at[i] = at[i - 1] + 1;
            before[i] = chosen[i - 1];
            chosen[i] = chooseAt(w, at[i], before[i]);
        }
        at[last] = at[last - 1] + 1;
    }
}

template <typename ItemOf>
void walkRows(ItemOf itemOf, int64_t n, int64_t k, int64_t rows, const ItemFactors &f, ScaledRows &out)
{
    const bool reversed = leftOutChosen(n, k);
    Walk<ItemOf> w{itemOf, n, f, reversed ? rows - 1 : 0, reversed ? -1 : 1, {}, out};
    const Chain start{1.0, f.baseExponent, 0};
    const int64_t depth = walkDepth(n, k);
    if (depth == 0)
        addTail(w.tails, start, w.row, f, out);
    else
        choose(w, depth, 0, start);
    finishTails(w.tails, f, out);
}

// C(m, i), exact for the counts of any S the driver makes.
int64_t binomial(int64_t m, int64_t i)
{
    if (i < 0 || i > m)
        return 0;
    int64_t c = 1;
    for (int64_t t = 1; t <= i; ++t)
        c = c * (m - i + t) / t;
    return c;
}

// The chain a walk carries into the rows whose first chosen positions are
// chosen[0..m): at each level, the base factors up to the item of the last
// position up to the chosen one that names one, and the chosen one's flip
// if it names an item.
template <typename ItemOf>
Chain prefixChain(ItemOf itemOf, const int64_t *chosen, int m, const ItemFactors &f)
{
    Chain chain{1.0, f.baseExponent, 0};
    int64_t from = 0;
    for (int i = 0; i < m; ++i) {
        for (int64_t q = chosen[i]; q >= from; --q) {
            const int64_t j = itemOf(q);
            if (j < 0)
                continue;
            advanceTo(chain, j, f);
            if (q == chosen[i])
                flipAt(chain, j, f);
            break;
        }
        from = chosen[i] + 1;
    }
    return chain;
}

// The rows whose first chosen positions are chosen[0..m), as the whole walk
// makes them; before them come, level by level, the rows of the positions
// skipped: C(N - from, depth) - C(N - c, depth) at a level of that depth.
template <typename ItemOf>
void walkPrefix(ItemOf itemOf, int64_t n, int64_t k, int64_t rows, const int64_t *chosen, int m,
                const ItemFactors &f, ScaledRows &out)
{
    int64_t before = 0, from = 0, depth = walkDepth(n, k);
    for (int i = 0; i < m; ++i, --depth) {
        before += binomial(n - from, depth) - binomial(n - chosen[i], depth);
        from = chosen[i] + 1;
    }
    const bool reversed = leftOutChosen(n, k);
    Walk<ItemOf> w{itemOf, n, f, reversed ? rows - 1 - before : before, reversed ? -1 : 1, {}, out};
    choose(w, depth, from, prefixChain(itemOf, chosen, m, f));
    finishTails(w.tails, f, out);
}

// Deeper than one, the rows go by their first chosen position, a task each,
// or by their first two where the first alone would leave a task more than
// a sixteenth of the rows; every task keeps its own range of exponents,
// joined after.
template <typename ItemOf>
bool walkRowsOn(ItemOf itemOf, int64_t n, int64_t k, int64_t rows, const ItemFactors &f, ScaledRows &out,
                const Workers &workers)
{
    const int64_t depth = walkDepth(n, k);
    const int levels = depth >= 3 && 16 * depth > n ? 2 : 1;
    const int64_t tasks = levels == 2 ? n * n : n - depth + 1;
    const int threads = threadsFor(workers, tasks, rows * 8);
    if (depth < 2 || threads <= 1) {
        walkRows(itemOf, n, k, rows, f, out);
        return true;
    }
    ProductRange ranges[maximumWorkers];
    const bool done = runTasks(workers, threads, tasks, [&](int64_t t, int worker) {
        const int64_t chosen[2] = {levels == 2 ? t / n : t, t % n};
        if (levels == 2 && (chosen[1] <= chosen[0] || chosen[1] > n - depth + 1))
            return;  // no rows start so
        ScaledRows part{out.out, out.shift, ranges[worker]};
        walkPrefix(itemOf, n, k, rows, chosen, levels, f, part);
        ranges[worker] = part.range;
    });
    for (int t = 0; t < threads; ++t)
        joinRange(out.range, ranges[t]);
    return done;
}

}  // namespace

bool itemsRise(const ArrayView &x, int64_t items)
{
    bool rise = false;
    visitElements(x, [&](const auto *data) { rise = risingItems(data, x.count, items); });
    return rise;
}

int64_t risingDepth(int64_t n, int64_t k) { return walkDepth(n, k); }

bool risingReversed(int64_t n, int64_t k) { return leftOutChosen(n, k); }

bool risingWalkFits(int64_t n, int64_t k, int64_t rows)
{
    const int64_t depth = walkDepth(n, k);
    if (depth < 0 || depth > deepestWalk)
        return false;
    const int64_t walked = depth == 0 ? 1 : depth == 1 ? n : countSubsets(n, depth).rows;
    return walked == rows;
}

size_t risingExtraBytes(const ArrayView &x, int64_t items)
{
    const int64_t n = x.count;
    return n <= items ? static_cast<size_t>(n) * sizeof(int64_t) : 0;
}

void prepareRising(const ArrayView &x, int64_t k, ItemFactors &f)
{
    const int64_t n = x.count;
    auto *table = static_cast<int64_t *>(f.extra);
    visitElements(x, [&](const auto *data) {
        for (int64_t c = 0; c < n; ++c) {
            const int64_t j = itemIndex(data[c], f.items);
            if (table)
                table[c] = j;
            if (j >= 0 && leftOutChosen(n, k))
                exchangeFactors(f, j);
        }
    });
}

bool risingProducts(const ArrayView &x, int64_t k, int64_t rows, const ItemFactors &f, ScaledRows &out,
                    const Workers &workers)
{
    const int64_t n = x.count;
    if (f.extra)
        return walkRowsOn(TableItems{static_cast<const int64_t *>(f.extra)}, n, k, rows, f, out, workers);
    bool done = true;
    visitElements(x, [&](const auto *data) {
        done = walkRowsOn(elementItems(data, f.items), n, k, rows, f, out, workers);
    });
    return done;
}

void risingRowsFrom(const ArrayView &x, int64_t k, const int64_t *walked, int64_t count, int64_t row,
                    const ItemFactors &f, ScaledRows &out)
{
    const int64_t n = x.count, depth = walkDepth(n, k), step = leftOutChosen(n, k) ? -1 : 1;
    const auto walk = [&](auto itemOf) {
        Walk<decltype(itemOf)> w{itemOf, n, f, row, step, {}, out};
        walkFrom(w, depth, walked, count);
        finishTails(w.tails, f, out);
    };
    if (f.extra)
        return walk(TableItems{static_cast<const int64_t *>(f.extra)});
    visitElements(x, [&](const auto *data) { walk(elementItems(data, f.items)); });
}
