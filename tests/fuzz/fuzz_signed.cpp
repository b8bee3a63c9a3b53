// Fuzzes the signed family's checked calls: any tie values (NaN, infinities,
// negative, huge), signs other than 1 and -1, node numbers out of range or
// NA, pairs tied with opposite signs, loops and parallel ties, and any
// switches. Refused calls leave every output untouched; the others run
// cleanly and write nothing past an output's end.
#include <cstdint>

#include "fuzz_input.h"
#include "host/calls_signed.h"

// Decodes one input into a tie list, switches and sizes, then makes one checked call chosen by the
// first draw. The arguments are all drawn before the switch, so each routine sees the same
// decoding, and reordering or adding a draw changes what a saved corpus input means. Each case
// builds guarded outputs sized from the clamped counts and passes them both to the call and to
// run_checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::bytes in(data, size);
  const int routine = in.integer(0, 5);
  const int n = in.integer(-2, 12);
  const int e = in.integer(-2, 30);
  // The call gets the raw n, but buffers need a size that is not negative: n = -2 gives nodes = 0,
  // so node outputs have no room for a write.
  const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::size_t rows = e > 0 ? static_cast<std::size_t>(e) : 0;
  std::vector<int> edges(2 * rows);
  for (auto& v : edges) v = in.integer(-1, 13);
  std::vector<double> weight = in.reals(rows);
  std::vector<double> sign(rows);
  // A draw of 0 out of 0 to 5 takes an arbitrary real; otherwise the sign is 1 or -1, so many
  // inputs get past the sign rule.
  for (auto& s : sign) s = in.integer(0, 5) == 0 ? in.real() : (in.integer(0, 1) ? 1.0 : -1.0);
  const int upper = in.integer(-1, 2);
  const int flag = in.integer(-1, 2);
  const int other = in.integer(-1, 2);
  const int count = in.integer(-1, 6);
  // Drawn apart from e, so the room for listed ties can be smaller or larger than the number of
  // ties.
  const int capacity = in.integer(-1, 31);
  const std::size_t cap = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
  const int seed = in.integer(0, 1000);
  // Declared outside the switch because every routine takes it as its last output.
  fuzz::guarded<int> conflict(2, -3);
  switch (routine) {
    case 0: {
      fuzz::guarded<double> totals(6, -7.5), node_counts(4 * nodes, -7.5), strength(cap, -7.5),
          tsign(cap, -7.5);
      fuzz::guarded<int> tie_count(1, -3), lo(cap, -3), hi(cap, -3), counts(4 * cap, -3);
      // An output must be in this list as well as in the call, or nothing checks it afterwards.
      fuzz::run_checked(
          [&] {
            tarnwick::call_signed_triangles(edges.data(), weight.data(), sign.data(), &n, &e,
                                            &upper, &capacity, totals.data(),
                                            node_counts.data(), tie_count.data(), lo.data(),
                                            hi.data(), strength.data(), tsign.data(),
                                            counts.data(), conflict.data());
          },
          totals, node_counts, tie_count, lo, hi, strength, tsign, counts, conflict);
      break;
    }
    case 1:
    case 2: {
      // The exact ratio, or the estimate with small probe counts.
      const int exact = routine == 1 ? 1 : flag;
      // With count from -1 to 6 and other from -1 to 2, probes can be negative, steps runs from 2
      // to 9 and deflate from 0 to 3.
      const int probes = count, steps = count + 3, deflate = other + 1;
      fuzz::guarded<double> result(3, -7.5);
      fuzz::run_checked(
          [&] {
            tarnwick::call_walk_balance(edges.data(), weight.data(), sign.data(), &n, &e, &upper,
                                        &other, &exact, &probes, &steps, &deflate, &seed,
                                        result.data(), conflict.data());
          },
          result, conflict);
      break;
    }
    case 3: {
      fuzz::guarded<double> result(3, -7.5), vector(nodes, -7.5);
      fuzz::run_checked(
          [&] {
            tarnwick::call_algebraic_conflict(edges.data(), weight.data(), sign.data(), &n, &e,
                                              &upper, &other, &flag, result.data(),
                                              vector.data(), conflict.data());
          },
          result, vector, conflict);
      break;
    }
    default: {
      // The local search, or the exact search with a short time limit.
      const int exact = routine == 4 ? 0 : flag;
      const int factions = count;
      // The limit is negative only when other is 0; 0.2 keeps a single input short.
      const double seconds = other == 0 ? -1.0 : 0.2;
      const int restarts = other + 1, rounds = count;
      fuzz::guarded<double> result(3, -7.5), strength(cap, -7.5), tsign(cap, -7.5);
      fuzz::guarded<int> faction(nodes, -3), tie_count(1, -3), lo(cap, -3), hi(cap, -3),
          broken(cap, -3);
      fuzz::run_checked(
          [&] {
            tarnwick::call_frustration(edges.data(), weight.data(), sign.data(), &n, &e, &upper,
                                       &other, &factions, &exact, &seconds, &restarts, &rounds,
                                       &seed, &capacity, result.data(), faction.data(),
                                       tie_count.data(), lo.data(), hi.data(), strength.data(),
                                       tsign.data(), broken.data(), conflict.data());
          },
          result, faction, tie_count, lo, hi, strength, tsign, broken, conflict);
      break;
    }
  }
  return 0;
}
