// Elementary symmetric sums of odds, as the coefficients 0..k of the
// polynomial prod (1 + w x) over a set of items, on the extended scale.
// Every coefficient is a sum of products of positive odds, so each step
// loses at most a rounding or two, whatever the odds.
#pragma once

#include "wide_number.h"

#include <cstdint>

// poly (k + 1 coefficients) times (1 + w x), the degree kept at k.
void timesItem(Wide *poly, int64_t k, Wide w);

// poly set to the product over items[0..count), the degree kept at k.
void productOfItems(Wide *poly, int64_t k, const Wide *items, int64_t count);

// Coefficient t of the product of a and b: sum over u of a[u] * b[t - u].
Wide coefficientOfProduct(const Wide *a, const Wide *b, int64_t t);
