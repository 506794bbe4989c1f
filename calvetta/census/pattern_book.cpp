/*
 * Numbers each distinct set of counts by its position in the caller's vector, which the book
 * borrows and appends to, so it must outlive the book. Cached and uncached lookups agree because
 * new numbers come from mapped alone.
 */
#include "pattern_book.h"

namespace {

// The top bit marks a cached key: an empty slot (0) matches none.
const uint64_t cachedFlag = uint64_t{1} << 63;

// A lane of 29 = 8 * 3 + 5 gives vertical 3 and horizontal 5; the masks drop the higher lanes left
// by the shift.
NeighborCounts unpacked(uint64_t packed)
{
    NeighborCounts counts;
    for (int c = 0; c < colorCount; ++c) {
        const uint64_t lane = packed >> (8 * c);
        counts.vertical[c] = static_cast<int32_t>((lane >> 3) & 7);
        counts.horizontal[c] = static_cast<int32_t>(lane & 7);
    }
    return counts;
}

// The packed form of counts below 8; false for any other.
bool packable(const NeighborCounts &counts, uint64_t *packed)
{
    *packed = 0;
    for (int c = 0; c < colorCount; ++c) {
        const uint32_t v = static_cast<uint32_t>(counts.vertical[c]), h = static_cast<uint32_t>(counts.horizontal[c]);
        // One test covers both counts, as 8 is a power of two; a negative count has become a huge
        // unsigned one and fails too.
        if ((v | h) >= 8)
            return false;
        *packed |= uint64_t{8 * v + h} << (8 * c);
    }
    return true;
}

}  // namespace

size_t PatternHash::operator()(const PatternKey &k) const
{
    uint64_t h = 0x9E3779B97F4A7C15u;
    for (int c = 0; c < colorCount; ++c) {
        const uint64_t pair = static_cast<uint32_t>(k.counts.vertical[c]) |
                              uint64_t{static_cast<uint32_t>(k.counts.horizontal[c])} << 32;
        h = (h ^ pair) * 0xBF58476D1CE4E5B9u;
    }
    return static_cast<size_t>(h ^ (h >> 31));
}

PatternBook::PatternBook(std::vector<NeighborCounts> *patterns)
    : patterns_(patterns), cachedKey_(cacheSlots, 0), cachedNumber_(cacheSlots, 0)
{
}

uint64_t PatternBook::mapped(const NeighborCounts &counts)
{
    // The size is read before the push, so it is the new pattern's index; emplace leaves a known
    // pattern's number unchanged.
    const auto found = numbers_.emplace(PatternKey{counts}, static_cast<uint64_t>(patterns_->size()));
    if (found.second)
        patterns_->push_back(counts);
    return found.first->second;
}

uint64_t PatternBook::numberOfPacked(uint64_t packed)
{
    const uint64_t key = packed | cachedFlag;
    // The shift leaves 12 bits, 0 to 4095, one for each of the cacheSlots.
    const size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 52);
    if (cachedKey_[slot] != key) {
        // A colliding key is simply overwritten: the map still holds its number.
        cachedKey_[slot] = key;
        cachedNumber_[slot] = mapped(unpacked(packed));
    }
    return cachedNumber_[slot];
}

uint64_t PatternBook::numberOf(const NeighborCounts &counts)
{
    uint64_t packed;
    return packable(counts, &packed) ? numberOfPacked(packed) : mapped(counts);
}
