// A pass over all items per item: no scratch, quickest for a handful.
#pragma once

#include "scoring_task.h"

double scoreItemsDirect(const ScoringTask &task);
