// Parity is tried first, since it needs no colouring pass and gives two
// large classes; a single neighbour pair it does not separate sends the
// whole field to the greedy colouring, whose classes are valid for any
// data. A cell's neighbours below it are the cell 4 below (all its sites)
// and the left sites of its own sites, so greedy needs at most three.
#include "update_classes.h"

#include "cells/grid_rounding.h"

namespace {

const char *const noMemory = "Cannot get memory for the sampler's update classes.";

template <typename T>
T *takeArray(Scratch scratch, int64_t count)
{
    return static_cast<T *>(scratch.take(static_cast<size_t>(count) * sizeof(T), noMemory));
}

// Row + column = cell - 3 row + 4, of the parity of cell + row.
uint8_t cellParity(int64_t cell) { return static_cast<uint8_t>((cell + cellBase(cell + 3)) & 1); }

bool paritySeparates(const FieldSites &s)
{
    for (int64_t k = 0; k < s.count; ++k) {
        const SiteNeighbors &nb = s.neighbors[k];
        const uint8_t own = cellParity(s.cell[k]);
        if (nb.aboveBegin < nb.aboveEnd && cellParity(s.cell[nb.aboveBegin]) == own)
            return false;
        if (nb.left >= 0 && cellParity(s.cell[nb.left]) == own)
            return false;
    }
    return true;
}

void classesByParity(const FieldSites &s, uint8_t *siteClass)
{
    for (int64_t k = 0; k < s.count; ++k)
        siteClass[k] = cellParity(s.cell[k]);
}

// Returns the number of classes used, at least 1.
int classesByGreedy(const FieldSites &s, uint8_t *siteClass)
{
    int used = 1;
    for (int64_t begin = 0, end; begin < s.count; begin = end) {
        unsigned taken = 0;  // bit c: a neighbour below has class c
        for (end = begin; end < s.count && s.cell[end] == s.cell[begin]; ++end) {
            const SiteNeighbors &nb = s.neighbors[end];
            if (nb.aboveBegin < nb.aboveEnd)
                taken |= 1u << siteClass[nb.aboveBegin];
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

void orderByClass(const FieldSites &s, UpdateClasses *c)
{
    int64_t next[maximumClasses + 1] = {};
    for (int64_t k = 0; k < s.count; ++k)
        ++next[c->siteClass[k] + 1];
    for (int k = 0; k < maximumClasses; ++k)
        next[k + 1] += next[k];
    for (int k = 0; k <= maximumClasses; ++k)
        c->first[k] = next[k];
    for (int64_t k = 0; k < s.count; ++k)
        c->order[next[c->siteClass[k]]++] = k;
}

int64_t itemsOf(const FieldSites &s, int64_t site) { return s.firstItem[site + 1] - s.firstItem[site]; }

// Chunks of whole sites, each of chunkItems items or more but a class's
// last; with chunkStart null only counted. Returns the chunks.
int64_t cutChunks(const FieldSites &s, UpdateClasses *c, int64_t *chunkStart)
{
    int64_t chunk = 0;
    for (int k = 0; k < maximumClasses; ++k) {
        c->firstChunk[k] = chunk;
        int64_t items = chunkItems;
        for (int64_t p = c->first[k]; p < c->first[k + 1]; ++p) {
            if (items >= chunkItems) {
                if (chunkStart)
                    chunkStart[chunk] = p;
                ++chunk;
                items = 0;
            }
            items += itemsOf(s, c->order[p]);
        }
    }
    c->firstChunk[maximumClasses] = chunk;
    if (chunkStart)
        chunkStart[chunk] = s.count;
    return chunk;
}

}  // namespace

UpdateClasses buildUpdateClasses(const FieldSites &s, Scratch scratch)
{
    UpdateClasses c{};
    c.siteClass = takeArray<uint8_t>(scratch, s.count);
    c.order = takeArray<int64_t>(scratch, s.count);
    c.byParity = paritySeparates(s);
    if (c.byParity) {
        classesByParity(s, c.siteClass);
        c.count = 2;
    } else {
        c.count = classesByGreedy(s, c.siteClass);
    }
    orderByClass(s, &c);
    c.chunkStart = takeArray<int64_t>(scratch, cutChunks(s, &c, nullptr) + 1);
    cutChunks(s, &c, c.chunkStart);
    return c;
}

void releaseUpdateClasses(UpdateClasses *c, Scratch scratch)
{
    scratch.release(c->siteClass);
    scratch.release(c->order);
    scratch.release(c->chunkStart);
    *c = UpdateClasses{};
}
