// The forest's roots are the least input positions of their clusters, so a
// cluster's root, and the key of its colour, do not depend on the order in
// which its bonds were joined. A pair is drawn once, from the unit w or 1
// before the other. Within a block every bond, and every parent it sets,
// stays inside the block, so blocks join on any threads; the pairs that reach
// into a later block are joined after them, block by block, on the calling
// thread. The units are the table's entries on a dense grid and the sorted
// items elsewhere: the two walks differ only in how they find a unit's
// neighbours.
#include "lattice_clusters.h"

#include "counter_random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const char *const noMemory = "Cannot get memory for the cluster update.";

template <typename T>
T *takeArray(Scratch scratch, int64_t count)
{
    return static_cast<T *>(scratch.take(static_cast<size_t>(count > 0 ? count : 1) * sizeof(T), noMemory));
}

const LatticeParams &paramsOf(const LatticeChain &chain) { return chain.weights.params; }

bool anyNegative(const LatticeChain &chain) { return paramsOf(chain).theta[0] < 0 || paramsOf(chain).theta[1] < 0; }

bool anyTerms(const LatticeChain &chain)
{
    for (int c = 2; chain.model.colorTerms && c <= chain.model.colors; ++c)
        if (alphaOf(chain.model, paramsOf(chain), c) != 0)
            return true;
    return false;
}

int64_t findRoot(int64_t *parent, int64_t x)
{
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

int64_t readRoot(const int64_t *parent, int64_t x)
{
    while (parent[x] != x)
        x = parent[x];
    return x;
}

// The units' colours and positions, and their neighbours, for both walks.
struct Units {
    const LatticeChain &chain;
    const LatticeClusterSpace &space;

    uint8_t colorOf(int64_t u) const
    {
        return chain.dense ? chain.grid.table[u] & denseColorBits : chain.sites.color[u];
    }
    uint64_t positionOf(int64_t u) const { return chain.dense ? space.itemOf[u] : chain.sites.item[u]; }
    void setColor(int64_t u, uint8_t c) const
    {
        if (chain.dense)
            chain.grid.table[u] = static_cast<uint8_t>((chain.grid.table[u] & ~denseColorBits) | c);
        else
            chain.sites.color[u] = c;
    }
    bool occupied(int64_t u) const { return !chain.dense || space.itemOf[u] != UINT64_MAX; }
    // The units of block b's range.
    int64_t firstUnit(int64_t b) const
    {
        return chain.dense ? space.blockStart[b] : chain.sites.firstItem[space.blockStart[b]];
    }
    // visit(v, vertical) for the units a unit of site or entry `at` bonds
    // forward to (w or 1 after), those of units in [from, to).
    template <typename Visit>
    void forward(int64_t at, int64_t from, int64_t to, Visit &&visit) const
    {
        if (chain.dense) {
            const int64_t w = chain.model.width;
            if (at + w >= from && at + w < to && occupied(at + w))
                visit(at, at + w, true);
            if (!(chain.grid.table[at] & lastColumnFlag) && at + 1 >= from && at + 1 < to && occupied(at + 1))
                visit(at, at + 1, false);
            return;
        }
        const LatticeSites &s = chain.sites;
        const LatticeSiteNeighbors &nb = s.neighbors[at];
        const auto pairs = [&](int64_t j, bool vertical) {
            for (int64_t x = s.firstItem[at]; x < s.firstItem[at + 1]; ++x)
                for (int64_t y = s.firstItem[j]; y < s.firstItem[j + 1]; ++y)
                    if (y >= from && y < to)
                        visit(x, y, vertical);
        };
        for (int64_t j = nb.afterBegin; j < nb.afterEnd; ++j)
            pairs(j, true);
        if (nb.right >= 0)
            pairs(nb.right, false);
    }
    // visit(v, vertical) for every neighbour unit of unit u.
    template <typename Visit>
    void around(int64_t u, Visit &&visit) const
    {
        if (chain.dense) {
            const int64_t w = chain.model.width;
            const uint8_t own = chain.grid.table[u];
            for (int64_t v : {u - w, u + w})
                if (occupied(v))
                    visit(v, true);
            if (!(own & firstColumnFlag) && occupied(u - 1))
                visit(u - 1, false);
            if (!(own & lastColumnFlag) && occupied(u + 1))
                visit(u + 1, false);
            return;
        }
        const LatticeSites &s = chain.sites;
        const LatticeSiteNeighbors &nb = s.neighbors[space.siteOf[u]];
        const auto all = [&](int64_t site, bool vertical) {
            for (int64_t y = s.firstItem[site]; y < s.firstItem[site + 1]; ++y)
                visit(y, vertical);
        };
        for (int64_t j = nb.beforeBegin; j < nb.beforeEnd; ++j)
            all(j, true);
        for (int64_t j = nb.afterBegin; j < nb.afterEnd; ++j)
            all(j, true);
        if (nb.left >= 0)
            all(nb.left, false);
        if (nb.right >= 0)
            all(nb.right, false);
    }
};

struct Bonds {
    const Units &units;
    int64_t *parent;
    double vertical, horizontal;  // the chances of a bond, 0 for a weight not positive
    uint64_t key;

    void join(int64_t x, int64_t y) const
    {
        x = findRoot(parent, x);
        y = findRoot(parent, y);
        if (x == y)
            return;
        if (units.positionOf(x) < units.positionOf(y))
            parent[y] = x;
        else
            parent[x] = y;
    }
    void maybeJoin(int64_t x, int64_t y, bool isVertical) const
    {
        const double chance = isVertical ? vertical : horizontal;
        const uint8_t c = units.colorOf(x);
        if (chance <= 0 || c == 0 || units.colorOf(y) != c)
            return;
        const RandomBlock r = randomBlock(key, units.positionOf(x), units.positionOf(y));
        if ((isVertical ? openUniform(r[0], r[1]) : openUniform(r[2], r[3])) < chance)
            join(x, y);
    }
};

// The walks' steps: entries of the table, or sites.
int64_t stepsOf(const LatticeChain &chain) { return chain.dense ? chain.grid.cells : chain.sites.count; }

int64_t cutBlocks(const LatticeChain &chain, int64_t *blockStart)
{
    const int64_t steps = stepsOf(chain);
    int64_t blocks = 0, items = latticeChunkItems;
    for (int64_t k = 0; k < steps; ++k) {
        if (items >= latticeChunkItems) {
            if (blockStart)
                blockStart[blocks] = k;
            ++blocks;
            items = 0;
        }
        items += chain.dense ? 1 : chain.sites.firstItem[k + 1] - chain.sites.firstItem[k];
    }
    if (blockStart)
        blockStart[blocks] = steps;
    return blocks;
}

void bondBlock(const Bonds &b, const LatticeClusterSpace &space, int64_t block)
{
    const int64_t from = b.units.firstUnit(block), to = b.units.firstUnit(block + 1);
    for (int64_t u = from; u < to; ++u)
        b.parent[u] = u;
    for (int64_t k = space.blockStart[block]; k < space.blockStart[block + 1]; ++k)
        b.units.forward(k, from, to, [&](int64_t x, int64_t y, bool vertical) { b.maybeJoin(x, y, vertical); });
}

// The bonds from a block's last steps into later blocks: only those within
// w cells of the next block's first can reach it.
void bondAcross(const Bonds &b, const LatticeClusterSpace &space, const LatticeChain &chain, int64_t block)
{
    const int64_t first = space.blockStart[block], next = space.blockStart[block + 1];
    const int64_t w = chain.model.width, units = space.units;
    int64_t k = next;
    if (chain.dense)
        k = std::max(first, next - w);
    else
        while (k > first && int64_t{chain.sites.cell[k - 1]} >= int64_t{chain.sites.cell[next]} - w)
            --k;
    const int64_t from = b.units.firstUnit(block + 1);
    for (; k < next; ++k)
        b.units.forward(k, from, units, [&](int64_t x, int64_t y, bool vertical) { b.maybeJoin(x, y, vertical); });
}

double colorDraw(uint64_t key, uint64_t position)
{
    const RandomBlock r = randomBlock(key, UINT64_MAX, position);
    return openUniform(r[0], r[1]);
}

// The least c with u Z < W(1) + ... + W(c), W(c) = exp(e(c) - max e); the
// last colour of nonzero weight should rounding leave none.
uint8_t drawFrom(const double *exponent, int q, double u)
{
    double largest = -std::numeric_limits<double>::infinity(), running[maximumColors], sum = 0;
    for (int c = 0; c < q; ++c)
        largest = exponent[c] > largest ? exponent[c] : largest;
    uint8_t last = 1;
    for (int c = 0; c < q; ++c) {
        const double w = std::exp(exponent[c] - largest);
        sum += w;
        running[c] = sum;
        last = w > 0 ? static_cast<uint8_t>(c + 1) : last;
    }
    for (int c = 0; c < q; ++c)
        if (u * sum < running[c])
            return static_cast<uint8_t>(c + 1);
    return last;
}

// A cluster of `size` items, with pairs of colour c counted in nc, draws by
// exp(size alpha_c + betaV- V(c) + betaH- H(c)), the minus the negative part.
uint8_t drawCluster(const LatticeChain &chain, int64_t size, const int32_t *v, const int32_t *h, double u)
{
    const LatticeParams &p = paramsOf(chain);
    const double betaV = p.theta[0] < 0 ? p.theta[0] : 0, betaH = p.theta[1] < 0 ? p.theta[1] : 0;
    double e[maximumColors];
    for (int c = 0; c < chain.model.colors; ++c) {
        e[c] = betaV * v[c] + betaH * h[c];
        const double alpha = alphaOf(chain.model, p, c + 1);
        if (chain.model.colorTerms)
            e[c] = e[c] + (alpha == -std::numeric_limits<double>::infinity() ? alpha : static_cast<double>(size) * alpha);
    }
    return drawFrom(e, chain.model.colors, u);
}

// Sites' counts again, after their items' colours changed.
void recountSites(LatticeChain *chain)
{
    LatticeSites &s = chain->sites;
    for (int64_t site = 0; site < s.count; ++site) {
        LatticeSiteCounts &c = chain->counts[site];
        for (int k = 0; k < maximumColors; ++k)
            c[k] = 0;
        for (int64_t k = s.firstItem[site]; k < s.firstItem[site + 1]; ++k)
            if (s.color[k] != 0)
                ++c[s.color[k] - 1];
    }
}

// Where no weight is negative: each unit's root, once, on any threads; with
// colour terms each root's size (whole numbers, in unit order); each root
// its colour; each unit its root's.
bool colorIndependently(LatticeChain *chain, LatticeClusterSpace *space, const Units &units, uint64_t key,
                        const Workers &workers, int threads)
{
    const int q = chain->model.colors;
    const bool terms = anyTerms(*chain);
    const auto roots = [&](int64_t block, int) {
        for (int64_t u = units.firstUnit(block); u < units.firstUnit(block + 1); ++u)
            space->root[u] = readRoot(space->parent, u);
    };
    if (!runTasks(workers, threads, space->blocks, roots))
        return false;
    if (terms) {
        std::fill(space->size, space->size + space->units, 0);
        for (int64_t u = 0; u < space->units; ++u)
            space->size[space->root[u]] += units.colorOf(u) != 0;
    }
    const int32_t none[maximumColors] = {};
    const auto draw = [&](int64_t block, int) {
        for (int64_t u = units.firstUnit(block); u < units.firstUnit(block + 1); ++u) {
            if (space->root[u] != u || units.colorOf(u) == 0)
                continue;
            const double v = colorDraw(key, units.positionOf(u));
            space->fresh[u] = terms ? drawCluster(*chain, space->size[u], none, none, v)
                                    : static_cast<uint8_t>(1 + std::floor(q * v));
        }
    };
    const auto copy = [&](int64_t block, int) {
        for (int64_t u = units.firstUnit(block); u < units.firstUnit(block + 1); ++u)
            if (units.colorOf(u) != 0)
                units.setColor(u, space->fresh[space->root[u]]);
    };
    const bool done = runTasks(workers, threads, space->blocks, draw) && runTasks(workers, threads, space->blocks, copy);
    if (done && !chain->dense)
        recountSites(chain);
    return done;
}

// Each cluster's members as a list from its root, the roots by position,
// and every parent made the root.
void listClusters(const Units &units, LatticeClusterSpace *space, int64_t n)
{
    for (int64_t p = 0; p < n; ++p)
        space->byPosition[p] = -1;
    for (int64_t u = 0; u < space->units; ++u)
        space->next[u] = -1;
    for (int64_t u = space->units - 1; u >= 0; --u) {
        if (units.colorOf(u) == 0)
            continue;
        const int64_t root = findRoot(space->parent, u);
        space->parent[u] = root;
        if (root != u) {
            space->next[u] = space->next[root];
            space->next[root] = u;
        } else {
            space->byPosition[units.positionOf(u)] = u;
        }
    }
}

// Where a weight is negative: cluster after cluster, in order of position,
// from its law given the colours of the others as they then are.
bool colorInTurn(LatticeChain *chain, LatticeClusterSpace *space, const Units &units, uint64_t key,
                 const Workers &workers)
{
    listClusters(units, space, chain->n);
    const LatticeParams &p = paramsOf(*chain);
    for (int64_t position = 0; position < chain->n; ++position) {
        const int64_t root = space->byPosition[position];
        if (root < 0)
            continue;
        int32_t v[maximumColors] = {}, h[maximumColors] = {};
        int64_t size = 0;
        for (int64_t x = root; x >= 0; x = space->next[x]) {
            ++size;
            units.around(x, [&](int64_t y, bool vertical) {
                const uint8_t c = units.colorOf(y);
                if (c == 0 || space->parent[y] == root)
                    return;
                if (vertical && p.theta[0] < 0)
                    ++v[c - 1];
                if (!vertical && p.theta[1] < 0)
                    ++h[c - 1];
            });
        }
        const uint8_t color = drawCluster(*chain, size, v, h, colorDraw(key, static_cast<uint64_t>(position)));
        for (int64_t x = root; x >= 0; x = space->next[x])
            units.setColor(x, color);
        if ((position & 0xFFFF) == 0xFFFF && pollInterrupt(workers))
            return false;
    }
    if (!chain->dense)
        recountSites(chain);
    return true;
}

}  // namespace

LatticeClusterSpace startLatticeClusters(const LatticeChain &chain, const double *locations, Scratch scratch)
{
    LatticeClusterSpace space{};
    space.units = chain.dense ? chain.grid.cells : chain.n;
    space.blocks = cutBlocks(chain, nullptr);
    space.blockStart = takeArray<int64_t>(scratch, space.blocks + 1);
    cutBlocks(chain, space.blockStart);
    space.parent = takeArray<int64_t>(scratch, space.units);
    space.fresh = takeArray<uint8_t>(scratch, space.units);
    space.root = takeArray<int64_t>(scratch, space.units);
    if (chain.dense) {
        space.itemOf = takeArray<uint64_t>(scratch, space.units);
        std::fill(space.itemOf, space.itemOf + space.units, UINT64_MAX);
        for (int64_t s = 0; s < chain.n; ++s)
            space.itemOf[static_cast<int64_t>(locations[s]) - chain.grid.base] = static_cast<uint64_t>(s);
    }
    if (anyTerms(chain))
        space.size = takeArray<int64_t>(scratch, space.units);
    if (anyNegative(chain)) {
        space.next = takeArray<int64_t>(scratch, space.units);
        space.byPosition = takeArray<int64_t>(scratch, chain.n);
        if (!chain.dense) {
            space.siteOf = takeArray<int64_t>(scratch, chain.n);
            for (int64_t k = 0; k < chain.sites.count; ++k)
                for (int64_t x = chain.sites.firstItem[k]; x < chain.sites.firstItem[k + 1]; ++x)
                    space.siteOf[x] = k;
        }
    }
    return space;
}

void releaseLatticeClusters(LatticeClusterSpace *space, Scratch scratch)
{
    scratch.release(space->blockStart);
    scratch.release(space->parent);
    scratch.release(space->fresh);
    scratch.release(space->root);
    scratch.release(space->itemOf);
    scratch.release(space->size);
    scratch.release(space->next);
    scratch.release(space->byPosition);
    scratch.release(space->siteOf);
    *space = LatticeClusterSpace{};
}

bool latticeClusterUpdate(LatticeChain *chain, LatticeClusterSpace *space, uint64_t key, const Workers &workers)
{
    const auto chance = [](double beta) { return beta > 0 ? -std::expm1(-beta) : 0.0; };
    const Units units{*chain, *space};
    const Bonds bonds{units, space->parent, chance(paramsOf(*chain).theta[0]), chance(paramsOf(*chain).theta[1]), key};
    const int threads = threadsFor(workers, space->blocks, chain->n * 64);
    if (!runTasks(workers, threads, space->blocks, [&](int64_t block, int) { bondBlock(bonds, *space, block); }))
        return false;
    for (int64_t block = 0; block + 1 < space->blocks; ++block)
        bondAcross(bonds, *space, *chain, block);
    if (anyNegative(*chain))
        return colorInTurn(chain, space, units, key, workers);
    return colorIndependently(chain, space, units, key, workers, threads);
}
