/*
 * Builds a chain from the task, runs its sweeps and reads the colours out only if they finished.
 */
#include "lattice_sampler.h"

#include "lattice_chain.h"

bool sampleLattice(const LatticeSampleTask &task, const Workers &workers, Scratch scratch, SampleWay way)
{
    if (task.n == 0)
        return true;
    LatticeChain chain;
    if (!startLatticeChain(task.model, task.params, task.n, task.locations, task.colors, scratch, workers, &chain,
                           way == SampleWay::sites))
        return false;
    const bool finished = runLatticeSweeps(&chain, task.seed, task.firstSweep, task.sweeps, workers);
    if (finished)
        readLatticeChain(chain, task.drawn);
    // Reached after an interrupted run too, so a started chain is released either way.
    releaseLatticeChain(&chain, scratch);
    return finished;
}
