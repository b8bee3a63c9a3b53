// Division of tie currents into friendly and hostile parts: the dense split
// over all n x n entries (the reference, and the form for non-finite
// values) and the same split over the ties of a tie graph; and the small
// matrix helpers of the electrical family.
#include <algorithm>
#include <cmath>

#include "electric/shape_checks.h"
#include "electric/electric_internal.h"
#include "core/console.h"

namespace tarnwick {
namespace {

// Moves `node` to position `to` of `order` if it shares the rank-group (equal
// voltage) of the node currently there; keeps the others' relative order.
void move_within_tie(std::vector<int>& order, const double* volts, int node, std::size_t to) {
  const double level = volts[order[to]];
  if (!(volts[node] == level)) return;
  auto at = std::find(order.begin(), order.end(), node);
  const std::size_t from = static_cast<std::size_t>(at - order.begin());
  if (from < to)
    std::rotate(order.begin() + from, order.begin() + from + 1, order.begin() + to + 1);
  else if (from > to)
    std::rotate(order.begin() + to, order.begin() + from, order.begin() + from + 1);
}

// Among the nodes at the voltage of order[0], the first (in order) with
// outgoing current; among those at the voltage of order[n-1], the last with
// incoming current. -1 where none has any.
int infer_source(const std::vector<int>& order, const double* volts, const dense_matrix& friends,
                 const dense_matrix& enemies, int n) {
  const std::size_t ld = friends.rows();
  const double top = volts[order[0]];
  for (int k = 0; k < n && volts[order[k]] == top; ++k) {
    const int g = order[k];
    for (int j = 0; j < n; ++j)
      if (friends.getArray()[g + ld * j] + enemies.getArray()[g + ld * j] > 0) return g;
  }
  return -1;
}

int infer_sink(const std::vector<int>& order, const double* volts, const dense_matrix& friends,
               const dense_matrix& enemies, int n) {
  const std::size_t ld = friends.rows();
  const double bottom = volts[order[n - 1]];
  for (int k = n - 1; k >= 0 && volts[order[k]] == bottom; --k) {
    const int g = order[k];
    for (int j = 0; j < n; ++j)
      if (friends.getArray()[j + ld * g] + enemies.getArray()[j + ld * g] > 0) return g;
  }
  return -1;
}

}  // namespace

std::vector<int> pair_split_order(const double* volts, int n, int source, int sink) {
  // Without NaN, ranking by the number of smaller values orders exactly as a
  // stable sort by value does; the sort alone is cheaper.
  bool any_nan = false;
  for (int i = 0; i < n; ++i) any_nan = any_nan || std::isnan(volts[i]);
  std::vector<int> order;
  if (any_nan) {
    order = descending_order(volts, n);
  } else {
    order.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [volts](int a, int b) { return volts[a] > volts[b]; });
  }
  move_terminals_to_ends(order, source, sink);
  return order;
}

void move_terminals_to_ends(std::vector<int>& order, int source, int sink) {
  const auto at = [&](int node) { return std::find(order.begin(), order.end(), node); };
  std::rotate(order.begin(), at(source), at(source) + 1);
  std::rotate(at(sink), at(sink) + 1, order.end());
}

void split_signed_currents(const dense_matrix& signs, const dense_matrix& volts,
                           dense_matrix& friends, dense_matrix& enemies, int source, int sink,
                           double& total, double& fidelity) {
  const int n = static_cast<int>(volts.rows());
  const double* v = volts.getArray();
  std::vector<int> order;
  if (source >= 0 && sink >= 0 && source != sink) {
    order = pair_split_order(v, n, source, sink);
  } else {
    // Unknown terminals: equal voltages at the top and the bottom are ordered
    // so that the node where current enters comes first and the node where it
    // leaves comes last.
    order = descending_order(v, n);
    if (n > 0) {
      if (source < 0) source = infer_source(order, v, friends, enemies, n);
      if (source >= 0) move_within_tie(order, v, source, 0);
      if (sink < 0) sink = infer_sink(order, v, friends, enemies, n);
      if (sink >= 0) move_within_tie(order, v, sink, static_cast<std::size_t>(n - 1));
    }
  }
  split_signed_currents_in_order(signs, friends, enemies, order, total, fidelity);
}

void split_signed_currents_in_order(const dense_matrix& signs, dense_matrix& friends,
                                    dense_matrix& enemies, const std::vector<int>& order,
                                    double& total, double& fidelity) {
  const int n = static_cast<int>(order.size());
  double* fr = friends.getArray();
  double* en = enemies.getArray();
  const double* s = signs.getArray();
  const std::size_t lf = friends.rows(), le = enemies.rows(), ls = signs.rows();
  const int last = n > 0 ? order[n - 1] : 0;

  double f = 0;  // inflow of the lowest node before any split
  for (std::size_t j = 0; j < friends.rows() && n > 0; ++j) f += fr[j + lf * last];

  for (int k = 0; k + 1 < n; ++k) {
    const int g = order[k];
    double h;
    if (k == 0) {
      if (!(f > 0)) continue;
      h = 1;
    } else {
      double p = 0, q = 0;
      for (int j = 0; j < n; ++j) {
        p += fr[j + lf * g];
        q += en[j + le * g];
      }
      if (!(p + q > 0)) continue;
      h = p / (p + q);
    }
    for (int j = 0; j < n; ++j) {
      double& fij = fr[g + lf * j];
      double& eij = en[g + le * j];
      const double t = fij + eij, sg = s[g + ls * j];
      const double w = h * t, u = (1 - h) * t;
      fij = 0.5 * (1 + sg) * w + 0.5 * (1 - sg) * u;
      eij = 0.5 * (1 - sg) * w + 0.5 * (1 + sg) * u;
    }
  }
  double p = 0, q = 0;
  for (int j = 0; j < n; ++j) {
    p += fr[j + lf * last];
    q += en[j + le * last];
  }
  total = p + q;
  fidelity = (p - q) / (p + q);
}

void split_over_ties(const tie_graph& ties, int component, const double* volts,
                     const double* sign, int source, int sink, double* friends, double* enemies,
                     tie_split_scratch& scratch, double& total, double& fidelity) {
  const int* members = ties.members(component);
  const int count = ties.member_count(component);
  const int* in_slot = ties.in_slots();
  // Descending voltage, equal voltages in ascending node order (the order of
  // the dense split restricted to the component: nodes outside it carry no
  // current and change nothing there); sorted by value rather than through
  // the node index.
  scratch.keyed.clear();
  for (int a = 0; a < count; ++a) scratch.keyed.push_back({-volts[members[a]], members[a]});
  std::sort(scratch.keyed.begin(), scratch.keyed.end());
  std::vector<int>& order = scratch.order;
  order.clear();
  for (const auto& k : scratch.keyed) order.push_back(k.second);
  move_terminals_to_ends(order, source, sink);
  const int bottom = order[count - 1];
  // The inflow of node g: its column's slots, rows ascending, as the dense
  // column sums add them.
  const auto inflow = [&](int g, double& p, double& q) {
    p = 0;
    q = 0;
    for (int c = ties.in_begin(g); c < ties.in_end(g); ++c) {
      p += friends[in_slot[c]];
      q += enemies[in_slot[c]];
    }
  };
  double f = 0, unused = 0;
  inflow(bottom, f, unused);
  for (int k = 0; k + 1 < count; ++k) {
    const int g = order[k];
    double h;
    if (k == 0) {
      if (!(f > 0)) continue;
      h = 1;
    } else {
      double p, q;
      inflow(g, p, q);
      if (!(p + q > 0)) continue;
      h = p / (p + q);
    }
    for (int e = ties.row_begin(g); e < ties.row_end(g); ++e) {
      const double t = friends[e] + enemies[e], s = sign[e];
      const double w = h * t, u = (1 - h) * t;
      friends[e] = 0.5 * (1 + s) * w + 0.5 * (1 - s) * u;
      enemies[e] = 0.5 * (1 - s) * w + 0.5 * (1 + s) * u;
    }
  }
  double p, q;
  inflow(bottom, p, q);
  total = p + q;
  fidelity = (p - q) / (p + q);
}

void sum_without_enemies(const dense_matrix& friends, int sink, double& total, double& fidelity) {
  const std::size_t ld = friends.rows();
  double sum = 0;
  for (std::size_t j = 0; j < ld; ++j) sum += friends.getArray()[j + ld * sink];
  total = sum;
  fidelity = 1;
  if (debug_mode > 2) console_stream_line("wo ", sink, ":", total);
}

void check_split_shapes(const char* function, const dense_matrix& signs,
                        const dense_matrix& volts, const dense_matrix& friends,
                        const dense_matrix& enemies) {
  const unsigned n = require_square(function, "signs", signs);
  require_shape(function, "volts", volts, n, 1, "n x 1, n = rows of signs");
  require_shape(function, "friends", friends, n, n, "n x n, n = rows of signs");
  require_shape(function, "enemies", enemies, n, n, "n x n, n = rows of signs");
}

void split_downhill_currents(const dense_matrix& socio, const dense_matrix& signs,
                             const dense_matrix& volts, dense_matrix& friends,
                             dense_matrix& enemies, double& total, double& fidelity) {
  const char* const function = "split_downhill_currents";
  check_split_shapes(function, signs, volts, friends, enemies);
  const std::size_t N = signs.rows();
  require_shape(function, "socio", socio, N, N, "n x n, n = rows of signs");
  const double* v = volts.getArray();
  const double* w = socio.getArray();
  double* fr = friends.getArray();
  double* en = enemies.getArray();
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i) {
      fr[i + N * j] = v[j] < v[i] ? (v[i] - v[j]) * abso(w[i + N * j]) : 0.0;
      en[i + N * j] = 0;
    }
  split_signed_currents(signs, volts, friends, enemies, -1, -1, total, fidelity);
}

}  // namespace tarnwick

void process_for_enemies(dense_matrix signs, dense_matrix volts, dense_matrix& friends,
                         dense_matrix& enemies, double& total, double& fidelity) {
  tarnwick::check_split_shapes("process_for_enemies", signs, volts, friends, enemies);
  tarnwick::split_signed_currents(signs, volts, friends, enemies, -1, -1, total, fidelity);
}

void process_without_enemies(dense_matrix friends, int sink, double& total, double& fidelity) {
  const unsigned n = tarnwick::require_square("process_without_enemies", "friends", friends);
  tarnwick::require_node("process_without_enemies", "sink", sink, n);
  tarnwick::sum_without_enemies(friends, sink, total, fidelity);
}

int symmetric(dense_matrix m) {
  const std::size_t n = tarnwick::require_square("symmetric", "m", m);
  const double* a = m.getArray();
  long long differing = 0;
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < j; ++i)
      if (!(a[i + n * j] == a[j + n * i])) ++differing;
  return differing == 0 ? 1 : 0;
}

// The sign tests give +0 for -0; NaN is passed through as NaN (the tests
// alone would give 0 for it).
double abso(double x) { return std::isnan(x) ? x : (x > 0 ? x : 0) - (x < 0 ? x : 0); }
