#include "host/r/electric_system_calls.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <new>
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

// A vector allocated by R, or std::bad_alloc: R's error is caught before
// it can jump over the caller's C++ frames.
struct allocation {
  SEXPTYPE type;
  R_xlen_t length;
};
SEXP allocate_body(void* data) {
  const allocation* a = static_cast<const allocation*>(data);
  return Rf_allocVector(a->type, a->length);
}
SEXP allocation_failed(SEXP, void*) { return R_NilValue; }
SEXP allocate(SEXPTYPE type, std::size_t length) {
  allocation a{type, static_cast<R_xlen_t>(length)};
  SEXP x = R_tryCatchError(allocate_body, &a, allocation_failed, nullptr);
  if (x == R_NilValue) throw std::bad_alloc();
  return x;
}

// An R integer vector of x, plus `shift`; a double vector of x. Protected
// once each (the caller's count).
SEXP integers(const std::vector<int>& x, int shift) {
  SEXP out = PROTECT(allocate(INTSXP, x.size()));
  for (std::size_t i = 0; i < x.size(); ++i) INTEGER(out)[i] = x[i] + shift;
  return out;
}
SEXP doubles(const std::vector<double>& x) {
  SEXP out = PROTECT(allocate(REALSXP, x.size()));
  std::copy(x.begin(), x.end(), REAL(out));
  return out;
}

// A named list allocated as allocate() does.
SEXP safe_named_list(const std::vector<const char*>& names) {
  SEXP out = PROTECT(allocate(VECSXP, names.size()));
  SEXP labels = PROTECT(allocate(STRSXP, names.size()));
  for (std::size_t i = 0; i < names.size(); ++i)
    SET_STRING_ELT(labels, static_cast<R_xlen_t>(i), Rf_mkChar(names[i]));
  Rf_setAttrib(out, R_NamesSymbol, labels);
  UNPROTECT(2);
  return out;
}

// The system's rows: 0-based ends, conductances, n, dense (a logical).
void check_rows(SEXP from, SEXP to, SEXP weight, SEXP n, SEXP dense, const char* routine) {
  if (TYPEOF(from) != INTSXP || TYPEOF(to) != INTSXP || TYPEOF(weight) != REALSXP ||
      XLENGTH(to) != XLENGTH(from) || XLENGTH(weight) != XLENGTH(from) ||
      XLENGTH(from) > INT_MAX)
    Rf_error("%s: from, to (integer) and weight (double) must have one value per row",
             routine);
  scalar_int(n, routine, "n", 4);
  if (TYPEOF(dense) != LGLSXP || XLENGTH(dense) != 1 || LOGICAL(dense)[0] == NA_LOGICAL)
    Rf_error("%s: dense (argument 5) must be TRUE or FALSE", routine);
}

std::vector<int> shifted(SEXP x, int shift) {
  std::vector<int> out(INTEGER(x), INTEGER(x) + XLENGTH(x));
  for (int& v : out) v += shift;
  return out;
}

// NULL when no tie below rounding joins two parts; else list(part: each
// node's part, from, to: the weak ties' ends (from < to), out, back: their
// conductances each way, component: the least part of each part's
// component), 1-based.
extern "C" SEXP weak_tie_parts_call(SEXP from, SEXP to, SEXP weight, SEXP n, SEXP dense) {
  const char* routine = "weak_tie_parts_call";
  check_rows(from, to, weight, n, dense, routine);
  SEXP result = R_NilValue;
  run_entry(routine, [&] {
    const system_ties ties =
        read_system_ties(INTEGER(from), INTEGER(to), REAL(weight), INTEGER(n)[0],
                         static_cast<int>(XLENGTH(from)), LOGICAL(dense)[0] != 0);
    const weak_tie_split split = call_weak_tie_parts(ties);
    if (!split.split) return;
    result = PROTECT(safe_named_list({"part", "from", "to", "out", "back", "component"}));
    SET_VECTOR_ELT(result, 0, integers(split.part, 1));
    SET_VECTOR_ELT(result, 1, integers(split.tie_from, 1));
    SET_VECTOR_ELT(result, 2, integers(split.tie_to, 1));
    SET_VECTOR_ELT(result, 3, doubles(split.out));
    SET_VECTOR_ELT(result, 4, doubles(split.back));
    SET_VECTOR_ELT(result, 5, integers(split.component, 1));
    UNPROTECT(7);
  });
  return result;
}

// list(weight: the rows' conductances for the route, out, back: the weak
// ties' conductances then): the system's rows, the weak ties (1-based ends
// from < to, conductances out and back), the kept ties (1-based indices)
// and series (a logical).
extern "C" SEXP route_weights_call(SEXP from, SEXP to, SEXP weight, SEXP n, SEXP dense,
                                   SEXP tie_from, SEXP tie_to, SEXP out, SEXP back, SEXP kept,
                                   SEXP series) {
  const char* routine = "route_weights_call";
  check_rows(from, to, weight, n, dense, routine);
  if (TYPEOF(tie_from) != INTSXP || TYPEOF(tie_to) != INTSXP || TYPEOF(out) != REALSXP ||
      TYPEOF(back) != REALSXP || TYPEOF(kept) != INTSXP)
    Rf_error("%s: the weak ties' ends and the kept ties must be integer, their conductances "
             "double", routine);
  if (TYPEOF(series) != LGLSXP || XLENGTH(series) != 1 || LOGICAL(series)[0] == NA_LOGICAL)
    Rf_error("%s: series (argument 11) must be TRUE or FALSE", routine);
  SEXP result = R_NilValue;
  run_entry(routine, [&] {
    const system_ties ties =
        read_system_ties(INTEGER(from), INTEGER(to), REAL(weight), INTEGER(n)[0],
                         static_cast<int>(XLENGTH(from)), LOGICAL(dense)[0] != 0);
    weak_tie_split split;
    split.tie_from = shifted(tie_from, -1);
    split.tie_to = shifted(tie_to, -1);
    split.out.assign(REAL(out), REAL(out) + XLENGTH(out));
    split.back.assign(REAL(back), REAL(back) + XLENGTH(back));
    std::vector<double> now_out, now_back;
    const std::vector<double> w = call_route_weights(ties, split, shifted(kept, -1),
                                                     LOGICAL(series)[0] != 0, now_out, now_back);
    result = PROTECT(safe_named_list({"weight", "out", "back"}));
    SET_VECTOR_ELT(result, 0, doubles(w));
    SET_VECTOR_ELT(result, 1, doubles(now_out));
    SET_VECTOR_ELT(result, 2, doubles(now_back));
    UNPROTECT(4);
  });
  return result;
}

// The least part (1-based) of the component of each of `parts` parts joined
// by the pairs (p, q) (1-based).
extern "C" SEXP part_components_call(SEXP parts, SEXP p, SEXP q) {
  const char* routine = "part_components_call";
  const int k = scalar_int(parts, routine, "parts", 1);
  if (TYPEOF(p) != INTSXP || TYPEOF(q) != INTSXP)
    Rf_error("%s: p and q must be integer", routine);
  SEXP result = R_NilValue;
  run_entry(routine, [&] {
    result = integers(call_part_components(k, shifted(p, -1), shifted(q, -1)), 1);
    UNPROTECT(1);
  });
  return result;
}

// The split of weak_tie_parts_call as R holds it: part (1-based, per node),
// the weak ties' ends (1-based), conductances and the parts' components.
weak_tie_split split_from_r(SEXP part, SEXP tie_from, SEXP tie_to, SEXP out, SEXP back,
                            SEXP component) {
  weak_tie_split split;
  split.part = shifted(part, -1);
  split.tie_from = shifted(tie_from, -1);
  split.tie_to = shifted(tie_to, -1);
  split.out.assign(REAL(out), REAL(out) + XLENGTH(out));
  split.back.assign(REAL(back), REAL(back) + XLENGTH(back));
  split.component = shifted(component, -1);
  check_weak_tie_split(split);
  return split;
}

void check_split_types(SEXP part, SEXP tie_from, SEXP tie_to, SEXP out, SEXP back,
                       SEXP component, const char* routine) {
  if (TYPEOF(part) != INTSXP || TYPEOF(tie_from) != INTSXP || TYPEOF(tie_to) != INTSXP ||
      TYPEOF(out) != REALSXP || TYPEOF(back) != REALSXP || TYPEOF(component) != INTSXP)
    Rf_error("%s: part, the weak ties' ends and component must be integer, their "
             "conductances double", routine);
}

// list(route: per pair its route (1-based; NA when unsolved), routes: per
// route list(ties, series, p, sides, forward), 1-based) for the pairs of
// nodes (a, b), 1-based, on the split of weak_tie_parts_call.
extern "C" SEXP pair_routes_call(SEXP part, SEXP tie_from, SEXP tie_to, SEXP out, SEXP back,
                                 SEXP component, SEXP a, SEXP b) {
  const char* routine = "pair_routes_call";
  check_split_types(part, tie_from, tie_to, out, back, component, routine);
  if (TYPEOF(a) != INTSXP || TYPEOF(b) != INTSXP) Rf_error("%s: a and b must be integer", routine);
  SEXP result = R_NilValue;
  run_entry(routine, [&] {
    const weak_tie_split split = split_from_r(part, tie_from, tie_to, out, back, component);
    const pair_routes plan = call_route_pairs(split, shifted(a, -1), shifted(b, -1));
    result = PROTECT(safe_named_list({"route", "routes"}));
    std::vector<int> route = plan.route;
    SEXP r = integers(route, 1);  // protected by integers()
    for (std::size_t i = 0; i < route.size(); ++i)
      if (route[i] < 0) INTEGER(r)[i] = NA_INTEGER;
    SET_VECTOR_ELT(result, 0, r);
    SEXP routes = PROTECT(allocate(VECSXP, plan.routes.size()));
    SET_VECTOR_ELT(result, 1, routes);
    for (std::size_t k = 0; k < plan.routes.size(); ++k) {
      const part_route& pr = plan.routes[k];
      SEXP one = PROTECT(safe_named_list({"ties", "series", "p", "sides", "forward"}));
      SET_VECTOR_ELT(routes, static_cast<R_xlen_t>(k), one);
      SET_VECTOR_ELT(one, 0, integers(pr.ties, 1));
      SEXP series = PROTECT(allocate(LGLSXP, 1));
      LOGICAL(series)[0] = pr.series;
      SET_VECTOR_ELT(one, 1, series);
      if (pr.series) {
        SET_VECTOR_ELT(one, 2, integers({pr.p}, 1));
        SEXP sides = PROTECT(allocate(VECSXP, pr.sides.size()));
        SET_VECTOR_ELT(one, 3, sides);
        for (std::size_t i = 0; i < pr.sides.size(); ++i) {
          SET_VECTOR_ELT(sides, static_cast<R_xlen_t>(i), integers(pr.sides[i], 1));
          UNPROTECT(1);
        }
        SEXP forward = PROTECT(allocate(LGLSXP, pr.forward.size()));
        for (std::size_t i = 0; i < pr.forward.size(); ++i) LOGICAL(forward)[i] = pr.forward[i];
        SET_VECTOR_ELT(one, 4, forward);
        UNPROTECT(3);
      }
      UNPROTECT(3);
    }
    UNPROTECT(3);
  });
  return result;
}

// The element `name` of the list x (R_NilValue when absent).
SEXP element(SEXP x, const char* name) {
  SEXP names = Rf_getAttrib(x, R_NamesSymbol);
  for (R_xlen_t i = 0; i < XLENGTH(x); ++i)
    if (std::strcmp(CHAR(STRING_ELT(names, i)), name) == 0) return VECTOR_ELT(x, i);
  return R_NilValue;
}

// A route as pair_routes_call gives it (1-based), checked against the split.
part_route route_from_r(SEXP r, const weak_tie_split& split) {
  if (TYPEOF(r) != VECSXP) throw bad_input("route must be a list");
  part_route route;
  SEXP ties = element(r, "ties"), series = element(r, "series");
  if (TYPEOF(ties) != INTSXP || TYPEOF(series) != LGLSXP || XLENGTH(series) != 1)
    throw bad_input("route needs its ties (integer) and series (a logical)");
  route.ties = shifted(ties, -1);
  route.series = LOGICAL(series)[0] == 1;
  if (route.series) {
    SEXP p = element(r, "p"), sides = element(r, "sides"), forward = element(r, "forward");
    if (TYPEOF(p) != INTSXP || XLENGTH(p) != 1 || TYPEOF(sides) != VECSXP ||
        TYPEOF(forward) != LGLSXP)
      throw bad_input("a series route needs p (integer), sides (a list) and forward (logical)");
    route.p = INTEGER(p)[0] - 1;
    for (R_xlen_t i = 0; i < XLENGTH(sides); ++i) {
      SEXP side = VECTOR_ELT(sides, i);
      if (TYPEOF(side) != INTSXP) throw bad_input("the route's sides must be integer");
      route.sides.push_back(shifted(side, -1));
    }
    for (R_xlen_t i = 0; i < XLENGTH(forward); ++i)
      route.forward.push_back(LOGICAL(forward)[i] == 1);
  }
  check_part_route(split, route);
  return route;
}

std::vector<double> reals(SEXP x, const char* name) {
  if (TYPEOF(x) != REALSXP) throw bad_input(std::string(name) + " must be double");
  return std::vector<double>(REAL(x), REAL(x) + XLENGTH(x));
}

// list(add: per pair (rows) and tie of the series route (columns) what the
// tie's own resistance adds to the raised one's, totals: per pair the sum)
// for pairs with their sources in the parts source_part (1-based); raised:
// route_weights_call's out and back.
extern "C" SEXP series_corrections_call(SEXP part, SEXP tie_from, SEXP tie_to, SEXP out,
                                        SEXP back, SEXP component, SEXP route,
                                        SEXP raised_out, SEXP raised_back, SEXP source_part) {
  const char* routine = "series_corrections_call";
  check_split_types(part, tie_from, tie_to, out, back, component, routine);
  if (TYPEOF(source_part) != INTSXP) Rf_error("%s: source_part must be integer", routine);
  SEXP result = R_NilValue;
  run_entry(routine, [&] {
    const weak_tie_split split = split_from_r(part, tie_from, tie_to, out, back, component);
    const part_route r = route_from_r(route, split);
    if (!r.series) throw bad_input("route must be a series route");
    const std::vector<double> ro = reals(raised_out, "raised_out"), rb = reals(raised_back, "raised_back");
    if (ro.size() != split.out.size() || rb.size() != split.out.size())
      throw bad_input("raised_out and raised_back need one value per weak tie");
    const std::vector<int> sources = shifted(source_part, -1);
    for (int p : sources)
      if (p < 0 || p >= split.parts) throw bad_input("source_part names a part that is none");
    std::vector<double> totals;
    const std::vector<double> add = series_corrections(split, r, ro, rb, sources, totals);
    result = PROTECT(safe_named_list({"add", "totals"}));
    SEXP m = doubles(add);
    SEXP dim = PROTECT(allocate(INTSXP, 2));
    INTEGER(dim)[0] = static_cast<int>(sources.size());
    INTEGER(dim)[1] = static_cast<int>(r.ties.size());
    Rf_setAttrib(m, R_DimSymbol, dim);
    SET_VECTOR_ELT(result, 0, m);
    SET_VECTOR_ELT(result, 1, doubles(totals));
    UNPROTECT(4);
  });
  return result;
}

// Per node (logical), whether its component's parts and weak ties form no
// tree, on the split of weak_tie_parts_call.
extern "C" SEXP looping_parts_call(SEXP part, SEXP tie_from, SEXP tie_to, SEXP out, SEXP back,
                                   SEXP component) {
  const char* routine = "looping_parts_call";
  check_split_types(part, tie_from, tie_to, out, back, component, routine);
  SEXP result = R_NilValue;
  run_entry(routine, [&] {
    const weak_tie_split split = split_from_r(part, tie_from, tie_to, out, back, component);
    const std::vector<char> loose = looping_nodes(split);
    result = PROTECT(allocate(LGLSXP, loose.size()));
    std::copy(loose.begin(), loose.end(), LOGICAL(result));
    UNPROTECT(1);
  });
  return result;
}

// list(resistance_sum, kirchhoff_index): the sums of the raised network
// (every weak tie of the split raised; raised_out: route_weights_call's
// out) made those of the network, across the weak ties of the components
// whose parts form a tree.
extern "C" SEXP series_sums_call(SEXP part, SEXP tie_from, SEXP tie_to, SEXP out, SEXP back,
                                 SEXP component, SEXP raised_out, SEXP resistance_sum,
                                 SEXP kirchhoff_index) {
  const char* routine = "series_sums_call";
  check_split_types(part, tie_from, tie_to, out, back, component, routine);
  SEXP result = R_NilValue;
  run_entry(routine, [&] {
    const weak_tie_split split = split_from_r(part, tie_from, tie_to, out, back, component);
    std::vector<double> sums = reals(resistance_sum, "resistance_sum");
    std::vector<double> index = reals(kirchhoff_index, "kirchhoff_index");
    call_add_series_sums(split, reals(raised_out, "raised_out"), sums, index);
    result = PROTECT(safe_named_list({"resistance_sum", "kirchhoff_index"}));
    SET_VECTOR_ELT(result, 0, doubles(sums));
    SET_VECTOR_ELT(result, 1, doubles(index));
    UNPROTECT(3);
  });
  return result;
}

// list(volts, resistance) of one pair solved on its route: volts (per
// system node) and the solve's resistance in the system's unit; solved: the
// parts of the route (1-based); add and source_part (1-based) as for
// series_corrections_call, read for a series route only.
extern "C" SEXP pair_potentials_call(SEXP part, SEXP tie_from, SEXP tie_to, SEXP out, SEXP back,
                                     SEXP component, SEXP route, SEXP volts, SEXP solved,
                                     SEXP add, SEXP resistance, SEXP source_part) {
  const char* routine = "pair_potentials_call";
  check_split_types(part, tie_from, tie_to, out, back, component, routine);
  if (TYPEOF(solved) != INTSXP || TYPEOF(source_part) != INTSXP || XLENGTH(source_part) != 1 ||
      TYPEOF(resistance) != REALSXP || XLENGTH(resistance) != 1)
    Rf_error("%s: solved and source_part must be integer, resistance one double", routine);
  SEXP result = R_NilValue;
  run_entry(routine, [&] {
    const weak_tie_split split = split_from_r(part, tie_from, tie_to, out, back, component);
    const part_route r = route_from_r(route, split);
    std::vector<double> v = reals(volts, "volts");
    if (v.size() != split.part.size()) throw bad_input("volts needs one value per node");
    const std::vector<int> parts = shifted(solved, -1);
    for (int p : parts)
      if (p < 0 || p >= split.parts) throw bad_input("solved names a part that is none");
    double total = REAL(resistance)[0];
    if (r.series) {
      const std::vector<double> a = reals(add, "add");
      const int source = INTEGER(source_part)[0] - 1;
      if (a.size() != r.ties.size()) throw bad_input("add needs one value per tie of the route");
      if (source < 0 || source >= split.parts) throw bad_input("source_part names no part");
      total = series_potentials(split, r, parts, a, total, source, v);
    }
    place_floating_parts(split, parts, v);
    result = PROTECT(safe_named_list({"volts", "resistance"}));
    SET_VECTOR_ELT(result, 0, doubles(v));
    SET_VECTOR_ELT(result, 1, doubles({total}));
    UNPROTECT(3);
  });
  return result;
}

}  // namespace

std::vector<R_CallMethodDef> electric_system_call_routines() {
  return {{"electric_system_call", reinterpret_cast<DL_FUNC>(&electric_system_call), 2},
          {"expand_current_sum_call", reinterpret_cast<DL_FUNC>(&expand_current_sum_call), 6},
          {"weak_tie_parts_call", reinterpret_cast<DL_FUNC>(&weak_tie_parts_call), 5},
          {"route_weights_call", reinterpret_cast<DL_FUNC>(&route_weights_call), 11},
          {"part_components_call", reinterpret_cast<DL_FUNC>(&part_components_call), 3},
          {"pair_routes_call", reinterpret_cast<DL_FUNC>(&pair_routes_call), 8},
          {"series_corrections_call", reinterpret_cast<DL_FUNC>(&series_corrections_call), 10},
          {"pair_potentials_call", reinterpret_cast<DL_FUNC>(&pair_potentials_call), 12},
          {"looping_parts_call", reinterpret_cast<DL_FUNC>(&looping_parts_call), 6},
          {"series_sums_call", reinterpret_cast<DL_FUNC>(&series_sums_call), 9}};
}

}  // namespace tarnwick
