// The three inputs every function of the field model takes, (params,
// locations, colors), checked and read as doubles exactly as Calvetta reads
// them, so that all of them see the same items.
#pragma once

#include "mex_api.h"

#include <cstdint>

struct FieldInputs {
    double betaV, betaH;
    int64_t n;                 // rows of locations
    const double *locations;   // n of each; null when n is 0
    const double *colors;
    void *copies[3];           // converted copies in scratch, or null
};

// Ends the call with Korvel:Tessaly:BadInput on an input that cannot be
// read. With no items nothing is read: params and colors may be anything.
void checkFieldInputs(const mxArray *params, const mxArray *locations, const mxArray *colors);

// A row of locations is documented as one item (n is its row count), but a
// user who passes one almost always meant one item per element: warns
// Korvel:Tessaly:RowVectorLocations where such a row has more than one element.
void warnRowLocations(const mxArray *locations);

// The checked inputs, converted where they are not double.
FieldInputs readFieldInputs(const mxArray *params, const mxArray *locations, const mxArray *colors);

// Gives back the converted copies, on the way out of a successful call.
void releaseFieldInputs(FieldInputs *inputs);

// The first count elements of a numeric or logical array as doubles: its
// real data itself where it is double, else a converted copy in scratch
// (*copy, to give back; null for none).
const double *readDoubles(const mxArray *a, int64_t count, void **copy);
