// Design. pi and the pairs come from pair_design.h, made ready once for the
// pairs of every sample (listed_pairs.h), so that a design's row and exact
// route serve all its samples. Each sample's free units are put in the
// order the pairs want, with their columns beside them: u for each
// variable, then z for each. The pair sums run a task of whole rows at a
// time into a slot of partial sums for each column; a sample's slots are
// then added in task order, so the sums are the same for any number of
// threads. Samples are taken in batches whose columns fit in 64 MB.
#include "design_estimates.h"

#include "listed_pairs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The free units of every sample in the pairs' order, with the place in its
// sample each came from; the columns of a batch of samples.
struct SampleColumns {
    int64_t places = 0, columns = 0;        // free units a sample; 2 variables
    int64_t *units = nullptr;               // samples x places
    int64_t *from = nullptr;                // samples x places: r, the unit's place in its sample
    double *pi = nullptr, *odds = nullptr;  // samples x places: the units' (listValuesOf)
    double *values = nullptr;               // batch x places x columns
    const int64_t *unitsOf(int64_t s) const { return units + s * places; }
    double *row(int64_t slot, int64_t a) const { return values + (slot * places + a) * columns; }
};

void freeUnitsOf(const PairDesign &design, const EstimateSamples &samples, int64_t s, SampleColumns &columns)
{
    const int64_t m = samples.samples;
    int64_t *from = columns.from + s * columns.places, *units = columns.units + s * columns.places;
    for (int64_t r = 0, f = 0; r < samples.size; ++r)
        if (design.place[samples.units[s + m * r]] >= 0)
            from[f++] = r;
    std::sort(from, from + columns.places, [&](int64_t r, int64_t t) {
        return comesBefore(design, samples.units[s + m * r], samples.units[s + m * t]);
    });
    for (int64_t a = 0; a < columns.places; ++a)
        units[a] = samples.units[s + m * from[a]];
}

double valueAt(const EstimateValues &values, int64_t d, int64_t r, int64_t unit, int64_t v)
{
    return values.rows == d ? values.y[unit + d * v] : values.y[r + values.rows * v];
}

// pik, the total and ratio mean of each variable, and the columns of sample s into slot.
void sampleColumns(const PairDesign &design, const EstimateSamples &samples, const EstimateValues &values, int64_t s,
                   int64_t slot, const SampleColumns &columns, const EstimateResults &results)
{
    const int64_t m = samples.samples, q = values.variables, d = design.d;
    double inverse = 0;
    for (int64_t r = 0; r < samples.size; ++r) {
        const int64_t unit = samples.units[s + m * r];
        results.pik[s + m * r] = design.pi[unit];
        inverse += 1 / design.pi[unit];
    }
    for (int64_t v = 0; v < q; ++v) {
        double total = 0;
        for (int64_t r = 0; r < samples.size; ++r) {
            const int64_t unit = samples.units[s + m * r];
            total += valueAt(values, d, r, unit, v) / design.pi[unit];
        }
        results.total[s + m * v] = total;
        results.ratioMean[s + m * v] = total / inverse;
    }
    const int64_t *units = columns.unitsOf(s), *from = columns.from + s * columns.places;
    for (int64_t a = 0; a < columns.places; ++a) {
        double *row = columns.row(slot, a);
        const double pi = design.pi[units[a]];
        for (int64_t v = 0; v < q; ++v) {
            const double y = valueAt(values, d, from[a], units[a], v);
            row[v] = y / pi;
            row[q + v] = (y - results.ratioMean[s + m * v]) / inverse / pi;
        }
    }
}

// The pair sums of rows [first, last) of sample s (its columns in slot), one a column.
void pairSums(const PairDesign &design, const UnitLists &lists, const SampleColumns &columns, int64_t s, int64_t slot,
              int64_t first, int64_t last, VarianceForm form, double *sums)
{
    const int64_t n = columns.places, c = columns.columns;
    const double *pi = lists.pi + s * n;
    for (int64_t j = 0; j < c; ++j)
        sums[j] = 0;
    for (int64_t a = first; a < last; ++a) {
        RowJoints joint{design, lists, s, a};
        const double pa = pi[a];
        const double *ua = columns.row(slot, a);
        for (int64_t b = a + 1; b < n; ++b) {
            const double pab = joint(b), pb = pi[b];
            const double *ub = columns.row(slot, b);
            if (form == VarianceForm::syg) {
                const double w = (pa * pb - pab) / pab;
                for (int64_t j = 0; j < c; ++j) {
                    const double gap = ua[j] - ub[j];
                    sums[j] += w * (gap * gap);
                }
            } else {
                const double w = 2 * ((pab - pa * pb) / pab);
                for (int64_t j = 0; j < c; ++j)
                    sums[j] += w * (ua[j] * ub[j]);
            }
        }
    }
}

// The terms of one unit each: the HT form's diagonal, or all of Hajek's.
void singleSums(const PairDesign &design, const SampleColumns &columns, int64_t s, int64_t slot, VarianceForm form,
                double *sums)
{
    const int64_t n = columns.places, c = columns.columns;
    const int64_t *units = columns.unitsOf(s);
    for (int64_t j = 0; j < c; ++j) {
        double sum = 0;
        if (form == VarianceForm::ht) {
            for (int64_t a = 0; a < n; ++a) {
                const double u = columns.row(slot, a)[j];
                sum += (1 - design.pi[units[a]]) * (u * u);
            }
        } else if (form == VarianceForm::hajek && n >= 2) {
            double weights = 0, weighted = 0;
            for (int64_t a = 0; a < n; ++a) {
                weights += 1 - design.pi[units[a]];
                weighted += (1 - design.pi[units[a]]) * columns.row(slot, a)[j];
            }
            const double centre = weights > 0 ? weighted / weights : 0;
            for (int64_t a = 0; a < n; ++a) {
                const double gap = columns.row(slot, a)[j] - centre;
                sum += (1 - design.pi[units[a]]) * (gap * gap);
            }
            sum *= static_cast<double>(n) / static_cast<double>(n - 1);
        }
        sums[j] = sum;
    }
}

}  // namespace

bool designEstimates(const double *p, int64_t d, int64_t k, const EstimateSamples &samples,
                     const EstimateValues &values, VarianceForm form, Scratch scratch, const Workers &workers,
                     const EstimateResults &results)
{
    PairDesign design;
    if (!pairDesignOf(p, d, k, samples.units, samples.samples * samples.size, scratch, workers, design)) {
        releasePairDesign(design, scratch);
        return false;
    }
    const int64_t m = samples.samples, q = values.variables, n = design.size, c = 2 * q;
    const bool pairs = form != VarianceForm::hajek && n >= 2;
    SampleColumns columns;
    columns.places = n;
    columns.columns = c;
    const size_t all = static_cast<size_t>(std::max<int64_t>(1, m * n));
    columns.units =
        static_cast<int64_t *>(scratch.take(sizeof(int64_t) * 2 * all, "Cannot get memory for the samples."));
    columns.from = columns.units + all;
    columns.pi = static_cast<double *>(scratch.take(sizeof(double) * 2 * all, "Cannot get memory for the samples."));
    columns.odds = columns.pi + all;
    for (int64_t s = 0; s < m; ++s)
        freeUnitsOf(design, samples, s, columns);
    listValuesOf(design, columns.units, m * n, columns.pi, columns.odds);
    const UnitLists lists{columns.units, m, n, columns.pi, columns.odds};
    const PairTasks tasks = pairTasksOf(n);
    const int64_t perList = tasks.perList(), slotSums = (perList + 1) * c;
    // The pairs of every sample first, so that one row and one exact table serve all.
    bool ran = !pairs || preparePairs(design, lists, tasks, scratch, workers);
    const int64_t batch =
        std::max<int64_t>(1, std::min<int64_t>(m, (int64_t(1) << 23) / std::max<int64_t>(1, n * c + slotSums)));
    columns.values = static_cast<double *>(
        scratch.take(sizeof(double) * static_cast<size_t>(std::max<int64_t>(1, batch * (n * c + slotSums))),
                     "Cannot get memory for the samples."));
    double *sums = columns.values + batch * n * c;
    for (int64_t first = 0; ran && first < m; first += batch) {
        const int64_t count = std::min(batch, m - first);
        for (int64_t slot = 0; slot < count; ++slot)
            sampleColumns(design, samples, values, first + slot, slot, columns, results);
        const int64_t taskCount = pairs ? count * perList : 0;
        const int threads = threadsFor(workers, taskCount, count * n * n * (c + 2));
        ran = runTasks(workers, threads, taskCount, [&](int64_t t, int) {
            const int64_t slot = t / perList, r = t % perList;
            pairSums(design, lists, columns, first + slot, slot, tasks.rows[r], tasks.rows[r + 1], form,
                     sums + slot * slotSums + r * c);
        });
        for (int64_t slot = 0; ran && slot < count; ++slot) {
            const int64_t s = first + slot;
            double *single = sums + slot * slotSums + perList * c;
            singleSums(design, columns, s, slot, form, single);
            for (int64_t j = 0; j < c; ++j) {
                double variance = single[j];
                for (int64_t r = 0; pairs && r < perList; ++r)
                    variance += sums[slot * slotSums + r * c + j];
                if (n == 1)
                    variance = NAN;
                (j < q ? results.variance : results.ratioVariance)[s + m * (j % q)] = variance;
            }
        }
    }
    scratch.release(columns.values);
    scratch.release(columns.pi);
    scratch.release(columns.units);
    releasePairDesign(design, scratch);
    return ran;
}
