#pragma once
// Folds a value into a running 64-bit hash, each bit of the value reaching
// every bit of the result: for tables keyed on a few numbers at a time.

#include <cstdint>

namespace orv {

inline uint64_t HashMix(uint64_t Hash, uint64_t Value)
{
    Hash ^= Value + 0x9E3779B97F4A7C15ull + (Hash << 6) + (Hash >> 2);
    return Hash * 0xFF51AFD7ED558CCDull;
}

} // namespace orv
