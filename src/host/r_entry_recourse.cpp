// .C entry points of the recourse-betweenness family.
#include "host/calls_recourse.h"
#include "host/r_boundary.h"
#include "host/r_registry.h"

extern "C" {

// Offers recourse betweenness to R at three scopes: one source and target, one source, or a whole
// network. The shims forward R's pointers unread inside run_entry, and the table at the end pairs
// each with its count and types. As the scope widens the parameter lists shrink from 9 to 8 to 7,
// so a row can't be copied from its neighbour unchanged.
void recourse_betweenness_single_sd(int* edges, double* weights, double* recourse, double* dist,
                                    int* n, int* E, int* source, int* target, double* penalty) {
  tarnwick::run_entry("recourse_betweenness_single_sd", [&] {
    tarnwick::call_recourse_betweenness_single_sd(edges, weights, recourse, dist, n, E, source,
                                                  target, penalty);
  });
}

void recourse_betweenness_one_source(int* edges, double* weights, double* table, double* dist,
                                     int* n, int* E, int* source, double* penalty) {
  tarnwick::run_entry("recourse_betweenness_one_source", [&] {
    tarnwick::call_recourse_betweenness_one_source(edges, weights, table, dist, n, E, source,
                                                   penalty);
  });
}

// Takes k where the narrower variants take a source, and has no dist argument, so distances are
// not handed back to R.
void recourse_betweenness_full(int* edges, double* weights, double* recourse, int* n, int* E,
                               int* k, double* penalty) {
  tarnwick::run_entry("recourse_betweenness_full", [&] {
    tarnwick::call_recourse_betweenness_full(edges, weights, recourse, n, E, k, penalty);
  });
}

}  // extern "C"

namespace tarnwick {
namespace {
// penalty is the last entry and a double, after four integers: R refuses 2L there but accepts 2.
R_NativePrimitiveArgType single_sd_types[] = {INTSXP, REALSXP, REALSXP, REALSXP, INTSXP,
                                              INTSXP, INTSXP,  INTSXP,  REALSXP};
R_NativePrimitiveArgType one_source_types[] = {INTSXP, REALSXP, REALSXP, REALSXP,
                                               INTSXP, INTSXP,  INTSXP,  REALSXP};
R_NativePrimitiveArgType full_types[] = {INTSXP, REALSXP, REALSXP, INTSXP,
                                         INTSXP, INTSXP,  REALSXP};

// After this cast the compiler no longer knows the signature; R calls the function by the count
// registered beside it.
template <class F>
DL_FUNC fn(F* f) {
  return reinterpret_cast<DL_FUNC>(f);
}
}  // namespace

std::vector<R_CMethodDef> recourse_routines() {
  return {
      {"recourse_betweenness_single_sd", fn(&::recourse_betweenness_single_sd), 9,
       single_sd_types},
      {"recourse_betweenness_one_source", fn(&::recourse_betweenness_one_source), 8,
       one_source_types},
      {"recourse_betweenness_full", fn(&::recourse_betweenness_full), 7, full_types},
  };
}
}  // namespace tarnwick
