// CalvettaImage's seeds, beside the tables of seed_calls.h.
#pragma once

#include "seed_calls.h"

std::vector<Seed> calvettaImageSeeds();
