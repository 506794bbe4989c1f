// On a dense grid no two cells of one parity neighbour each other and each
// cell holds one item: a chunk of a parity's list reads only cells of the
// other parity and writes only its own. Elsewhere the sites keep the state,
// as in CalvettaSample. Chunks of one class run on any threads in any order
// and give the same bits. The sweeps' many short class lists share one team
// of threads.
#include "lattice_chain.h"

#include "counter_random.h"

#include <algorithm>
#include <vector>

namespace {

// The measure of work (threadsFor's) of drawing n items.
int64_t drawWork(int64_t n) { return n * 64; }

// Rounds up, so a remainder gets a task of its own: 8192 items make one chunk, 8193 make two, and
// no items make none.
int64_t chunksOf(int64_t items) { return (items + latticeChunkItems - 1) / latticeChunkItems; }

int threadsOver(const Workers &workers, int64_t n) { return threadsFor(workers, denseBlocks(n), n * 8); }

// Each cell's item, then the cells of each parity in order, a block of
// cells a task: counts, places, then fills.
bool buildParity(const LatticeChain &chain, const double *locations, Scratch scratch, const Workers &workers,
                 DenseClasses *c)
{
    const char *noMemory = "Cannot get memory for the sampler's update classes.";
    const DenseGrid &grid = chain.grid;
    const int64_t cells = grid.cells, w = chain.model.width, n = chain.n;
    // UINT64_MAX in itemOf marks an empty cell. This array goes back to scratch before returning;
    // entry and item stay in c for the caller to release, also after an interrupt.
    auto *itemOf = static_cast<uint64_t *>(scratch.take(static_cast<size_t>(cells) * sizeof(uint64_t), noMemory));
    c->entry = static_cast<uint32_t *>(scratch.take(static_cast<size_t>(n) * sizeof(uint32_t), noMemory));
    c->item = static_cast<uint64_t *>(scratch.take(static_cast<size_t>(n) * sizeof(uint64_t), noMemory));
    const int64_t cellBlocks = denseBlocks(cells);
    std::vector<int64_t> counts(static_cast<size_t>(2 * cellBlocks), 0);
    const auto cellEnd = [&](int64_t b) { return denseBlockEnd(b, cells); };
    // The passes depend on this order: all cells are marked empty before items are placed, and all
    // items are placed before occupied cells are counted. As no two items share a cell, blocks of
    // items write itemOf without colliding. Once one pass is interrupted, && skips the rest.
    bool done = runTasks(workers, threadsOver(workers, cells), cellBlocks, [&](int64_t b, int) {
                    std::fill(itemOf + b * denseBlock, itemOf + cellEnd(b), UINT64_MAX);
                }) &&
                runTasks(workers, threadsOver(workers, n), denseBlocks(n), [&](int64_t b, int) {
                    for (int64_t s = b * denseBlock; s < denseBlockEnd(b, n); ++s)
                        itemOf[static_cast<int64_t>(locations[s]) - grid.base] = static_cast<uint64_t>(s);
                }) &&
                runTasks(workers, threadsOver(workers, cells), cellBlocks, [&](int64_t b, int) {
                    for (int64_t i = b * denseBlock; i < cellEnd(b); ++i)
                        if (itemOf[i] != UINT64_MAX)
                            ++counts[static_cast<size_t>(2 * b + latticeParity(grid.base + i, w))];
                });
    std::vector<int64_t> next(static_cast<size_t>(2 * cellBlocks));
    int64_t place = 0;
    // Summing with parity outside and block inside puts parity 0 before parity 1 and keeps blocks
    // in cell order. If two blocks hold 3 and 2 cells of parity 0, and 1 and 4 of parity 1, their
    // places start at 0 and 3, then at 5 and 6. Each block can then fill its own range on any
    // thread.
    for (int p = 0; p < 2; ++p) {
        c->count[p] = 0;
        for (int64_t b = 0; b < cellBlocks; ++b) {
            next[static_cast<size_t>(2 * b + p)] = place;
            place += counts[static_cast<size_t>(2 * b + p)];
            c->count[p] += counts[static_cast<size_t>(2 * b + p)];
        }
    }
    done = done && runTasks(workers, threadsOver(workers, cells), cellBlocks, [&](int64_t b, int) {
               int64_t at[2] = {next[static_cast<size_t>(2 * b)], next[static_cast<size_t>(2 * b + 1)]};
               for (int64_t i = b * denseBlock; i < cellEnd(b); ++i)
                   if (itemOf[i] != UINT64_MAX) {
                       const int64_t k = at[latticeParity(grid.base + i, w)]++;
                       c->entry[k] = static_cast<uint32_t>(i);
                       c->item[k] = itemOf[i];
                   }
           });
    scratch.release(itemOf);
    // firstChunk[0] keeps its initial 0. Parity 1 starts a new chunk, so no chunk mixes parities.
    c->firstChunk[1] = chunksOf(c->count[0]);
    c->firstChunk[2] = c->firstChunk[1] + chunksOf(c->count[1]);
    return done;
}

// The number depends on these three arguments alone, so an item gets the same one whichever thread
// or chunk draws it, on the grid or by sites.
double uniformOf(uint64_t seed, uint64_t sweep, uint64_t item)
{
    const RandomBlock b = randomBlock(seed, sweep, item);
    return openUniform(b[0], b[1]);
}

void drawDenseChunk(const LatticeChain &chain, uint64_t seed, uint64_t sweep, int64_t chunk)
{
    const DenseClasses &c = chain.parity;
    const int q = chain.model.colors;
    const int p = chunk < c.firstChunk[1] ? 0 : 1;
    // With count[0] = 10000, chunk 1 covers places 8192 to 9999, cut short at the parity's end,
    // and chunk 2, the first of parity 1, starts at 10000.
    const int64_t start = (p == 0 ? 0 : c.count[0]) + (chunk - c.firstChunk[p]) * latticeChunkItems;
    const int64_t end = std::min(start + latticeChunkItems, p == 0 ? c.count[0] : c.count[0] + c.count[1]);
    uint8_t *table = chain.grid.table;
    for (int64_t k = start; k < end; ++k) {
        const int64_t i = c.entry[k];
        const DenseNeighbors nb = denseNeighbors(table, chain.model.width, i);
        // Slot 0 takes the neighbours that have no colour; passing v + 1 and h + 1 leaves them out
        // of the weights and puts colour c at index c - 1.
        int32_t v[maximumColors + 1] = {}, h[maximumColors + 1] = {};
        ++v[nb.up];
        ++v[nb.down];
        ++h[nb.left];
        ++h[nb.right];
        double weight[maximumColors], running[maximumColors];
        drawWeights(chain.weights, v + 1, h + 1, weight, running);
        const uint8_t color = drawColor(running, weight, q, uniformOf(seed, sweep, c.item[k]));
        // Only the colour bits are replaced; the entry's other bits carry over.
        table[i] = static_cast<uint8_t>((table[i] & ~denseColorBits) | color);
    }
}

void addCounts(const LatticeSiteCounts &from, LatticeSiteCounts &to)
{
    for (int c = 0; c < maximumColors; ++c)
        to[c] += from[c];
}

// Draws all items of one site from a single set of weights. These come from the neighbouring
// sites' counts and not from the site's own, so its items do not influence each other.
void drawSite(const LatticeChain &chain, uint64_t seed, uint64_t sweep, int64_t site)
{
    const LatticeSites &sites = chain.sites;
    const LatticeSiteNeighbors &nb = sites.neighbors[site];
    LatticeSiteCounts v = {}, h = {};
    for (int64_t j = nb.beforeBegin; j < nb.beforeEnd; ++j)
        addCounts(chain.counts[j], v);
    for (int64_t j = nb.afterBegin; j < nb.afterEnd; ++j)
        addCounts(chain.counts[j], v);
    if (nb.left >= 0)
        addCounts(chain.counts[nb.left], h);
    if (nb.right >= 0)
        addCounts(chain.counts[nb.right], h);
    double weight[maximumColors], running[maximumColors];
    drawWeights(chain.weights, v, h, weight, running);
    // The new counts are gathered aside and then replace the old ones whole, so items that had no
    // colour are counted from here on and later classes see counts that match the colours.
    LatticeSiteCounts fresh = {};
    for (int64_t k = sites.firstItem[site]; k < sites.firstItem[site + 1]; ++k) {
        const uint8_t color = drawColor(running, weight, chain.model.colors, uniformOf(seed, sweep, sites.item[k]));
        sites.color[k] = color;
        ++fresh[color - 1];
    }
    for (int c = 0; c < maximumColors; ++c)
        chain.counts[site][c] = fresh[c];
}

// Rebuilds the counts from sites.color, as is needed after the colours are set by anything but
// drawSite. Colour 0 is skipped because it would index place -1.
void countSiteColors(const LatticeChain &chain)
{
    const LatticeSites &sites = chain.sites;
    for (int64_t site = 0; site < sites.count; ++site) {
        LatticeSiteCounts &c = chain.counts[site];
        for (int k = 0; k < maximumColors; ++k)
            c[k] = 0;
        for (int64_t k = sites.firstItem[site]; k < sites.firstItem[site + 1]; ++k)
            if (sites.color[k] != 0)
                ++c[sites.color[k] - 1];
    }
}

int64_t classItems(const LatticeChain &chain, int c)
{
    if (chain.dense)
        return chain.parity.count[c];
    int64_t items = 0;
    for (int64_t p = chain.classes.first[c]; p < chain.classes.first[c + 1]; ++p) {
        const int64_t site = chain.classes.order[p];
        items += chain.sites.firstItem[site + 1] - chain.sites.firstItem[site];
    }
    return items;
}

}  // namespace

// Tries the dense grid unless sites is set, and falls back to sites where the data do not form one
// or it has too many cells. The chain is cleared first, which loses the pointers of any earlier
// state, so that must already have been released.
bool startLatticeChain(const LatticeModel &model, const LatticeParams &params, int64_t n, const double *locations,
                       const double *colors, Scratch scratch, const Workers &workers, LatticeChain *chain, bool sites)
{
    *chain = LatticeChain{};
    chain->model = model;
    chain->n = n;
    startDrawWeights(model, params, &chain->weights);
    bool interrupted = false;
    if (!sites && findDenseGrid(model, n, locations, colors, scratch, workers, &chain->grid, &interrupted)) {
        // The lists keep table entries in 32 bits.
        chain->dense = chain->grid.cells <= int64_t{UINT32_MAX};
        if (chain->dense) {
            if (buildParity(*chain, locations, scratch, workers, &chain->parity))
                return true;
            interrupted = true;
        }
        // Reached when the lists were interrupted or when the grid has too many cells for 32-bit
        // entries. Both give the grid back, but only the second goes on to build sites.
        releaseLatticeChain(chain, scratch);
        if (interrupted)
            return false;
    }
    if (interrupted)
        return false;
    // Set again because the release above may have reset the whole chain, model and weights
    // included.
    chain->model = model;
    chain->n = n;
    startDrawWeights(model, params, &chain->weights);
    chain->sites = buildLatticeSites(model, n, locations, colors, scratch);
    chain->classes = buildLatticeClasses(model, chain->sites, scratch);
    chain->counts = static_cast<LatticeSiteCounts *>(scratch.take(
        static_cast<size_t>(chain->sites.count) * sizeof(LatticeSiteCounts), "Cannot get memory for the sampler's counts."));
    countSiteColors(*chain);
    return true;
}

// Works for either form: a dense chain has sites.count 0, so its site and class arrays, never
// built, are passed over. The reset leaves no pointer to memory given back.
void releaseLatticeChain(LatticeChain *chain, Scratch scratch)
{
    scratch.release(chain->parity.entry);
    scratch.release(chain->parity.item);
    releaseDenseGrid(&chain->grid, scratch);
    scratch.release(chain->counts);
    if (chain->sites.count > 0) {
        releaseLatticeClasses(&chain->classes, scratch);
        releaseLatticeSites(&chain->sites, scratch);
    }
    *chain = LatticeChain{};
}

// Replaces the colours only; lists, classes and weights stay, as they do not depend on the
// colours. In the dense form the new value is or-ed into the entry, so it must fit in
// denseColorBits.
void restartLatticeChain(LatticeChain *chain, const uint8_t *colors)
{
    if (chain->dense) {
        const DenseClasses &c = chain->parity;
        for (int64_t k = 0; k < c.count[0] + c.count[1]; ++k) {
            uint8_t &entry = chain->grid.table[c.entry[k]];
            entry = static_cast<uint8_t>((entry & ~denseColorBits) | colors[c.item[k]]);
        }
        return;
    }
    for (int64_t k = 0; k < chain->n; ++k)
        chain->sites.color[k] = colors[chain->sites.item[k]];
    // drawSite reads its neighbours' counts and not their colours, so the counts must match before
    // the next sweep.
    countSiteColors(*chain);
}

void readLatticeChain(const LatticeChain &chain, uint8_t *colors)
{
    if (chain.dense) {
        const DenseClasses &c = chain.parity;
        for (int64_t k = 0; k < c.count[0] + c.count[1]; ++k)
            colors[c.item[k]] = chain.grid.table[c.entry[k]] & denseColorBits;
        return;
    }
    for (int64_t k = 0; k < chain.n; ++k)
        colors[chain.sites.item[k]] = chain.sites.color[k];
}

bool runLatticeSweeps(LatticeChain *chain, uint64_t seed, uint64_t firstSweep, uint64_t sweeps,
                      const Workers &callWorkers)
{
    ThreadTeam team;
    // A copy, so the team is set for this call alone and the caller's workers stay unchanged.
    Workers workers = callWorkers;
    workers.team = &team;
    const int classes = chain->dense ? 2 : chain->classes.count;
    const int64_t *firstChunk = chain->dense ? chain->parity.firstChunk : chain->classes.firstChunk;
    int threads[latticeClassesMost];
    for (int c = 0; c < classes; ++c)
        threads[c] = threadsFor(workers, firstChunk[c + 1] - firstChunk[c], drawWork(classItems(*chain, c)));
    for (uint64_t k = 0; k < sweeps; ++k) {
        // The draws are keyed by this number and not by k, so ten sweeps from 0 give the same
        // colours as five from 0 followed by five from 5.
        const uint64_t sweep = firstSweep + k;
        // Classes go one after another, since each reads colours that the ones before it have just
        // drawn; two classes at once would make the result depend on timing.
        for (int c = 0; c < classes; ++c) {
            const int64_t first = firstChunk[c];
            const auto draw = [&](int64_t t, int) {
                if (chain->dense) {
                    drawDenseChunk(*chain, seed, sweep, first + t);
                    return;
                }
                const LatticeClasses &cls = chain->classes;
                for (int64_t p = cls.chunkStart[first + t]; p < cls.chunkStart[first + t + 1]; ++p)
                    drawSite(*chain, seed, sweep, cls.order[p]);
            };
            // A stop here can leave part of the class drawn; nothing is rolled back.
            if (!runTasks(workers, threads[c], firstChunk[c + 1] - first, draw))
                return false;
        }
        // Also polled after the last sweep, so false can be returned with all sweeps done.
        if (pollInterrupt(workers))
            return false;
    }
    return true;
}
