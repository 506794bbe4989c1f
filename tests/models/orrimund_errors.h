// Orrimund's errors in the order it checks for them, then its warnings: the
// one home of their conditions, identifiers and texts, read by the unit
// tests, the fuzz checks and the test that the help lists the same. A
// condition that depends on the arguments alone comes as a predicate; the
// others depend on the work done so far and are given in words, for the
// checks that follow the work to test.
#pragma once

#include "standin.h"
#include "table_messages.h"

#include <algorithm>
#include <iterator>
#include <vector>

enum class OrrimundMessage {
    badInputCount, badOutputCount, badXClass, sparseX, badK,  // the arguments, before any work
    tooLargeOutput, badElementWidth, noMemoryB, noMemoryF, noMemoryA,  // making S
    badP, noMemoryForP,  // making P, with two outputs only
    interrupted,  // Ctrl-C while S or P is made, where the host has an interrupt flag
    shortInput, largeOutput, rowVectorP,  // warnings
};

// Asked only of a call that passed every check before it.
using ArgumentCondition = bool (*)(int outputCount, const std::vector<standin::Array> &inputs);

struct OrrimundCheck {
    OrrimundMessage which;
    const char *condition;
    ArgumentCondition fails;  // null where the condition is not the arguments' alone
    standin::Message message;
};

inline bool orrimundNumericClass(const mxArray *a)
{
    return mxGetClassID(a) >= mxDOUBLE_CLASS && mxGetClassID(a) <= mxUINT64_CLASS;
}

inline const OrrimundCheck orrimundErrors[] = {
    {OrrimundMessage::badInputCount, "not three inputs",
     [](int, const std::vector<standin::Array> &in) { return in.size() != 3; },
     tableMessage(Msg::inputsRequired, 3)},
    {OrrimundMessage::badOutputCount, "more than two outputs",
     [](int outputs, const std::vector<standin::Array> &) { return outputs > 2; },
     tableMessage(Msg::orrimundOutputs)},
    {OrrimundMessage::badXClass, "X neither numeric, char nor logical",
     [](int, const std::vector<standin::Array> &in) {
         const mxClassID cls = mxGetClassID(in[0].get());
         return !orrimundNumericClass(in[0].get()) && cls != mxCHAR_CLASS && cls != mxLOGICAL_CLASS;
     },
     tableMessage(Msg::xClass)},
    {OrrimundMessage::sparseX, "X sparse",
     [](int, const std::vector<standin::Array> &in) { return mxIsSparse(in[0].get()); },
     tableMessage(Msg::xSparse)},
    {OrrimundMessage::badK, "K not one double value",
     [](int, const std::vector<standin::Array> &in) {
         const mxArray *k = in[1].get();
         return mxGetClassID(k) != mxDOUBLE_CLASS || mxGetNumberOfElements(k) != 1;
     },
     tableMessage(Msg::kScalar)},
    {OrrimundMessage::tooLargeOutput, "1 < K < N and one column of S, C(N, K) times X's bytes per element, "
                                      "at least 1e9 bytes, or S of more elements than the host's arrays hold "
                                      "(2^31 - 1 in MATLAB's 32-bit interface)", nullptr,
     tableMessage(Msg::tooLargeOutput)},
    {OrrimundMessage::badElementWidth, "1 < K < N and X's elements not 1, 2, 4 or 8 bytes wide (on no host)",
     nullptr, tableMessage(Msg::badInputType)},
    {OrrimundMessage::noMemoryB, "6 <= K < N and the host refuses the enumerator's first scratch block", nullptr,
     tableMessage(Msg::noMemory, "Cannot get memory for [B].")},
    {OrrimundMessage::noMemoryF, "6 <= K < N and the host refuses its second", nullptr,
     tableMessage(Msg::noMemory, "Cannot get memory for [F].")},
    {OrrimundMessage::noMemoryA, "6 <= K < N and the host refuses its third", nullptr,
     tableMessage(Msg::noMemory, "Cannot get memory for [A].")},
    {OrrimundMessage::badP, "two outputs, and p neither numeric nor logical, or sparse",
     [](int outputs, const std::vector<standin::Array> &in) {
         const mxArray *p = in[2].get();
         return outputs == 2 && ((!orrimundNumericClass(p) && mxGetClassID(p) != mxLOGICAL_CLASS) || mxIsSparse(p));
     },
     tableMessage(Msg::pClass)},
    {OrrimundMessage::noMemoryForP, "two outputs and the host refuses the probabilities' scratch", nullptr,
     tableMessage(Msg::noMemory, "Cannot get memory for the probabilities.")},
    {OrrimundMessage::interrupted, "the host's interrupt flag raised while S or P is made (Octave, MATLAB)", nullptr,
     tableMessage(Msg::interrupted)},
};

// In the order the help lists them; either may come with any result.
inline const OrrimundCheck orrimundWarnings[] = {
    {OrrimundMessage::shortInput, "K > N once rounded, N > 0", nullptr,
     tableMessage(Msg::shortInput)},
    {OrrimundMessage::largeOutput, "1 < K < N and one column of S over 5e8 bytes, under 1e9", nullptr,
     tableMessage(Msg::largeOutput)},
    {OrrimundMessage::rowVectorP, "two outputs, p passes its check, one row and more than one element", nullptr,
     tableMessage(Msg::rowVectorP)},
};

inline const OrrimundCheck &orrimundCheck(OrrimundMessage which)
{
    const auto has = [which](const OrrimundCheck &c) { return c.which == which; };
    const OrrimundCheck *error = std::find_if(std::begin(orrimundErrors), std::end(orrimundErrors), has);
    return error != std::end(orrimundErrors) ? *error
                                             : *std::find_if(std::begin(orrimundWarnings), std::end(orrimundWarnings), has);
}

inline const standin::Message &orrimundMessage(OrrimundMessage which) { return orrimundCheck(which).message; }

// The first check that fails among those made before any work, the leading
// ones with predicates; null when the arguments pass them all.
inline const OrrimundCheck *orrimundArgumentCheck(int outputCount, const std::vector<standin::Array> &inputs)
{
    for (const OrrimundCheck &check : orrimundErrors) {
        if (!check.fails)
            break;
        if (check.fails(outputCount, inputs))
            return &check;
    }
    return nullptr;
}
