// Estimates from samples of a conditional Poisson design: for each sample s
// and variable v, with u = y / pi over the sample's units,
//   total     = sum u                                  (Horvitz-Thompson)
//   variance  = sum over free pairs a < b of (pi_a pi_b - pi_ab) / pi_ab (u_a - u_b)^2     (syg)
//             | sum over free a of (1 - pi_a) u_a^2
//               + 2 sum over free pairs of (pi_ab - pi_a pi_b) / pi_ab u_a u_b             (ht)
//             | n / (n - 1) sum over free a of (1 - pi_a) (u_a - A)^2,
//               A = sum (1 - pi) u / sum (1 - pi), n the free units                       (hajek)
//   ratioMean = total / sum(1 / pi), and its variance: the same form for
//               z = (y - ratioMean) / sum(1 / pi) in place of y.
// Certain units (p = 1) add y to the total and nothing to a variance; with
// no free place the variance is 0, with one it cannot be estimated (NaN).
#pragma once

#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

enum class VarianceForm { syg, ht, hajek };

// samples x size units, column-major (unit of sample s at s + samples r),
// 0-based, each sample of distinct units with p > 0 holding every unit with
// p = 1, size the design's k.
struct EstimateSamples {
    const int64_t *units = nullptr;
    int64_t samples = 0, size = 0;
};

// rows x variables, column-major: rows = d gives unit i's value in row i;
// otherwise rows = size and one sample, row r its r-th unit's value.
struct EstimateValues {
    const double *y = nullptr;
    int64_t rows = 0, variables = 0;
};

// samples x variables each, column-major; pik samples x size as units.
struct EstimateResults {
    double *total, *variance, *ratioMean, *ratioVariance, *pik;
};

// False where workers.interrupted answered true.
bool designEstimates(const double *p, int64_t d, int64_t k, const EstimateSamples &samples,
                     const EstimateValues &values, VarianceForm form, Scratch scratch, const Workers &workers,
                     const EstimateResults &results);
