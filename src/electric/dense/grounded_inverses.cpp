// The inverted reduced Laplacians of the fast symmetric path, per component.
#include <algorithm>
#include <functional>
#include <utility>

#include <scythestat/ide.h>

#include "electric/dense/resistance_fast_internal.h"
#include "core/threads.h"

using scythe::lapack::dgetrf_;
using scythe::lapack::dgetri_;

namespace tarnwick {
namespace {

// Laplacian over `nodes` without nodes[k]: off the diagonal -A(i, j), on it
// the sum of the whole row i of A (A(i, i) included).
dense_matrix grounded_laplacian(const dense_matrix& a, const std::vector<double>& row_sum,
                                const int* nodes, int size, int k) {
  const std::size_t n = a.rows();
  const std::size_t m = static_cast<std::size_t>(size) - 1;
  dense_matrix lap(static_cast<unsigned>(m), static_cast<unsigned>(m), false);
  double* l = lap.getArray();
  const double* w = a.getArray();
  for (int c = 0; c < size; ++c) {
    if (c == k) continue;
    const std::size_t col = reduced_index(c, k), j = static_cast<std::size_t>(nodes[c]);
    for (int r = 0; r < size; ++r) {
      if (r == k) continue;
      l[reduced_index(r, k) + m * col] = -w[static_cast<std::size_t>(nodes[r]) + n * j];
    }
    l[col + m * col] = row_sum[j];
  }
  return lap;
}

// Inverts each matrix in place by the LU steps of the matrix library's
// inv() (dgetrf, then dgetri with the workspace it asks for), so the bits
// are inv()'s; the matrices side by side on worker threads, which touch
// only their raw arrays. A singular one is built again and handed to inv()
// on this thread, which reports it as it always has.
void invert_side_by_side(std::vector<dense_matrix*>& matrices,
                         const std::function<dense_matrix(std::size_t)>& rebuild) {
  std::vector<int> failed(matrices.size(), 0);
  parallel_chunks(
      chunk_plan(matrices.size(), 1), 0, [] { return std::vector<int>(); },
      [&](std::size_t begin, std::size_t end, std::vector<int>& pivots) {
        for (std::size_t t = begin; t < end; ++t) {
          double* x = matrices[t]->getArray();
          int rows = static_cast<int>(matrices[t]->rows());
          pivots.assign(static_cast<std::size_t>(rows), 0);
          int err = 0;
          dgetrf_(&rows, &rows, x, &rows, pivots.data(), &err);
          if (err != 0) {
            failed[t] = 1;
            continue;
          }
          double query = 0;
          int size = -1;
          dgetri_(&rows, x, &rows, pivots.data(), &query, &size, &err);
          std::vector<double> work(static_cast<std::size_t>(size = static_cast<int>(query)));
          dgetri_(&rows, x, &rows, pivots.data(), work.data(), &size, &err);
          if (err != 0) failed[t] = 1;
        }
      },
      [](std::size_t, const std::vector<int>&) {});
  for (std::size_t t = 0; t < matrices.size(); ++t)
    if (failed[t]) *matrices[t] = scythe::inv(rebuild(t));
}

}  // namespace

grounded_inverses::grounded_inverses(const dense_matrix& socio, const tie_graph& ties,
                                     dense_matrix* const outputs[3])
    : owned_(ties.components()), at_(ties.components()) {
  const std::size_t N = socio.rows();
  const double* a = socio.getArray();
  std::vector<double> row_sum(N, 0.0);
  for (std::size_t k = 0; k < N; ++k)
    for (std::size_t i = 0; i < N; ++i) row_sum[i] += a[i + N * k];
  // Every Laplacian is built here, then all are inverted side by side.
  std::vector<dense_matrix*> pending;
  std::vector<std::pair<int, int>> grounding;  // component and grounded position of each
  if (ties.components() == 1) {
    // Node g is the g-th lowest member: the outputs are the inverses.
    for (int g = 0; g < 3; ++g) {
      *outputs[g] = grounded_laplacian(socio, row_sum, ties.members(0), ties.member_count(0), g);
      pending.push_back(outputs[g]);
      grounding.emplace_back(0, g);
    }
  } else {
    for (int c = 0; c < ties.components(); ++c) {
      const int size = ties.member_count(c);
      for (int k = 0; k < std::min(3, size); ++k)
        owned_[c].push_back(size > 1 ? grounded_laplacian(socio, row_sum, ties.members(c), size, k)
                                     : dense_matrix(1, 1, true, 0.0));
      if (size > 1)
        for (int k = 0; k < std::min(3, size); ++k) {
          pending.push_back(&owned_[c][k]);
          grounding.emplace_back(c, k);
        }
    }
  }
  invert_side_by_side(pending, [&](std::size_t t) {
    const int c = grounding[t].first;
    return grounded_laplacian(socio, row_sum, ties.members(c), ties.member_count(c),
                              grounding[t].second);
  });
  if (ties.components() == 1) {
    for (int g = 0; g < 3; ++g) at_[0].push_back(outputs[g]->getArray());
    return;
  }
  for (int c = 0; c < ties.components(); ++c)
    for (const dense_matrix& m : owned_[c]) at_[c].push_back(m.getArray());
  for (int g = 0; g < 3; ++g) assemble_output(ties, g, *outputs[g]);
}

void grounded_inverses::assemble_output(const tie_graph& ties, int g, dense_matrix& out) const {
  // The grounded node's component grounded there, every other component at
  // its lowest node, nothing between components.
  const std::size_t M = static_cast<std::size_t>(ties.nodes()) - 1;
  dense_matrix whole(static_cast<unsigned>(M), static_cast<unsigned>(M), true, 0.0);
  double* o = whole.getArray();
  for (int c = 0; c < ties.components(); ++c) {
    const int* nodes = ties.members(c);
    const int size = ties.member_count(c);
    const int k = ties.component_of(g) == c ? ties.local_index(g) : 0;
    if (size < 2) continue;
    const double* x = of(c, k);
    const std::size_t m = static_cast<std::size_t>(size) - 1;
    for (int q = 0; q < size; ++q) {
      if (q == k) continue;
      const std::size_t oc = reduced_index(nodes[q], g);
      for (int r = 0; r < size; ++r) {
        if (r == k) continue;
        o[reduced_index(nodes[r], g) + M * oc] = x[reduced_index(r, k) + m * reduced_index(q, k)];
      }
    }
  }
  out = whole;
}

std::vector<double> grounded_inverses::embedded(const tie_graph& ties, int k) const {
  const std::size_t N = static_cast<std::size_t>(ties.nodes());
  std::vector<double> out(N * N, 0.0);
  for (int c = 0; c < ties.components(); ++c) {
    const int size = ties.member_count(c);
    if (k >= size || size < 2) continue;
    const int* nodes = ties.members(c);
    const double* x = of(c, k);
    const std::size_t m = static_cast<std::size_t>(size) - 1;
    for (int q = 0; q < size; ++q) {
      if (q == k) continue;
      double* column = out.data() + N * static_cast<std::size_t>(nodes[q]);
      const double* from = x + m * reduced_index(q, k);
      for (int r = 0; r < size; ++r)
        if (r != k) column[nodes[r]] = from[reduced_index(r, k)];
    }
  }
  return out;
}

}  // namespace tarnwick
