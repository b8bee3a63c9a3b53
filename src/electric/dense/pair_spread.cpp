// Radix sort of doubles and the pairs' spread of a sorted row.
#include "electric/dense/pair_spread.h"

#include <array>
#include <cstring>

namespace tarnwick {
namespace {

constexpr int digit_bits = 8;
constexpr int digits = (64 + digit_bits - 1) / digit_bits;
constexpr std::uint64_t digit_mask = (std::uint64_t{1} << digit_bits) - 1;
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

// Keys whose unsigned order is the doubles' order: negatives have every bit
// flipped, the others only the sign bit.
std::uint64_t key_of(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits & sign_bit) ? ~bits : bits | sign_bit;
}

double value_of(std::uint64_t key) {
  const std::uint64_t bits = (key & sign_bit) ? key & ~sign_bit : ~key;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace

void radix_sort(std::vector<double>& row, spread_scratch& scratch) {
  const std::size_t n = row.size();
  std::vector<std::uint64_t>& keys = scratch.keys;
  std::vector<std::uint64_t>& swap = scratch.swap;
  keys.resize(n);
  swap.resize(n);
  std::array<std::array<std::size_t, digit_mask + 1>, digits> count{};
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t k = key_of(row[i]);
    keys[i] = k;
    for (int d = 0; d < digits; ++d) ++count[d][(k >> (d * digit_bits)) & digit_mask];
  }
  for (int d = 0; d < digits; ++d) {
    auto& c = count[d];
    // A digit all keys share moves nothing.
    if (n == 0 || c[(keys[0] >> (d * digit_bits)) & digit_mask] == n) continue;
    std::size_t at = 0;
    for (auto& bucket : c) {
      const std::size_t here = bucket;
      bucket = at;
      at += here;
    }
    for (std::size_t i = 0; i < n; ++i)
      swap[c[(keys[i] >> (d * digit_bits)) & digit_mask]++] = keys[i];
    keys.swap(swap);
  }
  for (std::size_t i = 0; i < n; ++i) row[i] = value_of(keys[i]);
}

double pair_spread(std::vector<double>& row, spread_scratch& scratch) {
  radix_sort(row, scratch);
  const double n = static_cast<double>(row.size());
  double sum = 0;
  for (std::size_t k = 1; k < row.size(); ++k) {
    const double below = static_cast<double>(k);
    sum += (row[k] - row[k - 1]) * (below * (n - below));
  }
  return sum;
}

}  // namespace tarnwick
