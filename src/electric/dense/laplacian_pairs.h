// The dense engine (this folder): the network as n x n matrices, one
// factorisation of its Laplacian per call (LU, or Cholesky and its inverse for
// the resistance matrix and sums), every pair solved from it. Chosen by
// engine = "auto" (electric/estimates.cpp) where its n x n matrices fit the
// memory limit and its predicted time beats the sparse engine's, and always
// below 100 nodes; the entry points that take sociomatrices run here.
//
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

#include "electric/split/current_sums.h"
#include "electric/directed/settling_search.h"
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

  // Directed form. A pair's results: the last pass's voltages and currents
  // when it came from the factorisation (`conductance` holds that pass's
  // conductances, which its friendly currents are formed with), else the
  // flags the last, literal, pass ran with; its resistance and fidelity,
  // and whether its directions settled.
  struct directed_pair {
    pair_work pass;
    std::vector<double> conductance;
    std::vector<char> last_flags;
    bool literal_last = false;
    double resistance = 0, fidelity = 0;
    bool settled = true;
    // Passes taken (the settling search: its literal passes, then its
    // line-search steps).
    long literal_passes = 0, search_steps = 0;
  };
  // A pair's working state, reused from pair to pair: the direction flags,
  // the corrections, and the factorisation a pass may make of its own
  // network. One per thread, made by make_directed_work() on the calling
  // thread (its vectors then grow, if at all, on the thread that uses it).
  // Bytes, for n nodes, T tie slots and K asymmetric pairs: 36 n + 48 T +
  // 11 K, and at most 14 n^2 more for a pass that factorises its own
  // network (n^2 doubles) and the correction of k changed flags (n k + k^2
  // doubles, k <= n / 2). A directed_pair alone is 28 n + 32 T + K.
  struct directed_work {
    directed_pair out;
    std::vector<double> pass_w, pass_s, z, small, base_factor, base_solution;
    std::vector<int> changed, pivots;
    std::vector<char> flags, base_flags;
    bool base_is_all_ones = true;
    std::vector<double> settle_volts;
  };
  directed_work make_directed_work() const;

  // The literal pass's matrices (W and S as add_directed_pair takes them):
  // made on the calling thread, one per thread. 5 n^2 + 2 n doubles, and
  // the literal solve's own factor of up to (n - 2)^2.
  struct literal_matrices {
    dense_matrix volts, totals, reduced, friends, enemies, W, S;
  };
  static literal_matrices make_literal_matrices(const dense_matrix& floored,
                                                const dense_matrix& signs);

  // How a directed pair's passes ended.
  enum class directed_result {
    added,         // the last pass came from the factorisation
    literal_last,  // the last pass was literal: its currents are in friends and enemies
    across,        // source and sink in different components: nothing was solved
  };

  // The passes of one pair on `work` and `literal` (for passes the
  // factorisation cannot solve), leaving the object as it is, so threads
  // may solve pairs side by side: the results in work.out. `floored`,
  // `signs` and `pairs` are those of prepare_directed.
  directed_result solve_directed_pair(const dense_matrix& floored, const dense_matrix& signs,
                                      const dense_int_matrix& pairs, int source, int sink,
                                      directed_work& work, literal_matrices& literal) const;
  // Adds a pair whose last pass came from the factorisation into the
  // per-tie sums.
  void add_directed_work(const directed_pair& pair) { add_work(pair.pass); }

  // Many directed pairs on up to `threads` threads (0: the setting), in
  // chunks of a fixed number of pairs: each worker solves its chunk's pairs
  // (solve_directed_pair) on its own working state and literal matrices,
  // one set per thread, into the chunk's records; this thread adds them in
  // pair order and writes resistance[i], fidelity[i] and, when given,
  // settled[i] (1, or 0 when the directions did not settle). A pair whose
  // last pass was literal goes to `literal_last(i, pair)`, which runs that
  // pass again and adds its currents, a pair across components to
  // `across(i)`; both on this thread in pair order, `done(i)` after every
  // pair. So the sums see the additions of a loop over the pairs, bit for
  // bit, on any number of threads. `passes`, when given, receives per pair
  // its literal passes and its line-search steps (2 i, 2 i + 1). A chunk is one pair: a directed pair
  // runs many passes, so the chunks' overhead is small, and an interrupt
  // or a failure stops the workers after the pair at hand. Memory: per
  // thread a directed_work and a literal_matrices, per partial buffer
  // directed_pairs_per_chunk directed_pairs.
  static constexpr std::size_t directed_pairs_per_chunk = 1;
  void add_directed_pairs(const dense_matrix& floored, const dense_matrix& signs,
                          const dense_int_matrix& pairs, const int* sources, const int* sinks,
                          std::size_t count, double* resistance, double* fidelity, int* settled,
                          int threads,
                          const std::function<void(std::size_t, const directed_pair&)>& literal_last,
                          const std::function<void(std::size_t)>& across,
                          const std::function<void(std::size_t)>& done,
                          int* passes = nullptr);

  // The passes of one pair on the object's own state, as
  // solve_directed_pair; `added` pairs are added into the per-tie sums.
  directed_result add_directed_pair(const dense_matrix& floored, const dense_matrix& signs,
                                    const dense_int_matrix& pairs, int source, int sink,
                                    double& resistance, double& fidelity, dense_matrix& volts,
                                    dense_matrix& totals, dense_matrix& reduced,
                                    dense_matrix& friends, dense_matrix& enemies,
                                    dense_matrix& W, dense_matrix& S);
  // With `on`, every directed pair takes the settling search
  // (electric/directed/settling_search.h) in place of the literal pass
  // limit: its passes from this factorisation, a pass it cannot solve
  // the literal way. After prepare_directed, before any pair.
  void set_settling(bool on);
  const directed_tie_list& settling_ties() const { return settle_ties_; }

  // Whether the last add_directed_pair settled its current directions
  // within the pass limit (false: its results are the last pass's).
  bool last_pair_settled() const { return own_directed_.out.settled; }

  // One pass of the directed form, on its own: start_pair begins a pair
  // from the factorisation with every flag at 1; pass_voltages solves the
  // pass with the given flags into voltages() (0 outside the pair's
  // component). False, with nothing else changed, when the correction is
  // too large or too badly conditioned to reproduce the literal solve, or
  // the pair lies across components. A pass whose flags differ from the
  // base in many pairs factorises its own network once (O(n^3 / 3)) and
  // serves as the base of the pair's later passes, whose corrections then
  // cost O(n^2 k).
  void start_pair() { own_directed_.base_is_all_ones = true; }
  bool pass_voltages(int source, int sink, const std::vector<char>& flags) {
    return pass_voltages(source, sink, flags, own_directed_);
  }
  const double* voltages() const { return own_directed_.out.pass.volts.data(); }

 private:
  // Results from work.volts over conductances w and signs sg given per
  // slot: resistance, fidelity and, in `work`, the currents to add.
  void finish_pair(int source, int sink, const double* w, const double* sg, bool hostile,
                   double& resistance, double& fidelity, pair_work& work) const;
  // The directed form's pieces over one pair's working state.
  bool pass_voltages(int source, int sink, const std::vector<char>& flags,
                     directed_work& work) const;
  bool factorise_base(int source, int sink, const std::vector<char>& flags,
                      directed_work& work) const;
  // Turns the flags the last pass's voltages contradict; true when any did.
  bool turn_flags(directed_work& work) const;
  void finish_pass(int source, int sink, directed_work& work) const;
  // The passes of a pair within one component, until its directions settle
  // or the pass limit: false for a last pass that was literal.
  bool run_passes(const dense_matrix& floored, const dense_matrix& signs,
                  const dense_int_matrix& pairs, int source, int sink, directed_work& work,
                  double& resistance, double& fidelity, dense_matrix& volts,
                  dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends,
                  dense_matrix& enemies, dense_matrix& W, dense_matrix& S) const;
  // run_passes by the settling search.
  bool run_settling(const dense_matrix& floored, const dense_matrix& signs,
                    const dense_int_matrix& pairs, int source, int sink, directed_work& work,
                    double& resistance, double& fidelity, dense_matrix& volts,
                    dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends,
                    dense_matrix& enemies, dense_matrix& W, dense_matrix& S) const;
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
  // Scratch of the directed pairs solved by the object itself.
  directed_work own_directed_;
  // The settling search: on or off, and the ties its line search walks.
  bool settle_ = false;
  directed_tie_list settle_ties_;
};

}  // namespace tarnwick

#endif
