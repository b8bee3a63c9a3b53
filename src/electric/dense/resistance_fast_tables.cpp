// The fast symmetric path's friendly pairs over tables of tie flows: one
// table part per grounded inverse that some pair takes, each inverse
// embedded n x n. A pair's flow along a tie is w (A[e, s] - A[e, t]) with
// A[e, x] = G[i, x] - G[j, x] over the inverse the per-pair loop would read
// its voltages from, so the flows differ from that loop's
// w ((G[i, s] - G[i, t]) - (G[j, s] - G[j, t])) only in the order of the
// subtractions. Its resistance is read from the voltages as that loop reads
// it, bit for bit.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/console.h"
#include "core/cpu_clones.h"
#include "core/threads.h"
#include "electric/dense/friendly_pair_table.h"
#include "electric/dense/resistance_fast_internal.h"

namespace tarnwick {
namespace {

// Pairs per chunk of the threaded resistance loop.
constexpr std::size_t pairs_per_chunk = 4096;

typedef double four __attribute__((vector_size(32), aligned(8)));

// The span of the voltages gs - gt over n nodes (nodes at 0 count, as the
// ground and the nodes outside the component do), as max(v) - min(v) with
// both starting at 0; false when a voltage is not finite. Maximum and
// minimum are exact, so taking them four lanes at a time gives the bits of
// the one-by-one loop.
TARNWICK_AVX2_CLONE bool voltage_span(const double* gs,
                                                                   const double* gt,
                                                                   std::size_t n, double& r) {
  const four zero = {0, 0, 0, 0};
  four top = zero, bottom = zero, check = zero;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const four v = *reinterpret_cast<const four*>(gs + i) - *reinterpret_cast<const four*>(gt + i);
    top = v > top ? v : top;
    bottom = v < bottom ? v : bottom;
    check += v - v;  // NaN once any voltage is not finite
  }
  double hi = 0, lo = 0, nan_check = 0;
  for (int l = 0; l < 4; ++l) {
    if (top[l] > hi) hi = top[l];
    if (bottom[l] < lo) lo = bottom[l];
    nan_check += check[l];
  }
  for (; i < n; ++i) {
    const double v = gs[i] - gt[i];
    if (v > hi) hi = v;
    if (v < lo) lo = v;
    nan_check += v - v;
  }
  r = hi - lo;
  return nan_check == 0;
}

}  // namespace

std::vector<std::uint8_t> pairs_of_unsplit_components(const tie_graph& ties,
                                                      const dense_matrix& signs,
                                                      const int* source, const int* sink,
                                                      std::size_t count) {
  std::vector<std::uint8_t> split(static_cast<std::size_t>(ties.components()), 0);
  const std::vector<double> sign = ties.at_slots(signs);
  for (int slot = 0; slot < ties.ties(); ++slot)
    if (sign[slot] != 1.0) split[ties.component_of(ties.rows()[slot])] = 1;
  std::vector<std::uint8_t> take(count, 0);
  for (std::size_t p = 0; p < count; ++p) {
    const int c = ties.component_of(source[p]);
    take[p] = source[p] != sink[p] && c == ties.component_of(sink[p]) && !split[c];
  }
  return take;
}

bool friendly_pairs_over_tables(const tie_graph& ties, const grounded_inverses& inverses,
                                const int* source, const int* sink, std::size_t count,
                                double* resistances, double* fidelities,
                                const current_sum_matrices& sums, bool however_few,
                                const std::uint8_t* take, bool progress) {
  const std::size_t N = static_cast<std::size_t>(ties.nodes());
  const auto taken = [&](std::size_t p) { return take == nullptr || take[p] != 0; };
  std::size_t taken_count = 0;
  for (std::size_t p = 0; p < count; ++p) taken_count += taken(p);
  if (!ties.mirrored() || taken_count == 0 || (!however_few && taken_count < N)) return false;
  // A conductance of Inf would turn a zero flow into NaN.
  for (const auto& u : ties.mirrored_ties())
    if (!std::isfinite(u.c_up) || !std::isfinite(u.c_down)) return false;

  // The grounded inverse of each pair, and which the pairs take at all.
  std::vector<std::uint8_t> grounded(count, 0);
  bool takes[3] = {false, false, false};
  for (std::size_t p = 0; p < count; ++p) {
    const int s = source[p], t = sink[p], c = ties.component_of(s);
    if (!taken(p) || s == t || c != ties.component_of(t)) continue;
    const int k = grounded_position(ties.local_index(s), ties.local_index(t), ties.member_count(c));
    grounded[p] = static_cast<std::uint8_t>(k);
    takes[k] = true;
  }
  int parts = 0;
  std::uint8_t part_of[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    if (takes[k]) part_of[k] = static_cast<std::uint8_t>(parts++);
  const double bytes = friendly_pair_table::bytes_for(ties, parts) + parts * 8.0 * N * N;
  if (parts == 0 || bytes > friendly_pair_table::table_byte_limit) return false;
  std::vector<std::vector<double>> embedded(3);
  std::vector<const double*> used;
  for (int k = 0; k < 3; ++k)
    if (takes[k]) {
      embedded[k] = inverses.embedded(ties, k);
      used.push_back(embedded[k].data());
    }

  // Every resistance first, as the per-pair loop reads it from the
  // voltages; nothing is written unless every pair qualifies.
  std::vector<double> r(count);
  std::vector<std::uint8_t> over(count, 0);
  bool regular = true;
  parallel_chunks(
      chunk_plan(count, pairs_per_chunk), 0, [] { return 1; },
      [&](std::size_t begin, std::size_t end, int& fine) {
        fine = 1;
        for (std::size_t p = begin; p < end; ++p) {
          const int s = source[p], t = sink[p];
          if (!taken(p) || s == t) {  // adds nothing
            r[p] = 0;
            continue;
          }
          if (ties.component_of(s) != ties.component_of(t)) {
            r[p] = std::numeric_limits<double>::infinity();
            continue;
          }
          const double* g = embedded[grounded[p]].data();
          const bool finite = voltage_span(g + N * static_cast<std::size_t>(s),
                                           g + N * static_cast<std::size_t>(t), N, r[p]);
          over[p] = part_of[grounded[p]];
          if (!finite || !(r[p] > 0) || !std::isfinite(r[p])) fine = 0;
        }
      },
      [&](std::size_t, const int& fine) { regular = regular && fine; });
  if (!regular) return false;

  const friendly_pair_table table(ties, used, friendly_pair_table::conductance::per_pair);
  dense_matrix* const plain = sums[current_sum::friend_unit_current];
  dense_matrix* const power = sums[current_sum::friend_unit_power];
  dense_matrix* const voltage = sums[current_sum::friend_unit_voltage];
  std::vector<double> unit_current = ties.at_slots(*plain);
  std::vector<double> unit_power = ties.at_slots(*power);
  std::vector<double> unit_voltage = ties.at_slots(*voltage);
  for (std::size_t p = 0; p < count; ++p)
    if (taken(p)) {
      resistances[p] = r[p];
      fidelities[p] = 1;
    }
  std::size_t shown = 0;
  table.add_pairs_over(source, sink, over.data(), r.data(), count,
                       {unit_current.data(), unit_power.data(), unit_voltage.data()},
                       [&](std::size_t done) {
                         for (; progress && shown < done; shown += 1000)
                           console_stream_line("Done: ", shown, " of ", static_cast<int>(count));
                       });
  for (int slot = 0; slot < ties.ties(); ++slot) {
    plain->getArray()[ties.entry(slot)] = unit_current[slot];
    power->getArray()[ties.entry(slot)] = unit_power[slot];
    voltage->getArray()[ties.entry(slot)] = unit_voltage[slot];
  }
  return true;
}

}  // namespace tarnwick
