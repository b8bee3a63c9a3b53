// The inverse of a symmetric positive definite matrix from its Cholesky
// factor, by triangular solves of column blocks on worker threads.
#ifndef TARNWICK_CHOLESKY_INVERSE_H
#define TARNWICK_CHOLESKY_INVERSE_H

namespace tarnwick {

// `m` (n x n, column-major) holds in its lower triangle the factor L of
// dpotrf ("L"); on return it holds the whole inverse of L L', symmetric.
// Column block [j0, j1) of the inverse has zeros above row j0 in L^-1 e_j,
// so both solves run on the trailing factor only: 2/3 n^3 operations in all,
// cut into blocks of a fixed width, so the bits do not depend on the thread
// count. False (m unchanged) when an entry of the inverse is not finite.
bool invert_from_cholesky(double* m, int n);

}  // namespace tarnwick

#endif
