// Which item of p an entry of X or S names.
#pragma once

#include <cstdint>
#include <type_traits>

// The 0-based item an entry names, or -1: the entry's value as a double must
// equal a whole number 1..d. Integers compare exactly as they are, since d is
// far below 2^53.
template <typename T>
int64_t itemIndex(T value, int64_t items)
{
    if constexpr (std::is_floating_point_v<T>) {
        const double v = value;
        if (!(v >= 1 && v <= static_cast<double>(items)))
            return -1;
        const int64_t whole = static_cast<int64_t>(v);
        return static_cast<double>(whole) == v ? whole - 1 : -1;
    } else if constexpr (std::is_signed_v<T>) {
        return value >= 1 && static_cast<int64_t>(value) <= items ? static_cast<int64_t>(value) - 1 : -1;
    } else {
        return value >= 1 && static_cast<uint64_t>(value) <= static_cast<uint64_t>(items)
                   ? static_cast<int64_t>(value) - 1 : -1;
    }
}
