#include "host/r/call_routines.h"

#include <cstddef>

#include "host/calls_resistance_matrix.h"
#include "host/r/electric_system_calls.h"
#include "host/r/r_boundary.h"

namespace tarnwick {
namespace {

// Refuses an argument of the wrong type or length before anything is read.
void require_vector(SEXP x, SEXPTYPE type, R_xlen_t length, const char* name, int argument) {
  if (TYPEOF(x) != type)
    Rf_error("dense_resistance_matrix_call: %s (argument %d) must be %s", name, argument,
             type == INTSXP ? "integer" : "double");
  if (length >= 0 && XLENGTH(x) != length)
    Rf_error("dense_resistance_matrix_call: %s (argument %d) has %lld values, not %lld", name,
             argument, static_cast<long long>(XLENGTH(x)), static_cast<long long>(length));
}

// list(resistance = the n x n matrix, status = 0 solved, 2 a pivot not
// positive and finite, loose = the pairs left NaN and the first of them);
// the matrix is only filled when solved.
extern "C" SEXP dense_resistance_matrix_call(SEXP ends, SEXP n, SEXP E, SEXP strength) {
  require_vector(n, INTSXP, 1, "n", 2);
  require_vector(E, INTSXP, 1, "E", 3);
  const int nodes = INTEGER(n)[0], ties = INTEGER(E)[0];
  if (nodes == NA_INTEGER || nodes < 0 || ties == NA_INTEGER || ties < 0)
    Rf_error("dense_resistance_matrix_call: n and E must be counts");
  require_vector(ends, INTSXP, 2 * static_cast<R_xlen_t>(ties), "ends", 1);
  require_vector(strength, REALSXP, ties, "strength", 4);
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, 3));
  SET_STRING_ELT(names, 0, Rf_mkChar("resistance"));
  SET_STRING_ELT(names, 1, Rf_mkChar("status"));
  SET_STRING_ELT(names, 2, Rf_mkChar("loose"));
  Rf_setAttrib(out, R_NamesSymbol, names);
  SET_VECTOR_ELT(out, 0, Rf_allocMatrix(REALSXP, nodes, nodes));
  SET_VECTOR_ELT(out, 1, Rf_allocVector(INTSXP, 1));
  SET_VECTOR_ELT(out, 2, Rf_allocVector(REALSXP, 3));
  const int* e = INTEGER(ends);
  const double* g = REAL(strength);
  double* r = REAL(VECTOR_ELT(out, 0));
  int* status = INTEGER(VECTOR_ELT(out, 1));
  double* loose = REAL(VECTOR_ELT(out, 2));
  run_entry("dense_resistance_matrix_call",
            [&] { call_dense_resistance_matrix(e, &nodes, &ties, g, r, status, loose); });
  UNPROTECT(2);
  return out;
}

}  // namespace

std::vector<R_CallMethodDef> registered_call_routines() {
  std::vector<R_CallMethodDef> calls = {
      {"dense_resistance_matrix_call", reinterpret_cast<DL_FUNC>(&dense_resistance_matrix_call),
       4}};
  for (const R_CallMethodDef& c : electric_system_call_routines()) calls.push_back(c);
  return calls;
}

}  // namespace tarnwick
