// Name/value options, read once at a gateway: the names in any case, a
// name given twice takes its last value, an unknown name or a bad value
// ends the call naming it. Each function lists its options as a table of
// rules, each a name and the reader of its value.
#pragma once

#include "edge.h"
#include "option_text.h"

#include <cstddef>
#include <cstdint>

template <typename Options>
struct OptionRule {
    const char *name;
    void (*read)(const mxArray *value, Options *options);
};

// Ends the call with Msg::optionName unless name is a character row.
OptionText optionName(const mxArray *name);

// count inputs at pairs, as name, value, name, value ...: pairs first, then
// each name and its value in turn; `unknown` is raised with a name no rule
// has.
template <typename Options, size_t N>
void readOptionPairs(const mxArray *const *pairs, int count, const OptionRule<Options> (&rules)[N], Msg unknown,
                     Options *options)
{
    if (count % 2 != 0)
        fail(Msg::optionPairs);
    for (int i = 0; i < count; i += 2) {
        const OptionText name = optionName(pairs[i]);
        const OptionRule<Options> *rule = nullptr;
        for (const OptionRule<Options> &r : rules)
            if (!rule && sameOptionName(name.text, r.name))
                rule = &r;
        if (!rule)
            fail(unknown, name.text);
        rule->read(pairs[i + 1], options);
    }
}

// A value's readers: each ends the call with Msg::optionValue, "<name> must
// be <what>.", where the value is not one.
double optionScalar(const mxArray *value, const char *name, const char *what);  // a real numeric scalar
uint64_t optionWhole(const mxArray *value, const char *name, const WholeRange &range, const char *what);
bool optionFlag(const mxArray *value, const char *name);  // a logical or real numeric scalar, 0 or 1

// The choice (0-based) a character row names, in any case.
int optionChoice(const mxArray *value, const char *name, const char *const *choices, int count, const char *what);
