// The distinct patterns of neighbour counts met so far, each with its
// number in the order first met. A hash of all 14 counts would cost most
// of a walk where nearly every lookup finds a pattern already known (a
// grid has a few hundred): counts below 8, packed a color to a byte as
// packedNeighbors gives them, go through a direct-mapped cache first, and
// only its misses reach the map.
#pragma once

#include "scoring/color_weights.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

struct PatternKey {
    NeighborCounts counts;
    bool operator==(const PatternKey &o) const { return std::memcmp(&counts, &o.counts, sizeof counts) == 0; }
};

struct PatternHash {
    size_t operator()(const PatternKey &k) const;
};

class PatternBook {
public:
    explicit PatternBook(std::vector<NeighborCounts> *patterns);

    uint64_t numberOf(const NeighborCounts &counts);

    // counts below 8 packed, byte c - 1 holding 8 V(c) + H(c).
    uint64_t numberOfPacked(uint64_t packed);

private:
    static const size_t cacheSlots = 4096;
    std::unordered_map<PatternKey, uint64_t, PatternHash> numbers_;
    std::vector<NeighborCounts> *patterns_;
    std::vector<uint64_t> cachedKey_, cachedNumber_;

    uint64_t mapped(const NeighborCounts &counts);
};

// Patterns numbered in books of their own, one for each part of a walk,
// numbered in `book` part by part: the numbers one walk over all the parts
// would give. maps[part][local number] is the book's number.
inline std::vector<std::vector<uint64_t>> mergeBooks(const std::vector<std::vector<NeighborCounts>> &local,
                                                     PatternBook *book)
{
    std::vector<std::vector<uint64_t>> maps(local.size());
    for (size_t part = 0; part < local.size(); ++part)
        for (const NeighborCounts &counts : local[part])
            maps[part].push_back(book->numberOf(counts));
    return maps;
}
