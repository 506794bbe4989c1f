// One walk over the items in cell order with a cursor for each offset, each
// only moving forward: linear after the sort, which the locations fix once.
#include "field_checks.h"

#include <algorithm>
#include <cmath>

namespace {

// How a pair at one offset must lie: in any rows, one raw row, or the next.
enum class Rows { any, same, next };

// How far the second item's cell lies past the first's. Offsets point forward only, so a pair is
// met from its earlier item and not again from the other.
struct Offset {
    int64_t cells;
    Rows rows;
};

// The cell distance alone would pair items across the lattice's edge. With w = 10 and row
// ceil(cell / w), cells 10 and 11 are 1 apart but in rows 1 and 2, so same rejects them; cells 1
// and 10 are w - 1 apart but both in row 1, so next does.
bool rowsMatch(Rows rule, double s, double t)
{
    return rule == Rows::any || (rule == Rows::same ? t == s : t == s + 1);
}

}  // namespace

// index_ is built from the parameter scratch, not from scratch_, which is declared after it and so
// not yet set at that point. With no items there is no index and the pointer stays null.
FieldCheckWalk::FieldCheckWalk(const LatticeModel &model, int64_t n, const double *locations, const double *colors,
                               Scratch scratch)
    : model_(model), n_(n), index_(n > 0 ? buildLatticeIndex(model, n, locations, colors, scratch) : nullptr),
      scratch_(scratch)
{
}

FieldCheckWalk::~FieldCheckWalk() { scratch_.release(index_); }

// Parts of the index, a task each; each part's cursors start where its first
// entry's would be. The counts are whole numbers, so the parts add up to the
// same on any threads.
const int64_t checkPart = int64_t{1} << 16;

// Colours must be 0..q, since a - 1 and b - 1 index the q x q tables directly.
FieldStatistics FieldCheckWalk::statistics(const uint8_t *color, const Workers &workers) const
{
    const int q = model_.colors;
    // Rounded up, so that a short last part is kept: n = 100000 gives 2 parts, the second holding
    // entries 65536 to 99999.
    const int64_t w = model_.width, parts = (n_ + checkPart - 1) / checkPart;
    // Diagonals, lag 2, vertical and horizontal pairs.
    const Offset offsets[6] = {{w + 1, Rows::next}, {w - 1, Rows::next}, {2 * w, Rows::any},
                               {2, Rows::same},     {w, Rows::any},      {1, Rows::same}};
    // A result for each part, written by its task alone, so the counting needs no locks.
    std::vector<FieldStatistics> each(static_cast<size_t>(parts));
    runTasks(Workers{workers.threads, nullptr}, threadsFor(workers, parts, n_ * 8), parts, [&](int64_t part, int) {
        FieldStatistics &out = each[static_cast<size_t>(part)];
        out.vertical.assign(static_cast<size_t>(q * q), 0);
        out.horizontal.assign(static_cast<size_t>(q * q), 0);
        const int64_t from = part * checkPart, to = std::min(n_, from + checkPart);
        int64_t cursor[6];
        // A binary search puts each cursor at the first entry at or past its target cell. It may
        // lie beyond this part's end: the part limits only the first item of a pair, so pairs that
        // straddle two parts are counted once.
        for (int k = 0; k < 6; ++k)
            cursor[k] = std::lower_bound(index_, index_ + n_, int64_t{index_[from].cell} + offsets[k].cells,
                                         [](const LatticeEntry &e, int64_t c) { return e.cell < c; }) -
                        index_;
        for (int64_t j = from; j < to; ++j) {
            const LatticeEntry &s = index_[j];
            const int a = color[s.item];
            for (int k = 0; k < 6; ++k) {
                const int64_t cell = int64_t{s.cell} + offsets[k].cells;
                // Cells ascend with j, so the targets do too and a cursor never has to go back.
                cursor[k] = firstAtOrPast(index_, n_, cursor[k], cell);
                if (a == 0)
                    continue;
                // Walks with its own i and leaves the cursor on the cell's first entry, because
                // the next item may share this cell and needs the same partners: two items in one
                // cell and three in the other make six pairs.
                for (int64_t i = cursor[k]; i < n_ && index_[i].cell == cell; ++i) {
                    const int b = color[index_[i].item];
                    if (b == 0 || !rowsMatch(offsets[k].rows, s.row, index_[i].row))
                        continue;
                    // Relies on the order of offsets: 0 and 1 diagonal, 2 and 3 lag 2, 4 vertical,
                    // 5 horizontal. In a table the earlier item's colour is the row: a = 2, b = 3
                    // with q = 5 adds to entry 1 + 5 * 2 = 11.
                    if (k < 2)
                        out.diagonal += a == b;
                    else if (k < 4)
                        out.lag2 += a == b;
                    else
                        (k == 4 ? out.vertical : out.horizontal)[static_cast<size_t>((a - 1) + q * (b - 1))] += 1;
                }
            }
        }
    });
    FieldStatistics all;
    // Sized here and not taken from a part, so that a field of no items, which has no parts, still
    // gives q x q tables of zeros.
    all.vertical.assign(static_cast<size_t>(q * q), 0);
    all.horizontal.assign(static_cast<size_t>(q * q), 0);
    for (const FieldStatistics &e : each) {
        all.diagonal += e.diagonal;
        all.lag2 += e.lag2;
        for (size_t c = 0; c < all.vertical.size(); ++c) {
            all.vertical[c] += e.vertical[c];
            all.horizontal[c] += e.horizontal[c];
        }
    }
    return all;
}

FieldStatistics FieldCheckWalk::observedStatistics(const Workers &workers) const
{
    std::vector<uint8_t> color(static_cast<size_t>(n_));
    // The index keeps the colours in cell order; they are put back by item, as statistics reads
    // them.
    for (int64_t j = 0; j < n_; ++j)
        color[index_[j].item] = index_[j].color;
    return statistics(color.data(), workers);
}

namespace {

double countDistance(double x, double mean) { return std::fabs(x - mean); }

double tableDistance(const std::vector<double> &x, const std::vector<double> &mean)
{
    double d = 0;
    // A cell of mean 0 is 0 in every field, as counts are not negative, so skipping it loses
    // nothing and avoids 0 / 0.
    for (size_t c = 0; c < x.size(); ++c)
        if (mean[c] > 0)
            d += (x[c] - mean[c]) * (x[c] - mean[c]) / mean[c];
    return d;
}

// The p-value of a statistic whose distances are given, the observed first.
double pValue(const std::vector<double> &distance)
{
    double beyond = 0;
    // Starts at 1 to pass over the observed, which the 1 + below counts. Ties count as beyond:
    // distances 3, 1, 3, 5 give (1 + 2) / 4 = 0.75.
    for (size_t b = 1; b < distance.size(); ++b)
        beyond += distance[b] >= distance[0];
    return (1 + beyond) / static_cast<double>(distance.size());
}

template <typename Get>
double countPValue(const FieldStatistics &observed, const std::vector<FieldStatistics> &simulated, Get get)
{
    double mean = get(observed);
    for (const FieldStatistics &f : simulated)
        mean += get(f);
    // The observed field is in the mean like any other. Observed 10 with simulated 4 and 7 has
    // mean 7 and distances 3, 3 and 0, so p = 2 / 3.
    mean /= static_cast<double>(simulated.size() + 1);
    std::vector<double> distance{countDistance(get(observed), mean)};
    for (const FieldStatistics &f : simulated)
        distance.push_back(countDistance(get(f), mean));
    return pValue(distance);
}

template <typename Get>
double tablePValue(const FieldStatistics &observed, const std::vector<FieldStatistics> &simulated, Get get)
{
    // A copy, though get returns a reference, so that the sums below leave the observed table
    // alone.
    std::vector<double> mean = get(observed);
    for (const FieldStatistics &f : simulated)
        for (size_t c = 0; c < mean.size(); ++c)
            mean[c] += get(f)[c];
    for (double &m : mean)
        m /= static_cast<double>(simulated.size() + 1);
    std::vector<double> distance{tableDistance(get(observed), mean)};
    for (const FieldStatistics &f : simulated)
        distance.push_back(tableDistance(get(f), mean));
    return pValue(distance);
}

}  // namespace

FieldPValues monteCarloPValues(const FieldStatistics &observed, const std::vector<FieldStatistics> &simulated)
{
    // In the order of the fields of FieldPValues. The table getters spell out a reference as their
    // return type; without it each get(f)[c] in tablePValue would copy a whole table.
    return {countPValue(observed, simulated, [](const FieldStatistics &f) { return f.diagonal; }),
            countPValue(observed, simulated, [](const FieldStatistics &f) { return f.lag2; }),
            tablePValue(observed, simulated, [](const FieldStatistics &f) -> const std::vector<double> & { return f.vertical; }),
            tablePValue(observed, simulated,
                        [](const FieldStatistics &f) -> const std::vector<double> & { return f.horizontal; })};
}
