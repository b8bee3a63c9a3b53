// Fuzzes the three layout routines through their checked calls (heap
// scratch, as in the stand-alone build): refused calls leave the positions
// and the result untouched; the others run cleanly within their vectors.
#include <cstdint>

#include "fuzz_input.h"
#include "host/calls_projection.h"
#include "host/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::bytes in(data, size);
  const int variant = in.integer(0, 2);
  const int n = in.integer(-2, 8);
  const int d = in.integer(-1, 4);
  const int sweeps = in.integer(-2, 6);
  const int mode = in.integer(0, 1);
  const int verbose = 0;
  const double threshold = in.real();
  const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::size_t dims = d > 0 ? static_cast<std::size_t>(d) : 0;
  const std::vector<double> c = in.reals(nodes * nodes);
  fuzz::guarded<double> x(nodes * dims, 0.0);
  for (std::size_t i = 0; i < nodes * dims; ++i) x.values[i] = in.real();
  const std::vector<double> before = x.values;
  fuzz::guarded<int> result(1, -99);
  bool refused = false;
  try {
    if (variant == 0)
      tarnwick::call_network_projection_by_connectivity_heap(c.data(), &n, &sweeps, &d, &mode,
                                                             x.data(), &verbose, result.data());
    else if (variant == 1)
      tarnwick::call_network_projection_by_connectivity_sparsish_heap(
          c.data(), &n, &sweeps, &d, &mode, &threshold, x.data(), &verbose, result.data());
    else
      tarnwick::call_network_projection_by_connectivity_trial(c.data(), &n, &sweeps, &d, &mode,
                                                              x.data(), result.data());
  } catch (const tarnwick::bad_input&) {
    refused = true;
  }
  result.check(refused);
  // Positions: the guards past the end never change; a refused call changes
  // nothing at all.
  x.check(false);
  if (refused && std::memcmp(before.data(), x.values.data(), before.size() * sizeof(double)) != 0)
    std::abort();
  return 0;
}
