// The recourse-betweenness entry points as the host calls them, minus R:
// each reads its sizes, checks every tail, head, source and target against n
// and the weighting switch (throwing bad_input before any output is written
// or any weight is touched), then runs the unchecked kernel
// (paths/kernels.h) on the host's vectors. The routine table
// (r/routines.cpp) and the C++ tests call these same functions. The *_tol
// calls take the rule of tarnwick/paths.h as a last argument (see
// read_tolerance in calls_paths.h) and give +Inf where no detour exists,
// as the R functions report it; the others use the total rule and the
// finite value of a detour as long as edge_unreached_mark, as they always
// have.
#ifndef TARNWICK_CALLS_RECOURSE_H
#define TARNWICK_CALLS_RECOURSE_H

namespace tarnwick {

void call_recourse_betweenness_single_sd(const int* edges, double* weights, double* recourse,
                                         double* dist, const int* n, const int* E,
                                         const int* source, const int* target,
                                         const double* penalty);

void call_recourse_betweenness_one_source(const int* edges, double* weights, double* table,
                                          double* dist, const int* n, const int* E,
                                          const int* source, const double* penalty);

void call_recourse_betweenness_full(const int* edges, double* weights, double* recourse,
                                    const int* n, const int* E, const int* k,
                                    const double* penalty);

void call_recourse_betweenness_single_sd_tol(const int* edges, double* weights, double* recourse,
                                             double* dist, const int* n, const int* E,
                                             const int* source, const int* target,
                                             const double* penalty, const int* tolerance);

void call_recourse_betweenness_one_source_tol(const int* edges, double* weights, double* table,
                                              double* dist, const int* n, const int* E,
                                              const int* source, const double* penalty,
                                              const int* tolerance);

void call_recourse_betweenness_full_tol(const int* edges, double* weights, double* recourse,
                                        const int* n, const int* E, const int* k,
                                        const double* penalty, const int* tolerance);

// The all-pairs sums raw (Inf where no detour exists), with the normaliser
// the full routine divides them by.
void call_recourse_sums(const int* edges, double* weights, double* recourse, double* normaliser,
                        const int* n, const int* E, const int* k, const double* penalty,
                        const int* tolerance);

}  // namespace tarnwick

#endif
