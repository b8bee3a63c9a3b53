// The public C++ functions against the checked calls R uses, on the same
// arguments: a public function must refuse (std::invalid_argument) exactly
// when the checked call refused, leave its outputs untouched when it does,
// and otherwise write what the checked call wrote, bit for bit.
#ifndef TARNWICK_FUZZ_PUBLIC_AGREEMENT_H
#define TARNWICK_FUZZ_PUBLIC_AGREEMENT_H

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "fuzz_input.h"

namespace fuzz {

// Runs the public call on its own outputs; aborts when its verdict differs
// from the checked call's or it throws anything but std::invalid_argument.
template <class Call, class... Outputs>
void public_agrees(bool host_refused, Call call, Outputs&... outputs) {
  bool refused = false;
  try {
    call();
  } catch (const std::invalid_argument&) {
    refused = true;
  }
  if (refused != host_refused) std::abort();
  (outputs.check(refused), ...);
}

// Aborts unless both outputs hold the same bits, guards included.
template <class T>
void same_output(const guarded<T>& a, const guarded<T>& b) {
  if (a.values.size() != b.values.size() ||
      std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(T)) != 0)
    std::abort();
}

}  // namespace fuzz

#endif
