// The name/value options after a design function's positional inputs:
// 'Given' (what the vector is: 'working' probabilities or target
// 'inclusion' probabilities) and, for OrrimundEstimate, 'Variance'. Names
// and values are matched without regard to case; a later pair overrides
// an earlier one of the same name.
#pragma once

#include "call_record.h"
#include "design/design_estimates.h"
#include "design_arguments.h"
#include "edge.h"

enum class GivenAs { working, inclusion };

struct DesignOptions {
    bool hasGiven = false;
    GivenAs given = GivenAs::working;
    VarianceForm variance = VarianceForm::syg;
};

// inputs[first .. count) as pairs; Variance only where takesVariance.
DesignOptions readDesignOptions(const mxArray *const inputs[], int first, int count, bool takesVariance);

// Where the option says 'inclusion': the target inclusion probabilities in
// in.values (checked as readDesign checks them) must sum to K, and then the
// working probabilities as OrrimundWorking finds them replace them, with
// its errors.
void workingOfTargets(DesignInput &in, const DesignNames &names, CallRecord *call);
