// The forest's roots are the least input positions of their clusters, so a
// cluster's root, and the key of its color, do not depend on the order in
// which its bonds were joined. A pair is drawn once, from the site of the
// cell above or to the left. Within a block every bond, and every parent
// it sets, stays inside the block, so blocks join on any threads; the pairs
// that reach into a later block are joined after them, block by block, on
// the calling thread. Then, where neither weight is negative, each root
// draws its color and each item copies its root's, block by block on any
// threads again; else the clusters draw theirs one after another.
#include "cluster_update.h"

#include "counter_random.h"

#include <cmath>
#include <limits>

namespace {

const char *const noMemory = "Cannot get memory for the cluster update.";

template <typename T>
T *takeArray(Scratch scratch, int64_t count)
{
    return static_cast<T *>(scratch.take(static_cast<size_t>(count) * sizeof(T), noMemory));
}

int64_t itemsOf(const FieldSites &s) { return s.firstItem[s.count]; }

// Blocks of whole sites of chunkItems items or more, the last excepted.
int64_t cutBlocks(const FieldSites &s, int64_t *blockStart)
{
    int64_t blocks = 0, items = chunkItems;
    for (int64_t k = 0; k < s.count; ++k) {
        if (items >= chunkItems) {
            if (blockStart)
                blockStart[blocks] = k;
            ++blocks;
            items = 0;
        }
        items += s.firstItem[k + 1] - s.firstItem[k];
    }
    if (blockStart)
        blockStart[blocks] = s.count;
    return blocks;
}

bool anyNegative(const FieldChain &chain) { return chain.betaV < 0 || chain.betaH < 0; }

struct Bonds {
    const FieldSites &sites;
    int64_t *parent;
    double vertical, horizontal;  // the chances of a bond, 0 for a weight not positive
    uint64_t key;
};

// The root of x, halving the path on the way.
int64_t findRoot(int64_t *parent, int64_t x)
{
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

// The root of x, writing nothing: for readers on many threads at once.
int64_t readRoot(const int64_t *parent, int64_t x)
{
    while (parent[x] != x)
        x = parent[x];
    return x;
}

void join(const Bonds &b, int64_t x, int64_t y)
{
    x = findRoot(b.parent, x);
    y = findRoot(b.parent, y);
    if (x == y)
        return;
    if (b.sites.item[x] < b.sites.item[y])
        b.parent[y] = x;
    else
        b.parent[x] = y;
}

// The bonds between the items of site k and those of site j after it.
void bondSites(const Bonds &b, int64_t k, int64_t j, double chance)
{
    const FieldSites &s = b.sites;
    for (int64_t x = s.firstItem[k]; x < s.firstItem[k + 1]; ++x) {
        if (s.color[x] == 0)
            continue;
        for (int64_t y = s.firstItem[j]; y < s.firstItem[j + 1]; ++y) {
            if (s.color[y] != s.color[x])
                continue;
            const RandomBlock r = randomBlock(b.key, s.item[x], s.item[y]);
            if (openUniform(r[0], r[1]) < chance)
                join(b, x, y);
        }
    }
}

// Site k's bonds to the sites below it and to its right whose index is in
// [from, to).
void bondForward(const Bonds &b, int64_t k, int64_t from, int64_t to)
{
    const SiteNeighbors &nb = b.sites.neighbors[k];
    if (b.vertical > 0)
        for (int64_t j = nb.belowBegin; j < nb.belowEnd; ++j)
            if (j >= from && j < to)
                bondSites(b, k, j, b.vertical);
    if (b.horizontal > 0 && nb.right >= from && nb.right < to)
        bondSites(b, k, nb.right, b.horizontal);
}

void bondBlock(const Bonds &b, const ClusterSpace &space, int64_t block)
{
    const int64_t first = space.blockStart[block], last = space.blockStart[block + 1];
    for (int64_t x = b.sites.firstItem[first]; x < b.sites.firstItem[last]; ++x)
        b.parent[x] = x;
    for (int64_t k = first; k < last; ++k)
        bondForward(b, k, first, last);
}

// The bonds from a block's last sites into later blocks: only sites within
// 4 cells of the next block's first can reach it.
void bondAcross(const Bonds &b, const ClusterSpace &space, int64_t block)
{
    const FieldSites &s = b.sites;
    const int64_t first = space.blockStart[block], next = space.blockStart[block + 1];
    int64_t k = next;
    while (k > first && int64_t{s.cell[k - 1]} >= int64_t{s.cell[next]} - gridWidth)
        --k;
    for (; k < next; ++k)
        bondForward(b, k, next, s.count);
}

double colorDraw(uint64_t key, uint64_t position)
{
    const RandomBlock r = randomBlock(key, UINT64_MAX, position);
    return openUniform(r[0], r[1]);
}

// Where no weight is negative: each root a uniform color, each item its root's.
bool colorUniformly(FieldChain *chain, ClusterSpace *space, uint64_t key, const Workers &workers, int threads)
{
    FieldSites &s = chain->sites;
    const auto draw = [&](int64_t block, int) {
        for (int64_t x = s.firstItem[space->blockStart[block]]; x < s.firstItem[space->blockStart[block + 1]]; ++x)
            if (space->parent[x] == x)
                space->fresh[x] = static_cast<uint8_t>(1 + std::floor(colorCount * colorDraw(key, s.item[x])));
    };
    const auto copy = [&](int64_t block, int) {
        const int64_t first = space->blockStart[block], last = space->blockStart[block + 1];
        for (int64_t x = s.firstItem[first]; x < s.firstItem[last]; ++x)
            s.color[x] = space->fresh[readRoot(space->parent, x)];
        recountSites(chain, first, last);
    };
    return runTasks(workers, threads, space->blocks, draw) && runTasks(workers, threads, space->blocks, copy);
}

// Each cluster's members as a list from its root, the roots by position,
// and every parent made the root.
void listClusters(const FieldSites &s, ClusterSpace *space)
{
    const int64_t n = itemsOf(s);
    for (int64_t x = 0; x < n; ++x) {
        space->byPosition[x] = -1;
        space->next[x] = -1;
    }
    for (int64_t x = n - 1; x >= 0; --x) {
        const int64_t root = findRoot(space->parent, x);
        space->parent[x] = root;
        if (root != x) {
            space->next[x] = space->next[root];
            space->next[root] = x;
        } else {
            space->byPosition[s.item[x]] = x;
        }
    }
}

// The pairs of each color an item of a cluster has with items of other
// clusters, over the neighbouring sites of a negative weight.
void countNeighbors(const FieldChain &chain, const ClusterSpace &space, int64_t root, int64_t x, NeighborCounts *nc)
{
    const FieldSites &s = chain.sites;
    const SiteNeighbors &nb = s.neighbors[space.siteOf[x]];
    const auto add = [&](int64_t site, int32_t *counts) {
        for (int64_t y = s.firstItem[site]; y < s.firstItem[site + 1]; ++y)
            if (s.color[y] != 0 && space.parent[y] != root)
                ++counts[s.color[y] - 1];
    };
    if (chain.betaV < 0) {
        for (int64_t j = nb.aboveBegin; j < nb.aboveEnd; ++j)
            add(j, nc->vertical);
        for (int64_t j = nb.belowBegin; j < nb.belowEnd; ++j)
            add(j, nc->vertical);
    }
    if (chain.betaH < 0) {
        if (nb.left >= 0)
            add(nb.left, nc->horizontal);
        if (nb.right >= 0)
            add(nb.right, nc->horizontal);
    }
}

// The least c with u Z < W(1) + ... + W(c), W(c) = exp(e(c) - max e) for
// the exponents e(c) = betaV V(c) + betaH H(c) of the negative weights; the
// last color should rounding leave none.
uint8_t drawWeighted(const FieldChain &chain, const NeighborCounts &nc, double u)
{
    const double betaV = chain.betaV < 0 ? chain.betaV : 0, betaH = chain.betaH < 0 ? chain.betaH : 0;
    double exponent[colorCount], largest = -std::numeric_limits<double>::infinity(), running[colorCount], sum = 0;
    for (int c = 0; c < colorCount; ++c) {
        exponent[c] = colorExponent(betaV, betaH, nc.vertical[c], nc.horizontal[c]);
        largest = std::fmax(largest, exponent[c]);
    }
    for (int c = 0; c < colorCount; ++c) {
        sum += std::exp(exponent[c] - largest);
        running[c] = sum;
    }
    for (int c = 0; c < colorCount; ++c)
        if (u * sum < running[c])
            return static_cast<uint8_t>(c + 1);
    return colorCount;
}

// Where a weight is negative: cluster after cluster, in order of position,
// from its law given the colors of the others as they then are.
bool colorInTurn(FieldChain *chain, ClusterSpace *space, uint64_t key, const Workers &workers)
{
    FieldSites &s = chain->sites;
    listClusters(s, space);
    const int64_t n = itemsOf(s);
    for (int64_t p = 0; p < n; ++p) {
        const int64_t root = space->byPosition[p];
        if (root < 0)
            continue;
        NeighborCounts nc = {};
        for (int64_t x = root; x >= 0; x = space->next[x])
            countNeighbors(*chain, *space, root, x, &nc);
        const uint8_t color = drawWeighted(*chain, nc, colorDraw(key, static_cast<uint64_t>(p)));
        for (int64_t x = root; x >= 0; x = space->next[x])
            s.color[x] = color;
        if ((p & 0xFFFF) == 0xFFFF && pollInterrupt(workers))
            return false;
    }
    recountSites(chain, 0, s.count);
    return true;
}

}  // namespace

ClusterSpace startClusterSpace(const FieldChain &chain, Scratch scratch)
{
    const FieldSites &s = chain.sites;
    const int64_t n = itemsOf(s);
    ClusterSpace space{};
    space.blocks = cutBlocks(s, nullptr);
    space.blockStart = takeArray<int64_t>(scratch, space.blocks + 1);
    cutBlocks(s, space.blockStart);
    space.parent = takeArray<int64_t>(scratch, n);
    space.fresh = takeArray<uint8_t>(scratch, n);
    if (anyNegative(chain)) {
        space.siteOf = takeArray<int64_t>(scratch, n);
        space.next = takeArray<int64_t>(scratch, n);
        space.byPosition = takeArray<int64_t>(scratch, n);
        for (int64_t k = 0; k < s.count; ++k)
            for (int64_t x = s.firstItem[k]; x < s.firstItem[k + 1]; ++x)
                space.siteOf[x] = k;
    }
    return space;
}

void releaseClusterSpace(ClusterSpace *space, Scratch scratch)
{
    scratch.release(space->blockStart);
    scratch.release(space->parent);
    scratch.release(space->fresh);
    scratch.release(space->siteOf);
    scratch.release(space->next);
    scratch.release(space->byPosition);
    *space = ClusterSpace{};
}

bool clusterUpdate(FieldChain *chain, ClusterSpace *space, uint64_t key, const Workers &workers)
{
    const auto chance = [](double beta) { return beta > 0 ? -std::expm1(-beta) : 0.0; };
    const Bonds bonds{chain->sites, space->parent, chance(chain->betaV), chance(chain->betaH), key};
    const int threads = threadsFor(workers, space->blocks, sweepWork(itemsOf(chain->sites)));
    if (!runTasks(workers, threads, space->blocks, [&](int64_t block, int) { bondBlock(bonds, *space, block); }))
        return false;
    for (int64_t block = 0; block + 1 < space->blocks; ++block)
        bondAcross(bonds, *space, block);
    if (anyNegative(*chain))
        return colorInTurn(chain, space, key, workers);
    return colorUniformly(chain, space, key, workers, threads);
}
