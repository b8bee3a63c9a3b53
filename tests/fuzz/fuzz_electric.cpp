// Fuzzes the electrical entry points through the same checked calls R uses.
// A bad argument must be refused (bad_input) with every output untouched;
// anything else must run without a crash, a sanitizer report or a write past
// an output's end.
#include <cstdint>
#include <cstring>
#include <exception>

#include "fuzz_input.h"
#include "host/calls_electric.h"
#include "host/calls_fast_resistance.h"
#include "host/calls_resistance.h"
#include "host/checks.h"

// Decodes one fuzzer input into a network of up to 12 nodes, two n by n matrices and a routine
// choice, then makes one checked call. The order of reads fixes what each byte means, so moving a
// read changes how saved inputs replay. Outputs start at -7.5 with guard entries behind them, and
// after the call they are compared with that fill: in full on a refusal, otherwise past the end
// only. Exhausted input reads as zero bytes, so short inputs still give a complete call.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::bytes in(data, size);
  // A byte of 255 gives INT_MIN instead of 0 to 4; that value fails both tests below and lands in
  // the last branch, with routine 1.
  const int routine = in.integer(0, 4);
  const int n = in.integer(-2, 12);
  // Sizes fall to 0 for a negative or NA n, which would otherwise convert to a huge length; the
  // call still receives the raw n.
  const std::size_t cells = n > 0 ? static_cast<std::size_t>(n) * n : 0;
  const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
  std::vector<double> socio = in.reals(cells), signs = in.reals(cells);
  // Fuzzed matrices are asymmetric; now and then mirror them so that the
  // symmetric branches of the resistance routines run too.
  if (in.integer(0, 1) == 1)
    for (std::size_t i = 0; i < nodes; ++i)
      for (std::size_t j = 0; j < i; ++j) {
        // With n = 3, i = 2 and j = 0, entry 6 is copied onto entry 2.
        socio[i + nodes * j] = socio[j + nodes * i];
        signs[i + nodes * j] = signs[j + nodes * i];
      }
  if (routine >= 2) {
    const std::size_t pair_cap = routine == 2 ? 1 : 5;
    const int p = routine == 2 ? 1 : in.integer(-2, 4);
    const std::size_t pairs = p > 0 ? static_cast<std::size_t>(p) : 0;
    // At least one entry exists even when p is negative, zero or NA, so taking the address of the
    // first is valid.
    std::vector<int> sources(pairs < pair_cap ? pair_cap : pairs), sinks(sources.size());
    for (std::size_t i = 0; i < pairs; ++i) {
      sources[i] = in.integer(-2, 13);
      sinks[i] = in.integer(-2, 13);
    }
    // One row and column fewer than the network: n = 4 gives 9 entries, n = 1 gives none and
    // leaves only guards.
    const std::size_t reduced = nodes > 1 ? (nodes - 1) * (nodes - 1) : 0;
    fuzz::guarded<double> r(pairs, -7.5), f(pairs, -7.5), volts(nodes, -7.5),
        totals(nodes, -7.5);
    fuzz::guarded<double> s0(cells, -7.5), s1(cells, -7.5), s2(cells, -7.5), s3(cells, -7.5),
        s4(cells, -7.5), s5(cells, -7.5), i0(reduced, -7.5), i1(reduced, -7.5),
        i2(reduced, -7.5);
    if (routine == 2) {
      fuzz::guarded<double> r1(1, -7.5), f1(1, -7.5);
      fuzz::run_checked([&] {
        tarnwick::call_solve_volts_notsymmetric(socio.data(), signs.data(), &n, &sources[0],
                                                &sinks[0], r1.data(), f1.data(), volts.data(),
                                                totals.data());
      }, r1, f1, volts, totals);
    } else if (routine == 3) {
      fuzz::run_checked([&] {
        tarnwick::call_get_resistances(socio.data(), signs.data(), &n, sources.data(),
                                       sinks.data(), &p, r.data(), f.data(), s0.data(),
                                       s1.data(), s2.data(), s3.data(), s4.data(), s5.data());
      }, r, f, s0, s1, s2, s3, s4, s5);
    } else {
      fuzz::run_checked([&] {
        tarnwick::call_get_resistances_fast_symmetric(
            socio.data(), signs.data(), &n, sources.data(), sinks.data(), &p, r.data(), f.data(),
            s0.data(), s1.data(), s2.data(), s3.data(), s4.data(), s5.data(), i0.data(),
            i1.data(), i2.data());
      }, r, f, s0, s1, s2, s3, s4, s5, i0, i1, i2);
    }
  } else if (routine == 0) {
    const int source = in.integer(-2, 13), sink = in.integer(-2, 13);
    fuzz::guarded<double> resistance(1, -7.5), fidelity(1, -7.5), volts(nodes, -7.5),
        totals(nodes, -7.5);
    // Only bad_input counts as a refusal here; a singular-matrix error, which run_checked accepts,
    // would escape and end the run.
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
