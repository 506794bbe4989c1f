#include "design_draws.h"

#include "counter_random.h"
#include "design_items.h"
#include "draw_chances.h"

#include <algorithm>

namespace {

// Item steps a task of draws walks at most: tasks follow the size of the work alone.
constexpr int64_t stepsPerTask = int64_t{1} << 16;
// The most memory the chances of a group of blocks take, unless one block needs more.
constexpr int64_t groupBytes = int64_t{256} << 20;

// Draw t's uniforms in item order, one block of the generator for two items.
class DrawUniforms {
public:
    DrawUniforms(uint64_t seed, uint64_t draw) : seed_(seed), draw_(draw) {}

    double at(int64_t item)
    {
        const uint64_t pair = static_cast<uint64_t>(item) >> 1;
        if (!made_ || pair != pair_) {
            block_ = randomBlock(seed_, draw_, pair);
            pair_ = pair;
            made_ = true;
        }
        return item & 1 ? openUniform(block_[2], block_[3]) : openUniform(block_[0], block_[1]);
    }

private:
    uint64_t seed_, draw_, pair_ = 0;
    bool made_ = false;
    RandomBlock block_{};
};

struct DrawRun {
    const FreeItems *free;
    DrawBlocks blocks;
    int64_t m;
    uint64_t seed;
    double *out;
    int64_t *left;    // m: places each draw has yet to fill
    int64_t group;    // blocks made at once
    double *chance;   // group x length x width
    Wide *polys;      // group x (size + 1)
};

// A block a thread, so that a group's blocks are made at once, as far as
// they fit in groupBytes. The grouping changes no draw: a draw's walk reads
// the same chances whichever group holds them.
int64_t groupOf(const DrawBlocks &blocks, const Workers &workers)
{
    const int64_t blockBytes = blocks.length * blocks.width * static_cast<int64_t>(sizeof(double));
    const int64_t fit = std::max<int64_t>(1, groupBytes / blockBytes);
    return std::min(blocks.count, std::min<int64_t>(fit, std::max(1, workers.threads)));
}

void walk(const DrawRun &run, int64_t t, int64_t firstBlock, int64_t lastBlock)
{
    int64_t r = run.left[t];
    DrawUniforms uniforms(run.seed, static_cast<uint64_t>(t));
    const DrawBlocks &blocks = run.blocks;
    const int64_t begin = blocks.start(firstBlock), end = blocks.end(lastBlock - 1);
    const double *chance = run.chance;
    for (int64_t i = begin; i < end && r > 0; ++i, chance += blocks.width)
        if (uniforms.at(i) < chance[r - blocks.lowestLeft(i)]) {
            run.out[t + run.m * (blocks.size - r)] = static_cast<double>(run.free->index[i] + 1);
            --r;
        }
    run.left[t] = r;
}

bool drawGroup(const DrawRun &run, const Workers &workers, int64_t first, int64_t last)
{
    const DrawBlocks &blocks = run.blocks;
    const int64_t items = blocks.end(last - 1) - blocks.start(first);
    const size_t rows = static_cast<size_t>(blocks.length * blocks.width), poly = static_cast<size_t>(blocks.size + 1);
    const bool made = runTasks(workers, threadsFor(workers, last - first, items * blocks.width), last - first,
                               [&](int64_t b, int) {
                                   blockChances(blocks, run.free->odds, first + b, run.polys + b * poly,
                                                run.chance + b * rows);
                               });
    if (!made)
        return false;
    const int64_t perTask = std::max<int64_t>(1, stepsPerTask / items), tasks = (run.m + perTask - 1) / perTask;
    return runTasks(workers, threadsFor(workers, tasks, run.m * items), tasks, [&](int64_t task, int) {
        for (int64_t t = task * perTask; t < std::min(run.m, (task + 1) * perTask); ++t)
            walk(run, t, first, last);
    });
}

template <typename T>
T *taken(Scratch scratch, int64_t count)
{
    return static_cast<T *>(scratch.take(sizeof(T) * static_cast<size_t>(std::max<int64_t>(count, 1)),
                                         "Cannot get memory for the draws."));
}

// The free items' places of every draw, in columns 0 .. size - 1 of out.
bool drawFree(const FreeItems &free, int64_t m, uint64_t seed, Scratch scratch, const Workers &workers, double *out)
{
    DrawRun run{&free, {}, m, seed, out, nullptr, 0, nullptr, nullptr};
    bool going = drawBlocksOf(free, scratch, workers, run.blocks);
    if (going) {
        run.group = groupOf(run.blocks, workers);
        run.left = taken<int64_t>(scratch, m);
        run.chance = taken<double>(scratch, run.group * run.blocks.length * run.blocks.width);
        run.polys = taken<Wide>(scratch, run.group * (free.size + 1));
        std::fill(run.left, run.left + m, free.size);
        for (int64_t first = 0; going && first < run.blocks.count; first += run.group)
            going = drawGroup(run, workers, first, std::min(run.blocks.count, first + run.group));
        scratch.release(run.polys);
        scratch.release(run.chance);
        scratch.release(run.left);
    }
    releaseDrawBlocks(run.blocks, scratch);
    return going;
}

// Row t of out from its free items' places (columns 0 .. free - 1) and the
// certain items, merged from the back so that nothing is overwritten unread.
void mergeCertain(double *out, int64_t m, int64_t t, int64_t k, int64_t free, const double *certain)
{
    int64_t f = free - 1, c = k - free - 1;
    for (int64_t j = k - 1; j >= 0; --j) {
        const bool takeCertain = c >= 0 && (f < 0 || certain[c] > out[t + m * f]);
        out[t + m * j] = takeCertain ? certain[c--] : out[t + m * f--];
    }
}

bool placeCertain(const double *p, int64_t d, int64_t k, int64_t free, int64_t m, Scratch scratch,
                  const Workers &workers, double *out)
{
    if (free == k)
        return true;
    double *certain = taken<double>(scratch, k - free);
    for (int64_t i = 0, c = 0; i < d; ++i)
        if (p[i] == 1)
            certain[c++] = static_cast<double>(i + 1);
    const int64_t perTask = std::max<int64_t>(1, stepsPerTask / k), tasks = (m + perTask - 1) / perTask;
    const bool placed = runTasks(workers, threadsFor(workers, tasks, m * k), tasks, [&](int64_t task, int) {
        for (int64_t t = task * perTask; t < std::min(m, (task + 1) * perTask); ++t)
            mergeCertain(out, m, t, k, free, certain);
    });
    scratch.release(certain);
    return placed;
}

}  // namespace

bool drawDesign(const double *p, int64_t d, int64_t k, int64_t m, uint64_t seed, Scratch scratch,
                const Workers &workers, double *out)
{
    if (m == 0 || k == 0)
        return true;
    FreeItems free = freeItemsOf(p, d, k, scratch);
    const bool drawn = (free.size == 0 || drawFree(free, m, seed, scratch, workers, out)) &&
                       placeCertain(p, d, k, free.size, m, scratch, workers, out);
    releaseFree(free, scratch);
    return drawn;
}
