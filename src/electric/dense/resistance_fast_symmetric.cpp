// Effective resistances of a pair list over inverted reduced Laplacians: the
// voltages of one unit of current from s to t are column s minus column t of
// the inverse of the Laplacian with a third node grounded. The per-pair
// currents, their signed split and the six sums run over the network's ties
// only; they match the dense n x n loops value for value, since an entry
// without a tie carries exactly 0 whenever the voltages are finite. Many
// friendly pairs run over tables of tie flows instead
// (resistance_fast_tables.cpp), equal to rounding.
#include "electric/dense/resistance_fast_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "electric/shape_checks.h"
#include "electric/electric_internal.h"
#include "core/console.h"
#include "core/threads.h"

namespace tarnwick {
namespace {

// Pairs per chunk of the threaded pair loop. Each pair's currents are kept
// until added (up to 28 bytes per tie, 16 with hostile ties), so a partial
// buffer holds up to pairs_per_chunk times that.
constexpr std::size_t pairs_per_chunk = 16;

constexpr int sum_count = current_sum::count;

void check_shapes(const dense_matrix& socio, const dense_matrix& signs,
                  const dense_int_matrix& sources, const dense_int_matrix& sinks,
                  const dense_matrix& resistances, const dense_matrix& fidelities,
                  const current_sum_matrices& sums) {
  const char* const function = "get_resistances_fast_symmetric";
  const unsigned n = require_square(function, "socio", socio);
  if (n < 3)
    refuse_argument(function, "socio is " + std::to_string(n) + " x " + std::to_string(n) +
                                  "; the fast path needs at least 3 nodes");
  const char* const by_n = "n x n, n = rows of socio";
  require_shape(function, "signs", signs, n, n, by_n);
  for (int k = 0; k < sum_count; ++k)
    require_shape(function, current_sum::names[k], *sums[k], n, n, by_n);
  const unsigned count = sources.size();
  if (sinks.size() != count || resistances.size() != count || fidelities.size() != count)
    refuse_argument(function, "sources, sinks, resistances and fidelities hold " +
                                  std::to_string(count) + ", " + std::to_string(sinks.size()) +
                                  ", " + std::to_string(resistances.size()) + " and " +
                                  std::to_string(fidelities.size()) +
                                  " entries; they must be of one length");
  for (unsigned p = 0; p < count; ++p) {
    const std::string pair = "pair " + std::to_string(p + 1) + ": ";
    if (static_cast<unsigned>(sources.getArray()[p]) >= n)
      require_node(function, (pair + "the source").c_str(), sources.getArray()[p], n);
    if (static_cast<unsigned>(sinks.getArray()[p]) >= n)
      require_node(function, (pair + "the sink").c_str(), sinks.getArray()[p], n);
  }
}

// The six sums at the tie entries, kept per slot and side by side (six
// scattered n x n matrices would cost a cache miss per addition); written
// back when a dense pair needs the matrices, and at the end. Every entry
// still receives the same additions in the same order.
class interleaved_tie_sums {
 public:
  interleaved_tie_sums(const tie_graph& ties, const current_sum_matrices& sums, bool loaded = true)
      : ties_(ties), sums_(sums), at_(loaded ? sum_count * static_cast<std::size_t>(ties.ties()) : 0) {
    if (loaded) load();
  }
  double* at(int slot) { return at_.data() + sum_count * static_cast<std::size_t>(slot); }
  void load() {
    for (int slot = 0; slot < ties_.ties(); ++slot)
      for (int k = 0; k < sum_count; ++k) at(slot)[k] = sums_[k]->getArray()[ties_.entry(slot)];
  }
  void store() {
    for (int slot = 0; slot < ties_.ties(); ++slot)
      for (int k = 0; k < sum_count; ++k) sums_[k]->getArray()[ties_.entry(slot)] = at(slot)[k];
  }

 private:
  const tie_graph& ties_;
  const current_sum_matrices& sums_;
  std::vector<double> at_;
};

// One pair's currents as the sums receive them, kept by a worker thread so
// that the calling thread can add them in pair order. Without hostile ties
// the listed flows and their two quotients by sqrt(R); with them the
// friend and enemy parts of every slot (the quotients are formed when
// added).
struct pair_currents {
  enum class form { nothing, friendly, hostile } kind = form::nothing;
  double root = 0;
  std::size_t flows = 0;
  std::vector<std::uint32_t> slot;
  std::vector<double> flow, once, twice, friends, enemies;
  // Friendly: the flows grouped by slot range, range k at
  // [range_start[k], range_start[k + 1]).
  std::vector<std::size_t> range_start;
};

// Slots per range of the additions: the workers add their pairs' currents
// range by range, each range taking the pairs in order.
constexpr std::size_t slots_per_range = 4096;

// The additions of the friendly pairs: each listed slot gets its flow and
// the two quotients.
void add_flows(double* sums_at, const std::uint32_t* slot, const double* flow, const double* once,
               const double* twice, std::size_t flows) {
  for (std::size_t k = 0; k < flows; ++k) {
    double* __restrict at = sums_at + sum_count * static_cast<std::size_t>(slot[k]);
    at[current_sum::friend_unit_current] += flow[k];
    at[current_sum::friend_unit_power] += once[k];
    at[current_sum::friend_unit_voltage] += twice[k];
  }
}

// The additions of the hostile pairs: every slot gets its friend and enemy
// parts, then each divided by sqrt(R), then again.
void add_split(double* sums_at, const double* fr, const double* en, int begin, int end,
               double root) {
  for (int slot = begin; slot < end; ++slot) {
    double* at = sums_at + sum_count * static_cast<std::size_t>(slot);
    double e = fr[slot], h = en[slot];
    at[current_sum::friend_unit_current] += e;
    at[current_sum::enemy_unit_current] += h;
    e /= root;
    h /= root;
    at[current_sum::friend_unit_power] += e;
    at[current_sum::enemy_unit_power] += h;
    e /= root;
    h /= root;
    at[current_sum::friend_unit_voltage] += e;
    at[current_sum::enemy_unit_voltage] += h;
  }
}

// The pairs of one call, one at a time, with the scratch they share.
class fast_pairs {
 public:
  // `with_sums` false: a worker's pairs, which only record (solve_into)
  // and keep no copy of the sums.
  fast_pairs(const dense_matrix& socio, const dense_matrix& signs, const tie_graph& ties,
             const grounded_inverses& inverses, const current_sum_matrices& sums,
             bool with_sums = true)
      : socio_(socio), signs_(signs), ties_(ties), inverses_(inverses), sums_(sums),
        n_(static_cast<int>(socio.rows())), tie_sums_(ties, sums, with_sums),
        volts_(static_cast<unsigned>(n_), 1, true, 0.0) {
    // A split over the ties alone needs finite signs: elsewhere a dense
    // split multiplies 0 by them.
    hostile_ = any_hostile_sign(signs);
    const double* sg = signs.getArray();
    const std::size_t entries = socio.size();
    for (std::size_t k = 0; k < entries; ++k)
      if (!std::isfinite(sg[k])) signs_finite_ = false;
    const std::size_t slots = static_cast<std::size_t>(ties.ties());
    if (hostile_ && signs_finite_) {
      sign_ = ties.at_slots(signs);
      fr_.assign(slots, 0.0);
      en_.assign(slots, 0.0);
    }
    // One spare entry: the listing loop writes one past the last kept slot.
    flow_slot_.resize(slots + 1);
    flow_.resize(slots + 1);
    flow_once_.resize(slots + 1);
    flow_twice_.resize(slots + 1);
  }

  // Resistance and fidelity of the pair (s, t); its currents go into the sums.
  void solve(int s, int t, double& r, double& q);
  void finish() { tie_sums_.store(); }

  // The same, on a worker thread: the currents go into `out` instead and
  // the sums are not touched. False when the pair needs the dense loops,
  // which only solve() runs.
  bool solve_into(int s, int t, double& r, double& q, pair_currents& out);

  // Adds the slots of range `range` of a pair recorded by solve_into, as
  // solve() would have added them.
  void add_recorded(const pair_currents& c, std::size_t range);

 private:
  // The voltages of one unit of current from s to t (0 outside their
  // component); returns false unless all are finite. `r` gets the span.
  bool unit_current_voltages(int s, int t, double& r);
  // The pair's currents into the scratch (flow_* or fr_, en_); false when
  // the dense loops must run.
  enum class pair_kind { none, friendly, hostile, dense };
  pair_kind currents(int s, int t, double& r, double& q, double& root);
  std::size_t list_friendly(double root);
  void split_hostile(int s, int t, double& q);
  void add_dense(int s, int t, double root, double& q);

  const dense_matrix& socio_;
  const dense_matrix& signs_;
  const tie_graph& ties_;
  const grounded_inverses& inverses_;
  const current_sum_matrices& sums_;
  const int n_;
  bool hostile_ = false, signs_finite_ = true;
  interleaved_tie_sums tie_sums_;
  dense_matrix volts_;
  std::vector<double> sign_, fr_, en_;
  tie_split_scratch split_;
  // The slots that carry current in the pair at hand, and their currents.
  std::vector<std::uint32_t> flow_slot_;
  std::vector<double> flow_, flow_once_, flow_twice_;
  std::vector<std::size_t> range_fill_;
  dense_matrix dense_friends_, dense_enemies_;  // only for pairs with non-finite voltages
};

fast_pairs::pair_kind fast_pairs::currents(int s, int t, double& r, double& q, double& root) {
  r = 0;
  q = 1;
  if (s == t) return pair_kind::none;  // No current at all: R = 0, Q = 1, nothing to add.
  if (ties_.component_of(s) != ties_.component_of(t)) {
    // No path: as a solve with the source at 1 and the sink at 0 volts
    // finds it, no current and infinite resistance.
    r = std::numeric_limits<double>::infinity();
    q = hostile_ ? std::numeric_limits<double>::quiet_NaN() : 1.0;
    return pair_kind::none;
  }
  const bool finite = unit_current_voltages(s, t, r);
  root = std::sqrt(r);
  // The tie-wise loops need finite voltages and a finite positive R: an
  // entry without a tie then carries exactly 0, also after the division by
  // sqrt(R) and after a split with finite signs.
  const bool regular = finite && r > 0 && std::isfinite(r);
  if (regular && hostile_ && signs_finite_) {
    split_hostile(s, t, q);
    return pair_kind::hostile;
  }
  if (regular && !hostile_) return pair_kind::friendly;
  return pair_kind::dense;
}

void fast_pairs::solve(int s, int t, double& r, double& q) {
  double root = 0;
  switch (currents(s, t, r, q, root)) {
    case pair_kind::none:
      return;
    case pair_kind::hostile:
      add_split(tie_sums_.at(0), fr_.data(), en_.data(), 0, ties_.ties(), root);
      return;
    case pair_kind::friendly: {
      const std::size_t flows = list_friendly(root);
      add_flows(tie_sums_.at(0), flow_slot_.data(), flow_.data(), flow_once_.data(),
                flow_twice_.data(), flows);
      return;
    }
    case pair_kind::dense:
      add_dense(s, t, root, q);
      return;
  }
}

bool fast_pairs::solve_into(int s, int t, double& r, double& q, pair_currents& out) {
  double root = 0;
  const pair_kind kind = currents(s, t, r, q, root);
  out.root = root;
  out.kind = pair_currents::form::nothing;
  if (kind == pair_kind::dense) return false;
  if (kind == pair_kind::hostile) {
    out.kind = pair_currents::form::hostile;
    out.friends.assign(fr_.begin(), fr_.end());
    out.enemies.assign(en_.begin(), en_.end());
  } else if (kind == pair_kind::friendly) {
    out.kind = pair_currents::form::friendly;
    const std::size_t flows = list_friendly(root);
    out.flows = flows;
    // Grouped by range (a slot takes one flow per pair, so the order within
    // a range changes no sum).
    const std::size_t ranges = std::max<std::size_t>(
        1, (static_cast<std::size_t>(ties_.ties()) + slots_per_range - 1) / slots_per_range);
    out.range_start.assign(ranges + 1, 0);
    for (std::size_t k = 0; k < flows; ++k) ++out.range_start[flow_slot_[k] / slots_per_range + 1];
    for (std::size_t g = 0; g < ranges; ++g) out.range_start[g + 1] += out.range_start[g];
    out.slot.resize(flows);
    out.flow.resize(flows);
    out.once.resize(flows);
    out.twice.resize(flows);
    std::vector<std::size_t>& next = range_fill_;
    next.assign(out.range_start.begin(), out.range_start.end() - 1);
    for (std::size_t k = 0; k < flows; ++k) {
      const std::size_t at = next[flow_slot_[k] / slots_per_range]++;
      out.slot[at] = flow_slot_[k];
      out.flow[at] = flow_[k];
      out.once[at] = flow_once_[k];
      out.twice[at] = flow_twice_[k];
    }
  }
  return true;
}

void fast_pairs::add_recorded(const pair_currents& c, std::size_t range) {
  if (c.kind == pair_currents::form::hostile) {
    const int begin = static_cast<int>(range * slots_per_range);
    const int end = std::min(ties_.ties(), static_cast<int>((range + 1) * slots_per_range));
    add_split(tie_sums_.at(0), c.friends.data(), c.enemies.data(), begin, end, c.root);
  } else if (c.kind == pair_currents::form::friendly) {
    const std::size_t first = c.range_start[range];
    add_flows(tie_sums_.at(0), c.slot.data() + first, c.flow.data() + first,
              c.once.data() + first, c.twice.data() + first, c.range_start[range + 1] - first);
  }
}

bool fast_pairs::unit_current_voltages(int s, int t, double& r) {
  const std::size_t N = static_cast<std::size_t>(n_);
  double* v = volts_.getArray();
  const int c = ties_.component_of(s);
  const int* nodes = ties_.members(c);
  const int size = ties_.member_count(c);
  const int ls = ties_.local_index(s), lt = ties_.local_index(t);
  const int k = grounded_position(ls, lt, size);
  const double* x = inverses_.of(c, k);
  const std::size_t m = static_cast<std::size_t>(size) - 1;
  const double* col_s = ls == k ? nullptr : x + m * reduced_index(ls, k);
  const double* col_t = lt == k ? nullptr : x + m * reduced_index(lt, k);
  std::fill(v, v + N, 0.0);
  for (int a = 0; a < size; ++a) {
    if (a == k) continue;
    const std::size_t i = reduced_index(a, k);
    v[nodes[a]] = (col_s ? col_s[i] : 0.0) - (col_t ? col_t[i] : 0.0);
  }
  double top = 0, bottom = 0;
  bool finite = true;
  for (std::size_t i = 0; i < N; ++i) {
    if (v[i] > top) top = v[i];
    if (v[i] < bottom) bottom = v[i];
    if (!std::isfinite(v[i])) finite = false;
  }
  r = top - bottom;
  return finite;
}

void fast_pairs::split_hostile(int s, int t, double& q) {
  const double* v = volts_.getArray();
  const double* cond = ties_.conductances();
  const int* head = ties_.columns();
  for (int i = 0; i < n_; ++i)
    for (int slot = ties_.row_begin(i); slot < ties_.row_end(i); ++slot) {
      const int j = head[slot];
      // Picked by index rather than by a branch on the direction.
      const double e[2] = {0.0, cond[slot] * (v[i] - v[j])};
      fr_[slot] = e[v[j] < v[i]];
      en_[slot] = 0;
    }
  // The resistance stays that of the voltages; the split gives the
  // fidelity and moves current between friend and enemy parts.
  double total = 0;
  split_over_ties(ties_, ties_.component_of(s), v, sign_.data(), s, t, fr_.data(), en_.data(),
                  split_, total, q);
}

std::size_t fast_pairs::list_friendly(double root) {
  // Without the split only the ties that carry current change a sum (the
  // others add +0, and every enemy part is +0): list them, without
  // branching on the direction of the current.
  const double* v = volts_.getArray();
  std::size_t flows = 0;
  if (ties_.mirrored()) {
    const tie_graph::mirrored_tie* __restrict packed = ties_.mirrored_ties().data();
    const std::size_t m_ties = ties_.mirrored_ties().size();
    std::uint32_t* __restrict out_slot = flow_slot_.data();
    double* __restrict out_flow = flow_.data();
    for (std::size_t k = 0; k < m_ties; ++k) {
      const tie_graph::mirrored_tie& u = packed[k];
      const double vi = v[u.i], vj = v[u.j];
      // Both candidates are computed and one is picked by index: a branch
      // on the direction would be mispredicted half the time.
      const int forward = vj < vi;
      const double e[2] = {u.c_down * (vj - vi), u.c_up * (vi - vj)};
      const std::uint32_t at[2] = {u.down, u.up};
      out_slot[flows] = at[forward];
      out_flow[flows] = e[forward];
      flows += static_cast<std::size_t>(forward | (vi < vj));
    }
  } else {
    const double* __restrict cond = ties_.conductances();
    const int* __restrict head = ties_.columns();
    for (int i = 0; i < n_; ++i) {
      const double vi = v[i];
      for (int slot = ties_.row_begin(i); slot < ties_.row_end(i); ++slot) {
        const double vj = v[head[slot]];
        flow_slot_[flows] = static_cast<std::uint32_t>(slot);
        flow_[flows] = cond[slot] * (vi - vj);
        flows += vj < vi ? 1 : 0;
      }
    }
  }
  // The two divisions, two lanes at a time where SSE2 is there (the same
  // IEEE quotients); the caller adds them into the sums.
  const double* __restrict flow = flow_.data();
  double* __restrict once = flow_once_.data();
  double* __restrict twice = flow_twice_.data();
  std::size_t k = 0;
#ifdef __SSE2__
  const __m128d root2 = _mm_set1_pd(root);
  for (; k + 2 <= flows; k += 2) {
    const __m128d q1 = _mm_div_pd(_mm_loadu_pd(flow + k), root2);
    _mm_storeu_pd(once + k, q1);
    _mm_storeu_pd(twice + k, _mm_div_pd(q1, root2));
  }
#endif
  for (; k < flows; ++k) {
    once[k] = flow[k] / root;
    twice[k] = once[k] / root;
  }
  return flows;
}

void fast_pairs::add_dense(int s, int t, double root, double& q) {
  // Non-finite voltages (0 * Inf is NaN), an R that is not finite and
  // positive, or non-finite signs: every entry counts, as written.
  const std::size_t N = static_cast<std::size_t>(n_);
  const double* v = volts_.getArray();
  const double* a = socio_.getArray();
  if (dense_friends_.size() != N * N) {
    dense_friends_ = dense_matrix(static_cast<unsigned>(N), static_cast<unsigned>(N), true, 0.0);
    dense_enemies_ = dense_friends_;
  }
  double* e = dense_friends_.getArray();
  double* h = dense_enemies_.getArray();
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i) {
      e[i + N * j] = v[j] < v[i] ? std::fabs(a[i + N * j]) * (v[i] - v[j]) : 0.0;
      h[i + N * j] = 0;
    }
  if (hostile_) {
    double total = 0;
    split_signed_currents_in_order(signs_, dense_friends_, dense_enemies_,
                                   pair_split_order(v, n_, s, t), total, q);
  }
  tie_sums_.store();
  double* const unit_current[2] = {sums_[current_sum::friend_unit_current]->getArray(),
                                   sums_[current_sum::enemy_unit_current]->getArray()};
  double* const unit_power[2] = {sums_[current_sum::friend_unit_power]->getArray(),
                                 sums_[current_sum::enemy_unit_power]->getArray()};
  double* const unit_voltage[2] = {sums_[current_sum::friend_unit_voltage]->getArray(),
                                   sums_[current_sum::enemy_unit_voltage]->getArray()};
  for (std::size_t f = 0; f < N * N; ++f) {
    unit_current[0][f] += e[f];
    unit_current[1][f] += h[f];
    e[f] /= root;
    h[f] /= root;
    unit_power[0][f] += e[f];
    unit_power[1][f] += h[f];
    e[f] /= root;
    h[f] /= root;
    unit_voltage[0][f] += e[f];
    unit_voltage[1][f] += h[f];
  }
  tie_sums_.load();
}

}  // namespace

pair_loop fast_symmetric_resistances(const dense_matrix& socio, const dense_matrix& signs,
                                     const dense_int_matrix& sources,
                                     const dense_int_matrix& sinks, dense_matrix& resistances,
                                     dense_matrix& fidelities, const current_sum_matrices& sums,
                                     dense_matrix& inverse0, dense_matrix& inverse1,
                                     dense_matrix& inverse2, pair_loop loop) {
  check_shapes(socio, signs, sources, sinks, resistances, fidelities, sums);
  const tie_graph ties(socio);
  dense_matrix* const outputs[3] = {&inverse0, &inverse1, &inverse2};
  const grounded_inverses inverses(socio, ties, outputs);
  if (debug_mode > 0) console_line("Inversions complete.");

  const std::size_t count = sources.size();
  const int* source = sources.getArray();
  const int* sink = sinks.getArray();
  double* r = resistances.getArray();
  double* q = fidelities.getArray();
  // The tables take every pair of a friendly call; with hostile ties (and
  // finite signs) the pairs of components without one, the per-pair loop
  // the rest. The two sets touch different ties, so every tie still takes
  // its additions in pair order.
  std::vector<std::uint8_t> by_table;
  if (loop != pair_loop::per_pair && count > 0 && ties.mirrored()) {
    const bool however_few = loop == pair_loop::tables;
    if (!any_hostile_sign(signs)) {
      if (friendly_pairs_over_tables(ties, inverses, source, sink, count, r, q, sums,
                                     however_few, nullptr, true))
        return pair_loop::tables;
    } else if (std::all_of(signs.getArray(), signs.getArray() + signs.size(),
                           [](double x) { return std::isfinite(x); })) {
      by_table = pairs_of_unsplit_components(ties, signs, source, sink, count);
      if (!friendly_pairs_over_tables(ties, inverses, source, sink, count, r, q, sums,
                                      however_few, by_table.data(), false))
        by_table.clear();
    }
  }
  const auto skip = [&](std::size_t p) { return !by_table.empty() && by_table[p] != 0; };
  const pair_loop ran = by_table.empty() ? pair_loop::per_pair : pair_loop::tables;

  fast_pairs pairs(socio, signs, ties, inverses, sums);
  const int threads = thread_count(0);
  if (threads == 1 || count <= pairs_per_chunk) {
    // One thread: each pair adds its currents as it is solved, with no
    // record to keep (the same additions as below, in the same order).
    for (std::size_t p = 0; p < count; ++p) {
      if (p % 128 == 0) poll_interrupt();
      if (!skip(p)) pairs.solve(source[p], sink[p], r[p], q[p]);
      if (p % 1000 == 0) console_stream_line("Done: ", p, " of ", static_cast<int>(count));
    }
    pairs.finish();
    return ran;
  }
  // Workers solve chunks of pairs_per_chunk pairs and keep each pair's
  // currents, then add them into the running sums range of slots by range,
  // each range taking the chunks strictly in order (ordered_ranges): every sum receives the additions of the one-thread
  // loop, bit for bit, while different chunks fill different ranges at
  // once. A chunk with a pair that needs the dense loops waits for every
  // range and solves its pairs again in order, alone. This thread prints
  // the progress lines.
  struct chunk_work {
    chunk_work(const dense_matrix& socio, const dense_matrix& signs, const tie_graph& ties,
               const grounded_inverses& inverses, const current_sum_matrices& sums)
        : pairs(socio, signs, ties, inverses, sums, false), currents(pairs_per_chunk) {}
    fast_pairs pairs;
    std::vector<pair_currents> currents;
  };
  ordered_ranges ranges((static_cast<std::size_t>(ties.ties()) + slots_per_range - 1) /
                        slots_per_range);
  parallel_chunks(
      chunk_plan(count, pairs_per_chunk), threads,
      [&] { return std::make_unique<chunk_work>(socio, signs, ties, inverses, sums); },
      [&](std::size_t begin, std::size_t end, std::unique_ptr<chunk_work>& w) {
        const std::size_t chunk = begin / pairs_per_chunk;
        ranges.guard([&] {
          bool complete = true;
          for (std::size_t p = begin; p < end && complete; ++p) {
            if (skip(p)) {
              w->currents[p - begin].kind = pair_currents::form::nothing;
              continue;
            }
            complete = w->pairs.solve_into(source[p], sink[p], r[p], q[p], w->currents[p - begin]);
          }
          if (complete)
            ranges.add_in_order(chunk, [&](std::size_t k) {
              for (std::size_t p = begin; p < end; ++p) pairs.add_recorded(w->currents[p - begin], k);
            });
          else
            ranges.alone_in_order(chunk, [&] {
              for (std::size_t p = begin; p < end; ++p)
                if (!skip(p)) pairs.solve(source[p], sink[p], r[p], q[p]);
            });
        });
      },
      [&](std::size_t chunk, const std::unique_ptr<chunk_work>&) {
        const std::size_t begin = chunk * pairs_per_chunk;
        const std::size_t end = std::min(count, begin + pairs_per_chunk);
        for (std::size_t p = begin; p < end; ++p)
          if (p % 1000 == 0) console_stream_line("Done: ", p, " of ", static_cast<int>(count));
      });
  pairs.finish();
  return ran;
}

}  // namespace tarnwick

void get_resistances_fast_symmetric(dense_matrix socio, dense_matrix signs,
                                    dense_int_matrix sources, dense_int_matrix sinks,
                                    dense_matrix& resistances, dense_matrix& fidelities,
                                    dense_matrix& friend_unit_current,
                                    dense_matrix& enemy_unit_current,
                                    dense_matrix& friend_unit_voltage,
                                    dense_matrix& enemy_unit_voltage,
                                    dense_matrix& friend_unit_power,
                                    dense_matrix& enemy_unit_power, dense_matrix& inverse0,
                                    dense_matrix& inverse1, dense_matrix& inverse2) {
  tarnwick::fast_symmetric_resistances(
      socio, signs, sources, sinks, resistances, fidelities,
      {&friend_unit_current, &enemy_unit_current, &friend_unit_voltage, &enemy_unit_voltage,
       &friend_unit_power, &enemy_unit_power},
      inverse0, inverse1, inverse2);
}
