// What a parametric bootstrap's replicates come to, parameter by parameter,
// for any number of parameters: the rules of CalvettaFit's summary, written
// once for its two weights and for the lattice's parameters.
#pragma once

#include <cstdint>
#include <vector>

// How a replicate's fit ended, as the summary takes it.
enum class ReplicateEnd : uint8_t {
    finite,      // converged, fitting what the estimate fits
    atInfinity,  // no finite maximum: its parameters are +-Inf along the direction, NaN across it
    failed,      // did not converge, or fits other parameters: left out
};

// What a bootstrap reports after each replicate, for a display.
struct BootstrapProgress {
    void (*replicate)(void *context, int64_t done, int64_t replicates) = nullptr;
    void *context = nullptr;
};

// A parameter's spread needs at least this many values, not all one.
const int64_t minimumReplicates = 2;

// Parameter p's values, sorted: its finite fits and the +-Inf of replicates
// at infinity, of params (column-major, replicates x k); a NaN (a replicate
// at infinity whose direction leaves the parameter) and every failed
// replicate are left out.
std::vector<double> replicateValues(const std::vector<double> &params, const std::vector<ReplicateEnd> &ends, int p);

struct ReplicateSpread {
    double se, low, high;  // the (1 - level) / 2 and (1 + level) / 2 quantiles
    bool degenerate;       // fewer than minimumReplicates values, or none two apart: all NaN
};

// Over sorted values: none two of which differ by more than 1e-9 max(1,
// |x|) (an infinity differs from every other value) is degenerate. se is
// the standard deviation, Inf where a value is; the quantile q of m values
// x(1..m) is x(k) + (q m + 0.5 - k)(x(k+1) - x(k)), k = floor(q m + 0.5),
// held to x(1) and x(m) beyond them, and where that interpolates to or from
// an infinity, the outer of x(k) and x(k+1) (the lower for q < 1/2).
ReplicateSpread replicateSpread(const std::vector<double> &sorted, double level);

// The covariance (k x k, column-major) of the finite replicates over the
// parameters fitted; NaN elsewhere, and a parameter's se (Inf or NaN) on its
// row and column where that is not finite.
void replicateCovariance(const std::vector<double> &params, const std::vector<ReplicateEnd> &ends, int k,
                         const bool *fitted, const double *se, double *covariance);
