#include "product_scale.h"

double scaleFar(double x, int64_t n)
{
    const int64_t bound = 4096;  // beyond it every mantissa here gives 0 or Inf
    return std::ldexp(x, static_cast<int>(n < -bound ? -bound : n > bound ? bound : n));
}
