// Design. The items sorted by (value, place) put each group in one run,
// its first item at the run's head; a pass in place order then numbers the
// groups by their first items, so that untied values keep their order and
// every group its place at its first item.
#include "tied_items.h"

#include <algorithm>

TiedGroups tiedGroupsOf(const double *p, const int64_t *index, int64_t m, Scratch scratch)
{
    const auto value = [p, index](int64_t f) { return p[index[f]]; };
    TiedGroups groups;
    const size_t count = static_cast<size_t>(std::max<int64_t>(m, 1));
    int64_t *memory = static_cast<int64_t *>(scratch.take(4 * count * sizeof(int64_t), "Cannot get memory for the items."));
    groups.groupOf = memory;
    groups.slot = memory + count;
    groups.first = memory + 2 * count;
    int64_t *order = memory + 3 * count;
    for (int64_t f = 0; f < m; ++f)
        order[f] = f;
    std::sort(order, order + m,
              [&value](int64_t a, int64_t b) { return value(a) < value(b) || (value(a) == value(b) && a < b); });
    // groupOf first holds the place of the item at the head of each run.
    for (int64_t at = 0; at < m; ++at)
        groups.groupOf[order[at]] =
            at > 0 && value(order[at]) == value(order[at - 1]) ? groups.groupOf[order[at - 1]] : order[at];
    for (int64_t f = 0; f < m; ++f) {
        const bool head = groups.groupOf[f] == f;
        groups.slot[f] = head ? groups.count : -1;
        if (head)
            groups.first[groups.count++] = f;
        groups.groupOf[f] = groups.slot[groups.groupOf[f]];
    }
    groups.size = static_cast<double *>(scratch.take(static_cast<size_t>(std::max<int64_t>(groups.count, 1)) * sizeof(double),
                                                     "Cannot get memory for the items."));
    std::fill(groups.size, groups.size + groups.count, 0.0);
    for (int64_t f = 0; f < m; ++f)
        groups.size[groups.groupOf[f]] += 1;
    return groups;
}

void releaseTied(TiedGroups &groups, Scratch scratch)
{
    scratch.release(groups.size);
    scratch.release(groups.groupOf);
    groups = TiedGroups{};
}
