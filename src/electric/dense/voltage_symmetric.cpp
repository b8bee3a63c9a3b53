// One source-sink voltage solve over symmetric conductances.
#include <string>
#include <vector>

#include "electric/shape_checks.h"
#include "electric/electric_internal.h"
#include "electric/dense/lapack.h"

namespace tarnwick {
namespace {

// Nodes joined to the source or the sink by a path of ties (an entry that is
// non-zero, NaN included, in either direction). Every other node belongs to a
// group whose equations do not involve the fixed voltages: such a group is
// singular when it has no tie to ground, and otherwise solves to 0 volts, so
// it is held at 0 volts and left out of the solve in both cases.
std::vector<char> nodes_reaching_terminals(const double* w, int n, int source, int sink) {
  std::vector<char> reached(static_cast<std::size_t>(n), 0);
  std::vector<int> queue;
  queue.reserve(static_cast<std::size_t>(n));
  for (int t : {source, sink}) {
    reached[t] = 1;
    queue.push_back(t);
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int i = queue[head];
    for (int j = 0; j < n; ++j) {
      if (reached[j]) continue;
      const double out = w[i + static_cast<std::size_t>(n) * j];
      const double in = w[j + static_cast<std::size_t>(n) * i];
      if (out != 0 || in != 0) {
        reached[j] = 1;
        queue.push_back(j);
      }
    }
  }
  return reached;
}

}  // namespace

void check_pair_solve_shapes(const char* function, const dense_matrix& socio,
                             const dense_matrix& signs, int source, int sink,
                             const dense_matrix& volts, const dense_matrix& totals,
                             const dense_matrix& reduced, const dense_matrix& friends,
                             const dense_matrix& enemies) {
  const unsigned n = require_square(function, "socio", socio);
  if (n < 3)
    refuse_argument(function, "socio is " + std::to_string(n) + " x " + std::to_string(n) +
                                  "; a voltage solve needs at least 3 nodes");
  require_node(function, "source", source, n);
  require_node(function, "sink", sink, n);
  if (source == sink)
    refuse_argument(function, "source and sink are both node " + std::to_string(source));
  const char* const by_n = "n x n, n = rows of socio";
  require_shape(function, "signs", signs, n, n, by_n);
  require_shape(function, "volts", volts, n, 1, "n x 1, n = rows of socio");
  require_shape(function, "totals", totals, n, 1, "n x 1, n = rows of socio");
  require_shape(function, "reduced", reduced, n - 2, n - 2, "n - 2 x n - 2, n = rows of socio");
  require_shape(function, "friends", friends, n, n, by_n);
  require_shape(function, "enemies", enemies, n, n, by_n);
}

void solve_symmetric_pair(const dense_matrix& socio, const dense_matrix& signs, int source,
                          int sink, double& resistance, double& fidelity, dense_matrix& volts,
                          dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends,
                          dense_matrix& enemies) {
  check_pair_solve_shapes("solve_votes_symmetric", socio, signs, source, sink, volts, totals,
                          reduced, friends, enemies);
  const int n = static_cast<int>(socio.rows());
  const std::size_t N = static_cast<std::size_t>(n);
  const int m = n - 2;
  const std::size_t M = static_cast<std::size_t>(m);
  const double* w = socio.getArray();

  // Reduced index of every node; -1 for the source and the sink.
  std::vector<int> reduced_index(N, -1);
  std::vector<int> node_of(M);
  for (int i = 0, r = 0; i < n; ++i)
    if (i != source && i != sink) {
      reduced_index[i] = r;
      node_of[r++] = i;
    }

  // Column r of the reduced system holds row node_r of w; the diagonal is the
  // negated row sum (or -1 when that sum is not positive).
  double* a = reduced.getArray();
  std::vector<double> rhs(M, 0.0);
  for (int r = 0; r < m; ++r) {
    const int i = node_of[r];
    rhs[r] = -w[source + N * i];
    double d = 0;
    double* column = a + M * r;
    for (int j = 0; j < n; ++j) {
      const double wij = w[i + N * j];
      d += wij;
      if (reduced_index[j] >= 0) column[reduced_index[j]] = wij;
    }
    column[r] = d > 0 ? -d : -1;
  }

  // Solve over the nodes that reach a terminal; the others stay at 0 volts.
  const std::vector<char> live = nodes_reaching_terminals(w, n, source, sink);
  std::vector<int> live_vars;
  live_vars.reserve(M);
  for (int r = 0; r < m; ++r)
    if (live[node_of[r]]) live_vars.push_back(r);
  const int k = static_cast<int>(live_vars.size());
  const std::size_t K = live_vars.size();
  std::vector<double> x(M, 0.0);
  if (k > 0) {
    std::vector<double> lu(K * K);
    std::vector<double> b(K);
    for (std::size_t c = 0; c < K; ++c) {
      const double* column = a + M * live_vars[c];
      for (std::size_t r = 0; r < K; ++r) lu[r + K * c] = column[live_vars[r]];
      b[c] = rhs[live_vars[c]];
    }
    std::vector<int> pivots(K);
    int info = 0;
    const int one = 1;
    // A singular factor (info > 0) is not trapped: the solve then yields
    // infinities or NaN, which reach the outputs as such.
    dgetrf_(&k, &k, lu.data(), &k, pivots.data(), &info);
    dgetrs_("N", &k, &one, lu.data(), &k, pivots.data(), b.data(), &k, &info, 1);
    for (std::size_t c = 0; c < K; ++c) x[live_vars[c]] = b[c];
  }

  double* v = volts.getArray();
  for (int i = 0; i < n; ++i)
    v[i] = i == source ? 1.0 : i == sink ? 0.0 : x[reduced_index[i]];

  double* fr = friends.getArray();
  double* en = enemies.getArray();
  double* tot = totals.getArray();
  const double* s = signs.getArray();
  long long hostile = 0;
  for (std::size_t i = 0; i < N; ++i) tot[i] = 0;
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i) {
      const double current = v[j] < v[i] ? (v[i] - v[j]) * w[i + N * j] : 0.0;
      fr[i + N * j] = current;
      en[i + N * j] = 0;
      if (s[i + N * j] < 1) ++hostile;
    }
  // Row sums in the order of the row (j ascending), as the currents were set.
  for (std::size_t i = 0; i < N; ++i) {
    double sum = 0;
    for (std::size_t j = 0; j < N; ++j) sum += fr[i + N * j];
    tot[i] = sum;
  }

  double total = 0;
  if (hostile > 0)
    split_signed_currents(signs, volts, friends, enemies, source, sink, total, fidelity);
  else
    sum_without_enemies(friends, sink, total, fidelity);
  resistance = 1 / total;
}

}  // namespace tarnwick

void solve_votes_symmetric(dense_matrix socio, dense_matrix signs, int source, int sink,
                           double& resistance, double& fidelity, dense_matrix& volts,
                           dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends,
                           dense_matrix& enemies) {
  tarnwick::solve_symmetric_pair(socio, signs, source, sink, resistance, fidelity, volts, totals,
                                 reduced, friends, enemies);
}
