// The LAPACK routines the electrical family calls directly (LU with partial
// pivoting, then the triangular solves).
#ifndef TARNWICK_LAPACK_H
#define TARNWICK_LAPACK_H

#include <cstddef>

extern "C" {
void dgetrf_(const int* rows, const int* cols, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t trans_length);
}

#endif
