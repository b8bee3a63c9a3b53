// Symmetric eigenproblems of dense matrices by LAPACK's dsyevr (the LAPACK
// R links), and the signed graph's matrices in dense and operator form.
#ifndef TARNWICK_SIGNED_DENSE_EIGEN_H
#define TARNWICK_SIGNED_DENSE_EIGEN_H

#include <cstddef>
#include <vector>

#include "signed/signed_graph.h"

namespace tarnwick {
namespace balance {

// Eigenvalues (ascending) of the n x n symmetric matrix a (column-major,
// overwritten); with `vectors`, eigenvectors il..iu (1-based) go to z
// (n x (iu - il + 1)) and only those eigenvalues are returned. Throws
// std::runtime_error when LAPACK fails.
std::vector<double> symmetric_eigen(std::vector<double>& a, int n, bool vectors, int il, int iu,
                                    std::vector<double>* z);

// The dense signed adjacency (signs times strengths), with `absolute` its
// entries' absolute values.
std::vector<double> dense_adjacency(const signed_graph& g, bool absolute);

// y = A x (signed, or |A| with `absolute`), and y = L x for the signed
// Laplacian L = D_|A| - A, over the neighbour lists.
void adjacency_times(const signed_graph& g, bool absolute, const double* x, double* y);
void signed_laplacian_times(const signed_graph& g, const std::vector<double>& degree,
                            const double* x, double* y);
std::vector<double> absolute_degrees(const signed_graph& g);

}  // namespace balance
}  // namespace tarnwick

#endif
