/*
 * Boils the parameters fitted to a bootstrap's replicates down to standard errors, percentile
 * intervals and a covariance. For each parameter replicateValues gathers and sorts the usable
 * values, and replicateSpread relies on that order for its quantiles and its test of degeneracy.
 * replicateCovariance goes back to the unsorted columns, since it must pair the parameters of one
 * replicate, and needs the standard errors found before it. Replicates at infinity count in the
 * spreads but not in the covariance's sums.
 */
#include "replicate_summary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Octave's and MATLAB's quantile (method 5) of sorted values, an infinity
// taken in as replicateSpread states.
double quantile(const std::vector<double> &sorted, double q)
{
    // For m = 4 and q = 0.25, at is 1.5: halfway between the first and second values. For m = 10
    // and q = 0.025 it is 0.75, below 1, so the first value is taken.
    const double m = static_cast<double>(sorted.size()), at = q * m + 0.5;
    if (at < 1)
        return sorted.front();
    if (at >= m)
        return sorted.back();
    const size_t k = static_cast<size_t>(std::floor(at));
    const double low = sorted[k - 1], high = sorted[k], part = at - static_cast<double>(k);
    // Settled before any arithmetic: two equal infinities would give Inf - Inf, and a part of 0
    // against an infinity 0 * Inf, both NaN.
    if (part == 0 || low == high)
        return low;
    if (std::isinf(low) || std::isinf(high))
        return q < 0.5 ? low : high;
    return low + part * (high - low);
}

// Two passes: the mean, then the squares about it; Inf where a value is.
double spread(const std::vector<double> &x)
{
    double mean = 0, squares = 0;
    for (double v : x) {
        if (std::isinf(v))
            return std::numeric_limits<double>::infinity();
        mean += v;
    }
    mean /= static_cast<double>(x.size());
    for (double v : x)
        squares += (v - mean) * (v - mean);
    // Divides by m - 1, so it needs two values or more, which replicateSpread checks first.
    return std::sqrt(squares / static_cast<double>(x.size() - 1));
}

// Whether sorted values hold two that differ beyond the fits' rounding.
bool twoDistinct(const std::vector<double> &sorted)
{
    const double low = sorted.front(), high = sorted.back();
    if (low == high)
        return false;
    if (std::isinf(low) || std::isinf(high))
        return true;
    // The tolerance is relative above 1 and absolute below: near 3 values must differ by more than
    // 3e-9, near 0 by more than 1e-9.
    return high - low > 1e-9 * std::fmax(1, std::fmax(std::fabs(low), std::fabs(high)));
}

}  // namespace

std::vector<double> replicateValues(const std::vector<double> &params, const std::vector<ReplicateEnd> &ends, int p)
{
    const size_t replicates = ends.size();
    std::vector<double> values;
    for (size_t r = 0; r < replicates; ++r) {
        const double x = params[p * replicates + r];
        // NaN has to go before the sort, as it has no place in the order std::sort relies on.
        if (ends[r] != ReplicateEnd::failed && !std::isnan(x))
            values.push_back(x);
    }
    std::sort(values.begin(), values.end());
    return values;
}

ReplicateSpread replicateSpread(const std::vector<double> &sorted, double level)
{
    // The count is tested first, so twoDistinct never takes the front of an empty vector.
    if (static_cast<int64_t>(sorted.size()) < minimumReplicates || !twoDistinct(sorted))
        return {notANumber, notANumber, notANumber, true};
    return {spread(sorted), quantile(sorted, (1 - level) / 2), quantile(sorted, (1 + level) / 2), false};
}

void replicateCovariance(const std::vector<double> &params, const std::vector<ReplicateEnd> &ends, int k,
                         const bool *fitted, const double *se, double *covariance)
{
    const size_t replicates = ends.size();
    std::vector<size_t> finite;
    for (size_t r = 0; r < replicates; ++r)
        if (ends[r] == ReplicateEnd::finite)
            finite.push_back(r);
    for (int i = 0; i < k * k; ++i)
        covariance[i] = notANumber;
    // Room for 64 parameters, so k must not exceed that.
    double mean[64] = {};
    for (int p = 0; p < k && finite.size() >= 2; ++p) {
        for (size_t r : finite)
            mean[p] += params[p * replicates + r];
        mean[p] /= static_cast<double>(finite.size());
    }
    for (int i = 0; i < k && finite.size() >= 2; ++i)
        for (int j = 0; j < k; ++j) {
            if (!fitted[i] || !fitted[j])
                continue;
            double s = 0;
            for (size_t r : finite)
                s += (params[i * replicates + r] - mean[i]) * (params[j * replicates + r] - mean[j]);
            covariance[i + j * k] = s / static_cast<double>(finite.size() - 1);
        }
    // The sums above skip replicates at infinity and can look finite where se is Inf, so se
    // overwrites them. Where two such parameters cross, the later one's se stands.
    for (int p = 0; p < k; ++p) {
        if (!fitted[p] || std::isfinite(se[p]))
            continue;
        for (int j = 0; j < k; ++j)
            covariance[p + j * k] = covariance[j + p * k] = se[p];
    }
}
