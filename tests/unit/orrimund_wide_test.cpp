// The wide enumerator (N - K of 1 or 2), chosen through the dispatch,
// against the plain model at every width, written plainly and streamed,
// wherever the output starts in a line.
#include "enumerate/enumerate_subsets.h"
#include "enumerate/enumerate_wide.h"
#include "enumerate/stream_store.h"
#include "host_scratch.h"
#include "subset_model.h"

#include <gtest/gtest.h>

namespace {

void runWide(const std::vector<unsigned char> &source, size_t width, int n, int k,
             unsigned char *destination, int64_t rows)
{
    ASSERT_TRUE(enumerateSubsets(source.data(), n, width, destination, rows, k, hostScratch(), Enumerator::wide));
}

const unsigned char guard = 0xC3;
const size_t margin = 128;  // guard bytes on either side of the output

// The output `offset` units past a line boundary, between guard bytes; true
// when every row matches the model and no guard byte changed.
bool wideMatchesModel(size_t width, int n, int k, size_t offset)
{
    const auto source = randomBytes(n * width, n * 31 + k);
    const int64_t rows = modelBinomial(n, n - k);
    const size_t bytes = rows * k * width;
    std::vector<unsigned char> buffer(bytes + 2 * margin + 64, guard);
    const auto base = reinterpret_cast<uintptr_t>(buffer.data()) + margin;
    unsigned char *out = buffer.data() + (64 - base % 64) % 64 + margin + offset * width;
    runWide(source, width, n, k, out, rows);
    const int64_t wrong = modelFirstWrongRow(source.data(), width, n, k, out, rows);
    EXPECT_EQ(wrong, -1) << width << "-byte units, " << n << " choose " << k << ", offset " << offset;
    const bool before = std::all_of(buffer.data(), out, [](unsigned char b) { return b == guard; });
    const bool after = std::all_of(out + bytes, buffer.data() + buffer.size(), [](unsigned char b) { return b == guard; });
    EXPECT_TRUE(before && after) << "wrote outside the output: " << n << " choose " << k;
    return wrong == -1 && before && after;
}

// The least N at which N choose N - gap, in units of `width`, reach `bytes`.
int leastNReaching(int gap, size_t width, int64_t bytes)
{
    int n = gap + 2;
    while (modelBinomial(n, gap) * (n - gap) * static_cast<int64_t>(width) < bytes)
        ++n;
    return n;
}

TEST(WideEnumerator, MatchesTheModelWrittenPlainly)
{
    for (size_t width : {1, 2, 4, 8})
        for (int gap = 1; gap <= maximumWideGap; ++gap)
            for (int n = gap + 2; n <= 70; ++n)
                ASSERT_TRUE(wideMatchesModel(width, n, n - gap, n % 3));
}

TEST(WideEnumerator, MatchesTheModelStreamedAtAnyStartInALine)
{
    for (size_t width : {1, 2, 4, 8})
        for (int gap = 1; gap <= maximumWideGap; ++gap) {
            const int n = leastNReaching(gap, width, streamingOutputBytes);
            for (size_t offset : {size_t{0}, size_t{1}, 64 / width - 1})
                ASSERT_TRUE(wideMatchesModel(width, n, n - gap, offset));
        }
}

}  // namespace
