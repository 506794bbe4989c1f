// What a test or fuzz harness includes: the stand-in host and the builders
// of its arrays.
#pragma once

#include "standin_arrays.h"
#include "standin_host.h"
