// On a dense grid no two cells of one parity neighbour each other, and each
// cell holds one item: the table itself is the state, each class a list of
// (table entry, item) in cell order, and a chunk of a class reads only cells
// of the other class and writes only its own. Elsewhere the sites keep the
// state, each site's colour counts and each sorted item's colour, as in
// CalvettaSample. Chunks of one class run on any threads in any order and
// give the same bits. The sweeps' many short class lists share one team of
// threads; nothing is taken from scratch and nothing raised while it lives.
#include "lattice_sampler.h"

#include "counter_random.h"
#include "dense_grid.h"
#include "lattice_classes.h"
#include "lattice_draw.h"
#include "lattice_sites.h"

#include <algorithm>

namespace {

// The number depends on the seed, the sweep and the item, and not on the thread or the order of
// drawing, which is what lets chunks run anywhere. firstSweep shifts the count: 10 sweeps from
// firstSweep 5 use sweep numbers 5 to 14.
double uniformOf(const LatticeSampleTask &task, uint64_t sweep, uint64_t item)
{
    const RandomBlock b = randomBlock(task.seed, task.firstSweep + sweep, item);
    return openUniform(b[0], b[1]);
}

// The sweeps over classes whose chunks drawChunk(class, sweep, chunk) draws.
template <typename DrawChunk>
bool runSweeps(const LatticeSampleTask &task, const Workers &callWorkers, int classes, const int64_t *firstChunk,
               const int *threads, DrawChunk &&drawChunk)
{
    ThreadTeam team;
    // The caller's workers are const, and the team lives only in this function, so the pointer to
    // it goes into a local copy.
    Workers workers = callWorkers;
    workers.team = &team;
    for (uint64_t sweep = 0; sweep < task.sweeps; ++sweep) {
        // Classes run strictly one after another, since drawing a class reads the colours that the
        // class before it has just written.
        for (int c = 0; c < classes; ++c) {
            const int64_t first = firstChunk[c];
            // Tasks count from 0 within a class while chunks are numbered across classes. With
            // firstChunk 0, 3, 5, task 1 of class 1 is chunk 4.
            const auto draw = [&](int64_t t, int) { drawChunk(sweep, first + t); };
            if (!runTasks(workers, threads[c], firstChunk[c + 1] - first, draw))
                return false;
        }
        // Asked once after each sweep, and only where a callback was given. A false result means
        // that the state is part way through and must not be used as a draw.
        if (workers.interrupted && workers.interrupted())
            return false;
    }
    return true;
}

// The measure of work (threadsFor's) of drawing n items.
int64_t drawWork(int64_t n) { return n * 64; }

// --- a dense grid ---

struct DenseClasses {
    int64_t count[2] = {0, 0};
    uint32_t *entry = nullptr;  // the table entries, class 0's then class 1's, in cell order
    uint64_t *item = nullptr;
    int64_t firstChunk[3] = {0, 0, 0};
};

// Rounds up so that a partly filled last chunk counts, and gives 0 chunks for an empty class.
int64_t chunksOf(int64_t items) { return (items + latticeChunkItems - 1) / latticeChunkItems; }

// Each cell's item, then the cells of each parity in order.
DenseClasses denseClasses(const LatticeSampleTask &task, const DenseGrid &grid, Scratch scratch)
{
    const char *noMemory = "Cannot get memory for the sampler's update classes.";
    auto *itemOf = static_cast<uint64_t *>(scratch.take(static_cast<size_t>(grid.cells) * sizeof(uint64_t), noMemory));
    // The marker for an empty cell cannot be 0, because 0 is a valid item.
    std::fill(itemOf, itemOf + grid.cells, UINT64_MAX);
    // Needs distinct cells. Two items on one cell would leave one of them out, and the lists would
    // then hold fewer than the task.n entries that sampleDense reads back.
    for (int64_t s = 0; s < task.n; ++s)
        itemOf[static_cast<int64_t>(task.locations[s]) - grid.base] = static_cast<uint64_t>(s);
    DenseClasses c;
    c.entry = static_cast<uint32_t *>(scratch.take(static_cast<size_t>(task.n) * sizeof(uint32_t), noMemory));
    c.item = static_cast<uint64_t *>(scratch.take(static_cast<size_t>(task.n) * sizeof(uint64_t), noMemory));
    // The first pass only counts each parity, so that the second can place both classes in one
    // array without gaps.
    for (int64_t i = 0; i < grid.cells; ++i)
        if (itemOf[i] != UINT64_MAX)
            ++c.count[latticeParity(grid.base + i, task.model.width)];
    // Class 1 starts where class 0 ends: with counts 4 and 3, class 0 fills places 0 to 3 and
    // class 1 places 4 to 6.
    int64_t next[2] = {0, c.count[0]};
    for (int64_t i = 0; i < grid.cells; ++i)
        if (itemOf[i] != UINT64_MAX) {
            const int64_t k = next[latticeParity(grid.base + i, task.model.width)]++;
            // The narrowing loses nothing because sampleLattice goes this way only when the number
            // of cells fits in 32 bits.
            c.entry[k] = static_cast<uint32_t>(i);
            c.item[k] = itemOf[i];
        }
    scratch.release(itemOf);
    c.firstChunk[1] = chunksOf(c.count[0]);
    c.firstChunk[2] = c.firstChunk[1] + chunksOf(c.count[1]);
    return c;
}

void drawDenseChunk(const LatticeSampleTask &task, const DenseGrid &grid, const DenseClasses &c,
                    const DrawWeights &weights, uint64_t sweep, int64_t chunk)
{
    const int q = task.model.colors;
    const int cls = chunk < c.firstChunk[1] ? 0 : 1;
    // A chunk number becomes a range of the lists. If class 1 begins at chunk 2, chunk 3 starts at
    // count[0] + latticeChunkItems.
    const int64_t start = (cls == 0 ? 0 : c.count[0]) + (chunk - c.firstChunk[cls]) * latticeChunkItems;
    // The end is clipped to the class, so that a short last chunk of class 0 does not run on into
    // class 1, whose cells neighbour its own.
    const int64_t end = std::min(start + latticeChunkItems, cls == 0 ? c.count[0] : c.count[0] + c.count[1]);
    for (int64_t k = start; k < end; ++k) {
        const int64_t i = c.entry[k];
        const DenseNeighbors nb = denseNeighbors(grid.table, task.model.width, i);
        // The arrays have an extra slot 0 for neighbours of colour 0. Passing v + 1 and h + 1
        // leaves that slot out and puts colour c at index c - 1, the layout drawSite uses as well.
        int32_t v[maximumColors + 1] = {}, h[maximumColors + 1] = {};
        ++v[nb.up];
        ++v[nb.down];
        ++h[nb.left];
        ++h[nb.right];
        double weight[maximumColors], running[maximumColors];
        drawWeights(weights, v + 1, h + 1, weight, running);
        // The draw is keyed by the original item and not by k, the same key that drawSite uses.
        const uint8_t color = drawColor(running, weight, q, uniformOf(task, sweep, c.item[k]));
        // Replaces just the colour bits and keeps whatever else the table entry holds.
        grid.table[i] = static_cast<uint8_t>((grid.table[i] & ~denseColorBits) | color);
    }
}

bool sampleDense(const LatticeSampleTask &task, const DenseGrid &grid, const Workers &workers, Scratch scratch)
{
    DenseClasses c = denseClasses(task, grid, scratch);
    DrawWeights weights;
    startDrawWeights(task.model, task.params, &weights);
    // The thread counts are worked out once, as the size of a class does not change between
    // sweeps.
    const int threads[2] = {threadsFor(workers, c.firstChunk[1], drawWork(c.count[0])),
                            threadsFor(workers, c.firstChunk[2] - c.firstChunk[1], drawWork(c.count[1]))};
    const bool finished = runSweeps(task, workers, 2, c.firstChunk, threads, [&](uint64_t sweep, int64_t chunk) {
        drawDenseChunk(task, grid, c, weights, sweep, chunk);
    });
    // Results are copied out only after the last sweep, so an interrupted run leaves task.drawn as
    // it was. The item list takes each entry back to its place in the caller's order, and the mask
    // drops the bits that are not colour.
    if (finished)
        for (int64_t k = 0; k < task.n; ++k)
            task.drawn[c.item[k]] = grid.table[c.entry[k]] & denseColorBits;
    scratch.release(c.entry);
    scratch.release(c.item);
    return finished;
}

// --- sites ---

using SiteCounts = int32_t[maximumColors];  // [colour - 1]

// Mostly references to locals of sampleSites, so it must not outlive that call. counts is the part
// that changes here: a site's row is rewritten when it is drawn and read when its neighbours are.
struct SiteSampler {
    const LatticeSampleTask &task;
    const LatticeSites &sites;
    const LatticeClasses &classes;
    SiteCounts *counts;
    const DrawWeights &weights;
};

// Runs over maximumColors, not the model's number of colours, which gives the loop a fixed length.
void addCounts(const SiteCounts &from, SiteCounts &to)
{
    for (int c = 0; c < maximumColors; ++c)
        to[c] += from[c];
}

// The items of a site share its neighbours, so the weights are worked out once for the site and
// each item then takes its own uniform number. Items on the same site do not enter each other's
// weights.
void drawSite(const SiteSampler &s, uint64_t sweep, int64_t site)
{
    const LatticeSiteNeighbors &nb = s.sites.neighbors[site];
    SiteCounts v = {}, h = {};
    // The sites in the before and after ranges both add to the vertical counts v. Left and right
    // are single sites, where a negative index means there is none.
    for (int64_t j = nb.beforeBegin; j < nb.beforeEnd; ++j)
        addCounts(s.counts[j], v);
    for (int64_t j = nb.afterBegin; j < nb.afterEnd; ++j)
        addCounts(s.counts[j], v);
    if (nb.left >= 0)
        addCounts(s.counts[nb.left], h);
    if (nb.right >= 0)
        addCounts(s.counts[nb.right], h);
    const int q = s.task.model.colors;
    double weight[maximumColors], running[maximumColors];
    drawWeights(s.weights, v, h, weight, running);
    SiteCounts fresh = {};
    for (int64_t k = s.sites.firstItem[site]; k < s.sites.firstItem[site + 1]; ++k) {
        const uint8_t color = drawColor(running, weight, q, uniformOf(s.task, sweep, s.sites.item[k]));
        s.sites.color[k] = color;
        ++fresh[color - 1];
    }
    // The site's counts are replaced as a whole once its items are drawn, ready for the classes
    // that read them next.
    for (int c = 0; c < maximumColors; ++c)
        s.counts[site][c] = fresh[c];
}

// Sets up the counts from the starting colours. The rows are zeroed first because the scratch
// memory is not assumed to be clear, and items of colour 0 are left uncounted.
void countColors(const LatticeSites &sites, SiteCounts *counts)
{
    for (int64_t site = 0; site < sites.count; ++site) {
        SiteCounts &c = counts[site];
        for (int k = 0; k < maximumColors; ++k)
            c[k] = 0;
        for (int64_t k = sites.firstItem[site]; k < sites.firstItem[site + 1]; ++k)
            if (sites.color[k] != 0)
                ++c[sites.color[k] - 1];
    }
}

// Sites can hold different numbers of items, so the work of a class is measured by items and not
// by its number of sites.
int64_t classItems(const LatticeSites &sites, const LatticeClasses &classes, int c)
{
    int64_t items = 0;
    for (int64_t p = classes.first[c]; p < classes.first[c + 1]; ++p) {
        const int64_t site = classes.order[p];
        items += sites.firstItem[site + 1] - sites.firstItem[site];
    }
    return items;
}

bool sampleSites(const LatticeSampleTask &task, const Workers &workers, Scratch scratch)
{
    LatticeSites sites = buildLatticeSites(task.model, task.n, task.locations, task.colors, scratch);
    // The classes are built from the sites, and the counts need the number of sites, so the order
    // matters. The releases at the end run in reverse.
    LatticeClasses classes = buildLatticeClasses(task.model, sites, scratch);
    auto *counts = static_cast<SiteCounts *>(
        scratch.take(static_cast<size_t>(sites.count) * sizeof(SiteCounts), "Cannot get memory for the sampler's counts."));
    countColors(sites, counts);
    DrawWeights weights;
    startDrawWeights(task.model, task.params, &weights);
    const SiteSampler s{task, sites, classes, counts, weights};
    int threads[latticeClassesMost];
    for (int c = 0; c < classes.count; ++c)
        threads[c] = threadsFor(workers, classes.firstChunk[c + 1] - classes.firstChunk[c],
                                drawWork(classItems(sites, classes, c)));
    const bool finished =
        runSweeps(task, workers, classes.count, classes.firstChunk, threads, [&](uint64_t sweep, int64_t chunk) {
            for (int64_t p = classes.chunkStart[chunk]; p < classes.chunkStart[chunk + 1]; ++p)
                drawSite(s, sweep, classes.order[p]);
        });
    // Colours are kept in the sites' sorted order, and sites.item takes them back to the caller's.
    // As in sampleDense, an interrupted run writes nothing.
    if (finished)
        for (int64_t k = 0; k < task.n; ++k)
            task.drawn[sites.item[k]] = sites.color[k];
    scratch.release(counts);
    releaseLatticeClasses(&classes, scratch);
    releaseLatticeSites(&sites, scratch);
    return finished;
}

}  // namespace

// Tries the dense grid when way allows it and otherwise, or when no grid is found or it is too
// large, samples by sites. True means that the sweeps completed and task.drawn is filled; false
// means an interruption.
bool sampleLattice(const LatticeSampleTask &task, const Workers &workers, Scratch scratch, SampleWay way)
{
    if (task.n == 0)
        return true;
    DenseGrid grid;
    bool interrupted = false;
    if (way == SampleWay::either &&
        findDenseGrid(task.model, task.n, task.locations, task.colors, scratch, workers, &grid, &interrupted)) {
        // The classes keep table entries in 32 bits.
        const bool fits = grid.cells <= int64_t{UINT32_MAX};
        // finished is also false when the grid does not fit, so it is returned only under fits.
        // The grid is released in both cases before going on.
        const bool finished = fits && sampleDense(task, grid, workers, scratch);
        releaseDenseGrid(&grid, scratch);
        if (fits)
            return finished;
    }
    // The grid search reports failure both when it finds no grid and when it is interrupted.
    // Without this test an interrupted call would start over with the sites.
    if (interrupted)
        return false;
    return sampleSites(task, workers, scratch);
}
