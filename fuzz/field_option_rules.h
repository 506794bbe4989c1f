// The help's rules of the field functions' name/value options, written again
// from the helps for the fuzz checks: the options a call gives, or the first
// error its pairs break, in the order the helps check them.
#pragma once

#include "fuzz_call.h"
#include "lattice_model.h"

#include <cstdint>
#include <optional>

enum class OptionSet { logLik, sample, fit };

struct FieldOptions {
    lattice_model::Lattice lattice;  // Width, ColorCount, ColorTerms
    int output = 0;            // CalvettaLogLik's Output: 'll', 'P', 'logP'
    uint64_t firstSweep = 0;   // CalvettaSample's FirstSweep
    double bootstrap = 0;      // CalvettaFit's Bootstrap
    bool sandwich = false, display = false;
    int copies = 0;            // names and choices copied out of the host, an allocation each
};

// The pairs of inputs first, first + 1, ...; each name or choice copied out
// of the host is an allocation, refused where it is the call's failing one.
std::optional<standin::Message> optionError(const FuzzCall &call, size_t first, OptionSet set, FieldOptions *options);

// The error the call gave is the one expected: exactly, but for an unknown
// option's name, which the host may spell otherwise (its characters past a
// byte, a NUL).
bool sameOptionError(const std::optional<standin::Message> &got, const standin::Message &want);
