// CalvettaImage's inputs, checked and read at the gateway: the image, or the
// items, their width and the image's rows.
#pragma once

#include "array_view.h"
#include "mex_api.h"

#include <cstdint>

// Ends the call with Korvel:Tessaly:BadInput unless img is a real, full
// numeric or logical matrix; its view.
ArrayView readImage(const mxArray *img);

struct ImageItems {
    int64_t n;                 // rows of locations
    const double *locations;   // n of each, as doubles; null when n is 0
    const double *colors;
    int64_t width, rows;       // rows: -1 where not given
    void *copies[2];           // converted copies in scratch, or null
};

// Checks locations, colors, width and rows (inputCount 3 or 4) in order,
// each a Korvel:Tessaly:BadInput where it cannot be read.
ImageItems readImageItems(int inputCount, const mxArray *inputs[]);
void releaseImageItems(ImageItems *items);
