// The stand-in host's structs and strings, which CalvettaFit's info and
// options go through: they answer as Octave 7.3 does (and MATLAB documents)
// for what a module asks, and their arrays are owned and reclaimed as the
// host's are.
#include "standin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using standin::Array;

TEST(StandinStrings, TextOfCharArrays)
{
    for (standin::Host host : {standin::Host::octave, standin::Host::matlab}) {
        standin::actAs(host);
        EXPECT_EQ(standin::textOf(standin::makeString("Tolerance").get()), "Tolerance");
        EXPECT_EQ(standin::textOf(standin::makeChars(2, 2, "acbd").get()), "acbd");  // ['ab'; 'cd'], column order
        EXPECT_EQ(standin::textOf(standin::makeString("").get()), "");
        EXPECT_EQ(standin::textOf(standin::makeChars(2, 0, "").get()), "");
        EXPECT_EQ(standin::textOf(standin::makeChars(1, 3, std::string("a\0b", 3)).get()), "a");  // to the NUL
        EXPECT_EQ(standin::textOf(standin::makeScalar(5).get()), std::nullopt);
        EXPECT_EQ(standin::textOf(standin::makeDouble(0, 3, {}).get()), std::nullopt);
        EXPECT_EQ(standin::textOf(standin::makeArray(mxLOGICAL_CLASS, 1, 1).get()), std::nullopt);
        EXPECT_EQ(standin::textOf(standin::makeArray(mxCELL_CLASS, 0, 0).get()), std::nullopt);
        const Array empty = standin::makeString("");
        EXPECT_EQ(mxGetM(empty.get()), 0u);
        EXPECT_EQ(mxGetN(empty.get()), 0u);
        EXPECT_EQ(mxGetElementSize(standin::makeString("x").get()), host == standin::Host::octave ? 1u : 2u);
    }
    standin::actAs(standin::Host::matlab);
}

// mxArrayToString's text is scratch the module must give back (Octave
// never reclaims it); a refused block gives null.
TEST(StandinStrings, TextIsScratch)
{
    const auto kept = standin::call(
        [](int, mxArray **, int, const mxArray **in) { EXPECT_STREQ(mxArrayToString(in[0]), "abc"); }, 0,
        {standin::makeString("abc")});
    EXPECT_EQ(kept.scratchTaken, 1u);
    EXPECT_EQ(kept.scratchHeld, 1u);
    EXPECT_EQ(kept.textsHeld, 1u);  // what Octave would lose
    const auto freed = standin::call(
        [](int, mxArray **, int, const mxArray **in) { mxFree(mxArrayToString(in[0])); }, 0,
        {standin::makeString("abc")});
    EXPECT_EQ(freed.textsHeld, 0u);
    standin::failMallocAt(1);
    const auto refused = standin::call(
        [](int, mxArray **, int, const mxArray **in) { EXPECT_EQ(mxArrayToString(in[0]), nullptr); }, 0,
        {standin::makeString("abc")});
    standin::failMallocAt(0);
    EXPECT_FALSE(refused.error);
}

// An error's text comes back whole, however long, as Octave gives it.
TEST(StandinStrings, LongMessagesWhole)
{
    const auto r = standin::call(
        [](int, mxArray **, int, const mxArray **in) {
            char *name = mxArrayToString(in[0]);
            mexErrMsgIdAndTxt("Korvel:Tessaly:Test", "Unknown '%s': end.", name);
        },
        0, {standin::makeString(std::string(3000, 'x'))});
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->text, "Unknown '" + std::string(3000, 'x') + "': end.");
}

// A struct of two fields made, filled and returned: the names found
// exactly, unset fields null, values the struct's own, a replaced value and
// one set on a field the struct lacks the call's to reclaim.
TEST(StandinStructs, MadeFilledAndReturned)
{
    const auto result = standin::call(
        [](int, mxArray **out, int, const mxArray **) {
            const char *names[] = {"stop", "ll"};
            mxArray *s = mxCreateStructMatrix(1, 1, 2, names);
            EXPECT_TRUE(mxIsStruct(s));
            EXPECT_EQ(mxGetNumberOfFields(s), 2);
            EXPECT_EQ(mxGetFieldNumber(s, "ll"), 1);
            EXPECT_EQ(mxGetFieldNumber(s, "LL"), -1);
            EXPECT_EQ(mxGetFieldNumber(s, "other"), -1);
            EXPECT_STREQ(mxGetFieldNameByNumber(s, 0), "stop");
            EXPECT_EQ(mxGetFieldNameByNumber(s, 2), nullptr);
            EXPECT_EQ(mxGetField(s, 0, "stop"), nullptr);
            EXPECT_EQ(mxGetField(s, 0, "other"), nullptr);
            mxSetField(s, 0, "stop", mxCreateString("first"));
            mxSetField(s, 0, "stop", mxCreateString("converged"));
            mxSetField(s, 0, "other", mxCreateString("ignored"));
            mxArray *ll = mxCreateDoubleMatrix_700(1, 1, mxREAL);
            *mxGetPr(ll) = -3.5;
            mxSetField(s, 0, "ll", ll);
            EXPECT_EQ(mxGetField(s, 0, "ll"), ll);
            out[0] = s;
        },
        1, {});
    ASSERT_FALSE(result.error);
    const mxArray *s = result.outputs[0].get();
    EXPECT_EQ(standin::textOf(mxGetField(s, 0, "stop")), "converged");
    EXPECT_EQ(*mxGetPr(mxGetField(s, 0, "ll")), -3.5);
    EXPECT_EQ(mxGetNumberOfElements(s), 1u);
}

// Destroying a value empties its field (MATLAB's way to replace one); a
// copy of a struct owns copies of its values; an error reclaims the lot.
TEST(StandinStructs, OwnershipAndCopies)
{
    const auto result = standin::call(
        [](int, mxArray **out, int, const mxArray **) {
            const char *names[] = {"x"};
            mxArray *s = mxCreateStructMatrix(2, 3, 1, names);
            mxSetField(s, 4, "x", mxCreateString("kept"));
            mxArray *gone = mxCreateString("gone");
            mxSetField(s, 5, "x", gone);
            mxDestroyArray(gone);
            EXPECT_EQ(mxGetField(s, 5, "x"), nullptr);
            out[0] = mxDuplicateArray(s);
            mxDestroyArray(s);
        },
        1, {});
    ASSERT_FALSE(result.error);
    const mxArray *copy = result.outputs[0].get();
    EXPECT_EQ(mxGetM(copy), 2u);
    EXPECT_EQ(mxGetN(copy), 3u);
    EXPECT_EQ(standin::textOf(mxGetField(copy, 4, "x")), "kept");
    EXPECT_EQ(mxGetField(copy, 5, "x"), nullptr);

    const auto failed = standin::call(
        [](int, mxArray **out, int, const mxArray **) {
            const char *names[] = {"x"};
            out[0] = mxCreateStructMatrix(1, 1, 1, names);
            mxSetField(out[0], 0, "x", mxCreateString("lost"));
            mexErrMsgIdAndTxt("Korvel:Tessaly:Test", "ended");
        },
        1, {});
    EXPECT_TRUE(failed.error);
    EXPECT_TRUE(failed.outputs.empty());
}

// What the hosts leave undefined ends the program. (Not under Windows,
// where the cross runs' emulator would have to start the child process.)
#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
TEST(StandinStructsDeathTest, Misuse)
{
    const char *names[] = {"x"};
    const Array input = standin::makeScalar(1);
    EXPECT_DEATH(mxGetField(input.get(), 0, "x"), "not a struct");
    EXPECT_DEATH(
        {
            mxArray *s = mxCreateStructMatrix(1, 1, 1, names);
            mxGetField(s, 1, "x");
        },
        "beyond the struct");
    const char *twice[] = {"x", "x"};
    EXPECT_DEATH(mxCreateStructMatrix(1, 1, 2, twice), "given twice");
    const char *bad[] = {"1x"};
    EXPECT_DEATH(mxCreateStructMatrix(1, 1, 1, bad), "not a valid identifier");
    EXPECT_DEATH(standin::call(
                     [](int, mxArray **, int, const mxArray **in) {
                         const char *x[] = {"x"};
                         mxSetField(mxCreateStructMatrix(1, 1, 1, x), 0, "x", const_cast<mxArray *>(in[0]));
                     },
                     0, {standin::makeScalar(1)}),
                 "did not make");
}
#endif

}  // namespace
