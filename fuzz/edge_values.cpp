/*
 * Holds one constant table of doubles and hands it out by index, so that a small number in a
 * description can stand for a hard value. The count follows the table's size; a value inserted in
 * the middle shifts the meaning of each index after it.
 */
#include "edge_values.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

const double edges[] = {
    nan, inf, -inf, -0.0, 0.0, 1.0, 0.5, -0.5, 0.49999999999999994, 0.4, 0.6, 1.5, 2.5, -1.0, -1.5,
    -0.51, 2.4, 6.5, 7.0, 7.4, 7.5, 8.0, 0x1p31 - 1, 0x1p31 - 0.5, 0x1p31 - 0.6, 0x1p31, 0x1p31 + 0.5,
    0x1p31 - 4, 0x1p31 - 5, -0x1p31, -0x1p31 + 4, -0x1p31 - 0.4, -0x1p31 - 0.5, -0x1p31 - 0.6, -0x1p31 - 1,
    -0x1p31 + 0.5, 0x1p32, 3e9, 0x1p53, 0x1p53 + 2, 0x1p63, 1e300, -1e300, DBL_MAX, DBL_MIN, 5e-324,
    1e-300, 1e-16, 1 - 0x1p-53, 1 + 0x1p-52, 0.25, 0.1, 0.9, 2.0, -2.0, 0.6931471805599453,
    1.0986122886681098, 709.0, 710.0, 1000.0, -745.0, 300.0, 4.4, 5.4, 3.4, -4.4,
};

}  // namespace

size_t edgeValueCount() { return sizeof edges / sizeof edges[0]; }

double edgeValue(size_t index) { return edges[index]; }
