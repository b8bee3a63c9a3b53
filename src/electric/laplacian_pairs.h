// Pair solves of a symmetric network of non-negative finite conductances
// with a zero diagonal, from one factorisation of its Laplacian, and the
// directed solve's passes from one factorisation with low-rank corrections.
// Set up in O(n^3) time and n^2 doubles; each pair then costs O(n + ties)
// (with hostile ties O(n log n + ties)). Results equal those of the literal
// solves (solve_symmetric_pair, solve_directed_passes) up to rounding.
#ifndef TARNWICK_LAPLACIAN_PAIRS_H
#define TARNWICK_LAPLACIAN_PAIRS_H

#include <cstddef>
#include <functional>
#include <vector>

#include "electric/current_sums.h"
#include "electric/electric_internal.h"
#include "electric/tie_graph.h"

namespace tarnwick {

class laplacian_pairs {
 public:
  // False (and the object unusable) unless `socio` meets the conditions
  // above, its signs are finite where any is below 1, and its Laplacian
  // factorises well enough to reproduce the literal solve.
  bool prepare(const dense_matrix& socio, const dense_matrix& signs);

  // The directed form: `floored` holds the conductances with the floor
  // applied, `pairs` (K x 2) the asymmetric pairs. The network with every
  // direction flag at 1 is factorised once; a pass with some flags at 0
  // differs from it by one rank-one term per such pair, solved by a
  // Sherman-Morrison-Woodbury correction in O(n k + k^3) for k flags at 0.
  // False unless every conductance is finite and non-negative, both
  // directions of a pair are ties or neither, the diagonal zero and the
  // signs finite.
  bool prepare_directed(const dense_matrix& floored, const dense_matrix& signs,
                        const dense_int_matrix& pairs);

  // The per-tie sums. load copies the six n x n sums in; the pairs then add
  // into the copies, which flush writes back. Between the two, every tie's
  // sum sees the same additions, in the same order, as a dense sum.
  void load(const current_sum_matrices& sums);
  void flush(const current_sum_matrices& sums) const;

  // Symmetric form: solves the pair and adds its currents into the per-tie
  // sums. False, adding nothing, when the voltages are not all finite: the
  // caller then solves the pair the literal way.
  bool add_pair(int source, int sink, double& resistance, double& fidelity);

  // One pair's voltages and the currents it adds, apart from the object so
  // that worker threads can solve pairs side by side: make_work() sizes
  // one, solve_pair fills it without touching the sums (false as add_pair),
  // and add_work adds it as add_pair would have. Up to n + 2 ties doubles.
  struct pair_work {
    std::vector<double> volts, drops, friends, enemies;
    tie_split_scratch split;
    enum class form { nothing, friendly, hostile } kind = form::nothing;
    int component = 0;
    double resistance = 0;
    const double* w = nullptr;  // the conductances the currents were formed with
  };
  pair_work make_work() const;
  int tie_count() const { return ties_.ties(); }
  bool solve_pair(int source, int sink, double& resistance, double& fidelity,
                  pair_work& work) const;
  void add_work(const pair_work& work) { add_work(work, 0, ties_.ties()); }
  // Only the slots in [begin, end): ranges of slots may be added apart, in
  // any order between ranges, with the same bits.
  void add_work(const pair_work& work, int begin, int end);

  // Symmetric form, many pairs at once over a table of tie flows
  // (friendly_pair_table), threaded over blocks of ties: each tie receives
  // the pairs' additions in pair order, so the bits do not depend on the
  // thread count. False, adding nothing, when the network has hostile
  // ties, there are too few pairs to repay the table (fewer than n / 2) or
  // its memory would be too large, or a pair is not solved from the
  // factorisation; the caller then runs the pairs one by one. `done(k)`
  // runs on the calling thread once the first k pairs are in.
  bool add_friendly_pairs(const int* sources, const int* sinks, std::size_t count,
                          double* resistance, double* fidelity,
                          const std::function<void(std::size_t)>& done);

  // Directed form: the passes of one pair, each from the factorisation
  // where the correction reproduces the literal pass and the literal way
  // (through W, S and the literal matrices) otherwise; `floored`, `signs`
  // and `pairs` are those of prepare_directed.
  enum class directed_result {
    added,         // the last pass came from the factorisation; its currents are added
    literal_last,  // the last pass was literal: its currents are in friends and enemies
    across,        // source and sink in different components: nothing was solved
  };
  directed_result add_directed_pair(const dense_matrix& floored, const dense_matrix& signs,
                                    const dense_int_matrix& pairs, int source, int sink,
                                    double& resistance, double& fidelity, dense_matrix& volts,
                                    dense_matrix& totals, dense_matrix& reduced,
                                    dense_matrix& friends, dense_matrix& enemies,
                                    dense_matrix& W, dense_matrix& S);
  // Whether the last add_directed_pair settled its current directions
  // within the pass limit (false: its results are the last pass's).
  bool last_pair_settled() const { return last_settled_; }

  // One pass of the directed form, on its own: start_pair begins a pair
  // from the factorisation with every flag at 1; pass_voltages solves the
  // pass with the given flags into voltages() (0 outside the pair's
  // component). False, with nothing else changed, when the correction is
  // too large or too badly conditioned to reproduce the literal solve, or
  // the pair lies across components. A pass whose flags differ from the
  // base in many pairs factorises its own network once (O(n^3 / 3)) and
  // serves as the base of the pair's later passes, whose corrections then
  // cost O(n^2 k).
  void start_pair() { base_is_all_ones_ = true; }
  bool pass_voltages(int source, int sink, const std::vector<char>& flags);
  const double* voltages() const { return own_.volts.data(); }

 private:
  // Results from work.volts over conductances w and signs sg given per
  // slot: resistance, fidelity and, in `work`, the currents to add.
  void finish_pair(int source, int sink, const double* w, const double* sg, bool hostile,
                   double& resistance, double& fidelity, pair_work& work) const;
  void finish_pass(int source, int sink, const std::vector<char>& flags, double& resistance,
                   double& fidelity);
  bool factorise_base(int source, int sink, const std::vector<char>& flags);
  bool whole_network(int component) const { return ties_.member_count(component) == n_; }

  int n_ = 0;
  bool hostile_ = false;
  tie_graph ties_;
  std::vector<double> inverse_;  // n x n, inverse of L + sum_C alpha_C 1_C 1_C' / |C|
  std::vector<double> block_;    // alpha_C / |C| of each component
  std::vector<double> sign_;     // tie sign of each slot
  std::vector<double> sums_[current_sum::count];  // per-slot accumulators
  // Scratch of the pairs solved by the object itself.
  pair_work own_;
  // Directed form: per asymmetric pair its ends, its slots (l, m) and (m, l)
  // (-1 when absent), its conductances and signs of both directions.
  std::vector<int> pair_l_, pair_m_, slot_lm_, slot_ml_;
  std::vector<double> w_lm_, w_ml_, s_lm_, s_ml_;
  long hostile_entries_ = 0;  // sign entries below 1 with every flag at 1
  std::vector<double> pass_w_, pass_s_, z_, small_;
  std::vector<int> changed_, pivots_;
  std::vector<char> flags_, ran_with_;
  bool base_is_all_ones_ = true;
  bool last_settled_ = true;
  std::vector<char> base_flags_;
  std::vector<double> base_factor_, base_solution_;
};

}  // namespace tarnwick

#endif
