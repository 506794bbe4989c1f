/*
 * Reads trailing name/value pairs into a DesignOptions, and replaces target inclusion
 * probabilities by working ones. readDesignOptions starts from the defaults and overwrites them
 * pair by pair, with choiceOf turning each value's text into its enumerator. workingOfTargets does
 * not look at the options: its caller decides whether to run it, once the input has been read and
 * checked.
 */
#include "design_options.h"

#include "design/working_probabilities.h"
#include "host_scratch.h"
#include "option_text.h"

namespace {

// The value among names (count of them) the text names; the call ends where none does.
template <typename Value>
Value choiceOf(const mxArray *value, const char *option, const char *const names[], const Value values[], int count,
               const char *choices)
{
    OptionText text;
    if (optionTextOf(value, text, "Cannot get memory for an option."))
        for (int i = 0; i < count; ++i)
            if (sameOptionName(text.text, names[i]))
                return values[i];
    fail(Msg::optionValue, option, choices);
}

}  // namespace

DesignOptions readDesignOptions(const mxArray *const inputs[], int first, int count, bool takesVariance)
{
    static const char *const givenNames[] = {"working", "inclusion"};
    static const GivenAs givens[] = {GivenAs::working, GivenAs::inclusion};
    static const char *const formNames[] = {"syg", "ht", "hajek"};
    static const VarianceForm forms[] = {VarianceForm::syg, VarianceForm::ht, VarianceForm::hajek};
    DesignOptions options;
    // An even remainder means inputs[at + 1] exists for every name: first = 2 with count = 5
    // leaves 3 arguments and fails here.
    if ((count - first) % 2 != 0)
        fail(Msg::optionPairs);
    for (int at = first; at < count; at += 2) {
        OptionText name;
        if (!optionTextOf(inputs[at], name, "Cannot get memory for an option."))
            fail(Msg::optionName);
        if (sameOptionName(name.text, "Given")) {
            options.given = choiceOf(inputs[at + 1], "Given", givenNames, givens, 2, "'working' or 'inclusion'");
            options.hasGiven = true;
        } else if (takesVariance && sameOptionName(name.text, "Variance")) {
            // Without takesVariance this name ends in the unknown-option error below.
            options.variance = choiceOf(inputs[at + 1], "Variance", formNames, forms, 3, "'syg', 'ht' or 'hajek'");
        } else {
            fail(Msg::designUnknownOption, name.text, takesVariance ? "Given and Variance" : "Given");
        }
    }
    return options;
}

void workingOfTargets(DesignInput &in, const DesignNames &names, CallRecord *call)
{
    // workingProbabilities requires targets that pass this test.
    if (!sumsToSize(in.values, in.d, in.k))
        fail(names.sumNotSize);
    double *p = static_cast<double *>(takeScratch(sizeof(double) * static_cast<size_t>(in.d > 0 ? in.d : 1),
                                                  "Cannot get memory for the probabilities."));
    const WorkingResult result =
        workingProbabilities(in.values, in.d, in.k, hostScratch(), workersFor(call, in.d * (in.k + 1) * 16), p);
    // The targets can go only now, since workingProbabilities reads them while filling p; from
    // here in holds p, on the error paths too.
    releaseScratch(in.values);
    in.values = p;
    // Tested before result, so an interruption takes precedence over the errors below.
    endIfInterrupted(call);
    if (result == WorkingResult::reachesOne)
        fail(names.reachesOne);
    if (result == WorkingResult::notConverged)
        fail(Msg::workingNotConverged);
}
