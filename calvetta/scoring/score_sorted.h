// Through an index of the items sorted by cell: any grid, about linear, with
// 2n entries of scratch, each 12 bytes with 32-bit positions (Index
// uint32_t, below 2^32 items), 16 with 64-bit ones.
#pragma once

#include "scoring_task.h"

#include "scratch.h"

#include <cstddef>
#include <cstdint>

template <typename Index>
double scoreItemsSorted(const ScoringTask &task, Scratch scratch);
template <typename Index>
size_t sortedScratchBytes(int64_t n);
