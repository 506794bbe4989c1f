// The enumerators against the plain model, for every depth and width, and
// their failure paths through the stand-in host; each reached through the
// one dispatch.
#include "enumerate/enumerate_subsets.h"
#include "enumerate/enumerate_wide.h"
#include "host_scratch.h"
#include "standin.h"
#include "table_messages.h"
#include "subset_model.h"

#include <gtest/gtest.h>

namespace {

// What a gateway-shaped job sees: one enumeration on prepared buffers,
// with the host's scratch.
struct Job {
    const void *source;
    // The rows written are subsets of these n units of source, each width bytes wide; rows is
    // passed in as n choose k and is also the distance, in units, between neighbouring columns of
    // destination.
    int64_t n;
    size_t width;
    void *destination;
    int64_t rows;
    int64_t k;
    Enumerator choice;
    // What the dispatch returned. Each test presets it to the opposite of what it expects, so a
    // gateway that never ran cannot pass for the right answer.
    bool served;
} job;

// Takes nothing from its arguments: the host's entry signature has no room for raw pointers, so
// the request and the answer both travel through job, which must be filled before standin::call.
void enumerationGateway(int, mxArray **, int, const mxArray **)
{
    job.served = enumerateSubsets(job.source, job.n, job.width, job.destination, job.rows, job.k, hostScratch(),
                                  job.choice);
}

// Sizes and fills destination itself, so what the caller had in it is lost. The result still
// carries the guard: a caller must drop the last width bytes before comparing it with the model.
// For 8 choose 6 at 4 bytes that is 28 * 6 * 4 = 672 bytes of rows and 4 of guard.
standin::CallResult runEnumeration(const std::vector<unsigned char> &source, size_t width, int n,
                                   int k, std::vector<unsigned char> &destination,
                                   Enumerator choice = Enumerator::fastest)
{
    const int64_t rows = modelBinomial(n, k);
    destination.assign(rows * k * width + width, 0xA5);  // one guard element past the end
    job = {source.data(), n, width, destination.data(), rows, k, choice, false};
    const auto result = standin::call(enumerationGateway, 1, {});
    // An error ends the gateway before served is set, so either outcome is accepted here and the
    // failure tests can share this helper; a refusal without an error is not.
    EXPECT_TRUE(result.error || job.served) << width << "-byte units";
    return result;
}

TEST(Enumerators, MatchTheModelForEveryDepthWidthAndSize)
{
    for (size_t width : {1, 2, 4, 8})
        for (int n = 3; n <= 20; ++n)
            for (int k = 2; k < n && k <= 9; ++k) {
                // K stays below 131, so n * 131 + k differs for every pair of n and K.
                const auto source = randomBytes(n * width, n * 131 + k);
                std::vector<unsigned char> got;
                const auto result = runEnumeration(source, width, n, k, got);
                ASSERT_FALSE(result.error) << "width " << width << " n " << n << " k " << k;
                // The enumerator must have returned all its scratch by itself by the time the call
                // ends.
                EXPECT_EQ(result.scratchHeld, 0u);
                const auto want = modelDestination(source, width, n, k);
                ASSERT_EQ(std::vector<unsigned char>(got.begin(), got.end() - width), want)
                    << "width " << width << " n " << n << " k " << k;
                EXPECT_EQ(got.back(), 0xA5) << "wrote past the last row";
            }
}

TEST(Enumerators, MatchTheModelOnLargerBlocks)
{
    // Outputs from 8 MB on are written past the cache: these cross that size
    // for every width (2100 choose 2 of 2 bytes is 8.8 MB, 240 choose 3 13.7 MB).
    const struct { int n, k; size_t width; } cases[] = {
        {300, 2, 1}, {1200, 2, 8}, {60, 3, 2}, {300, 3, 1}, {200, 3, 8}, {32, 4, 4}, {40, 5, 8},
        {26, 5, 1}, {26, 7, 4}, {22, 11, 1}, {23, 10, 8}, {12, 11, 2}, {2100, 2, 2}, {240, 3, 2},
    };
    for (const auto &c : cases) {
        const auto source = randomBytes(c.n * c.width, c.n + c.k);
        std::vector<unsigned char> got;
        ASSERT_FALSE(runEnumeration(source, c.width, c.n, c.k, got).error);
        // Drops the guard element, which the model's destination does not have.
        got.resize(got.size() - c.width);
        EXPECT_EQ(got, modelDestination(source, c.width, c.n, c.k)) << c.n << " choose " << c.k;
    }
}

// K = N - 2 changes from column blocks to runs at a size: the last shape
// before that size and the first at it, in every width, through the selection.
TEST(Enumerators, MatchTheModelWhereTheWideEnumeratorTakesOver)
{
    for (size_t width : {1, 2, 4, 8}) {
        // From 4 on, so that n - 1 still leaves K = 1. The output is n choose 2 rows of n - 2
        // units and grows with n, so the loop stops at the only crossing: n = 100 at 8 bytes, for
        // example, gives 4950 * 98 * 8 = 3880800 bytes.
        int n = 4;
        while (modelBinomial(n, 2) * (n - 2) * static_cast<int64_t>(width) < wideGapTwoBytes)
            ++n;
        for (int m : {n - 1, n}) {
            const auto source = randomBytes(m * width, m);
            std::vector<unsigned char> got;
            ASSERT_FALSE(runEnumeration(source, width, m, m - 2, got).error);
            EXPECT_EQ(modelFirstWrongRow(source.data(), width, m, m - 2, got.data(), modelBinomial(m, 2)), -1)
                << width << "-byte units, " << m << " choose " << m - 2;
            EXPECT_EQ(got.back(), 0xA5) << "wrote past the last row";
        }
    }
}

TEST(Enumerators, WorkedExampleIsColumnMajor)
{
    const std::vector<double> source = {10, 20, 30, 40};
    std::vector<double> out(12);
    // Calls the dispatch directly, with its default choice. Row 3 is {20, 30}: its items sit at
    // out[3] and out[3 + 6], six rows apart.
    ASSERT_TRUE(enumerateSubsets(source.data(), 4, sizeof(double), out.data(), 6, 2, hostScratch()));
    EXPECT_EQ(out, (std::vector<double>{10, 10, 10, 20, 20, 30, 20, 30, 40, 30, 40, 40}));
}

// The general enumerator's column blocks at the fixed depths' K, and where
// N - K is 1 or 2, which it otherwise leaves to the wide enumerator.
TEST(Enumerators, GeneralWritesTheSameAsFixedDepths)
{
    for (size_t width : {1, 2, 4, 8})
        for (int n : {6, 7, 13, 21})
            for (int k = 2; k <= 5; ++k) {
                const auto source = randomBytes(n * width, n);
                std::vector<unsigned char> fixed, general;
                ASSERT_FALSE(runEnumeration(source, width, n, k, fixed).error);
                ASSERT_FALSE(runEnumeration(source, width, n, k, general, Enumerator::general).error);
                // Both buffers still have their guard elements, so this also fails if just one of
                // the two enumerators changes its guard.
                EXPECT_EQ(fixed, general) << width << "-byte units, " << n << " choose " << k;
            }
    // These K are above the fixed depths for every n here, so the model is the reference instead
    // of a second enumerator.
    for (size_t width : {1, 8})
        for (int n : {8, 9, 30})
            for (int k : {n - 2, n - 1}) {
                const auto source = randomBytes(n * width, n + k);
                std::vector<unsigned char> got;
                ASSERT_FALSE(runEnumeration(source, width, n, k, got, Enumerator::general).error);
                got.resize(got.size() - width);
                EXPECT_EQ(got, modelDestination(source, width, n, k)) << width << "-byte units, " << n << " choose " << k;
            }
}

TEST(Enumerators, EightByteElementsKeepTheirBits)
{
    const uint64_t bits[] = {0x7FF0000000000001ull, 0xFFF8DEADBEEF0001ull, 0x7FF4000000000000ull,
                             0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 0x0000000000000001ull,
                             0x7FEFFFFFFFFFFFFFull};
    std::vector<unsigned char> source(sizeof bits);
    // Copied and later compared as bytes: some of these patterns are NaNs, which never compare
    // equal as doubles, and negative zero would pass for zero.
    std::memcpy(source.data(), bits, sizeof bits);
    for (int k = 2; k <= 6; ++k) {
        std::vector<unsigned char> got;
        ASSERT_FALSE(runEnumeration(source, 8, 7, k, got).error);
        got.resize(got.size() - 8);
        EXPECT_EQ(got, modelDestination(source, 8, 7, k)) << "k " << k;
    }
}

TEST(Enumerators, RowsLeaveOutOneElementWhenNIsKPlusOne)
{
    const std::vector<unsigned char> source = {1, 2, 3, 4, 5, 6, 7};
    std::vector<unsigned char> got;
    ASSERT_FALSE(runEnumeration(source, 1, 7, 6, got).error);
    for (int r = 0; r < 7; ++r)
        for (int j = 0; j < 6; ++j) {
            // Row 2, for example, leaves out position 4 and reads 1, 2, 3, 4, 6, 7; its column 4
            // is got[2 + 4 * 7], which must be source[5] = 6.
            const int position = j < 6 - r ? j : j + 1;  // row r leaves out position 6 - r
            EXPECT_EQ(got[r + j * 7], source[position]) << "row " << r << " column " << j;
        }
}

// The width is looked at before the choice or K.
TEST(Enumerators, UnsupportedWidthIsRefusedBeforeWriting)
{
    for (size_t width : {0, 3, 5, 6, 7, 16})
        for (Enumerator choice : {Enumerator::fastest, Enumerator::general, Enumerator::wide})
            for (int k = 2; k <= 8; ++k) {
                // Source and destination are sized for 16-byte units, the widest tried, so a width
                // served by mistake would fail the checks below and not overrun the buffers.
                const auto source = randomBytes(9 * 16, 1);
                const int64_t rows = modelBinomial(9, k);
                std::vector<unsigned char> got(rows * k * 16, 0xA5);
                // Filled by hand because runEnumeration expects the job to be served; served
                // starts true so that only a real refusal clears it.
                job = {source.data(), 9, width, got.data(), rows, k, choice, true};
                const auto result = standin::call(enumerationGateway, 1, {});
                ASSERT_FALSE(result.error) << "width " << width << " k " << k;
                EXPECT_FALSE(job.served) << "width " << width << " k " << k;
                EXPECT_EQ(std::count(got.begin(), got.end(), 0xA5), static_cast<long>(got.size()));
                // The refusal must also come before any scratch is requested.
                EXPECT_EQ(result.scratchTaken, 0u);
            }
}

TEST(Enumerators, GeneralReportsEachFailedAllocation)
{
    // In the order the enumerator allocates: entry failing - 1 is the message for that request, so
    // reordering the allocations means reordering this list.
    const char *messages[] = {"Cannot get memory for [B].", "Cannot get memory for [F].",
                              "Cannot get memory for [A]."};
    const auto source = randomBytes(8 * 4, 2);
    for (int failing = 1; failing <= 3; ++failing) {
        standin::failMallocAt(failing);
        std::vector<unsigned char> got;
        // The choice is left at fastest, so this relies on the selection giving a small K = N - 2
        // shape, here 672 bytes, to the general enumerator.
        const auto result = runEnumeration(source, 4, 8, 6, got);
        // Reset before the first assertion that can leave the test, or the setting would carry
        // over into later ones.
        standin::failMallocAt(0);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(*result.error, tableMessage(Msg::noMemory, messages[failing - 1]));
        // What was taken before the failure is left for the host to reclaim.
        EXPECT_EQ(result.scratchHeld, static_cast<size_t>(failing - 1));
    }
}

TEST(Enumerators, GeneralGivesBackAllItTook)
{
    const auto source = randomBytes(10 * 2, 3);
    std::vector<unsigned char> got;
    const auto result = runEnumeration(source, 2, 10, 7, got);
    ASSERT_FALSE(result.error);
    // The same three blocks whose failures are tested above; counting them shows that the zero
    // held below comes from giving back, not from never taking.
    EXPECT_EQ(result.scratchTaken, 3u);
    EXPECT_EQ(result.scratchHeld, 0u);
}

}  // namespace
