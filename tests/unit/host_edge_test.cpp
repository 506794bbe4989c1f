// The edge over the stand-in host: the one whole-number reader in every
// class at its limits, the real-scalar test, the call's shape in its order,
// the raise's formatting, and the call record's one question and latch.
#include "call_expectations.h"
#include "call_record.h"
#include "edge.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using standin::Array;

// T must be the C type that cls stores. The value is written through a cast pointer into a
// one-element array, so a wider T would write past its end.
template <typename T>
Array scalarOf(mxClassID cls, T value)
{
    Array a = standin::makeArray(cls, 1, 1);
    *static_cast<T *>(mxGetData(a.get())) = value;
    return a;
}

struct Read {
    Whole whole;
    uint64_t value;
};

Read read(const Array &a, const WholeRange &range)
{
    // Starts at 0, so the rows that expect notWhole with 0 also show that no part of a refused
    // value, such as the 2 of 2.5, is left behind.
    Read r{Whole::notWhole, 0};
    r.whole = readWhole(a.get(), range, &r.value);
    return r;
}

TEST(Edge, TheWholeReaderReadsEveryClassExactly)
{
    const uint64_t top = uint64_t{1} << 53;
    // A range holds its least value, its most for floating classes and its most for integer
    // classes. The last two differ because past 2^53 a double no longer holds every whole number,
    // while a uint64 does.
    const WholeRange seeds = seedRange, counts{0, 0x1p53, top}, fromOne{1, HUGE_VAL, UINT64_MAX};
    // A value past the most is beyond and is still handed back, whereas one below the least counts
    // as notWhole. 2^53 + 2 is the next double after 2^53. 1e300 has no uint64 value, so under an
    // unbounded range it saturates to UINT64_MAX.
    const struct {
        const char *what;
        Array a;
        WholeRange range;
        Whole whole;
        uint64_t value;
    } cases[] = {
        {"double 2^53", standin::makeScalar(0x1p53), seeds, Whole::within, top},
        {"double past 2^53", standin::makeScalar(0x1p53 + 2), seeds, Whole::beyond, top + 2},
        {"single", scalarOf<float>(mxSINGLE_CLASS, 16777216.0f), seeds, Whole::within, 16777216},
        {"uint64 past 2^53, not rounded", scalarOf<uint64_t>(mxUINT64_CLASS, top + 1), seeds, Whole::within, top + 1},
        {"uint64 largest", scalarOf<uint64_t>(mxUINT64_CLASS, UINT64_MAX), seeds, Whole::within, UINT64_MAX},
        {"uint64 past a count's most", scalarOf<uint64_t>(mxUINT64_CLASS, top + 1), counts, Whole::beyond, top + 1},
        {"int64 negative", scalarOf<int64_t>(mxINT64_CLASS, -1), seeds, Whole::notWhole, 0},
        {"int8 negative", scalarOf<int8_t>(mxINT8_CLASS, -3), seeds, Whole::notWhole, 0},
        {"uint16", scalarOf<uint16_t>(mxUINT16_CLASS, 65535), seeds, Whole::within, 65535},
        {"a fraction", standin::makeScalar(2.5), seeds, Whole::notWhole, 0},
        {"NaN", standin::makeScalar(NAN), seeds, Whole::notWhole, 0},
        {"infinite", standin::makeScalar(INFINITY), fromOne, Whole::notWhole, 0},
        {"below the least", standin::makeScalar(0), fromOne, Whole::notWhole, 0},
        {"an integer below the least", scalarOf<uint8_t>(mxUINT8_CLASS, 0), fromOne, Whole::notWhole, 0},
        {"a double past 2^64, saturated", standin::makeScalar(1e300), fromOne, Whole::within, UINT64_MAX},
        {"-0 is 0", standin::makeScalar(-0.0), seeds, Whole::within, 0},
    };
    for (const auto &c : cases) {
        const Read r = read(c.a, c.range);
        EXPECT_EQ(r.whole, c.whole) << c.what;
        EXPECT_EQ(r.value, c.value) << c.what;
    }
}

// Having one element is not enough: logical, char, complex and sparse arrays of size 1 by 1 are
// refused, as are a row of two and an empty array.
TEST(Edge, ARealScalarIsOneNumericElement)
{
    EXPECT_TRUE(realScalar(standin::makeScalar(1).get()));
    EXPECT_TRUE(realScalar(scalarOf<int32_t>(mxINT32_CLASS, 1).get()));
    EXPECT_FALSE(realScalar(standin::makeConverted(mxLOGICAL_CLASS, 1, 1, {1}).get()));
    EXPECT_FALSE(realScalar(standin::makeArray(mxCHAR_CLASS, 1, 1).get()));
    EXPECT_FALSE(realScalar(standin::makeArray(mxDOUBLE_CLASS, 1, 1, true).get()));
    EXPECT_FALSE(realScalar(standin::makeSparse(1, 1, 1).get()));
    EXPECT_FALSE(realScalar(standin::makeRow({1, 2}).get()));
    EXPECT_FALSE(realScalar(standin::makeDouble(0, 0, {}).get()));
}

// A gateway of two to three inputs and one output; a formatted warning first.
void shaped(int outputCount, mxArray *[], int inputCount, const mxArray *[])
{
    // A wrong shape raises here, so the warning and the error below are reached only by a call of
    // the right shape.
    requireCallShape(outputCount, inputCount, {2, 3, 1, Msg::inputsRequired, Msg::oneOutputAllowed});
    warn(Msg::fitNotConverged, "stalled", 7, "s");
    // The percent sign belongs to the argument, so it must come out as it stands and not be read
    // as a format again.
    fail(Msg::unknownOption, "100%s");
}

TEST(Edge, TheCallsShapeInputsFirstThenOutputsAndTheRaiseFormats)
{
    const Array one = standin::makeScalar(1);
    // Both counts are wrong in this call, and the message about the inputs must win.
    EXPECT_EQ(expectError(standin::call(shaped, 2, {one}), tableMessage(Msg::inputsRequired, 2)), "");
    EXPECT_EQ(expectError(standin::call(shaped, 2, {one, one, one, one}), tableMessage(Msg::inputsRequired, 2)), "");
    EXPECT_EQ(expectError(standin::call(shaped, 2, {one, one}), tableMessage(Msg::oneOutputAllowed)), "");
    const auto result = standin::call(shaped, 1, {one, one, one});
    EXPECT_EQ(expectError(result, tableMessage(Msg::unknownOption, "100%s")), "");
    // A warning given before the error must survive the raise. In its text the 7 and the "s" fill
    // in "7 iterations".
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].text, "The fit did not converge (stalled after 7 iterations): params are the last iterate.");
}

// Calvetta's message has no identifier, and its text is raised as it is.
void calvettaShaped(int outputCount, mxArray *[], int inputCount, const mxArray *[])
{
    // Both faults name the same message, so a wrong count on either side raises the same text.
    requireCallShape(outputCount, inputCount, {3, 3, 2, Msg::calvettaCall, Msg::calvettaCall});
}

TEST(Edge, AMessageWithNoIdentifier)
{
    const auto result = standin::call(calvettaShaped, 3, {});
    // This has to stop the test, since the lines below read through the error.
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->id, "");
    EXPECT_EQ(result.error->text, messageRow(Msg::calvettaCall).text);
}

TEST(Edge, TheRecordAsksOnceAndOnlyForLargeWork)
{
    // A new record holds 0 threads, which means that the setting has not been asked for yet.
    CallRecord call;
    {
        const standin::ThreadSetting three("3");
        // One unit below the minimum gets a single thread without asking, so the record stays at
        // 0. At the minimum the setting is read and its 3 is kept.
        EXPECT_EQ(workersFor(&call, threadedWorkMinimum - 1).threads, 1);
        EXPECT_EQ(call.threads, 0);
        EXPECT_EQ(workersFor(&call, threadedWorkMinimum).threads, 3);
    }
    const standin::ThreadSetting five("5");
    // The setting now says 5, but the record answers with the 3 it kept, so one call cannot change
    // its thread count midway.
    EXPECT_EQ(workersFor(&call, threadedWorkMinimum).threads, 3);
}

// The record of a call that polls once, under a host whose flag is raised.
CallRecord polled;
// The gateway is a plain function and cannot capture anything, so its record and its answer live
// at file scope, where the test can read them after the call.
bool seen = false;

void polling(int, mxArray *[], int, const mxArray *[])
{
    // Clears the latch first, so that an interrupt seen by an earlier run cannot answer for this
    // one.
    polled = CallRecord{};
    seen = pollInterrupt(workersFor(&polled, 0));
}

// Outside a call the stand-in's flag is down: only the latch can answer.
TEST(Edge, AnInterruptSeenStaysSeenForTheCallAlone)
{
    standin::interruptAtPoll(1);
    standin::call(polling, 0, {});
    // Switches the interrupt off again before any check, so it cannot reach the polls below or a
    // later test.
    standin::interruptAtPoll(0);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(pollInterrupt(workersFor(&polled, 0)));
    CallRecord next;
    // A fresh record polls false, which shows that the latch belongs to the record and not to the
    // process.
    EXPECT_FALSE(pollInterrupt(workersFor(&next, 0)));
}

}  // namespace
