// Effective resistances of a pair list over inverted reduced Laplacians: the
// voltages of one unit of current from s to t are column s minus column t of
// the inverse of the Laplacian with a third node grounded. The per-pair
// currents, their signed split and the six sums run over the network's ties
// only; they match the dense n x n loops value for value, since an entry
// without a tie carries exactly 0 whenever the voltages are finite.
#include "electric/resistance_fast_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <scythestat/ide.h>

#include "electric/electric_internal.h"
#include "core/console.h"

namespace tarnwick {
namespace {

// Off-diagonal entries of A that are not 0 (NaN counts as a tie), stored row
// by row with columns ascending; for every column its slots with rows
// ascending, so that column sums add in the same order as a dense loop.
struct tie_lists {
  std::vector<std::size_t> row_start;  // row i: slots row_start[i] .. row_start[i + 1] - 1
  std::vector<int> head;               // column j of each slot
  std::vector<double> conductance;     // |A(i, j)|
  std::vector<std::size_t> flat;       // i + n j
  std::vector<std::size_t> col_start;  // column j: col_slot[col_start[j] .. col_start[j + 1] - 1]
  std::vector<std::size_t> col_slot;
  // When every tie (i, j) has its mirror (j, i): the slot pairs (i, j),
  // (j, i) with i < j, so that a pair's currents need one visit per tie.
  bool mirrored = false;
  std::vector<std::size_t> upper, lower;
  std::vector<int> upper_row;  // i of each upper slot
  // The same, packed for the per-pair walk: nodes, slots and |A| of both
  // directions.
  struct undirected_tie {
    int i, j;
    std::uint32_t up, down;
    double c_up, c_down;
  };
  std::vector<undirected_tie> packed;
};

tie_lists collect_ties(const dense_matrix& a) {
  const std::size_t n = a.rows();
  const double* w = a.getArray();
  tie_lists t;
  // Column-wise walk (contiguous), rows ascending within each column.
  std::vector<int> col_rows;
  t.col_start.assign(n + 1, 0);
  std::vector<std::size_t> row_count(n, 0);
  for (std::size_t j = 0; j < n; ++j) {
    t.col_start[j] = col_rows.size();
    for (std::size_t i = 0; i < n; ++i)
      if (i != j && !(w[i + n * j] == 0)) {
        col_rows.push_back(static_cast<int>(i));
        ++row_count[i];
      }
  }
  t.col_start[n] = col_rows.size();
  const std::size_t ties = col_rows.size();
  if (ties > UINT32_MAX) throw std::length_error("too many ties for the fast resistance path");
  t.row_start.assign(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) t.row_start[i + 1] = t.row_start[i] + row_count[i];
  std::vector<std::size_t> next(t.row_start.begin(), t.row_start.end() - 1);
  t.head.resize(ties);
  t.conductance.resize(ties);
  t.flat.resize(ties);
  t.col_slot.resize(ties);
  // Columns ascending, so every row's slots come out with columns ascending.
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t c = t.col_start[j]; c < t.col_start[j + 1]; ++c) {
      const std::size_t i = static_cast<std::size_t>(col_rows[c]);
      const std::size_t slot = next[i]++;
      t.head[slot] = static_cast<int>(j);
      t.conductance[slot] = std::fabs(w[i + n * j]);
      t.flat[slot] = i + n * j;
      t.col_slot[c] = slot;
    }
  // Row i's slots and column i's slots list the same partners, in the same
  // ascending order, exactly when the pattern is symmetric.
  t.mirrored = true;
  for (std::size_t i = 0; i < n && t.mirrored; ++i) {
    if (t.row_start[i + 1] - t.row_start[i] != t.col_start[i + 1] - t.col_start[i]) {
      t.mirrored = false;
      break;
    }
    for (std::size_t k = 0; k < t.row_start[i + 1] - t.row_start[i]; ++k) {
      const std::size_t out = t.row_start[i] + k, in = t.col_slot[t.col_start[i] + k];
      if (static_cast<std::size_t>(t.head[out]) != t.flat[in] % n) {
        t.mirrored = false;
        break;
      }
      if (static_cast<std::size_t>(t.head[out]) > i) {
        t.upper.push_back(out);  // (i, j), j > i
        t.lower.push_back(in);   // (j, i)
        t.upper_row.push_back(static_cast<int>(i));
      }
    }
  }
  if (t.mirrored)
    for (std::size_t k = 0; k < t.upper.size(); ++k)
      t.packed.push_back({t.upper_row[k], t.head[t.upper[k]],
                          static_cast<std::uint32_t>(t.upper[k]),
                          static_cast<std::uint32_t>(t.lower[k]), t.conductance[t.upper[k]],
                          t.conductance[t.lower[k]]});
  if (!t.mirrored) {
    t.upper.clear();
    t.lower.clear();
    t.upper_row.clear();
  }
  return t;
}

// Components of the tie graph (a tie in either direction joins two nodes),
// each with its nodes ascending; `component_of` gets every node's component.
std::vector<std::vector<int>> find_components(const tie_lists& t, int n,
                                              std::vector<int>& component_of,
                                              std::vector<int>& local_index) {
  std::vector<std::vector<int>> components;
  component_of.assign(static_cast<std::size_t>(n), -1);
  local_index.assign(static_cast<std::size_t>(n), -1);
  std::vector<int> queue;
  for (int start = 0; start < n; ++start) {
    if (component_of[start] >= 0) continue;
    const int id = static_cast<int>(components.size());
    queue.assign(1, start);
    component_of[start] = id;
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int i = queue[q];
      const auto visit = [&](int j) {
        if (component_of[j] < 0) {
          component_of[j] = id;
          queue.push_back(j);
        }
      };
      for (std::size_t s = t.row_start[i]; s < t.row_start[i + 1]; ++s) visit(t.head[s]);
      for (std::size_t c = t.col_start[i]; c < t.col_start[i + 1]; ++c) {
        const std::size_t slot = t.col_slot[c];
        // The row of a column slot: the row whose slot range holds it.
        const auto row = std::upper_bound(t.row_start.begin(), t.row_start.end(), slot) -
                         t.row_start.begin() - 1;
        visit(static_cast<int>(row));
      }
    }
    std::sort(queue.begin(), queue.end());
    for (std::size_t k = 0; k < queue.size(); ++k) local_index[queue[k]] = static_cast<int>(k);
    components.push_back(queue);
  }
  return components;
}

// Index of position `a` once position `grounded` is removed.
inline std::size_t reduced(int a, int grounded) {
  return static_cast<std::size_t>(a < grounded ? a : a - 1);
}

// Laplacian over `nodes` without nodes[k], inverted: off the diagonal
// -A(i, j), on it the sum of the whole row i of A (A(i, i) included).
dense_matrix grounded_inverse(const dense_matrix& a, const std::vector<double>& row_sum,
                              const std::vector<int>& nodes, int k) {
  const std::size_t n = a.rows();
  const int size = static_cast<int>(nodes.size());
  const std::size_t m = nodes.size() - 1;
  dense_matrix lap(static_cast<unsigned>(m), static_cast<unsigned>(m), false);
  double* l = lap.getArray();
  const double* w = a.getArray();
  for (int c = 0; c < size; ++c) {
    if (c == k) continue;
    const std::size_t col = reduced(c, k), j = static_cast<std::size_t>(nodes[c]);
    for (int r = 0; r < size; ++r) {
      if (r == k) continue;
      l[reduced(r, k) + m * col] = -w[static_cast<std::size_t>(nodes[r]) + n * j];
    }
    l[col + m * col] = row_sum[j];
  }
  return scythe::inv(lap);
}

// Grounded node, as a position among a component's nodes, for a pair at
// positions (s, t): never s or t when the component has three nodes or more.
int grounded_position(int s, int t, int size) {
  int g;
  if (s != 0 && t != 0)
    g = 0;
  else if ((s == 0 && t == 1) || (s == 1 && t == 0))
    g = 2;
  else
    g = 1;
  // A two-node component has no third node: ground the sink instead.
  return g < size ? g : t;
}

// The signed split of split_signed_currents_in_order over the ties only. Returns the
// fidelity; `fr` and `en` hold the friendly and hostile current per slot.
double split_over_ties(const dense_matrix& signs, const double* v, int n, int source, int sink,
                       const tie_lists& t, std::vector<double>& fr, std::vector<double>& en) {
  const std::vector<int> order = pair_split_order(v, n, source, sink);
  const double* sg = signs.getArray();
  const std::size_t ls = signs.rows();
  const int last = order[n - 1];
  double f = 0;
  for (std::size_t c = t.col_start[last]; c < t.col_start[last + 1]; ++c) f += fr[t.col_slot[c]];
  for (int k = 0; k + 1 < n; ++k) {
    const int g = order[k];
    double h;
    if (k == 0) {
      if (!(f > 0)) continue;
      h = 1;
    } else {
      double p = 0, q = 0;
      for (std::size_t c = t.col_start[g]; c < t.col_start[g + 1]; ++c) {
        p += fr[t.col_slot[c]];
        q += en[t.col_slot[c]];
      }
      if (!(p + q > 0)) continue;
      h = p / (p + q);
    }
    for (std::size_t slot = t.row_start[g]; slot < t.row_start[g + 1]; ++slot) {
      double& fij = fr[slot];
      double& eij = en[slot];
      const double tot = fij + eij, s = sg[static_cast<std::size_t>(g) + ls * t.head[slot]];
      const double w = h * tot, u = (1 - h) * tot;
      fij = 0.5 * (1 + s) * w + 0.5 * (1 - s) * u;
      eij = 0.5 * (1 - s) * w + 0.5 * (1 + s) * u;
    }
  }
  double p = 0, q = 0;
  for (std::size_t c = t.col_start[last]; c < t.col_start[last + 1]; ++c) {
    p += fr[t.col_slot[c]];
    q += en[t.col_slot[c]];
  }
  return (p - q) / (p + q);
}

void check_shapes(const dense_matrix& socio, const dense_matrix& signs,
                  const dense_int_matrix& sources, const dense_int_matrix& sinks,
                  const dense_matrix& resistances, const dense_matrix& fidelities,
                  std::initializer_list<const dense_matrix*> sums) {
  const unsigned n = socio.rows();
  if (n < 3 || socio.cols() != n)
    throw std::invalid_argument("the fast resistance path needs a square sociomatrix of at least 3 nodes");
  if (signs.rows() != n || signs.cols() != n)
    throw std::invalid_argument("the tie-sign matrix does not match the sociomatrix");
  const unsigned count = sources.size();
  if (sinks.size() != count || resistances.size() != count || fidelities.size() != count)
    throw std::invalid_argument("sources, sinks, resistances and fidelities differ in length");
  for (const dense_matrix* m : sums)
    if (m->rows() != n || m->cols() != n)
      throw std::invalid_argument("a current sum is not n by n");
  for (unsigned p = 0; p < count; ++p) {
    const int s = sources.getArray()[p], t = sinks.getArray()[p];
    if (s < 0 || t < 0 || static_cast<unsigned>(s) >= n || static_cast<unsigned>(t) >= n)
      throw std::invalid_argument("a source or sink is not a node index");
  }
}

}  // namespace

void fast_symmetric_resistances(const dense_matrix& socio, const dense_matrix& signs,
                                const dense_int_matrix& sources, const dense_int_matrix& sinks,
                                dense_matrix& resistances, dense_matrix& fidelities,
                                dense_matrix& friend_unit_current, dense_matrix& enemy_unit_current,
                                dense_matrix& friend_current, dense_matrix& enemy_current,
                                dense_matrix& friend_unit_power, dense_matrix& enemy_unit_power,
                                dense_matrix& inverse0, dense_matrix& inverse1,
                                dense_matrix& inverse2) {
  check_shapes(socio, signs, sources, sinks, resistances, fidelities,
               {&friend_unit_current, &enemy_unit_current, &friend_current, &enemy_current,
                &friend_unit_power, &enemy_unit_power});
  const int n = static_cast<int>(socio.rows());
  const std::size_t N = socio.rows();
  const int count = static_cast<int>(sources.size());
  const double* a = socio.getArray();
  const double* sg = signs.getArray();

  // Any sign below 1 splits every pair of the call. A split over the ties
  // alone needs finite signs: elsewhere a dense split multiplies 0 by them.
  bool hostile = false, signs_finite = true;
  for (std::size_t k = 0; k < N * N; ++k) {
    if (sg[k] < 1.0) hostile = true;
    if (!std::isfinite(sg[k])) signs_finite = false;
  }

  std::vector<double> row_sum(N, 0.0);
  for (std::size_t k = 0; k < N; ++k)
    for (std::size_t i = 0; i < N; ++i) row_sum[i] += a[i + N * k];

  const tie_lists ties = collect_ties(socio);
  std::vector<int> component_of, local_index;
  const std::vector<std::vector<int>> components =
      find_components(ties, n, component_of, local_index);

  // inverse_of[c][k]: the inverse grounding the k-th lowest node of
  // component c, (size - 1) square; on a connected network these are the
  // three outputs themselves.
  dense_matrix* outputs[3] = {&inverse0, &inverse1, &inverse2};
  std::vector<std::vector<dense_matrix>> owned(components.size());
  std::vector<std::vector<const double*>> inverse_of(components.size());
  if (components.size() == 1) {
    for (int g = 0; g < 3; ++g) {
      *outputs[g] = grounded_inverse(socio, row_sum, components[0], g);
      inverse_of[0].push_back(outputs[g]->getArray());
    }
  } else {
    for (std::size_t c = 0; c < components.size(); ++c) {
      const int size = static_cast<int>(components[c].size());
      for (int k = 0; k < std::min(3, size); ++k) {
        owned[c].push_back(size > 1 ? grounded_inverse(socio, row_sum, components[c], k)
                                    : dense_matrix(1, 1, true, 0.0));
      }
      for (const dense_matrix& m : owned[c]) inverse_of[c].push_back(m.getArray());
    }
    // Each returned inverse: the grounded node's component grounded there,
    // every other component at its lowest node, nothing between components.
    const std::size_t M = N - 1;
    for (int g = 0; g < 3; ++g) {
      dense_matrix out(static_cast<unsigned>(M), static_cast<unsigned>(M), true, 0.0);
      double* o = out.getArray();
      for (std::size_t c = 0; c < components.size(); ++c) {
        const std::vector<int>& nodes = components[c];
        const int size = static_cast<int>(nodes.size());
        const int k = component_of[g] == static_cast<int>(c) ? local_index[g] : 0;
        if (size < 2) continue;
        const double* x = inverse_of[c][k];
        const std::size_t m = nodes.size() - 1;
        for (int q = 0; q < size; ++q) {
          if (q == k) continue;
          const std::size_t oc = reduced(nodes[q], g);
          for (int r = 0; r < size; ++r) {
            if (r == k) continue;
            o[reduced(nodes[r], g) + M * oc] = x[reduced(r, k) + m * reduced(q, k)];
          }
        }
      }
      *outputs[g] = out;
    }
  }
  if (debug_mode > 0) console_line("Inversions complete.");

  dense_matrix volts(static_cast<unsigned>(N), 1, true, 0.0);
  double* v = volts.getArray();
  const std::size_t slots = ties.head.size();
  std::vector<double> fr(slots, 0.0), en(slots, 0.0);
  // The slots that carry current in the pair at hand (one spare entry: the
  // listing loop writes one past the last kept slot).
  std::vector<std::uint32_t> flow_slot(slots + 1);
  std::vector<double> flow(slots + 1), flow_once(slots + 1), flow_twice(slots + 1);
  dense_matrix dense_friends, dense_enemies;  // only for pairs with non-finite voltages
  double* sums[6] = {friend_unit_current.getArray(), enemy_unit_current.getArray(),
                     friend_current.getArray(),      enemy_current.getArray(),
                     friend_unit_power.getArray(),   enemy_unit_power.getArray()};
  // The sums at the tie entries are kept per slot, the six side by side
  // (six scattered n x n matrices would cost a cache miss per addition), and
  // written back when a dense pair needs the matrices and at the end. Every
  // entry still receives the same additions in the same order.
  std::vector<double> tie_sums(6 * slots);
  double* const acc = tie_sums.data();
  const auto load_tie_sums = [&] {
    for (std::size_t slot = 0; slot < slots; ++slot)
      for (int k = 0; k < 6; ++k) acc[6 * slot + k] = sums[k][ties.flat[slot]];
  };
  const auto store_tie_sums = [&] {
    for (std::size_t slot = 0; slot < slots; ++slot)
      for (int k = 0; k < 6; ++k) sums[k][ties.flat[slot]] = acc[6 * slot + k];
  };
  load_tie_sums();

  for (int p = 0; p < count; ++p) {
    if (p % 128 == 0) poll_interrupt();
    const int s = sources.getArray()[p], t = sinks.getArray()[p];
    double r = 0, q = 1;
    if (s == t) {
      // No current at all: R = 0, Q = 1 and nothing for the sums.
    } else if (component_of[s] != component_of[t]) {
      // No path: as a solve with the source at 1 and the sink at 0 volts
      // finds it, no current and infinite resistance.
      r = std::numeric_limits<double>::infinity();
      q = hostile ? std::numeric_limits<double>::quiet_NaN() : 1.0;
    } else {
      const int c = component_of[s];
      const std::vector<int>& nodes = components[c];
      const int size = static_cast<int>(nodes.size());
      const int ls = local_index[s], lt = local_index[t];
      const int k = grounded_position(ls, lt, size);
      const double* x = inverse_of[c][k];
      const std::size_t m = nodes.size() - 1;
      const double* col_s = ls == k ? nullptr : x + m * reduced(ls, k);
      const double* col_t = lt == k ? nullptr : x + m * reduced(lt, k);
      std::fill(v, v + N, 0.0);
      for (int a2 = 0; a2 < size; ++a2) {
        if (a2 == k) continue;
        const std::size_t i = reduced(a2, k);
        v[nodes[a2]] = (col_s ? col_s[i] : 0.0) - (col_t ? col_t[i] : 0.0);
      }
      double top = 0, bottom = 0;
      bool finite = true;
      for (std::size_t i = 0; i < N; ++i) {
        if (v[i] > top) top = v[i];
        if (v[i] < bottom) bottom = v[i];
        if (!std::isfinite(v[i])) finite = false;
      }
      r = top - bottom;
      const double root = std::sqrt(r);

      // The tie-wise loops need finite voltages and a finite positive R: an
      // entry without a tie then carries exactly 0, also after the division
      // by sqrt(R) and after a split with finite signs.
      const bool regular = finite && r > 0 && std::isfinite(r);
      if (regular && hostile && signs_finite) {
        for (int i = 0; i < n; ++i)
          for (std::size_t slot = ties.row_start[i]; slot < ties.row_start[i + 1]; ++slot) {
            const int j = ties.head[slot];
            // Picked by index rather than by a branch on the direction.
            const double e[2] = {0.0, ties.conductance[slot] * (v[i] - v[j])};
            fr[slot] = e[v[j] < v[i]];
            en[slot] = 0;
          }
        // The resistance stays that of the voltages; the split gives the
        // fidelity and moves current between friend and enemy parts.
        q = split_over_ties(signs, v, n, s, t, ties, fr, en);
        for (std::size_t slot = 0; slot < slots; ++slot) {
          double e = fr[slot], h = en[slot];
          acc[6 * slot] += e;
          acc[6 * slot + 1] += h;
          e /= root;
          h /= root;
          acc[6 * slot + 4] += e;
          acc[6 * slot + 5] += h;
          e /= root;
          h /= root;
          acc[6 * slot + 2] += e;
          acc[6 * slot + 3] += h;
        }
      } else if (regular && !hostile) {
        // Without the split only the ties that carry current change a sum
        // (the others add +0, and every enemy part is +0): list them,
        // without branching on the direction of the current.
        std::size_t flows = 0;
        const double* __restrict cond = ties.conductance.data();
        const int* __restrict head = ties.head.data();
        if (ties.mirrored) {
          const tie_lists::undirected_tie* __restrict packed = ties.packed.data();
          const std::size_t m_ties = ties.packed.size();
          std::uint32_t* __restrict out_slot = flow_slot.data();
          double* __restrict out_flow = flow.data();
          for (std::size_t k = 0; k < m_ties; ++k) {
            const tie_lists::undirected_tie& u = packed[k];
            const double vi = v[u.i], vj = v[u.j];
            // Both candidates are computed and one is picked by index: a
            // branch on the direction would be mispredicted half the time.
            const int forward = vj < vi;
            const double e[2] = {u.c_down * (vj - vi), u.c_up * (vi - vj)};
            const std::uint32_t at[2] = {u.down, u.up};
            out_slot[flows] = at[forward];
            out_flow[flows] = e[forward];
            flows += static_cast<std::size_t>(forward | (vi < vj));
          }
        } else {
          for (int i = 0; i < n; ++i) {
            const double vi = v[i];
            for (std::size_t slot = ties.row_start[i]; slot < ties.row_start[i + 1]; ++slot) {
              const double vj = v[head[slot]];
              flow_slot[flows] = static_cast<std::uint32_t>(slot);
              flow[flows] = cond[slot] * (vi - vj);
              flows += vj < vi ? 1 : 0;
            }
          }
        }
        double* __restrict sums_at = acc;
        // The two divisions first, two lanes at a time where SSE2 is there
        // (the same IEEE quotients), then the additions into the sums.
        double* __restrict once = flow_once.data();
        double* __restrict twice = flow_twice.data();
        std::size_t k = 0;
#ifdef __SSE2__
        const __m128d root2 = _mm_set1_pd(root);
        for (; k + 2 <= flows; k += 2) {
          const __m128d q1 = _mm_div_pd(_mm_loadu_pd(flow.data() + k), root2);
          _mm_storeu_pd(once + k, q1);
          _mm_storeu_pd(twice + k, _mm_div_pd(q1, root2));
        }
#endif
        for (; k < flows; ++k) {
          once[k] = flow[k] / root;
          twice[k] = once[k] / root;
        }
        for (k = 0; k < flows; ++k) {
          const std::size_t slot = flow_slot[k];
          double* __restrict at = sums_at + 6 * slot;
          at[0] += flow[k];
          at[4] += once[k];
          at[2] += twice[k];
        }
      } else {
        // Non-finite voltages (0 * Inf is NaN), an R that is not finite and
        // positive, or non-finite signs: every entry counts, as written.
        if (dense_friends.size() != N * N) {
          dense_friends = dense_matrix(static_cast<unsigned>(N), static_cast<unsigned>(N), true, 0.0);
          dense_enemies = dense_friends;
        }
        double* e = dense_friends.getArray();
        double* h = dense_enemies.getArray();
        for (std::size_t j = 0; j < N; ++j)
          for (std::size_t i = 0; i < N; ++i) {
            e[i + N * j] = v[j] < v[i] ? std::fabs(a[i + N * j]) * (v[i] - v[j]) : 0.0;
            h[i + N * j] = 0;
          }
        if (hostile) {
          double total = 0;
          split_signed_currents_in_order(signs, dense_friends, dense_enemies,
                                         pair_split_order(v, n, s, t), total, q);
        }
        store_tie_sums();
        for (std::size_t f = 0; f < N * N; ++f) {
          sums[0][f] += e[f];
          sums[1][f] += h[f];
          e[f] /= root;
          h[f] /= root;
          sums[4][f] += e[f];
          sums[5][f] += h[f];
          e[f] /= root;
          h[f] /= root;
          sums[2][f] += e[f];
          sums[3][f] += h[f];
        }
        load_tie_sums();
      }
    }
    resistances.getArray()[p] = r;
    fidelities.getArray()[p] = q;
    if (p % 1000 == 0) console_stream_line("Done: ", p, " of ", count);
  }
  store_tie_sums();
}

}  // namespace tarnwick

void get_resistances_fast_symmetric(dense_matrix socio, dense_matrix signs,
                                    dense_int_matrix sources, dense_int_matrix sinks,
                                    dense_matrix& resistances, dense_matrix& fidelities,
                                    dense_matrix& friend_unit_current,
                                    dense_matrix& enemy_unit_current, dense_matrix& friend_current,
                                    dense_matrix& enemy_current, dense_matrix& friend_unit_power,
                                    dense_matrix& enemy_unit_power, dense_matrix& inverse0,
                                    dense_matrix& inverse1, dense_matrix& inverse2) {
  tarnwick::fast_symmetric_resistances(socio, signs, sources, sinks, resistances, fidelities,
                                       friend_unit_current, enemy_unit_current, friend_current,
                                       enemy_current, friend_unit_power, enemy_unit_power,
                                       inverse0, inverse1, inverse2);
}
