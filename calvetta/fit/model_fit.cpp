// One driver for both paths. The census keeps each item's code only where
// the sandwich sums the items' scores by block; the bootstrap's fields are
// checked by one walk over the locations, built once.
#include "model_fit.h"

#include "census/count_patterns.h"
#include "census/lattice_census.h"
#include "field_bootstrap.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Calvetta's fit of two weights in the lattice's form.
LatticeFit asLatticeFit(const FieldFit &f)
{
    // Value-initialised, so what Calvetta's fit has no counterpart for reads as none: no colour
    // absent, and zeros past the second parameter.
    LatticeFit fit{};
    fit.parameters = 2;
    // The whole arrays become NaN, not just the four entries in use, so an entry the two weights
    // never fill cannot pass for a covariance of 0.
    for (int i = 0; i < maximumParameters * maximumParameters; ++i)
        fit.covariance[i] = fit.hessian[i] = notANumber;
    for (int i = 0; i < 2; ++i) {
        fit.params[i] = f.params[i];
        fit.se[i] = f.se[i];
        fit.gradient[i] = f.gradient[i];
        fit.identified[i] = f.identified[i];
        fit.direction[i] = f.direction[i];
        for (int j = 0; j < 2; ++j) {
            // Column-major with stride k = 2, not maximumParameters: [1][0] lands at 1 and [0][1]
            // at 2. sandwichOf passes the hessian on with the same k.
            fit.covariance[i + 2 * j] = f.covariance[i][j];
            fit.hessian[i + 2 * j] = f.hessian[i][j];
        }
    }
    fit.ll = f.ll;
    fit.iterations = f.iterations;
    fit.end = f.end;
    return fit;
}

// The drawn fields' statistics stay out of this result: on this path bootstrapFits puts them in a
// vector of runBootstrap's.
LatticeBootstrapFits asLatticeFits(const BootstrapFits &f)
{
    return {2, f.params, f.ends, {}, f.finished};
}

// Entries past k = 2 stay zero here, not NaN as in asLatticeFit's matrices, so a reader has to
// stop at k.
LatticeBootstrapSummary asLatticeSummary(const BootstrapSummary &s)
{
    LatticeBootstrapSummary out{};
    for (int i = 0; i < 2; ++i) {
        out.se[i] = s.se[i];
        out.interval[0][i] = s.interval[0][i];
        out.interval[1][i] = s.interval[1][i];
        out.degenerate[i] = s.degenerate[i];
        for (int j = 0; j < 2; ++j)
            out.covariance[i + 2 * j] = s.covariance[i][j];
    }
    out.failed = s.failed;
    out.atInfinity = s.atInfinity;
    return out;
}

bool anyFitted(const LatticeFit &fit)
{
    for (int i = 0; i < fit.parameters; ++i)
        if (fit.identified[i])
            return true;
    return false;
}

// Shared by both paths. scores holds k values a code and codes links each item to its code, so
// both must come from the same census, and the scores from the same estimate as the hessian.
template <typename Code>
ModelSandwich sandwichOf(const ModelFitTask &task, const LatticeFit &fit, const std::vector<double> &scores,
                         const Code *codes, Scratch scratch)
{
    ModelSandwich s{};
    s.ran = true;
    const int k = fit.parameters;
    s.meat = blockMeat(SandwichTask{task.model, task.n, task.locations, nullptr, scores.data(), k}, codes, task.census,
                       scratch);
    // An interrupted sum is incomplete, so no covariance is formed from it: positive stays false
    // although ran is already true. The callers read meat.interrupted to tell the two apart.
    if (!s.meat.interrupted)
        s.positive = sandwichCovariance(s.meat, fit.hessian, fit.identified, k, s.covariance);
    return s;
}

// Each code's score at Calvetta's model: two a code, eight codes a pattern.
std::vector<double> calvettaScores(const FieldFit &fit, const FieldCensus &census)
{
    // An unidentified weight is NaN in params and would spread into the scores, so 0 stands in for
    // it, as fittedParams does for the lattice.
    const double betaV = fit.identified[0] ? fit.params[0] : 0, betaH = fit.identified[1] ? fit.params[1] : 0;
    std::vector<double> scores(census.patterns.size() * 16);
    // Pattern p owns the 16 doubles from 16 p on: pattern 3 fills 48 to 63.
    for (size_t p = 0; p < census.patterns.size(); ++p)
        patternScores(betaV, betaH, census.patterns[p], &scores[16 * p]);
    return scores;
}

template <typename Code>
bool fitCalvettaModel(const ModelFitTask &task, Scratch scratch, ModelFit *out)
{
    // Without a sandwich nobody asks which pattern an item fell in, so no memory per item is taken
    // and the census only counts.
    const bool keep = task.sandwich;
    Code *codes = keep ? static_cast<Code *>(scratch.take(static_cast<size_t>(task.n) * sizeof(Code),
                                                          "Cannot get memory for the count patterns."))
                       : nullptr;
    const FieldItems items{task.n, task.locations, task.colors, nullptr};
    const FieldCensus census =
        keep ? takeCensus(items, scratch, codes, task.census) : takeCensus(items, scratch, task.census);
    if (census.interrupted) {
        scratch.release(codes);
        return false;
    }
    const double start[2] = {task.start[0], task.start[1]};
    const FieldFit fit = fitCensus(census, start, task.settings, task.progress);
    out->fit = asLatticeFit(fit);
    out->patterns = static_cast<int64_t>(census.patterns.size());
    // The sandwich needs scores and hessian at a finite maximum, which only a converged fit has.
    // It reads codes, so the release has to follow it.
    if (keep && fit.end == FitEnd::converged)
        out->sandwich = sandwichOf(task, out->fit, calvettaScores(fit, census), codes, scratch);
    scratch.release(codes);
    // Where no sandwich ran, this is still the zeroed one from fitModel, so the answer is true.
    return !out->sandwich.meat.interrupted;
}

template <typename Code>
bool fitLatticeModel(const ModelFitTask &task, Scratch scratch, ModelFit *out)
{
    // Unlike Calvetta's path, this one takes the codes with or without a sandwich, as its census
    // call is always given the array. A million items need 4 MB at 32 bits a code, 8 MB at 64.
    Code *codes = static_cast<Code *>(
        scratch.take(static_cast<size_t>(task.n) * sizeof(Code), "Cannot get memory for the count patterns."));
    const LatticeCensus census =
        takeLatticeCensus(task.model, {task.n, task.locations, task.colors, nullptr}, scratch, codes, task.census);
    if (census.interrupted) {
        scratch.release(codes);
        return false;
    }
    out->fit = fitLattice(task.model, census, task.start, task.settings, task.progress);
    out->patterns = static_cast<int64_t>(census.patterns.size());
    if (task.sandwich && out->fit.end == FitEnd::converged) {
        // params may hold NaN for an unidentified parameter; fittedParams puts 0 there, so that
        // the scores are taken at the point where ll is.
        const LatticeParams at = fittedParams(task.model, out->fit, out->fit.params);
        out->sandwich = sandwichOf(task, out->fit, codeScores(task.model, at, census), codes, scratch);
    }
    scratch.release(codes);
    return !out->sandwich.meat.interrupted;
}

// Replicates are drawn from the estimate, so it must be a converged one. With just one parameter
// identified the paths part: Calvetta's draws nothing, the lattice's goes ahead.
bool bootstrapWanted(const ModelFitTask &task, const LatticeFit &fit)
{
    if (task.replicates == 0 || fit.end != FitEnd::converged)
        return false;
    // Calvetta's bootstrap runs from both weights fitted, as it always has.
    return isCalvettaModel(task.model) ? fit.identified[0] && fit.identified[1] : anyFitted(fit);
}

bool runBootstrap(const ModelFitTask &task, Scratch scratch, ModelFit *out)
{
    ModelBootstrap &b = out->bootstrap;
    b.ran = true;
    // The same walk checks the replicates and the observed field, so their statistics are
    // comparable. The bootstraps get its address, so it must outlive them.
    const FieldCheckWalk walk(task.model, task.n, task.locations, task.colors, scratch);
    std::vector<FieldStatistics> statistics;
    if (isCalvettaModel(task.model)) {
        const BootstrapTask t{{out->fit.params[0], out->fit.params[1]}, task.n, task.locations, task.colors,
                              task.replicates, task.steps, task.seed, task.settings, task.bootstrapProgress};
        const BootstrapFits fits = bootstrapFits(t, task.sweeps, scratch, &walk, &statistics);
        if (!fits.finished)
            return false;
        b.fits = asLatticeFits(fits);
        b.summary = asLatticeSummary(summarise(fits, task.level));
    } else {
        // The task points at out->fit rather than copying it, so the fit must not change while the
        // replicates run.
        const LatticeBootstrapTask t{task.model, &out->fit,     task.n,  task.locations,
                                     task.colors, task.replicates, task.steps, task.seed,
                                     task.settings, &walk,       task.bootstrapProgress};
        b.fits = latticeBootstrap(t, task.sweeps, scratch);
        if (!b.fits.finished)
            return false;
        b.summary = summariseLattice(b.fits, out->fit, task.level);
        // Swapped out without a copy once the summary is made; the result's own vector is left
        // empty, as on Calvetta's path.
        statistics.swap(b.fits.statistics);
    }
    b.pValues = monteCarloPValues(walk.observedStatistics(task.census), statistics);
    return true;
}

}  // namespace

ModelFit fitModel(const ModelFitTask &task, Scratch scratch)
{
    ModelFit out{};
    bool done = true;
    if (isCalvettaModel(task.model)) {
        // With no items there is nothing to count, so the fit gets an empty census, no scratch
        // memory is taken and done stays true.
        if (task.n == 0)
            out.fit = asLatticeFit(fitCensus({}, task.start, task.settings, task.progress));
        else
            done = needsWideCodes(task.n) ? fitCalvettaModel<uint64_t>(task, scratch, &out)
                                          : fitCalvettaModel<uint32_t>(task, scratch, &out);
    } else {
        if (task.n == 0)
            out.fit = fitLattice(task.model, LatticeCensus{task.model.colors, {}, {}, false, false}, task.start,
                                 task.settings, task.progress);
        else
            done = needsWideLatticeCodes(task.n, task.model.colors) ? fitLatticeModel<uint64_t>(task, scratch, &out)
                                                                     : fitLatticeModel<uint32_t>(task, scratch, &out);
    }
    // An interrupt in the census or the sandwich also skips the bootstrap, and any of the three
    // ends up in interrupted.
    if (done && bootstrapWanted(task, out.fit))
        done = runBootstrap(task, scratch, &out);
    out.interrupted = !done;
    return out;
}
