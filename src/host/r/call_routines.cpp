#include "host/r/call_routines.h"

#include <cstddef>

#include "host/calls_resistance_matrix.h"
#include "host/r/electric_system_calls.h"
#include "paths/tie_lists.h"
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

// The numbered ends of an edge list (two integer or double columns of equal
// length), checked and made ints in one pass: list(scan = c(status, row,
// side, low, top, touched), from, to), rows and sides 1-based (see
// paths::scan_numbered_ends). Integer columns come back as they are, not
// copied; double columns as new integer vectors, filled only when status
// is 0.
extern "C" SEXP numbered_ends_call(SEXP from, SEXP to) {
  const SEXPTYPE type = TYPEOF(from);
  if ((type != INTSXP && type != REALSXP) || TYPEOF(to) != type)
    Rf_error("numbered_ends_call: from and to (arguments 1 and 2) must both be integer or "
             "both double");
  if (XLENGTH(from) != XLENGTH(to))
    Rf_error("numbered_ends_call: from and to (arguments 1 and 2) differ in length");
  const std::size_t m = static_cast<std::size_t>(XLENGTH(from));
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, 3));
  SET_STRING_ELT(names, 0, Rf_mkChar("scan"));
  SET_STRING_ELT(names, 1, Rf_mkChar("from"));
  SET_STRING_ELT(names, 2, Rf_mkChar("to"));
  Rf_setAttrib(out, R_NamesSymbol, names);
  SET_VECTOR_ELT(out, 0, Rf_allocVector(REALSXP, 6));
  if (type == INTSXP) {
    SET_VECTOR_ELT(out, 1, from);
    SET_VECTOR_ELT(out, 2, to);
  } else {
    SET_VECTOR_ELT(out, 1, Rf_allocVector(INTSXP, static_cast<R_xlen_t>(m)));
    SET_VECTOR_ELT(out, 2, Rf_allocVector(INTSXP, static_cast<R_xlen_t>(m)));
  }
  double* result = REAL(VECTOR_ELT(out, 0));
  const int* int_from = type == INTSXP ? INTEGER(from) : nullptr;
  const int* int_to = type == INTSXP ? INTEGER(to) : nullptr;
  const double* real_from = type == REALSXP ? REAL(from) : nullptr;
  const double* real_to = type == REALSXP ? REAL(to) : nullptr;
  int* from_out = type == REALSXP ? INTEGER(VECTOR_ELT(out, 1)) : nullptr;
  int* to_out = type == REALSXP ? INTEGER(VECTOR_ELT(out, 2)) : nullptr;
  run_entry("numbered_ends_call", [&] {
    const paths::numbered_ends_scan scan =
        type == INTSXP ? paths::scan_numbered_ends(int_from, int_to, m)
                       : paths::scan_numbered_ends(real_from, real_to, m, from_out, to_out);
    result[0] = scan.status;
    result[1] = static_cast<double>(scan.row) + 1;
    result[2] = scan.side + 1;
    result[3] = scan.low;
    result[4] = scan.top;
    result[5] = static_cast<double>(scan.touched);
  });
  UNPROTECT(2);
  return out;
}

}  // namespace

std::vector<R_CallMethodDef> registered_call_routines() {
  std::vector<R_CallMethodDef> calls = {
      {"dense_resistance_matrix_call", reinterpret_cast<DL_FUNC>(&dense_resistance_matrix_call),
       4},
      {"numbered_ends_call", reinterpret_cast<DL_FUNC>(&numbered_ends_call), 2}};
  for (const R_CallMethodDef& c : electric_system_call_routines()) calls.push_back(c);
  return calls;
}

}  // namespace tarnwick
