/*
 * Turns the host's raw pointer arguments into checked values for two electrical cost questions:
 * the peak memory of a given engine, and which engine to take under a memory limit. Each call
 * checks its arguments in turn, stops at the first bad one through fail_input, and writes its
 * outputs after the estimate has returned. No state is kept between calls.
 */
#include "host/calls_estimates.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "host/checks.h"
#include "tarnwick/electric_estimates.h"

namespace tarnwick {
namespace {

electric_measure read_measure(const int* code) {
  // The range test must come before the cast, which would accept any int.
  if (*code < 0 || *code > 6)
    fail_input("measure (argument 1) is %d; it must be a code from 0 to 6", *code);
  return static_cast<electric_measure>(*code);
}

void check_size(double x, const char* name, int argument) {
  // NaN compares false with everything, so the negated test catches it along with negative values;
  // isfinite then catches infinity.
  if (!(x >= 0) || !std::isfinite(x))
    fail_input("%s (argument %d) is %g; it must be finite and at least 0", name, argument, x);
}

}  // namespace

void call_electric_memory(const int* measure, const int* engine, const double* n,
                          const double* ties, const double* pairs, const int* threads,
                          const double* factor_bytes, const int* flags, double* bytes) {
  electric_call c;
  c.measure = read_measure(measure);
  if (*engine != 0 && *engine != 1)
    fail_input("engine (argument 2) is %d; it must be 0 (dense) or 1 (sparse)", *engine);
  c.engine = static_cast<electric_engine>(*engine);
  check_size(*n, "n", 3);
  check_size(*ties, "ties", 4);
  check_size(*pairs, "pairs", 5);
  check_size(*factor_bytes, "factor_bytes", 7);
  c.n = *n;
  c.ties = *ties;
  c.pairs = *pairs;
  c.threads = read_count(threads, "threads", 6, 0);
  c.factor_bytes = *factor_bytes;
  // The flags are independent bits: 5 is 1 + 4, so it sets merged and directed and leaves
  // matrix_sums false.
  c.merged = (*flags & 1) != 0;
  c.matrix_sums = (*flags & 2) != 0;
  c.directed = (*flags & 4) != 0;
  *bytes = electric_peak_bytes(c);
}

void call_electric_engine(const int* measure, const int* ends, const int* n, const int* E,
                          const double* strength, const double* pairs, const double* memory_gb,
                          const int* threads, int* engine, double* predictions) {
  const electric_measure m = read_measure(measure);
  const edge_list_sizes sizes = read_edge_list(ends, n, 3, E, 4);
  check_size(*pairs, "pairs", 6);
  if (!(*memory_gb > 0)) fail_input("memory_gb (argument 7) is %g; it must be above 0", *memory_gb);
  const int t = read_count(threads, "threads", 8, 0);
  const std::size_t count = static_cast<std::size_t>(sizes.E);
  // Infinity passes here, unlike in check_size, while NaN and negative strengths fail.
  for (std::size_t k = 0; k < count; ++k)
    if (!(strength[k] >= 0))
      fail_input("strength (argument 5) is %g at tie %zu; it must be at least 0", strength[k],
                 k + 1);
  // With E = 3, from takes ends[0] to ends[2] and to takes ends[3] to ends[5].
  const std::vector<int> from(ends, ends + count), to(ends + count, ends + 2 * count);
  const std::vector<double> g(strength, strength + count);
  // A GB counts as 1e9 bytes, so a limit of 8 becomes 8e9.
  const engine_choice c = choose_electric_engine(m, sizes.n, from, to, g, *pairs, *memory_gb * 1e9, t);
  *engine = static_cast<int>(c.engine);
  // The caller's vector needs room for seven doubles, told apart by position alone.
  predictions[0] = c.dense_seconds;
  predictions[1] = c.sparse_seconds;
  predictions[2] = c.dense_bytes;
  predictions[3] = c.sparse_bytes;
  predictions[4] = c.factor_bytes;
  predictions[5] = c.factor_flops;
  predictions[6] = c.sparse_takes ? 1 : 0;
}

}  // namespace tarnwick
