// Peak bytes and predicted times of the electrical measures on each engine.
//
// Dense engine: n x n matrices (the counts below are what a call holds at
// its peak, the host's copies of the six current sums included), the
// threaded pair loops' scratch (buffers_for(threads) buffers) and, for
// friendly symmetric networks, the table of tie flows (a row of n doubles
// per undirected tie, capped at 1.5e9 bytes, past which the pairs are
// solved one by one). Sparse engine: per listed tie its tie graph, sign and
// six sums in the library and in the host; per node the solver's vectors;
// and the factor the symbolic analysis predicts.
#include "tarnwick/electric_estimates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/threads.h"
#include "electric/dense/friendly_pair_table.h"
#include "electric/sparse/sparse_cholesky.h"
#include "electric/sparse/sparse_laplacian.h"
#include "electric/sparse/sparse_ties.h"
#include "tarnwick/resistance_matrix.h"

namespace tarnwick {
namespace {

// Bytes the host holds per pair of a pair list: its source and sink, its
// resistance, fidelity and status, and the pairs table returned (with the
// copies made while the chunks' results are joined).
constexpr double bytes_per_pair = 100;

double matrices(double n, double count) { return 8 * n * n * count; }

// The symmetric pair loops' scratch per buffer: four pairs' records of
// n + 2 ties doubles and one pair's working vectors of that size.
double pair_loop_scratch(double n, double ties) { return 5 * 8 * (n + 2 * ties); }

// The directed pair loop's per buffer: a pass's factor and corrections,
// the literal passes' matrices and their solve's factor (about 62 n^2
// bytes over two buffers) and one pair's voltages and tie currents.
double directed_scratch(double n, double ties) { return 31 * n * n + 28 * n + 32 * ties; }

double flow_table_bytes(double n, double ties) {
  return std::min(friendly_pair_table::table_byte_limit, 8 * n * (ties / 2 + friendly_pair_table::block_ties));
}

// The sparse engine beside its factor.
double sparse_own_bytes(double n, double ties) { return 200 * ties + 120 * n; }

double dense_pairs_bytes(const electric_call& c, double sums_matrices) {
  const double buffers = static_cast<double>(buffers_for(thread_count(c.threads)));
  if (c.directed)
    return matrices(c.n, sums_matrices) + buffers * directed_scratch(c.n, c.ties) +
           bytes_per_pair * c.pairs;
  return matrices(c.n, sums_matrices) + buffers * pair_loop_scratch(c.n, c.ties) +
         flow_table_bytes(c.n, c.ties) + bytes_per_pair * c.pairs;
}

}  // namespace

double electric_peak_bytes(const electric_call& c) {
  const double n = c.n;
  const bool sparse = c.engine == electric_engine::sparse;
  const double sparse_base = sparse_own_bytes(n, c.ties) + c.factor_bytes;
  switch (c.measure) {
    case electric_measure::resistance_matrix:
      // The matrix returned and the kernel's own (a merged system).
      return matrices(n, c.merged ? 1 : 0) + dense_resistance_bytes(n) + 16 * c.ties;
    case electric_measure::resistance_sums:
      if (sparse) return sparse_base;
      return dense_resistance_bytes(n) + 16 * c.ties;
    case electric_measure::pair_resistances:
      if (sparse) return sparse_base + bytes_per_pair * c.pairs;
      // The sociomatrix, signs and their copies, the six sums on both sides
      // of the call and their running totals; in matrix form six more.
      return dense_pairs_bytes(c, c.matrix_sums ? 26 : 20);
    case electric_measure::flow_betweenness:
      if (sparse) return sparse_base + 16 * n;
      return dense_pairs_bytes(c, 22);
    case electric_measure::signed_flow_betweenness: {
      // All ordered pairs with their sums as matrices, the pair list's n x n
      // index matrices and the split's four matrices.
      electric_call all = c;
      all.pairs = n * (n - 1);
      return dense_pairs_bytes(all, 30);
    }
    case electric_measure::voltages:
      if (sparse) return sparse_base;
      return matrices(n, 8);
    case electric_measure::signed_currents:
      return matrices(n, 6);
  }
  return 0;
}

namespace {

// Seconds per operation, measured on this project's machines (reference
// BLAS): the dense factorisation and inverse (blocked, on threads), a
// dense pair (linear in nodes and ties), the sparse factor and its
// selected inversion (one thread), a sparse solve per unit of the factor.
constexpr double dense_cubic = 5e-10;
constexpr double dense_pair = 2.5e-10;
constexpr double sparse_flop = 3e-9;
constexpr double sparse_ordering = 2e-6;
constexpr double sparse_solve = 2.5e-9;
// The dense pair path's n x n matrices (the tie matrix, its signs, the six
// sums and their running totals, built, copied and reshaped in the host):
// measured at about 0.9 s at 1,000 nodes, per entry.
constexpr double dense_matrices = 9e-7;

double dense_threads(int threads) {
  // The blocked kernels stop gaining past about 8 threads (memory bandwidth).
  return std::min(8.0, std::max(1.0, 0.8 * thread_count(threads)));
}

}  // namespace

engine_choice choose_electric_engine(electric_measure measure, int n,
                                     const std::vector<int>& from, const std::vector<int>& to,
                                     const std::vector<double>& strength, double pairs,
                                     double memory_bytes, int threads) {
  engine_choice out;
  const double N = n, E = 2.0 * static_cast<double>(from.size());
  bool finite = n >= 3;
  for (double g : strength) finite = finite && std::isfinite(g);
  out.sparse_takes = finite;
  electric_call call;
  call.measure = measure;
  call.n = N;
  call.ties = E;
  call.pairs = pairs;
  call.threads = threads;
  call.engine = electric_engine::dense;
  out.dense_bytes = electric_peak_bytes(call);
  const double cubic = dense_cubic * N * N * N / dense_threads(threads);
  double lnz = 0;
  if (finite) {
    sparse_network net;
    net.nodes = n;
    const std::size_t m = from.size();
    net.from.reserve(2 * m);
    net.to.reserve(2 * m);
    net.conductance.reserve(2 * m);
    for (std::size_t k = 0; k < m; ++k) {
      net.from.push_back(from[k]);
      net.to.push_back(to[k]);
      net.from.push_back(to[k]);
      net.to.push_back(from[k]);
      net.conductance.push_back(strength[k]);
      net.conductance.push_back(strength[k]);
    }
    net.sign.assign(2 * m, 1.0);
    const merged_ties ties = merge_ties(net);
    const grounded_laplacian a = ground_laplacian(ties.graph);
    if (a.size > 0) {
      // The minimum degree ordering alone: the run may find a smaller
      // factor, never a much larger one.
      sparse_cholesky analysis(a, 0);
      out.factor_bytes = analysis.predicted_bytes();
      out.factor_flops = analysis.predicted_flops();
      lnz = out.factor_bytes / 16;
    }
    call.engine = electric_engine::sparse;
    call.factor_bytes = out.factor_bytes;
    out.sparse_bytes = electric_peak_bytes(call);
  }
  const double per_pair_dense = dense_pair * (N + E);
  const double per_solve_sparse = sparse_solve * (4 * lnz + 10 * E + 4 * N);
  switch (measure) {
    case electric_measure::resistance_sums:
      // Beside n^3: the threads' start and the passes over n x n (the
      // system, the resistances, the sums), a few milliseconds at 200 nodes.
      out.dense_seconds = 2e-3 + 1e-8 * N * N + cubic;
      out.sparse_seconds = sparse_flop * out.factor_flops + sparse_ordering * (N + E);
      break;
    case electric_measure::pair_resistances:
    case electric_measure::voltages:
      out.dense_seconds = dense_matrices * N * N + cubic / 3 + pairs * per_pair_dense;
      out.sparse_seconds = sparse_flop * out.factor_flops +
                           pairs * per_solve_sparse / std::max(1, thread_count(threads));
      break;
    case electric_measure::flow_betweenness:
      // Dense: all pairs' sums; sparse: one solve and one sort per tie.
      // The dense path's fixed cost in the host (its routing of the pairs and
      // the reshaping of its n x n sums into one row per tie): about 20 ms.
      out.dense_seconds =
          0.02 + dense_matrices * N * N + cubic / 3 + N * (N - 1) / 2 * per_pair_dense;
      out.sparse_seconds = sparse_flop * out.factor_flops +
                           E / 2 * (per_solve_sparse + 4e-9 * N * std::log2(N + 1)) /
                               std::max(1, thread_count(threads));
      break;
    default:
      out.dense_seconds = cubic;
      out.sparse_takes = false;
  }
  // Under 100 nodes both engines take about a millisecond: the dense path,
  // the reference, except for the flow betweenness, whose one solve per
  // tie wins at every size.
  if (n < 100 && measure != electric_measure::flow_betweenness) out.sparse_takes = false;
  const bool dense_fits = out.dense_bytes <= memory_bytes;
  const bool sparse_fits = out.sparse_bytes <= memory_bytes;
  if (!out.sparse_takes) out.engine = electric_engine::dense;
  else if (dense_fits != sparse_fits) out.engine = sparse_fits ? electric_engine::sparse : electric_engine::dense;
  else out.engine = out.sparse_seconds < out.dense_seconds ? electric_engine::sparse
                                                           : electric_engine::dense;
  return out;
}

}  // namespace tarnwick
