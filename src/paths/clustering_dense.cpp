// The clustering ratios by their defining dense sums: the fallback for tie
// matrices on which the sums over the ties alone could differ.
//
// Each node's ratios are sums of n^2 terms taken in a fixed order (k outer,
// j inner). To keep those exact sums and still run near the speed of a
// matrix product, four nodes are summed side by side in vector lanes: every
// lane adds its own terms in the same order as a node-by-node loop, so the
// results are identical bit for bit, while a transposed copy of the tie
// matrix makes the loads contiguous.
#include <cstring>
#include <vector>

#include "core/threads.h"
#include "paths/clustering_internal.h"
#include "paths/structure_internal.h"

namespace tarnwick {
namespace paths {
namespace {

// Two doubles per vector (SSE2, the x86-64 baseline); a block sums four
// nodes side by side in two vectors. The accumulators are named locals, not
// arrays, so that they stay in registers.
typedef double lane_pair __attribute__((vector_size(2 * sizeof(double))));
constexpr int lane_count = 4;

inline lane_pair load_pair(const double* p) {
  lane_pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The four sums of two lanes. With x_ab = x[a + n*b] = xt[b + n*a]:
// cycle: num += (x_kj*x_ji)*x_ik, den += x_ik*x_ji;
// in:    num += (x_kj*x_ji)*x_ki, den += x_ki*x_ji.
struct lane_sums {
  lane_pair cycle_num{0, 0}, cycle_den{0, 0}, in_num{0, 0}, in_den{0, 0};

  inline void add(lane_pair x_kj, lane_pair x_ji, lane_pair x_ik, lane_pair x_ki) {
    const lane_pair path = x_kj * x_ji;
    cycle_num += path * x_ik;
    cycle_den += x_ik * x_ji;
    in_num += path * x_ki;
    in_den += x_ki * x_ji;
  }

  void write(int i, double* in_clustering, double* cycle_clustering) const {
    for (int l = 0; l < 2; ++l) {
      cycle_clustering[i + l] = clustering_ratio(cycle_num[l], cycle_den[l]);
      in_clustering[i + l] = clustering_ratio(in_num[l], in_den[l]);
    }
  }
};

// Nodes i0 .. i0 + 3 at once. `strip` (4n doubles of scratch) receives
// x_(j, i0 + l) at 4j + l, so that the inner loop reads memory in sequence.
void ratios_of_block(const double* x, const double* xt, int n, int i0, double* strip,
                     double* in_clustering, double* cycle_clustering) {
  for (int j = 0; j < n; ++j)
    std::memcpy(strip + 4 * static_cast<std::size_t>(j), xt + socio_index(i0, j, n),
                4 * sizeof(double));
  lane_sums low, high;  // nodes i0, i0 + 1 and i0 + 2, i0 + 3
  for (int k = 0; k < n; ++k) {
    const lane_pair x_ik_low = load_pair(x + socio_index(i0, k, n));
    const lane_pair x_ik_high = load_pair(x + socio_index(i0 + 2, k, n));
    const lane_pair x_ki_low = load_pair(xt + socio_index(i0, k, n));
    const lane_pair x_ki_high = load_pair(xt + socio_index(i0 + 2, k, n));
    const double* row_k = xt + socio_index(0, k, n);  // row_k[j] = x_kj
    const double* x_j = strip;
    for (int j = 0; j < n; ++j, x_j += 4) {
      const lane_pair x_kj = {row_k[j], row_k[j]};
      low.add(x_kj, load_pair(x_j), x_ik_low, x_ki_low);
      high.add(x_kj, load_pair(x_j + 2), x_ik_high, x_ki_high);
    }
  }
  low.write(i0, in_clustering, cycle_clustering);
  high.write(i0 + 2, in_clustering, cycle_clustering);
}

// One node, term by term: the nodes left over after the blocks of four.
void ratios_of_one(const double* x, const double* xt, int n, int i, double* in_clustering,
                   double* cycle_clustering) {
  double cycle_num = 0, cycle_den = 0, in_num = 0, in_den = 0;
  for (int k = 0; k < n; ++k) {
    const double x_ik = x[socio_index(i, k, n)], x_ki = xt[socio_index(i, k, n)];
    const double* row_k = xt + socio_index(0, k, n);
    for (int j = 0; j < n; ++j) {
      const double x_ji = xt[socio_index(i, j, n)];
      const double path = row_k[j] * x_ji;
      cycle_num += path * x_ik;
      cycle_den += x_ik * x_ji;
      in_num += path * x_ki;
      in_den += x_ki * x_ji;
    }
  }
  cycle_clustering[i] = clustering_ratio(cycle_num, cycle_den);
  in_clustering[i] = clustering_ratio(in_num, in_den);
}

std::vector<double> transposed(const double* x, int n) {
  std::vector<double> t(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  // Blocked so that both matrices are walked a cache line at a time.
  constexpr int block = 32;
  for (int b0 = 0; b0 < n; b0 += block)
    for (int a0 = 0; a0 < n; a0 += block)
      for (int b = b0; b < n && b < b0 + block; ++b)
        for (int a = a0; a < n && a < a0 + block; ++a)
          t[socio_index(b, a, n)] = x[socio_index(a, b, n)];
  return t;
}

}  // namespace

// Every node's sums are its own, so the blocks of four nodes run in chunks
// of 16 blocks on the threads with nothing to merge: the same bits on any
// count.
void dense_clustering_ratios(const double* x, int n, double* in_clustering,
                             double* cycle_clustering, int threads) {
  if (n <= 0) return;
  const std::vector<double> t = transposed(x, n);
  const double* xt = t.data();
  const std::size_t blocks = static_cast<std::size_t>(n / lane_count);
  parallel_chunks(
      chunk_plan(blocks, 16), threads,
      [n] {
        return std::vector<double>(static_cast<std::size_t>(lane_count) *
                                   static_cast<std::size_t>(n));
      },
      [&](std::size_t begin, std::size_t end, std::vector<double>& strip) {
        for (std::size_t b = begin; b < end; ++b)
          ratios_of_block(x, xt, n, static_cast<int>(b) * lane_count, strip.data(),
                          in_clustering, cycle_clustering);
      },
      [](std::size_t, const std::vector<double>&) {});
  for (int i = static_cast<int>(blocks) * lane_count; i < n; ++i)
    ratios_of_one(x, xt, n, i, in_clustering, cycle_clustering);
}

}  // namespace paths
}  // namespace tarnwick
