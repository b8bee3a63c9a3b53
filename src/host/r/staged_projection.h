// The projection routines whose scratch comes from R's transient memory
// (staged_projection.cpp); routines.cpp registers them as they stand.
#ifndef TARNWICK_STAGED_PROJECTION_H
#define TARNWICK_STAGED_PROJECTION_H

namespace tarnwick {

// Argument 6 is never read.
void staged_projection_all_pairs(double* c, int* n, int* sweep_limit, int* d, int* mode,
                                 int* unused, double* x, int* verbose, int* result);

// Argument 6 is never read.
void staged_projection_sparsish(double* c, int* n, int* sweep_limit, int* d, int* mode,
                                int* unused, double* threshold, double* x, int* verbose,
                                int* result);

}  // namespace tarnwick

#endif
