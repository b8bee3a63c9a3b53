// Fuzzes the sparse electrical engine through the checked calls R uses
// (the pair resistances, one pair's voltages, the resistance sums from
// one factor and the current-flow betweenness from one solve per tie). A
// bad argument must be refused (bad_input from the checks, or the engine's
// std::invalid_argument for a tie it cannot take) with every output
// untouched; anything else must run, with either solver, without a crash, a
// sanitizer report or a write past an output's end.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "fuzz_input.h"
#include "host/calls_sparse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::bytes in(data, size);
  const int n = in.integer(-2, 12);
  const int E = in.integer(-2, 24);
  const std::size_t ties = E > 0 ? static_cast<std::size_t>(E) : 0;
  std::vector<int> ends(2 * ties);
  // Mostly ties listed both ways (the symmetric networks the engine takes),
  // now and then any node numbers.
  const bool mirrored = in.integer(0, 3) > 0;
  for (std::size_t e = 0; e < ties; ++e) {
    if (mirrored && e % 2 == 1) {
      ends[e] = ends[ties + e - 1];
      ends[ties + e] = ends[e - 1];
    } else {
      ends[e] = in.integer(-1, 12);
      ends[ties + e] = in.integer(-1, 12);
    }
  }
  std::vector<double> conductance = in.reals(ties), sign(ties, 1.0);
  if (mirrored)
    for (std::size_t e = 1; e < ties; e += 2) conductance[e] = conductance[e - 1];
  for (std::size_t e = 0; e < ties; ++e)
    if (in.integer(0, 3) == 0) sign[e] = in.real();
  const int p = in.integer(-2, 6);
  const std::size_t pairs = p > 0 ? static_cast<std::size_t>(p) : 0;
  std::vector<int> sources(pairs + 1), sinks(pairs + 1);
  for (std::size_t i = 0; i < pairs; ++i) {
    sources[i] = in.integer(-1, 12);
    sinks[i] = in.integer(-1, 12);
  }
  const double memory_gb = in.integer(0, 3) == 0 ? in.real() : in.integer(0, 1);
  const int solver = in.integer(-1, 3);

  if (in.integer(0, 3) == 0) {
    const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
    fuzz::guarded<double> sums(nodes, -7.5), index(nodes, -7.5), nonzeros(1, -7.5);
    bool refused = false;
    try {
      tarnwick::call_sparse_resistance_sums(ends.data(), &n, &E, conductance.data(), sign.data(),
                                            &memory_gb, sums.data(), index.data(),
                                            nonzeros.data());
    } catch (const std::invalid_argument&) {  // bad_input included
      refused = true;
    } catch (const std::length_error&) {  // a factor over the budget
      refused = true;
    }
    for (auto* out : {&sums, &index, &nonzeros}) out->check(refused);
    return 0;
  }
  if (in.integer(0, 3) == 0) {
    const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
    fuzz::guarded<double> volts(nodes, -7.5), currents(nodes, -7.5), resistance(1, -7.5),
        fidelity(1, -7.5), statistics(4, -7.5);
    fuzz::guarded<int> used(1, -7);
    bool refused = false;
    try {
      tarnwick::call_sparse_voltages(ends.data(), &n, &E, conductance.data(), sign.data(),
                                     &sources[0], &sinks[0], &memory_gb, &solver, volts.data(),
                                     currents.data(), resistance.data(), fidelity.data(),
                                     used.data(), statistics.data());
    } catch (const std::invalid_argument&) {  // bad_input included
      refused = true;
    }
    for (auto* out : {&volts, &currents, &resistance, &fidelity, &statistics})
      out->check(refused);
    used.check(refused);
    return 0;
  }
  if (in.integer(0, 3) == 0) {
    const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
    fuzz::guarded<double> node(nodes, -7.5), tie(ties, -7.5), statistics(5, -7.5);
    fuzz::guarded<int> used(1, -7);
    const int first = in.integer(-1, 12), count = in.integer(-1, 30);
    bool refused = false;
    try {
      tarnwick::call_sparse_flow_betweenness(ends.data(), &n, &E, conductance.data(),
                                             sign.data(), &memory_gb, &solver, &first, &count,
                                             node.data(), tie.data(), used.data(),
                                             statistics.data());
    } catch (const std::invalid_argument&) {  // bad_input included
      refused = true;
    }
    for (auto* out : {&node, &tie, &statistics}) out->check(refused);
    used.check(refused);
    return 0;
  }
  fuzz::guarded<double> resistance(pairs, -7.5), fidelity(pairs, -7.5), sums(6 * ties, -7.5),
      statistics(4, -7.5);
  fuzz::guarded<int> used(1, -7);
  bool refused = false;
  try {
    tarnwick::call_sparse_resistances(ends.data(), &n, &E, conductance.data(), sign.data(), &p,
                                      sources.data(), sinks.data(), &memory_gb, &solver,
                                      resistance.data(), fidelity.data(), sums.data(),
                                      used.data(), statistics.data());
  } catch (const std::invalid_argument&) {  // bad_input included
    refused = true;
  }
  for (auto* out : {&resistance, &fidelity, &sums, &statistics}) out->check(refused);
  used.check(refused);
  if (!refused && (used.values[0] < 0 || used.values[0] > 2)) std::abort();
  return 0;
}
