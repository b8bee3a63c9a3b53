// Directed pairs from the factorisation on several threads: the same bits
// on 1, 2 and 7 threads as a loop over the pairs one call at a time, on
// networks whose pairs take every route of the loop (passes corrected from
// the one factorisation or from a pass's own, pairs left to the literal
// passes, pairs across components, a pair that does not settle).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "electric/dense/laplacian_pairs.h"
#include "electric/resistance_internal.h"
#include "fixtures.h"
#include "tarnwick/threads.h"

using namespace fixtures;

namespace {

struct pair_list_run {
  std::vector<double> resistances, fidelities;
  std::vector<int> settled;
  std::vector<dense_matrix> sums;
};

// All the pairs in one call on `threads` threads, or (threads = 0) one
// call per pair on one thread, each adding into the sums the last left.
pair_list_run run_pairs(const dense_matrix& w, const dense_matrix& s,
                        const std::vector<int>& sources, const std::vector<int>& sinks,
                        int threads) {
  const int n = static_cast<int>(w.rows()), P = static_cast<int>(sources.size());
  const int saved = tarnwick::threads();
  tarnwick::set_threads(threads == 0 ? 1 : threads);
  pair_list_run out;
  out.resistances.assign(P, -7);
  out.fidelities.assign(P, -7);
  out.settled.assign(P, -7);
  out.sums.assign(6, dense_matrix(n, n, true, 0.25));  // added into, not overwritten
  const tarnwick::current_sum_matrices sums = {&out.sums[0], &out.sums[1], &out.sums[2],
                                               &out.sums[3], &out.sums[4], &out.sums[5]};
  const int step = threads == 0 ? 1 : P;
  for (int first = 0; first < P; first += step) {
    dense_matrix r = zeros(1, step), f = zeros(1, step);
    tarnwick::resistances_over_pairs(w, s, sources.data() + first, sinks.data() + first, step, r,
                                     f, sums, true, out.settled.data() + first);
    for (int k = 0; k < step; ++k) {
      out.resistances[first + k] = r(k);
      out.fidelities[first + k] = f(k);
    }
  }
  tarnwick::set_threads(saved);
  return out;
}

void expect_same_bits(const pair_list_run& got, const pair_list_run& want,
                      const std::string& label) {
  const std::size_t P = want.resistances.size();
  EXPECT_EQ(0, std::memcmp(got.resistances.data(), want.resistances.data(), P * sizeof(double)))
      << label;
  EXPECT_EQ(0, std::memcmp(got.fidelities.data(), want.fidelities.data(), P * sizeof(double)))
      << label;
  EXPECT_EQ(got.settled, want.settled) << label;
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(0, std::memcmp(got.sums[c].getArray(), want.sums[c].getArray(),
                             want.sums[c].size() * sizeof(double)))
        << label << ", sum " << c;
}

// What the factorised loop makes of each pair on its own.
struct routes {
  int corrected = 0, own_factor = 0, literal = 0;
};

routes routes_of(const dense_matrix& w, const dense_matrix& s, const std::vector<int>& sources,
                 const std::vector<int>& sinks) {
  int K = 0;
  const dense_int_matrix pairs = tarnwick::asymmetric_pair_list(w, K);
  const dense_matrix floored = tarnwick::floored_conductances(w, pairs);
  tarnwick::laplacian_pairs fast;
  routes r;
  if (!fast.prepare_directed(floored, s, pairs)) return r;
  auto work = fast.make_directed_work();
  auto literal = tarnwick::laplacian_pairs::make_literal_matrices(floored, s);
  using result = tarnwick::laplacian_pairs::directed_result;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const result ended =
        fast.solve_directed_pair(floored, s, pairs, sources[i], sinks[i], work, literal);
    if (ended == result::literal_last)
      ++r.literal;
    else if (ended == result::added)
      ++(work.base_is_all_ones ? r.corrected : r.own_factor);
  }
  return r;
}

struct directed_case {
  std::string name;
  dense_matrix w, s;
};

// Random connected directed networks: some ties one way only, the others
// with different conductances in the two directions, some hostile.
dense_matrix random_directed(int n, int extra, double one_way, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  dense_matrix w = random_connected(n, extra, rng);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      if (!(w(i, j) > 0)) continue;
      const double pick = u(rng);
      if (pick < one_way)
        (u(rng) < 0.5 ? w(i, j) : w(j, i)) = 0;
      else if (pick < 0.8)
        w(i, j) *= 0.2 + 3 * u(rng);
    }
  return w;
}

std::vector<directed_case> directed_cases() {
  std::mt19937 rng(41);
  std::vector<directed_case> cases;
  cases.push_back({"unequal directions", random_directed(36, 60, 0.0, rng), ones(36)});
  cases.push_back({"one-way ties", random_directed(30, 45, 0.3, rng), ones(30)});
  dense_matrix hostile_s = ones(30);
  for (int k = 0; k < 12; ++k) make_hostile(hostile_s, k, (7 * k + 3) % 30);
  cases.push_back({"hostile", random_directed(30, 50, 0.1, rng), hostile_s});
  // Two directed blocks side by side: pairs across them solve nothing.
  dense_matrix split = zeros(24);
  for (int b = 0; b < 2; ++b) {
    const dense_matrix block = random_directed(12, 14, 0.1, rng);
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) split(12 * b + i, 12 * b + j) = block(i, j);
  }
  cases.push_back({"two components", split, ones(24)});
  // Directions between nodes 0 and 4 that still change at the pass limit.
  dense_matrix unsettled = zeros(5);
  const int from[] = {0, 1, 2, 2, 4}, to[] = {2, 3, 1, 3, 1};
  const double c[] = {6, 8, 8, 8, 6};
  for (int k = 0; k < 5; ++k) unsettled(from[k], to[k]) = c[k];
  cases.push_back({"unsettled", unsettled, ones(5)});
  return cases;
}

}  // namespace

TEST(DirectedPairChunks, SameBitsOnAnyThreadCountAsOnePairAtATime) {
  routes all;
  for (const directed_case& c : directed_cases()) {
    const int n = static_cast<int>(c.w.rows());
    auto [sources, sinks] = ordered_pairs(n);
    // A repeated pair adds twice.
    sources.push_back(sources[1]);
    sinks.push_back(sinks[1]);
    const pair_list_run alone = run_pairs(c.w, c.s, sources, sinks, 0);
    for (int t : {1, 2, 7})
      expect_same_bits(run_pairs(c.w, c.s, sources, sinks, t), alone,
                       c.name + ", " + std::to_string(t) + " threads");
    const routes r = routes_of(c.w, c.s, sources, sinks);
    all.corrected += r.corrected;
    all.own_factor += r.own_factor;
    all.literal += r.literal;
    if (c.name == "unsettled") {
      // Pair 0 -> 4 does not settle; the others do.
      for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(alone.settled[i], sources[i] == 0 && sinks[i] == 4 ? 0 : 1) << i;
      EXPECT_EQ(alone.resistances[3], run_pairs(c.w, c.s, {0}, {4}, 7).resistances[0]);
    }
  }
  // The cases between them take every route of the loop.
  EXPECT_GT(all.corrected, 0);
  EXPECT_GT(all.own_factor, 0);
  EXPECT_GT(all.literal, 0);
}
