// Turns a fuzzer's bytes into entry-point arguments: small sizes, any node
// numbers (negative, out of range, NA) and any doubles (NaN, infinities,
// denormals, huge values), and output vectors with guard elements past their
// end to catch writes outside their length.
#ifndef TARNWICK_FUZZ_INPUT_H
#define TARNWICK_FUZZ_INPUT_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#include "host/checks.h"

namespace fuzz {

class bytes {
 public:
  bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

  // A whole number in lo..hi, or now and then R's NA.
  int integer(int lo, int hi) {
    const std::uint8_t b = byte();
    if (b == 255) return INT_MIN;
    return lo + static_cast<int>(b % static_cast<unsigned>(hi - lo + 1));
  }

  // A double drawn from values that stress the arithmetic, or raw bits.
  double real() {
    static const double palette[] = {0.0, 1.0, -1.0, 0.5, 2.0, 1e-300, 1e300, -0.0,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(), 3.0, 0.25, -2.0};
    const std::uint8_t b = byte();
    if (b < 200) return palette[b % (sizeof palette / sizeof palette[0])];
    double value = 0;
    std::uint8_t raw[8];
    for (auto& r : raw) r = byte();
    std::memcpy(&value, raw, sizeof value);
    return value;
  }

  std::vector<double> reals(std::size_t count) {
    std::vector<double> v(count);
    for (auto& x : v) x = real();
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// An output vector of `length` entries followed by guard entries.
template <class T>
struct guarded {
  static constexpr int guards = 4;
  explicit guarded(std::size_t length, T fill)
      : length(length), fill(fill), values(length + guards, fill) {}
  T* data() { return values.data(); }
  // Aborts (a crash the fuzzer reports) when anything wrote past the end, or
  // anywhere at all when nothing may have been written.
  void check(bool untouched = false) const {
    for (std::size_t i = untouched ? 0 : length; i < values.size(); ++i)
      if (std::memcmp(&values[i], &fill, sizeof(T)) != 0) std::abort();
  }
  std::size_t length;
  T fill;
  std::vector<T> values;
};

// Runs a checked call. True when it refused its arguments (bad_input, or
// the matrix library's singular-matrix error, which R reports with no output
// changed); any other exception aborts, since it is a fault of the checks
// (a bounds check of the matrix library, say).
template <class Call>
bool refused_by(Call call) {
  try {
    call();
  } catch (const tarnwick::bad_input&) {
    return true;
  } catch (const std::exception& e) {
    if (std::strstr(e.what(), "Matrix is singular") == nullptr) std::abort();
    return true;
  }
  return false;
}

// refused_by, then the guards of every output (all of it when refused).
template <class Call, class... Outputs>
void run_checked(Call call, Outputs&... outputs) {
  const bool refused = refused_by(call);
  (outputs.check(refused), ...);
}

}  // namespace fuzz

#endif
