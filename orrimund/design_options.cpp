#include "design_options.h"

#include "design/working_probabilities.h"
#include "host_scratch.h"
#include "interrupt_poll.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char *const badOption = "Korvel:Tessaly:BadOption";
const char *const badValue = "Korvel:Tessaly:BadOptionValue";

bool sameName(const char *given, const char *name)
{
    for (; *given && *name; ++given, ++name)
        if (std::tolower(static_cast<unsigned char>(*given)) != std::tolower(static_cast<unsigned char>(*name)))
            return false;
    return *given == *name;
}

// A character row copied out (its first 64 characters, marked where cut)
// and the host's copy given back at once: Octave never reclaims
// mxArrayToString's block, not even when the call ends in an error.
struct Text {
    char text[72];
};

bool textOf(const mxArray *a, Text &out)
{
    if (!mxIsChar(a) || mxGetM(a) > 1 || mxGetNumberOfDimensions(a) > 2)
        return false;
    char *text = mxArrayToString(a);
    if (!text)
        mexErrMsgIdAndTxt("Korvel:Tessaly:NoMemory", "Cannot get memory for an option.");
    std::snprintf(out.text, sizeof out.text, "%.64s%s", text, std::strlen(text) > 64 ? "..." : "");
    mxFree(text);
    return true;
}

GivenAs givenOf(const mxArray *value)
{
    Text text;
    if (textOf(value, text)) {
        if (sameName(text.text, "working"))
            return GivenAs::working;
        if (sameName(text.text, "inclusion"))
            return GivenAs::inclusion;
    }
    mexErrMsgIdAndTxt(badValue, "Given must be 'working' or 'inclusion'.");
    return GivenAs::working;  // not reached: Octave's header does not mark the error call noreturn
}

VarianceForm varianceOf(const mxArray *value)
{
    Text text;
    if (textOf(value, text)) {
        if (sameName(text.text, "syg"))
            return VarianceForm::syg;
        if (sameName(text.text, "ht"))
            return VarianceForm::ht;
        if (sameName(text.text, "hajek"))
            return VarianceForm::hajek;
    }
    mexErrMsgIdAndTxt(badValue, "Variance must be 'syg', 'ht' or 'hajek'.");
    return VarianceForm::syg;
}

}  // namespace

DesignOptions readDesignOptions(const mxArray *inputs[], int first, int count, bool takesVariance)
{
    DesignOptions options;
    if ((count - first) % 2 != 0)
        mexErrMsgIdAndTxt(badOption, "Options must come in name/value pairs.");
    for (int at = first; at < count; at += 2) {
        Text name;
        if (!textOf(inputs[at], name))
            mexErrMsgIdAndTxt(badOption, "Each option name must be a character row.");
        if (sameName(name.text, "Given")) {
            options.given = givenOf(inputs[at + 1]);
            options.hasGiven = true;
        } else if (takesVariance && sameName(name.text, "Variance")) {
            options.variance = varianceOf(inputs[at + 1]);
        } else {
            mexErrMsgIdAndTxt("Korvel:Tessaly:UnknownOption", "Unknown option '%s': the options are %s.", name.text,
                              takesVariance ? "Given and Variance" : "Given");
        }
    }
    return options;
}

void workingOfTargets(DesignInput &in, const DesignNames &names)
{
    const std::string name = names.vector;
    if (!sumsToSize(in.values, in.d, in.k))
        mexErrMsgIdAndTxt(names.id, ("Input " + name + " must sum to K.").c_str());
    double *p = static_cast<double *>(takeScratch(sizeof(double) * static_cast<size_t>(in.d > 0 ? in.d : 1),
                                                  "Cannot get memory for the probabilities."));
    const Workers workers = hostWorkers(in.d * (in.k + 1) * 16);
    const WorkingResult result = workingProbabilities(in.values, in.d, in.k, hostScratch(), workers, p);
    releaseScratch(in.values);
    in.values = p;
    endIfInterrupted(workers);
    if (result == WorkingResult::reachesOne)
        mexErrMsgIdAndTxt(names.id, ("Input " + name + " scaled to sum K reaches 1 outside the items with " + name + " = 1.").c_str());
    if (result == WorkingResult::notConverged)
        mexErrMsgIdAndTxt("Korvel:Tessaly:NotConverged", "Working probabilities did not converge.");
}

