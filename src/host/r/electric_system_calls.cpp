#include "host/r/electric_system_calls.h"

#include <vector>

#include "host/calls_electric_system.h"
#include "host/r/r_boundary.h"

namespace tarnwick {
namespace {

// The side of a square double matrix; refuses anything else.
int square_side(SEXP x, const char* routine, const char* name, int argument) {
  SEXP dim = Rf_getAttrib(x, R_DimSymbol);
  if (TYPEOF(x) != REALSXP || TYPEOF(dim) != INTSXP || XLENGTH(dim) != 2 ||
      INTEGER(dim)[0] != INTEGER(dim)[1])
    Rf_error("%s: %s (argument %d) must be a square double matrix", routine, name, argument);
  return INTEGER(dim)[0];
}

int scalar_int(SEXP x, const char* routine, const char* name, int argument) {
  if (TYPEOF(x) != INTSXP || XLENGTH(x) != 1 || INTEGER(x)[0] == NA_INTEGER)
    Rf_error("%s: %s (argument %d) must be one integer", routine, name, argument);
  return INTEGER(x)[0];
}

SEXP named_list(const std::vector<const char*>& names) {
  SEXP out = PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(names.size())));
  SEXP labels = PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(names.size())));
  for (std::size_t i = 0; i < names.size(); ++i)
    SET_STRING_ELT(labels, static_cast<R_xlen_t>(i), Rf_mkChar(names[i]));
  Rf_setAttrib(out, R_NamesSymbol, labels);
  UNPROTECT(2);
  return out;
}

// list(w, s: the system's size x size matrices (NULL when merged nodes hold
// ties of both signs between them), group: each node's merged node
// (1-based), groups, exponent, opposite_signs).
extern "C" SEXP electric_system_call(SEXP w, SEXP s) {
  const char* routine = "electric_system_call";
  const int n = square_side(w, routine, "w", 1);
  if (square_side(s, routine, "s", 2) != n)
    Rf_error("%s: s (argument 2) must have the dimensions of w", routine);
  SEXP out = PROTECT(named_list({"w", "s", "group", "groups", "exponent", "opposite_signs"}));
  SEXP group = PROTECT(Rf_allocVector(INTSXP, n));
  SEXP info = PROTECT(Rf_allocVector(INTSXP, 4));
  const double* pw = REAL(w);
  const double* ps = REAL(s);
  int* pg = INTEGER(group);
  int* pi = INTEGER(info);
  run_entry(routine, [&] { call_electric_system_shape(pw, ps, n, pg, pi); });
  SET_VECTOR_ELT(out, 3, Rf_ScalarInteger(pi[0]));
  SET_VECTOR_ELT(out, 4, Rf_ScalarInteger(pi[1]));
  SET_VECTOR_ELT(out, 5, Rf_ScalarLogical(pi[3] != 0));
  if (pi[3] == 0) {
    const int size = pi[2];
    SET_VECTOR_ELT(out, 0, Rf_allocMatrix(REALSXP, size, size));
    SET_VECTOR_ELT(out, 1, Rf_allocMatrix(REALSXP, size, size));
    double* sw = REAL(VECTOR_ELT(out, 0));
    double* ss = REAL(VECTOR_ELT(out, 1));
    run_entry(routine, [&] { call_fill_electric_system(pw, ps, n, pg, pi, sw, ss); });
  }
  for (int v = 0; v < n; ++v) ++pg[v];
  SET_VECTOR_ELT(out, 2, group);
  UNPROTECT(3);
  return out;
}

// The n x n tie values of one current sum of the system (see
// call_expand_current_sum): w the network's conductances, group its nodes'
// merged nodes (1-based), kind and exponent as there.
extern "C" SEXP expand_current_sum_call(SEXP w, SEXP group, SEXP groups, SEXP sum, SEXP kind,
                                        SEXP exponent) {
  const char* routine = "expand_current_sum_call";
  const int n = square_side(w, routine, "w", 1);
  if (TYPEOF(group) != INTSXP || XLENGTH(group) != n)
    Rf_error("%s: group (argument 2) must be %d integers", routine, n);
  const int g = scalar_int(groups, routine, "groups", 3);
  const int size = square_side(sum, routine, "sum", 4);
  const int k = scalar_int(kind, routine, "kind", 5);
  const int e = scalar_int(exponent, routine, "exponent", 6);
  SEXP out = PROTECT(Rf_allocMatrix(REALSXP, n, n));
  const double* pw = REAL(w);
  const int* pg = INTEGER(group);
  const double* psum = REAL(sum);
  double* po = REAL(out);
  run_entry(routine, [&] {
    std::vector<int> zero_based(pg, pg + n);
    for (int& x : zero_based) --x;
    call_expand_current_sum(pw, n, zero_based.data(), g, psum, size, k, e, po);
  });
  UNPROTECT(1);
  return out;
}

}  // namespace

std::vector<R_CallMethodDef> electric_system_call_routines() {
  return {{"electric_system_call", reinterpret_cast<DL_FUNC>(&electric_system_call), 2},
          {"expand_current_sum_call", reinterpret_cast<DL_FUNC>(&expand_current_sum_call), 6}};
}

}  // namespace tarnwick
