// .C entry points of the structure family.
#include "host/calls_structure.h"
#include "host/r_boundary.h"
#include "host/r_registry.h"

extern "C" {

// Publishes component, clustering, symmetry and pair-sequence routines to R. Each shim runs one
// call_ function inside run_entry and lets it write into vectors that R supplied;
// structure_routines then lists the shims with their counts and types. Argument order differs
// between routines, so it has to be read from each signature rather than assumed from a sibling.
void network_components_edges(int* edges, int* labels, int* n, int* edge_count) {
  tarnwick::run_entry("network_components_edges", [&] {
    tarnwick::call_network_components_edges(edges, labels, n, edge_count);
  });
}

// labels comes last here but second in network_components_edges, where n follows it.
void network_components_socio(double* socio, int* n, int* labels) {
  tarnwick::run_entry("network_components_socio",
                      [&] { tarnwick::call_network_components_socio(socio, n, labels); });
}

void clustering_statistics_socio(double* ties, int* n, double* in_clustering,
                                 double* cycle_clustering) {
  tarnwick::run_entry("clustering_statistics_socio", [&] {
    tarnwick::call_clustering_statistics_socio(ties, n, in_clustering, cycle_clustering);
  });
}

// edge_count tells how many edges there are: .C passes bare pointers, so the length of an R vector
// is not visible on this side.
void short_length_statistics(int* edges, double* weights, int* n, int* edge_count,
                             double* in_strength, double* out_strength, double* in_clustering,
                             double* cycle_clustering) {
  tarnwick::run_entry("short_length_statistics", [&] {
    tarnwick::call_short_length_statistics(edges, weights, n, edge_count, in_strength,
                                           out_strength, in_clustering, cycle_clustering);
  });
}

// The third argument is never read.
void sym_test(int* edges, double* weights, int* /* unused */, int* edge_count, int* unmatched) {
  // Four of the five arguments go on, so edge_count is fourth from R but third in this call.
  // Removing the idle argument would shift edge_count and unmatched for R callers, and change the
  // registered count of 5.
  tarnwick::run_entry("sym_test",
                      [&] { tarnwick::call_sym_test(edges, weights, edge_count, unmatched); });
}

// The caller must size pairs beforehand, since a .C routine can't enlarge a vector it was given.
void pair_sequence_straight(int* n, int* pairs) {
  tarnwick::run_entry("pair_sequence_straight",
                      [&] { tarnwick::call_pair_sequence_straight(n, pairs); });
}

}  // extern "C"

namespace tarnwick {
namespace {
// All four are integers, so the type check can't catch labels and n given in the wrong order.
R_NativePrimitiveArgType components_edges_types[] = {INTSXP, INTSXP, INTSXP, INTSXP};
R_NativePrimitiveArgType components_socio_types[] = {REALSXP, INTSXP, INTSXP};
R_NativePrimitiveArgType clustering_types[] = {REALSXP, INTSXP, REALSXP, REALSXP};
// Four doubles close the list: in_strength, out_strength, in_clustering and cycle_clustering.
R_NativePrimitiveArgType short_length_types[] = {INTSXP,  REALSXP, INTSXP,  INTSXP,
                                                 REALSXP, REALSXP, REALSXP, REALSXP};
R_NativePrimitiveArgType pair_sequence_types[] = {INTSXP, INTSXP};
// The third argument is never read; it is an integer vector, so that R
// checks the types of the others.
R_NativePrimitiveArgType sym_test_types[] = {INTSXP, REALSXP, INTSXP, INTSXP, INTSXP};
}  // namespace

// The rows copy only the pointers to the type arrays, which stay valid after this function returns
// because the arrays have static storage.
std::vector<R_CMethodDef> structure_routines() {
  return {
      {"network_components_edges", reinterpret_cast<DL_FUNC>(&network_components_edges), 4,
       components_edges_types},
      {"network_components_socio", reinterpret_cast<DL_FUNC>(&network_components_socio), 3,
       components_socio_types},
      {"clustering_statistics_socio", reinterpret_cast<DL_FUNC>(&clustering_statistics_socio),
       4, clustering_types},
      {"short_length_statistics", reinterpret_cast<DL_FUNC>(&short_length_statistics), 8,
       short_length_types},
      {"sym_test", reinterpret_cast<DL_FUNC>(&sym_test), 5, sym_test_types},
      {"pair_sequence_straight", reinterpret_cast<DL_FUNC>(&pair_sequence_straight), 2,
       pair_sequence_types},
  };
}
}  // namespace tarnwick
