// Effective resistances, fidelities and summed tie currents over a list of
// node pairs: each pair from the factorised forms (laplacian_pairs) where
// they apply, the literal way otherwise.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "electric/directed/dense_settling.h"
#include "electric/shape_checks.h"
#include "electric/electric_internal.h"
#include "electric/dense/laplacian_pairs.h"
#include "electric/resistance_internal.h"
#include "core/console.h"
#include "core/threads.h"

namespace tarnwick {
namespace {

// Pairs per chunk of the threaded loop. Each pair's work record holds up to
// n + 2 ties doubles until it is added, so a partial buffer holds that
// many times this.
constexpr std::size_t pairs_per_chunk = 4;

// Slots per range of the additions (see ordered_ranges).
constexpr std::size_t slots_per_range = 4096;

// Adds one pair's unit-voltage current matrices into the six sums, scaling
// the matrices in place by sqrt(R) twice when 1/R > 0.
void add_dense_currents(double resistance, dense_matrix& friends, dense_matrix& enemies,
                        const current_sum_matrices& sums) {
  const std::size_t size = friends.size();
  double* fr = friends.getArray();
  double* en = enemies.getArray();
  double* plain_f = sums[current_sum::friend_unit_voltage]->getArray();
  double* plain_e = sums[current_sum::enemy_unit_voltage]->getArray();
  for (std::size_t k = 0; k < size; ++k) {
    plain_f[k] += fr[k];
    plain_e[k] += en[k];
  }
  if (!(1 / resistance > 0)) return;
  const double root = std::sqrt(resistance);
  double* root_f = sums[current_sum::friend_unit_power]->getArray();
  double* root_e = sums[current_sum::enemy_unit_power]->getArray();
  double* weighted_f = sums[current_sum::friend_unit_current]->getArray();
  double* weighted_e = sums[current_sum::enemy_unit_current]->getArray();
  for (std::size_t k = 0; k < size; ++k) fr[k] *= root;
  for (std::size_t k = 0; k < size; ++k) en[k] *= root;
  for (std::size_t k = 0; k < size; ++k) {
    root_f[k] += fr[k];
    root_e[k] += en[k];
  }
  for (std::size_t k = 0; k < size; ++k) {
    fr[k] *= root;
    en[k] *= root;
  }
  for (std::size_t k = 0; k < size; ++k) {
    weighted_f[k] += fr[k];
    weighted_e[k] += en[k];
  }
}

void check_over_pairs(const dense_matrix& socio, const dense_matrix& signs, const int* sources,
                      const int* sinks, int pair_count, const dense_matrix& resistances,
                      const dense_matrix& fidelities, const current_sum_matrices& sums) {
  const char* const function = "get_resistances";
  const unsigned n = require_square(function, "socio", socio);
  require_shape(function, "signs", signs, n, n, "n x n, n = rows of socio");
  for (int k = 0; k < current_sum::count; ++k)
    require_shape(function, current_sum::names[k], *sums[k], n, n, "n x n, n = rows of socio");
  if (pair_count < 0)
    refuse_argument(function, "the number of pairs is " + std::to_string(pair_count));
  if (resistances.size() < static_cast<std::size_t>(pair_count) ||
      fidelities.size() < static_cast<std::size_t>(pair_count))
    refuse_argument(function, "resistances and fidelities hold fewer entries than the " +
                                  std::to_string(pair_count) + " pairs");
  if (pair_count == 0) return;
  if (n < 3)
    refuse_argument(function, "socio has " + std::to_string(n) +
                                  " nodes; solving pairs needs at least 3");
  for (int i = 0; i < pair_count; ++i) {
    const std::string pair = "pair " + std::to_string(i + 1) + ": ";
    require_node(function, (pair + "the source").c_str(), sources[i], n);
    require_node(function, (pair + "the sink").c_str(), sinks[i], n);
    if (sources[i] == sinks[i])
      refuse_argument(function, pair + "source and sink are both node " + std::to_string(sinks[i]));
  }
}

// The pairs, all solved (resistances_over_pairs, which sets aside the
// pairs a settling call does not solve).
void solve_over_pairs(const dense_matrix& socio, const dense_matrix& signs, const int* sources,
                      const int* sinks, int pair_count, dense_matrix& resistances,
                      dense_matrix& fidelities, const current_sum_matrices& sums, bool shortcuts,
                      int* settled, bool settle, int* passes) {
  check_over_pairs(socio, signs, sources, sinks, pair_count, resistances, fidelities, sums);
  if (pair_count == 0) return;
  const int n = static_cast<int>(socio.rows());
  const std::size_t N = socio.rows();

  // Whether the network is directed, and its asymmetric pairs, are fixed
  // once for the whole call.
  int asymmetric = 0;
  const dense_int_matrix pairs = asymmetric_pair_list(socio, asymmetric);
  const dense_matrix floored =
      asymmetric > 0 ? floored_conductances(socio, pairs) : dense_matrix(1, 1, true, 0.0);

  // The factorised forms print none of the per-pass lines of the directed
  // solve, so the directed one steps aside when those lines are asked for.
  laplacian_pairs fast;
  bool use_fast = false, directed_fast = false;
  if (shortcuts && asymmetric == 0) use_fast = fast.prepare(socio, signs);
  if (shortcuts && asymmetric > 0 && debug_mode <= 2)
    use_fast = directed_fast = fast.prepare_directed(floored, signs, pairs);
  if (directed_fast && settle) fast.set_settling(true);
  // The dense settling search's ties, for the pairs the factorisation
  // does not take.
  const directed_tie_list dense_ties = settle && asymmetric > 0 && !directed_fast
                                           ? tie_list_of_matrix(floored, pairs, asymmetric)
                                           : directed_tie_list();
  if (use_fast) fast.load(sums);
  dense_matrix W = directed_fast ? floored : dense_matrix(1, 1, true, 0.0);
  dense_matrix S = directed_fast ? signs : dense_matrix(1, 1, true, 0.0);

  dense_matrix volts(N, 1, true, 0.0), totals(N, 1, true, 0.0);
  dense_matrix reduced(N - 2, N - 2, true, 0.0);
  dense_matrix friends(N, N, true, 0.0), enemies(N, N, true, 0.0);
  double* r_out = resistances.getArray();
  double* f_out = fidelities.getArray();

  // One pair solved and added, as the pairs have always run (the progress
  // lines and the interrupt poll apart).
  const auto solve_one = [&](int i) {
    const int s = sources[i], t = sinks[i];
    double resistance = 0, fidelity = 0;
    using directed_result = laplacian_pairs::directed_result;
    const directed_result directed =
        directed_fast ? fast.add_directed_pair(floored, signs, pairs, s, t, resistance, fidelity,
                                               volts, totals, reduced, friends, enemies, W, S)
                      : directed_result::across;
    bool dense_currents = false;
    bool finite_volts = true;
    bool pair_settled = directed == directed_result::across || fast.last_pair_settled();
    if (directed == directed_result::added) {
      // Added into the per-tie sums.
    } else if (directed == directed_result::literal_last) {
      dense_currents = true;
    } else if (!directed_fast && use_fast && fast.add_pair(s, t, resistance, fidelity)) {
      // Added into the per-tie sums.
    } else {
      if (asymmetric > 0 && settle) {
        const settling_outcome o =
            settle_dense_pair(directed_fast ? fast.settling_ties() : dense_ties, floored, signs,
                              s, t, pairs, resistance, fidelity, volts, totals, reduced,
                              friends, enemies);
        pair_settled = o.settled;
        if (passes != nullptr) {
          passes[2 * i] = static_cast<int>(o.literal_passes);
          passes[2 * i + 1] = static_cast<int>(o.search_steps);
        }
      } else if (asymmetric > 0)
        pair_settled = solve_directed_passes(floored, signs, s, t, pairs, resistance, fidelity,
                                             volts, totals, reduced, friends, enemies);
      else
        solve_symmetric_pair(socio, signs, s, t, resistance, fidelity, volts, totals, reduced,
                             friends, enemies);
      dense_currents = true;
      // A factor singular to rounding (a part of the network tied to the
      // rest far below the rounding of its own ties) leaves voltages that
      // are not finite; the pair's results cannot be trusted then.
      const double* v = volts.getArray();
      for (std::size_t k = 0; k < N && finite_volts; ++k) finite_volts = std::isfinite(v[k]);
    }
    if (debug_mode > 2) console_stream_line("g-res ", s, " ", t, " ", resistance);
    // Callers that take the pairs' status get no currents from a pair whose
    // voltages are not finite.
    if (dense_currents && (settled == nullptr || finite_volts)) {
      if (use_fast) fast.flush(sums);
      add_dense_currents(resistance, friends, enemies, sums);
      if (use_fast) fast.load(sums);
    }
    r_out[i] = resistance;
    f_out[i] = fidelity;
    if (settled != nullptr) settled[i] = !pair_settled ? 0 : finite_volts ? 1 : 2;
  };
  const auto progress = [&](std::size_t done) {
    if (done % 1000 == 0) console_stream_line("Done: ", done, " ", n);
  };

  // The symmetric factorised form on several threads: workers solve chunks
  // of pairs into work records and add them into the per-tie sums range of
  // slots by range, each range taking the chunks in order
  // (ordered_ranges), so every sum receives the additions of the loop
  // above, bit for bit. A chunk with a pair the factorisation cannot solve
  // waits for every range and solves its pairs again in order, alone. This
  // thread prints the progress lines; the per-pair lines of the highest
  // verbosity keep the loop on this thread.
  // A friendly symmetric network: all the pairs at once over the table of
  // tie flows, when it applies (the per-pair lines of the highest verbosity
  // keep the loops below).
  std::size_t shown = 0;
  if (use_fast && !directed_fast && debug_mode <= 2 &&
      fast.add_friendly_pairs(sources, sinks, static_cast<std::size_t>(pair_count), r_out, f_out,
                              [&](std::size_t done) {
                                for (; shown < done; ++shown) progress(shown + 1);
                              })) {
    if (settled != nullptr) std::fill(settled, settled + pair_count, 1);
    fast.flush(sums);
    return;
  }
  // A directed network: the pairs in chunks on the threads. A pair whose
  // last pass was literal has that pass run again here, for its dense
  // currents; a pair across components takes the literal passes here.
  if (directed_fast) {
    fast.add_directed_pairs(
        floored, signs, pairs, sources, sinks, static_cast<std::size_t>(pair_count), r_out,
        f_out, settled, 0,
        [&](std::size_t i, const laplacian_pairs::directed_pair& pair) {
          double resistance = 0, fidelity = 0;
          apply_direction_flags(floored, signs, pairs, pair.last_flags, W, S);
          solve_symmetric_pair(W, S, sources[i], sinks[i], resistance, fidelity, volts, totals,
                               reduced, friends, enemies);
          fast.flush(sums);
          add_dense_currents(pair.resistance, friends, enemies, sums);
          fast.load(sums);
        },
        [&](std::size_t i) { solve_one(static_cast<int>(i)); },
        [&](std::size_t i) { progress(i + 1); }, passes);
    fast.flush(sums);
    return;
  }
  const int threads = thread_count(0);
  if (!use_fast || debug_mode > 2 || threads == 1 ||
      pair_count <= static_cast<int>(pairs_per_chunk)) {
    for (int i = 0; i < pair_count; ++i) {
      solve_one(i);
      const int done = i + 1;
      progress(done);
      if (!use_fast || done % 256 == 0) poll_interrupt();
    }
  } else {
    struct chunk_work {
      std::vector<laplacian_pairs::pair_work> works;
    };
    const int slots = fast.tie_count();
    ordered_ranges ranges((static_cast<std::size_t>(slots) + slots_per_range - 1) /
                          slots_per_range);
    parallel_chunks(
        chunk_plan(static_cast<std::size_t>(pair_count), pairs_per_chunk), threads,
        [&] {
          auto c = std::make_unique<chunk_work>();
          for (std::size_t k = 0; k < pairs_per_chunk; ++k) c->works.push_back(fast.make_work());
          return c;
        },
        [&](std::size_t begin, std::size_t end, std::unique_ptr<chunk_work>& c) {
          const std::size_t chunk = begin / pairs_per_chunk;
          ranges.guard([&] {
            bool complete = true;
            for (std::size_t i = begin; i < end && complete; ++i) {
              complete = fast.solve_pair(sources[i], sinks[i], r_out[i], f_out[i],
                                         c->works[i - begin]);
              // A symmetric pair the factorisation solves is settled, its
              // voltages finite.
              if (complete && settled != nullptr) settled[i] = 1;
            }
            if (complete)
              ranges.add_in_order(chunk, [&](std::size_t k) {
                const int from = static_cast<int>(k * slots_per_range);
                const int to = std::min(slots, static_cast<int>((k + 1) * slots_per_range));
                for (std::size_t i = begin; i < end; ++i)
                  fast.add_work(c->works[i - begin], from, to);
              });
            else
              ranges.alone_in_order(chunk, [&] {
                for (std::size_t i = begin; i < end; ++i) solve_one(static_cast<int>(i));
              });
          });
        },
        [&](std::size_t chunk, const std::unique_ptr<chunk_work>&) {
          const std::size_t begin = chunk * pairs_per_chunk;
          const std::size_t end =
              std::min(static_cast<std::size_t>(pair_count), begin + pairs_per_chunk);
          for (std::size_t i = begin; i < end; ++i) progress(i + 1);
        });
  }
  if (use_fast) fast.flush(sums);
}

}  // namespace

void resistances_over_pairs(const dense_matrix& socio, const dense_matrix& signs,
                            const int* sources, const int* sinks, int pair_count,
                            dense_matrix& resistances, dense_matrix& fidelities,
                            const current_sum_matrices& sums, bool shortcuts, int* settled,
                            bool settle, int* passes) {
  check_over_pairs(socio, signs, sources, sinks, pair_count, resistances, fidelities, sums);
  if (passes != nullptr) std::fill(passes, passes + 2 * static_cast<std::size_t>(pair_count), 0);
  int asymmetric = 0;
  if (settle && pair_count > 0) asymmetric_pair_list(socio, asymmetric);
  if (asymmetric == 0) {
    solve_over_pairs(socio, signs, sources, sinks, pair_count, resistances, fidelities, sums,
                     shortcuts, settled, settle, passes);
    return;
  }
  // A pair whose sink the source cannot reach along the ties' directions
  // is left out: its resistance would be the floor's.
  const dense_int_matrix pairs = asymmetric_pair_list(socio, asymmetric);
  const directed_tie_list ties =
      tie_list_of_matrix(floored_conductances(socio, pairs), pairs, asymmetric);
  direction_reach reach(ties, floor_conductance(socio));
  std::vector<int> kept, kept_sources, kept_sinks;
  for (int i = 0; i < pair_count; ++i)
    if (reach.reaches(sources[i], sinks[i])) {
      kept.push_back(i);
      kept_sources.push_back(sources[i]);
      kept_sinks.push_back(sinks[i]);
    }
  const int count = static_cast<int>(kept.size());
  dense_matrix r(1, static_cast<unsigned>(std::max(count, 1)), true, 0.0), f = r;
  std::vector<int> ends(static_cast<std::size_t>(std::max(count, 1)), 1);
  std::vector<int> steps(2 * static_cast<std::size_t>(std::max(count, 1)), 0);
  if (count > 0)
    solve_over_pairs(socio, signs, kept_sources.data(), kept_sinks.data(), count, r, f, sums,
                     shortcuts, ends.data(), settle, steps.data());
  double* r_out = resistances.getArray();
  double* f_out = fidelities.getArray();
  for (int i = 0; i < pair_count; ++i) {
    r_out[i] = std::numeric_limits<double>::infinity();
    f_out[i] = std::numeric_limits<double>::quiet_NaN();
    if (settled != nullptr) settled[i] = 3;
  }
  for (int k = 0; k < count; ++k) {
    const int i = kept[k];
    r_out[i] = r.getArray()[k];
    f_out[i] = f.getArray()[k];
    if (settled != nullptr) settled[i] = ends[k];
    if (passes != nullptr) {
      passes[2 * i] = steps[2 * k];
      passes[2 * i + 1] = steps[2 * k + 1];
    }
  }
}

}  // namespace tarnwick

void get_resistances(dense_matrix socio, dense_matrix signs, dense_int_matrix sources,
                     dense_int_matrix sinks, dense_matrix& resistances, dense_matrix& fidelities,
                     dense_matrix& friend_unit_current, dense_matrix& enemy_unit_current,
                     dense_matrix& friend_unit_voltage, dense_matrix& enemy_unit_voltage,
                     dense_matrix& friend_unit_power, dense_matrix& enemy_unit_power) {
  const int pair_count = static_cast<int>(resistances.cols());
  if (sources.size() < resistances.cols() || sinks.size() < resistances.cols())
    tarnwick::refuse_argument("get_resistances",
                              "sources and sinks hold fewer entries than the " +
                                  std::to_string(pair_count) + " columns of resistances");
  tarnwick::resistances_over_pairs(socio, signs, sources.getArray(), sinks.getArray(), pair_count,
                                   resistances, fidelities,
                                   {&friend_unit_current, &enemy_unit_current,
                                    &friend_unit_voltage, &enemy_unit_voltage, &friend_unit_power,
                                    &enemy_unit_power});
}
