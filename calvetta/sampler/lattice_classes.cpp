// Parity is tried first, since it needs no colouring pass and gives two
// large classes; a single neighbour pair it does not separate sends the
// whole field to the greedy colouring, whose classes are valid for any data.
#include "lattice_classes.h"

namespace {

const char *const noMemory = "Cannot get memory for the sampler's update classes.";

// Asks for at least one element, so a count of 0 does not become a request for zero bytes.
template <typename T>
T *takeArray(Scratch scratch, int64_t count)
{
    return static_cast<T *>(scratch.take(static_cast<size_t>(count > 0 ? count : 1) * sizeof(T), noMemory));
}

// Looks at each neighbour pair from its higher cell only, through the before and left links. The
// before range lies in one cell, so its first site stands for all.
bool paritySeparates(const LatticeSites &s, int64_t width)
{
    for (int64_t k = 0; k < s.count; ++k) {
        const LatticeSiteNeighbors &nb = s.neighbors[k];
        const uint8_t own = latticeParity(s.cell[k], width);
        if (nb.beforeBegin < nb.beforeEnd && latticeParity(s.cell[nb.beforeBegin], width) == own)
            return false;
        if (nb.left >= 0 && latticeParity(s.cell[nb.left], width) == own)
            return false;
    }
    return true;
}

// Cells come in increasing order, so lower neighbours already have their class. All sites of a
// cell share one, which lets a later cell check just the first site of a neighbour. With classes 0
// and 1 taken the mask is binary 11 and the cell gets 2; with only class 1 taken it gets 0.
int classesByGreedy(const LatticeSites &s, uint8_t *siteClass)
{
    int used = 1;
    for (int64_t begin = 0, end; begin < s.count; begin = end) {
        unsigned taken = 0;  // bit c: a neighbour below has class c
        for (end = begin; end < s.count && s.cell[end] == s.cell[begin]; ++end) {
            const LatticeSiteNeighbors &nb = s.neighbors[end];
            if (nb.beforeBegin < nb.beforeEnd)
                taken |= 1u << siteClass[nb.beforeBegin];
            if (nb.left >= 0)
                taken |= 1u << siteClass[nb.left];
        }
        uint8_t lowest = 0;
        while (taken & (1u << lowest))
            ++lowest;
        for (int64_t k = begin; k < end; ++k)
            siteClass[k] = lowest;
        used = lowest + 1 > used ? lowest + 1 : used;
    }
    return used;
}

// A counting sort that keeps cell order within a class. Site classes 0, 1, 0, 1, 1 give first = 0,
// 2, 5, 5 and order = 0, 2, 1, 3, 4. first is saved before the last loop because that loop
// advances next.
void orderByClass(const LatticeSites &s, LatticeClasses *c)
{
    int64_t next[latticeClassesMost + 1] = {};
    for (int64_t k = 0; k < s.count; ++k)
        ++next[c->siteClass[k] + 1];
    for (int k = 0; k < latticeClassesMost; ++k)
        next[k + 1] += next[k];
    for (int k = 0; k <= latticeClassesMost; ++k)
        c->first[k] = next[k];
    for (int64_t k = 0; k < s.count; ++k)
        c->order[next[c->siteClass[k]]++] = k;
}

int64_t itemsOf(const LatticeSites &s, int64_t site) { return s.firstItem[site + 1] - s.firstItem[site]; }

// Chunks of whole sites, each of latticeChunkItems items or more but a
// class's last; with chunkStart null only counted. Returns the chunks.
int64_t cutChunks(const LatticeSites &s, LatticeClasses *c, int64_t *chunkStart)
{
    int64_t chunk = 0;
    for (int k = 0; k < latticeClassesMost; ++k) {
        c->firstChunk[k] = chunk;
        // Starting full makes a class's first site open a chunk, so no chunk spans two classes and
        // an empty class gets none. Sites of 5000, 4000 and 10 items make two chunks: the third
        // opens a new one, as 9000 is past 8192.
        int64_t items = latticeChunkItems;
        for (int64_t p = c->first[k]; p < c->first[k + 1]; ++p) {
            if (items >= latticeChunkItems) {
                if (chunkStart)
                    chunkStart[chunk] = p;
                ++chunk;
                items = 0;
            }
            items += itemsOf(s, c->order[p]);
        }
    }
    c->firstChunk[latticeClassesMost] = chunk;
    if (chunkStart)
        chunkStart[chunk] = s.count;
    return chunk;
}

}  // namespace

LatticeClasses buildLatticeClasses(const LatticeModel &model, const LatticeSites &s, Scratch scratch)
{
    LatticeClasses c{};
    c.siteClass = takeArray<uint8_t>(scratch, s.count);
    c.order = takeArray<int64_t>(scratch, s.count);
    c.byParity = paritySeparates(s, model.width);
    if (c.byParity) {
        for (int64_t k = 0; k < s.count; ++k)
            c.siteClass[k] = latticeParity(s.cell[k], model.width);
        c.count = 2;
    } else {
        c.count = classesByGreedy(s, c.siteClass);
    }
    orderByClass(s, &c);
    // The first call only counts, to size the array with one more place for the end mark; the
    // second fills it.
    c.chunkStart = takeArray<int64_t>(scratch, cutChunks(s, &c, nullptr) + 1);
    cutChunks(s, &c, c.chunkStart);
    return c;
}

void releaseLatticeClasses(LatticeClasses *c, Scratch scratch)
{
    scratch.release(c->siteClass);
    scratch.release(c->order);
    scratch.release(c->chunkStart);
    *c = LatticeClasses{};
}
