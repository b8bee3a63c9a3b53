// The table of tie flows per node and the pair loop over it (see the header).
#include "electric/dense/friendly_pair_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/console.h"
#include "core/cpu_clones.h"
#include "core/threads.h"

namespace tarnwick {
namespace {

constexpr int lanes = friendly_pair_table::block_ties;

// Pairs per chunk: the per-pair scratch of a chunk is a few MB, and every
// block's rows are read from memory once per chunk.
constexpr std::size_t pairs_per_chunk = std::size_t(1) << 18;

// Four doubles, loaded from and stored to 8-byte aligned memory. Only IEEE
// additions, subtractions and multiplications: no contraction into fused
// operations, so every instruction set below gives the same bits.
typedef double four __attribute__((vector_size(32), aligned(8)));
constexpr int quads = lanes / 4;

// The sums of one block, lane by lane: for the slot (i, j) and the slot
// (j, i) the flow at one unit of current, and the flow times 1/sqrt(R) and
// times 1/R.
struct block_sums {
  four up_current[quads], up_power[quads], up_voltage[quads];
  four down_current[quads], down_power[quads], down_voltage[quads];
};

// One quad of a pair: the flow f = x - y, its part from i to j (f > 0) and
// from j to i (f < 0; up - f is exactly max(-f, 0)), with the conductances
// applied per pair times those of the two slots, each added plain, times
// 1/sqrt(R) and times 1/R.
// (By reference: a vector of four doubles passed by value would take the
// AVX argument convention in one clone and not in the other.)
template <bool per_pair>
__attribute__((always_inline)) inline void add_quad(const double* x, const double* y,
                                                    const four& a, const four& b,
                                                    const double* c_up, const double* c_down,
                                                    four& up_current, four& up_power,
                                                    four& up_voltage, four& down_current,
                                                    four& down_power, four& down_voltage) {
  const four zero = {0, 0, 0, 0};
  const four f = *reinterpret_cast<const four*>(x) - *reinterpret_cast<const four*>(y);
  four up = f > zero ? f : zero;
  four down = up - f;
  if (per_pair) {
    up *= *reinterpret_cast<const four*>(c_up);
    down *= *reinterpret_cast<const four*>(c_down);
  }
  up_current += up;
  up_power += up * a;
  up_voltage += up * b;
  down_current += down;
  down_power += down * a;
  down_voltage += down * b;
}

// The pairs `list[0..count)` (positions in the chunk's arrays) over one
// block, its twelve sums held in registers across the pairs; a pair's rows
// start at rows + row_s[p] and rows + row_t[p].
template <bool per_pair>
__attribute__((always_inline)) inline void block_pairs(
    const double* __restrict rows, const std::uint32_t* __restrict row_s,
    const std::uint32_t* __restrict row_t, const double* __restrict inv_root,
    const double* __restrict inv_r, const std::uint32_t* __restrict list, std::size_t count,
    const double* c_up, const double* c_down, block_sums& sums) {
  static_assert(quads == 2, "the loop below holds two quads");
  four uc0 = sums.up_current[0], uc1 = sums.up_current[1];
  four up0 = sums.up_power[0], up1 = sums.up_power[1];
  four uv0 = sums.up_voltage[0], uv1 = sums.up_voltage[1];
  four dc0 = sums.down_current[0], dc1 = sums.down_current[1];
  four dp0 = sums.down_power[0], dp1 = sums.down_power[1];
  four dv0 = sums.down_voltage[0], dv1 = sums.down_voltage[1];
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t p = list[k];
    const double* x = rows + row_s[p];
    const double* y = rows + row_t[p];
    const four a = {inv_root[p], inv_root[p], inv_root[p], inv_root[p]};
    const four b = {inv_r[p], inv_r[p], inv_r[p], inv_r[p]};
    add_quad<per_pair>(x, y, a, b, c_up, c_down, uc0, up0, uv0, dc0, dp0, dv0);
    add_quad<per_pair>(x + 4, y + 4, a, b, per_pair ? c_up + 4 : nullptr,
                       per_pair ? c_down + 4 : nullptr, uc1, up1, uv1, dc1, dp1, dv1);
  }
  sums.up_current[0] = uc0, sums.up_current[1] = uc1;
  sums.up_power[0] = up0, sums.up_power[1] = up1;
  sums.up_voltage[0] = uv0, sums.up_voltage[1] = uv1;
  sums.down_current[0] = dc0, sums.down_current[1] = dc1;
  sums.down_power[0] = dp0, sums.down_power[1] = dp1;
  sums.down_voltage[0] = dv0, sums.down_voltage[1] = dv1;
}

TARNWICK_AVX2_CLONE void add_block_pairs(
    const double* rows, const std::uint32_t* row_s, const std::uint32_t* row_t,
    const double* inv_root, const double* inv_r, const std::uint32_t* list, std::size_t count,
    block_sums& sums) {
  block_pairs<false>(rows, row_s, row_t, inv_root, inv_r, list, count, nullptr, nullptr, sums);
}

TARNWICK_AVX2_CLONE void add_block_pairs_per_pair(
    const double* rows, const std::uint32_t* row_s, const std::uint32_t* row_t,
    const double* inv_root, const double* inv_r, const std::uint32_t* list, std::size_t count,
    const double* c_up, const double* c_down, block_sums& sums) {
  block_pairs<true>(rows, row_s, row_t, inv_root, inv_r, list, count, c_up, c_down, sums);
}

double lane(const four* v, int k) { return v[k / 4][k % 4]; }
void set_lane(four* v, int k, double x) { v[k / 4][k % 4] = x; }

}  // namespace

double friendly_pair_table::bytes_for(const tie_graph& ties, int inverses) {
  // Per component: its ties rounded up to whole blocks, times its members.
  std::vector<double> per_component(static_cast<std::size_t>(ties.components()), 0.0);
  for (const auto& u : ties.mirrored_ties()) per_component[ties.component_of(u.i)] += 1;
  double bytes = 0;
  for (int c = 0; c < ties.components(); ++c)
    bytes += std::ceil(per_component[c] / lanes) * lanes * ties.member_count(c) * 8.0;
  return bytes * inverses;
}

friendly_pair_table::friendly_pair_table(const tie_graph& ties, const double* inverse)
    : friendly_pair_table(ties, std::vector<const double*>{inverse}, conductance::in_table) {}

friendly_pair_table::friendly_pair_table(const tie_graph& ties,
                                         std::vector<const double*> inverses, conductance form)
    : ties_(ties), inverses_(std::move(inverses)), form_(form), n_(ties.nodes()) {
  // The ties grouped by component (in tie order within one), cut into
  // blocks that never straddle two components.
  const auto& mirrored = ties.mirrored_ties();
  std::vector<std::vector<int>> by_component(static_cast<std::size_t>(ties.components()));
  for (std::size_t k = 0; k < mirrored.size(); ++k)
    by_component[ties.component_of(mirrored[k].i)].push_back(static_cast<int>(k));
  const std::size_t parts = inverses_.size();
  std::size_t offset = 0;
  for (int c = 0; c < ties.components(); ++c) {
    const std::vector<int>& list = by_component[c];
    // A pair's row offsets within a block are 32-bit.
    if (static_cast<double>(parts) * ties.member_count(c) * lanes >= 4294967295.0)
      throw std::length_error("friendly_pair_table: a component too large for one block");
    for (std::size_t first = 0; first < list.size(); first += lanes) {
      block b{};
      b.component = c;
      b.table = offset;
      for (int k = 0; k < lanes; ++k) {
        const bool real = first + k < list.size();
        const tie_graph::mirrored_tie* u = real ? &mirrored[list[first + k]] : nullptr;
        b.up[k] = real ? static_cast<int>(u->up) : -1;
        b.down[k] = real ? static_cast<int>(u->down) : -1;
        b.c_up[k] = real ? u->c_up : 0.0;
        b.c_down[k] = real ? u->c_down : 0.0;
      }
      blocks_.push_back(b);
      offset += parts * static_cast<std::size_t>(ties.member_count(c)) * lanes;
    }
  }
  table_.assign(offset, 0.0);
  fill_table(ties);
}

void friendly_pair_table::fill_table(const tie_graph& ties) {
  const std::size_t N = static_cast<std::size_t>(n_);
  const int* row = ties.rows();
  const int* column = ties.columns();
  const double* w = ties.conductances();
  const bool weighted = form_ == conductance::in_table;
  parallel_chunks(
      chunk_plan(blocks_.size(), 1), 0, [] { return 0; },
      [&](std::size_t begin, std::size_t end, int&) {
        for (std::size_t k = begin; k < end; ++k) {
          const block& b = blocks_[k];
          const int* members = ties.members(b.component);
          const std::size_t size = static_cast<std::size_t>(ties.member_count(b.component));
          for (std::size_t part = 0; part < inverses_.size(); ++part) {
            double* out = table_.data() + b.table + part * size * lanes;
            for (std::size_t a = 0; a < size; ++a) {
              const double* g = inverses_[part] + N * static_cast<std::size_t>(members[a]);
              for (int l = 0; l < lanes; ++l) {
                const int e = b.up[l];
                const double drop = e < 0 ? 0.0 : g[row[e]] - g[column[e]];
                out[a * lanes + l] = e < 0 ? 0.0 : weighted ? w[e] * drop : drop;
              }
            }
          }
        }
      },
      [](std::size_t, const int&) {});
}

bool friendly_pair_table::add_pairs(const int* sources, const int* sinks, std::size_t count,
                                    double* resistance, double* fidelity, const slot_sums& sums,
                                    const std::function<void(std::size_t)>& done) const {
  const std::size_t N = static_cast<std::size_t>(n_);
  const double* inverse = inverses_[0];
  // Every resistance first: nothing is written unless all pairs qualify.
  std::vector<double> r(count);
  for (std::size_t p = 0; p < count; ++p) {
    const int s = sources[p], t = sinks[p];
    if (ties_.component_of(s) != ties_.component_of(t)) {
      r[p] = std::numeric_limits<double>::infinity();
      continue;
    }
    const double* gs = inverse + N * static_cast<std::size_t>(s);
    const double* gt = inverse + N * static_cast<std::size_t>(t);
    r[p] = (gs[s] - gt[s]) - (gs[t] - gt[t]);
    if (s == t || !(r[p] > 0) || !std::isfinite(r[p])) return false;
  }
  for (std::size_t p = 0; p < count; ++p) {
    resistance[p] = r[p];
    fidelity[p] = 1;
  }
  add_pairs_over(sources, sinks, nullptr, r.data(), count, sums, done);
  return true;
}

void friendly_pair_table::add_pairs_over(const int* sources, const int* sinks,
                                         const std::uint8_t* over, const double* r,
                                         std::size_t count, const slot_sums& sums,
                                         const std::function<void(std::size_t)>& done) const {
  const int components = ties_.components();
  const auto carries = [&](std::size_t p) { return r[p] > 0 && std::isfinite(r[p]); };
  std::vector<std::uint32_t> row_s, row_t;
  std::vector<double> inv_root, inv_r;
  std::vector<std::uint32_t> list;
  std::vector<std::size_t> start(static_cast<std::size_t>(components) + 1);
  for (std::size_t first = 0; first < count; first += pairs_per_chunk) {
    poll_interrupt();
    const std::size_t last = std::min(count, first + pairs_per_chunk);
    const std::size_t size = last - first;
    row_s.resize(size);
    row_t.resize(size);
    inv_root.resize(size);
    inv_r.resize(size);
    // The chunk's pairs of each component, in pair order.
    std::fill(start.begin(), start.end(), 0);
    for (std::size_t p = first; p < last; ++p) {
      const std::size_t k = p - first;
      if (!carries(p)) continue;
      const int c = ties_.component_of(sources[p]);
      const std::uint32_t part =
          (over ? over[p] : 0) * static_cast<std::uint32_t>(ties_.member_count(c)) * lanes;
      row_s[k] = part + static_cast<std::uint32_t>(ties_.local_index(sources[p])) * lanes;
      row_t[k] = part + static_cast<std::uint32_t>(ties_.local_index(sinks[p])) * lanes;
      inv_root[k] = 1 / std::sqrt(r[p]);
      inv_r[k] = 1 / r[p];
      ++start[c + 1];
    }
    for (int c = 0; c < components; ++c) start[c + 1] += start[c];
    list.resize(start[components]);
    {
      std::vector<std::size_t> next(start.begin(), start.end() - 1);
      for (std::size_t p = first; p < last; ++p)
        if (carries(p))
          list[next[ties_.component_of(sources[p])]++] = static_cast<std::uint32_t>(p - first);
    }
    parallel_chunks(
        chunk_plan(blocks_.size(), 1), 0, [] { return block_sums(); },
        [&](std::size_t begin, std::size_t end, block_sums& acc) {
          for (std::size_t k = begin; k < end; ++k) {
            const block& b = blocks_[k];
            const std::size_t from = start[b.component], to = start[b.component + 1];
            if (from == to) continue;
            // Sums in, the pairs, sums out; padding lanes start at 0 and
            // are never stored.
            four* const parts[6] = {acc.up_current, acc.up_power, acc.up_voltage,
                                    acc.down_current, acc.down_power, acc.down_voltage};
            double* const at[6] = {sums.unit_current, sums.unit_power, sums.unit_voltage,
                                   sums.unit_current, sums.unit_power, sums.unit_voltage};
            for (int l = 0; l < lanes; ++l)
              for (int m = 0; m < 6; ++m) {
                const int slot = m < 3 ? b.up[l] : b.down[l];
                set_lane(parts[m], l, slot < 0 ? 0.0 : at[m][slot]);
              }
            const double* rows = table_.data() + b.table;
            if (form_ == conductance::in_table)
              add_block_pairs(rows, row_s.data(), row_t.data(), inv_root.data(), inv_r.data(),
                              list.data() + from, to - from, acc);
            else
              add_block_pairs_per_pair(rows, row_s.data(), row_t.data(), inv_root.data(),
                                       inv_r.data(), list.data() + from, to - from, b.c_up,
                                       b.c_down, acc);
            for (int l = 0; l < lanes; ++l)
              for (int m = 0; m < 6; ++m) {
                const int slot = m < 3 ? b.up[l] : b.down[l];
                if (slot >= 0) at[m][slot] = lane(parts[m], l);
              }
          }
        },
        [](std::size_t, const block_sums&) {});
    done(last);
  }
}

}  // namespace tarnwick
