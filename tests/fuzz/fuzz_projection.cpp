// Fuzzes the layout routines through their checked calls (heap scratch, as
// in the stand-alone build): refused calls leave the positions and the
// result untouched; the others run cleanly within their vectors, and a
// stress layout marked converged has finite coordinates.
#include <cmath>
#include <cstdint>

#include "fuzz_input.h"
#include "host/calls_projection.h"
#include "host/checks.h"

namespace {

// The stress layout: an edge list of any node numbers and lengths.
void stress_layout_case(fuzz::bytes& in) {
  const int n = in.integer(-2, 8);
  const int E = in.integer(-1, 10);
  const int d = in.integer(-1, 4);
  const int sweeps = in.integer(-2, 30);
  const double tolerance = in.real();
  const int use_start = in.integer(-1, 1);
  const std::size_t ties = E > 0 ? static_cast<std::size_t>(E) : 0;
  std::vector<int> edges(2 * ties);
  for (int& v : edges) v = in.integer(-1, 8);
  const std::vector<double> lengths = in.reals(ties);
  const std::size_t entries = n > 0 && d > 0 ? static_cast<std::size_t>(n) * d : 0;
  fuzz::guarded<double> x(entries, 0.0);
  for (std::size_t i = 0; i < entries; ++i) x.values[i] = in.real();
  const std::vector<double> before = x.values;
  fuzz::guarded<int> result(3, -99);
  const bool refused = fuzz::refused_by([&] {
    tarnwick::call_network_layout_stress(edges.data(), lengths.data(), &n, &E, &d, &sweeps,
                                         &tolerance, &use_start, x.data(), result.data());
  });
  result.check(refused);
  x.check(false);
  if (refused && std::memcmp(before.data(), x.values.data(), before.size() * sizeof(double)) != 0)
    std::abort();
  if (!refused && result.values[2] == 1)
    for (std::size_t i = 0; i < entries; ++i)
      if (!std::isfinite(x.values[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::bytes in(data, size);
  const int variant = in.integer(0, 3);
  if (variant == 3) {
    stress_layout_case(in);
    return 0;
  }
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
