// Design. One pass in place order over a hash table of the values met so
// far (open addressing, a table at least twice the items): a value not met
// yet starts a group at its item, so that untied values keep their order
// and every group its place at its first item; O(d) where a sort would be
// O(d log d), which at d = 10^4 had cost 4% of a whole call.
#include "tied_items.h"

#include <algorithm>
#include <cstring>

namespace {

// A mix of all 64 bits of the value into the low ones (splitmix64's end),
// so that values alike in their high bits spread over the table.
uint64_t hashOf(double value)
{
    uint64_t x;
    std::memcpy(&x, &value, sizeof x);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

}  // namespace

TiedGroups tiedGroupsOf(const double *p, const int64_t *index, int64_t m, Scratch scratch)
{
    TiedGroups groups;
    size_t width = 16;
    while (width < 2 * static_cast<size_t>(m))
        width *= 2;
    const size_t count = static_cast<size_t>(std::max<int64_t>(m, 1));
    int64_t *memory = static_cast<int64_t *>(
        scratch.take((3 * count + width) * sizeof(int64_t) + count * sizeof(double), "Cannot get memory for the items."));
    groups.groupOf = memory;
    groups.slot = memory + count;
    groups.first = memory + 2 * count;
    int64_t *table = memory + 3 * count;  // a group, or -1 where empty
    groups.size = reinterpret_cast<double *>(table + width);
    std::fill(table, table + width, int64_t(-1));
    for (int64_t f = 0; f < m; ++f) {
        const double value = p[index[f]];
        size_t at = hashOf(value) & (width - 1);
        while (table[at] >= 0 && p[index[groups.first[table[at]]]] != value)
            at = (at + 1) & (width - 1);
        const bool first = table[at] < 0;
        if (first) {
            table[at] = groups.count;
            groups.first[groups.count] = f;
            groups.size[groups.count++] = 0;
        }
        groups.groupOf[f] = table[at];
        groups.slot[f] = first ? table[at] : -1;
        groups.size[table[at]] += 1;
    }
    return groups;
}

void releaseTied(TiedGroups &groups, Scratch scratch)
{
    scratch.release(groups.groupOf);
    groups = TiedGroups{};
}
