// The sparse engine (this folder): the tie list as a grounded sparse
// Laplacian, O(ties) memory beside its solver, solved by a CHOLMOD factor or
// by conjugate gradients, each factor solve refined against its residual.
// Chosen by engine = "auto" (electric/estimates.cpp) where the dense matrices
// would not fit or its predicted time is lower: large networks, and networks
// whose factor stays small (grids, trees, sparse social networks).
//
// The sparse engine's one choice of solver for a set of right-hand sides:
// the Cholesky factor where its predicted size fits the budget and it is
// predicted cheaper than iterations, conjugate gradients otherwise.
#ifndef TARNWICK_SPARSE_SOLVER_CHOICE_H
#define TARNWICK_SPARSE_SOLVER_CHOICE_H

#include <cstddef>
#include <functional>
#include <memory>

#include "electric/sparse/sparse_cholesky.h"
#include "electric/sparse/sparse_laplacian.h"
#include "tarnwick/sparse_resistance.h"

namespace tarnwick {

struct solver_choice {
  std::unique_ptr<sparse_cholesky> factor;  // factorised; null: iterations
  double predicted_bytes = 0;               // 0 when no analysis ran
  bool probed = false;                      // the probe's block is solved
};

// For `solves` right-hand sides of `a` (at least one). `probe(limit)`
// solves the first block by iterations within `limit` iterations, keeping
// its results only if every one converged, and says whether it did; it is
// called where the factor would cost more than one iteration per solve,
// and a probe that converges decides for iterations. A network of at least
// large_network unknowns is probed first, within fast_mixing_iterations,
// before any analysis of its factor. A forced solver is
// taken as asked (cholesky falls back to iterations if the factorisation
// fails).
// Right-hand sides per block solve with the factor: at most 2^22 doubles
// (32 MB) of them, at most 16.
std::size_t factor_block(const grounded_laplacian& a);

// Threads, at least one and at most the setting options.threads asks for,
// whose partial buffers of `buffer_bytes` each (two per thread) fit beside
// a factor of `factor_bytes` in options.memory_gb: the thread count never
// changes the results, only the memory.
int threads_within_budget(const sparse_options& options, double factor_bytes,
                          double buffer_bytes);

// Unknowns from which a network is first tried by iterations, and the
// iterations within which its first block must converge to be taken as
// mixing fast (social and random networks need 30 to 45, grids of that size
// thousands).
constexpr int large_network = 100000;
constexpr int fast_mixing_iterations = 100;

solver_choice choose_sparse_solver(const grounded_laplacian& a, std::size_t solves,
                                   const sparse_options& options,
                                   const std::function<bool(int)>& probe);

}  // namespace tarnwick

#endif
