// Weighted directed clustering ratios and strengths, summed over the ties.
//
// Each node's ratios are sums of n^2 terms in a fixed order (k outer, j
// inner), and every term with an absent tie is an exact zero. A sum that
// starts at +0 never becomes -0, so adding a +0 or -0 term leaves it as it
// is: summing only the terms of present ties, in the same order and with the
// same association of products, gives the dense sums bit for bit in
// O(sum over nodes of degree products) time. That holds while every tie is
// finite and no product of two ties overflows (an infinite product times an
// absent tie would be NaN); otherwise the dense sums run instead. They also
// run when the ties are so many that summing n^3 terms in vector lanes is
// the quicker way to the same bits.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "core/threads.h"
#include "paths/clustering_internal.h"
#include "paths/kernels.h"
#include "paths/structure_internal.h"

namespace tarnwick {
namespace paths {
namespace {

// Ties in compressed lists: the ties of node a are node[p], value[p] for p
// in [start[a], start[a + 1]), by ascending node.
struct tie_lists {
  std::vector<std::size_t> start;
  std::vector<int> node;
  std::vector<double> value;

  std::size_t begin(int a) const { return start[static_cast<std::size_t>(a)]; }
  std::size_t end(int a) const { return start[static_cast<std::size_t>(a) + 1]; }
};

// out: the heads b of each tail a with x_ab; in: the tails a of each head b.
struct network_ties {
  int n;
  tie_lists out, in;
};

// The same ties listed by their other end, each list ascending.
tie_lists reversed(const tie_lists& ties, int n) {
  tie_lists r;
  r.start.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int b : ties.node) ++r.start[static_cast<std::size_t>(b) + 1];
  std::partial_sum(r.start.begin(), r.start.end(), r.start.begin());
  r.node.resize(ties.node.size());
  r.value.resize(ties.node.size());
  std::vector<std::size_t> next(r.start.begin(), r.start.end() - 1);
  for (int a = 0; a < n; ++a)
    for (std::size_t p = ties.begin(a); p < ties.end(a); ++p) {
      const std::size_t q = next[static_cast<std::size_t>(ties.node[p])]++;
      r.node[q] = a;
      r.value[q] = ties.value[p];
    }
  return r;
}

// The magnitudes that decide whether every skipped term is an exact zero:
// all ties finite, and the product of the two largest finite too.
struct tie_magnitudes {
  bool finite = true;
  double largest = 0;

  void add(double v) {
    if (!std::isfinite(v))
      finite = false;
    else
      largest = std::max(largest, std::fabs(v));
  }
  bool products_exact() const { return finite && std::isfinite(largest * largest); }
};

// Whether the sums over the ties add fewer terms than half the n^3 of the
// dense sums, which add four nodes' terms at a time, at about twice the rate.
// Node i adds out-degree(k) + in-degree(i) terms for each k in its out- and
// in-lists: sum over v of (in-degree(v) + out-degree(v))^2 in all.
bool ties_are_cheaper(const std::vector<std::size_t>& out_degree, const tie_lists& in) {
  double terms = 0;
  for (std::size_t v = 0; v < out_degree.size(); ++v) {
    const double degree = static_cast<double>(out_degree[v] + in.start[v + 1] - in.start[v]);
    terms += degree * degree;
  }
  const double n = static_cast<double>(out_degree.size());
  return terms < 0.5 * n * n * n;
}

std::vector<std::size_t> degrees(const tie_lists& ties) {
  std::vector<std::size_t> d(ties.start.size() - 1);
  for (std::size_t a = 0; a < d.size(); ++a) d[a] = ties.start[a + 1] - ties.start[a];
  return d;
}

// The in-ties of a column-major sociomatrix, column b holding x_ab in
// ascending a, with the out-degrees and magnitudes, in one pass. Stops,
// returning false, at a non-finite entry or once the entries are too many
// for the sums over the ties to be the quicker: with m ties the terms are
// at least 4 m^2 / n, over n^3 / 2 for m above n^2 / (2 sqrt 2).
bool in_ties_of_socio(const double* x, int n, tie_lists& in, std::vector<std::size_t>& out_degree,
                      tie_magnitudes& magnitudes) {
  const std::size_t N = static_cast<std::size_t>(n), most = N * N / 2;
  in.start.assign(N + 1, 0);
  out_degree.assign(N, 0);
  for (int b = 0; b < n; ++b) {
    const double* column = x + socio_index(0, b, n);
    for (int a = 0; a < n; ++a)
      if (column[a] != 0) {
        magnitudes.add(column[a]);
        if (!magnitudes.finite || in.node.size() == most) return false;
        in.node.push_back(a);
        in.value.push_back(column[a]);
        ++out_degree[static_cast<std::size_t>(a)];
      }
    in.start[static_cast<std::size_t>(b) + 1] = in.node.size();
  }
  return true;
}

// `order` rearranged, stably, by ascending key[order[r]] (a node number).
std::vector<int> stably_ordered_by(const int* key, const std::vector<int>& order, int n) {
  std::vector<std::size_t> next(static_cast<std::size_t>(n) + 1, 0);
  for (int e : order) ++next[static_cast<std::size_t>(key[e]) + 1];
  std::partial_sum(next.begin(), next.end(), next.begin());
  std::vector<int> sorted(order.size());
  for (int e : order) sorted[next[static_cast<std::size_t>(key[e])]++] = e;
  return sorted;
}

// The tie matrix of an edge list: x_ab is the weight of the last-listed
// edge a -> b.
network_ties ties_of_edges(const int* edges, const double* weights, int n, int edge_count) {
  const int* tails = edges;
  const int* heads = edges + edge_count;
  std::vector<int> order(static_cast<std::size_t>(edge_count));
  std::iota(order.begin(), order.end(), 0);
  // By tail, then head, then list position.
  order = stably_ordered_by(tails, stably_ordered_by(heads, order, n), n);
  tie_lists out;
  out.start.assign(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t r = 0; r < order.size(); ++r) {
    const int e = order[r];
    if (r + 1 < order.size()) {
      const int later = order[r + 1];
      if (tails[later] == tails[e] && heads[later] == heads[e]) continue;
    }
    out.node.push_back(heads[e]);
    out.value.push_back(weights[e]);
    ++out.start[static_cast<std::size_t>(tails[e]) + 1];
  }
  std::partial_sum(out.start.begin(), out.start.end(), out.start.begin());
  tie_lists in = reversed(out, n);
  return {n, std::move(out), std::move(in)};
}

struct term_sums {
  double num = 0, den = 0;
};

// The terms of one k with weight w (x_ik for the cycle ratio, x_ki for the
// in-ratio), j ascending: num += (x_kj * x_ji) * w, den += w * x_ji.
// `x_into_i[j]` holds x_ji (0 when absent).
inline void add_terms_of(const network_ties& t, int i, int k, double w, const double* x_into_i,
                         term_sums& s) {
  for (std::size_t q = t.out.begin(k); q < t.out.end(k); ++q)
    s.num += (t.out.value[q] * x_into_i[t.out.node[q]]) * w;
  for (std::size_t q = t.in.begin(i); q < t.in.end(i); ++q) s.den += w * t.in.value[q];
}

// The terms node i adds: for each k of its out- and in-lists, k's out-ties
// and i's in-ties.
std::size_t terms_of(const network_ties& t, int i) {
  const std::size_t in_count = t.in.end(i) - t.in.begin(i);
  std::size_t terms = 1 + in_count;
  for (std::size_t p = t.out.begin(i); p < t.out.end(i); ++p) {
    const int k = t.out.node[p];
    terms += t.out.end(k) - t.out.begin(k) + in_count;
  }
  for (std::size_t p = t.in.begin(i); p < t.in.end(i); ++p) {
    const int k = t.in.node[p];
    terms += t.out.end(k) - t.out.begin(k) + in_count;
  }
  return terms;
}

// Chunks of nodes cut by the terms they add (about 2^20 each), so that a
// hub makes a chunk of its own and the chunks take similar time.
chunk_plan node_chunks(const network_ties& t) {
  constexpr std::size_t chunk_terms = std::size_t{1} << 20;
  std::vector<std::size_t> bounds{0};
  std::size_t terms = 0;
  for (int i = 0; i < t.n; ++i) {
    terms += terms_of(t, i);
    if (terms >= chunk_terms || i + 1 == t.n) {
      bounds.push_back(static_cast<std::size_t>(i) + 1);
      terms = 0;
    }
  }
  return chunk_plan(std::move(bounds));
}

void ratios_of_node(const network_ties& t, int i, double* x_into_i, double* in_clustering,
                    double* cycle_clustering) {
  const std::size_t in_begin = t.in.begin(i), in_end = t.in.end(i);
  for (std::size_t p = in_begin; p < in_end; ++p) x_into_i[t.in.node[p]] = t.in.value[p];
  term_sums cycle, in;
  for (std::size_t p = t.out.begin(i); p < t.out.end(i); ++p)
    add_terms_of(t, i, t.out.node[p], t.out.value[p], x_into_i, cycle);
  for (std::size_t p = in_begin; p < in_end; ++p)
    add_terms_of(t, i, t.in.node[p], t.in.value[p], x_into_i, in);
  for (std::size_t p = in_begin; p < in_end; ++p) x_into_i[t.in.node[p]] = 0;
  cycle_clustering[i] = clustering_ratio(cycle.num, cycle.den);
  in_clustering[i] = clustering_ratio(in.num, in.den);
}

// Each node's sums are its own: the chunks of nodes run on the threads with
// nothing to merge, so the bits do not depend on the count. Scratch: n
// doubles per partial buffer.
void ratios_over_ties(const network_ties& t, double* in_clustering, double* cycle_clustering,
                      int threads) {
  parallel_chunks(
      node_chunks(t), threads,
      [&t] { return std::vector<double>(static_cast<std::size_t>(t.n), 0.0); },
      [&](std::size_t begin, std::size_t end, std::vector<double>& x_into_i) {
        for (std::size_t i = begin; i < end; ++i)
          ratios_of_node(t, static_cast<int>(i), x_into_i.data(), in_clustering,
                         cycle_clustering);
      },
      [](std::size_t, const std::vector<double>&) {});
}

}  // namespace

void clustering_statistics_socio(const double* ties, int n, double* in_clustering,
                                 double* cycle_clustering, int threads) {
  if (n <= 0) return;
  tie_lists in;
  std::vector<std::size_t> out_degree;
  tie_magnitudes magnitudes;
  if (!in_ties_of_socio(ties, n, in, out_degree, magnitudes) || !magnitudes.products_exact() ||
      !ties_are_cheaper(out_degree, in)) {
    in = tie_lists();  // not needed by the dense sums
    dense_clustering_ratios(ties, n, in_clustering, cycle_clustering, threads);
    return;
  }
  tie_lists out = reversed(in, n);
  ratios_over_ties({n, std::move(out), std::move(in)}, in_clustering, cycle_clustering, threads);
}

bool clustering_over_ties(const int* edges, const double* weights, int n, int edge_count) {
  if (n <= 0) return true;
  const network_ties t = ties_of_edges(edges, weights, n, edge_count);
  tie_magnitudes magnitudes;
  for (double v : t.out.value) magnitudes.add(v);
  return magnitudes.products_exact() && ties_are_cheaper(degrees(t.out), t.in);
}

bool short_length_statistics(const int* edges, const double* weights, int n, int edge_count,
                             double* in_strength, double* out_strength, double* in_clustering,
                             double* cycle_clustering, int threads, double dense_limit) {
  if (n <= 0) return true;
  const std::size_t N = static_cast<std::size_t>(n), E = static_cast<std::size_t>(edge_count);
  std::fill(in_strength, in_strength + N, 0.0);
  std::fill(out_strength, out_strength + N, 0.0);
  for (std::size_t e = 0; e < E; ++e) {
    out_strength[edges[e]] += weights[e];
    in_strength[edges[E + e]] += weights[e];
  }
  const network_ties t = ties_of_edges(edges, weights, n, edge_count);
  tie_magnitudes magnitudes;
  for (double v : t.out.value) magnitudes.add(v);
  if (magnitudes.products_exact() && ties_are_cheaper(degrees(t.out), t.in)) {
    ratios_over_ties(t, in_clustering, cycle_clustering, threads);
    return true;
  }
  if (path_peak_bytes(path_kernel::clustering, n, static_cast<double>(E), 0, 0, true, threads,
                      nullptr) > dense_limit)
    return false;
  std::vector<double> x(N * N, 0.0);
  for (int a = 0; a < n; ++a)
    for (std::size_t p = t.out.begin(a); p < t.out.end(a); ++p)
      x[socio_index(a, t.out.node[p], n)] = t.out.value[p];
  dense_clustering_ratios(x.data(), n, in_clustering, cycle_clustering, threads);
  return true;
}

}  // namespace paths
}  // namespace tarnwick
