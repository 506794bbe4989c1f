// The options every field function takes for its grid and model: Width,
// ColorCount and ColorTerms, by the lattice's rules (field_model.h), and
// params as long as the model they give needs.
#pragma once

#include "field_model.h"
#include "option_reader.h"

void readWidth(const mxArray *value, LatticeModel *model);       // 1 to 2^31 - 1
void readColorCount(const mxArray *value, LatticeModel *model);  // 2 to maximumColors
void readColorTerms(const mxArray *value, LatticeModel *model);  // true or false

// The three as rules of an options struct with a member `model`.
template <typename Options>
void widthOption(const mxArray *value, Options *options) { readWidth(value, &options->model); }
template <typename Options>
void colorCountOption(const mxArray *value, Options *options) { readColorCount(value, &options->model); }
template <typename Options>
void colorTermsOption(const mxArray *value, Options *options) { readColorTerms(value, &options->model); }

// Ends the call with tooShort, its %d the count, where the model needs more
// elements of params than it has (checkFieldInputs has seen two).
void requireModelParams(const mxArray *params, const LatticeModel &model, Msg tooShort);

// The model's parameterCount elements of params, as doubles.
LatticeParams readModelParams(const mxArray *params, const LatticeModel &model);

// Whether every alpha is finite, or -Inf where allowed.
bool alphasFinite(const LatticeModel &model, const LatticeParams &params, bool minusInfinity);
