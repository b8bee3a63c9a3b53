// Fuzzes the electrical entry points through the same checked calls R uses.
// A bad argument must be refused (bad_input) with every output untouched;
// anything else must run without a crash, a sanitizer report or a write past
// an output's end.
#include <cstdint>

#include "fuzz_input.h"
#include "host/calls_electric.h"
#include "host/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::bytes in(data, size);
  const int routine = in.integer(0, 1);
  const int n = in.integer(-2, 12);
  const std::size_t cells = n > 0 ? static_cast<std::size_t>(n) * n : 0;
  const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::vector<double> socio = in.reals(cells), signs = in.reals(cells);
  if (routine == 0) {
    const int source = in.integer(-2, 13), sink = in.integer(-2, 13);
    fuzz::guarded<double> resistance(1, -7.5), fidelity(1, -7.5), volts(nodes, -7.5),
        totals(nodes, -7.5);
    bool refused = false;
    try {
      tarnwick::call_solve_volts_symmetric(socio.data(), signs.data(), &n, &source, &sink,
                                           resistance.data(), fidelity.data(), volts.data(),
                                           totals.data());
    } catch (const tarnwick::bad_input&) {
      refused = true;
    }
    for (auto* out : {&resistance, &fidelity, &volts, &totals}) out->check(refused);
  } else {
    const std::vector<double> v = in.reals(nodes);
    fuzz::guarded<double> friends(cells, -7.5), enemies(cells, -7.5), total(1, -7.5),
        fidelity(1, -7.5);
    bool refused = false;
    try {
      tarnwick::call_process_for_enemies(socio.data(), signs.data(), v.data(), friends.data(),
                                         enemies.data(), total.data(), fidelity.data(), &n);
    } catch (const tarnwick::bad_input&) {
      refused = true;
    }
    for (auto* out : {&friends, &enemies, &total, &fidelity}) out->check(refused);
  }
  return 0;
}
