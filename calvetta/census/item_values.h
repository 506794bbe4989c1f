// What a log pseudo-likelihood call may give item by item besides its sums.
#pragma once

enum class ItemValues {
    none,
    probabilities,  // each item's P, owned or not
    logarithms,     // each item's ln P, the terms ll sums over the owned
};
