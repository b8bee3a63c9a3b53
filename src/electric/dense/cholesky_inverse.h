// The inverse of a symmetric positive definite matrix from its Cholesky
// factor, by triangular solves of column blocks on worker threads.
#ifndef TARNWICK_CHOLESKY_INVERSE_H
#define TARNWICK_CHOLESKY_INVERSE_H

namespace tarnwick {

// The Cholesky factor of `m` (n x n, column-major, lower triangle read),
// as dpotrf ("L") leaves it: right-looking by blocks of columns, the
// panel solve cut into row blocks and the trailing update into column
// blocks on worker threads. Every entry takes its operations in the same
// order on any thread count. Returns dpotrf's info (0: positive definite).
int cholesky_factor(double* m, int n);

// The Cholesky factor of a grounded Laplacian given by its conductances:
// on entry the strict lower triangle of `m` holds the conductance c(i, j)
// >= 0 between i > j (the diagonal is not read) and `to_ground` each
// node's conductance to ground (a grounded node's own 1). Each pivot is
// summed from the conductances left in its column and to ground, never
// found as a difference, so that every entry of the factor, and every
// entry of the inverse computed from it (all of one sign), keeps its
// relative accuracy however far apart the strengths are (the elimination of
// Grassmann, Taksar and Heyman). On return `m` holds the factor as dpotrf
// ("L") leaves it; `to_ground` is overwritten. Blocked as cholesky_factor,
// the trailing updates on worker threads, the same bits on any thread
// count. Returns false when a pivot is not positive and finite.
bool laplacian_factor(double* m, double* to_ground, int n);

// `m` (n x n, column-major) holds in its lower triangle the factor L of
// dpotrf ("L"); on return it holds the whole inverse of L L', symmetric.
// Column block [j0, j1) of the inverse has zeros above row j0 in L^-1 e_j,
// so both solves run on the trailing factor only: 2/3 n^3 operations in all,
// cut into blocks of a fixed width, so the bits do not depend on the thread
// count. False (m unchanged) when an entry of the inverse is not finite.
bool invert_from_cholesky(double* m, int n);

}  // namespace tarnwick

#endif
