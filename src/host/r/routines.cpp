// The .C routines, each declared here once: its registered name and the
// checked call it runs (host/calls_*.h). The table derives every routine's
// arity and argument types from that call's signature; only the shims built
// here are registered, so no internal function can be registered by mistake.
#include "host/r/routines.h"

#include "host/calls_chunks.h"
#include "host/calls_diagnostics.h"
#include "host/calls_directed.h"
#include "host/calls_electric.h"
#include "host/calls_estimates.h"
#include "host/calls_fast_resistance.h"
#include "host/calls_paths.h"
#include "host/calls_projection.h"
#include "host/calls_reading.h"
#include "host/calls_recourse.h"
#include "host/calls_resistance.h"
#include "host/calls_resistance_matrix.h"
#include "host/calls_signed.h"
#include "host/calls_source_chunks.h"
#include "host/calls_sparse.h"
#include "host/calls_structure.h"
#include "host/calls_threads.h"
#include "host/calls_transitivity.h"
#include "host/r/routine_table.h"
#include "host/r/staged_projection.h"

namespace tarnwick {
namespace {

// Routines with arguments that are never read. They are registered as
// integer vectors (callers pass 0L), so that R checks every argument's type.
void sym_test_call(const int* edges, const double* weights, const int* /* unused */,
                   const int* edge_count, int* unmatched) {
  // Four of the five host arguments go on; the third is dropped here. The wrapper exists for its
  // signature: the table reads arity and types from it, so registering call_sym_test itself would
  // give a routine of four arguments and refuse callers that pass five. No try block is needed,
  // because the shim built for this wrapper already runs it inside run_entry.
  call_sym_test(edges, weights, edge_count, unmatched);
}

// Nine host arguments, of which the sixth and eighth stop here. Both still need a place and a type
// in this signature, because the registered type array is built from it in order: double, five
// ints, double, two ints. Unlike the two staged projection routines, this one runs whole inside a
// single run_entry step, so nothing below it may call R_alloc or raise an R error: such a jump
// would skip the destructors of live C++ objects.
void projection_trial_call(const double* c, const int* n, const int* sweep_limit, const int* d,
                           const int* mode, const int* /* unused */, double* x,
                           const int* /* unused */, int* result) {
  // The seven arguments that are read keep their relative order: x moves from seventh to sixth
  // place and result from ninth to seventh. n, sweep_limit, d and mode are all const int pointers,
  // so the compiler would not notice two of them swapped.
  call_network_projection_by_connectivity_trial(c, n, sweep_limit, d, mode, x, result);
}

}  // namespace

// Builds the table afresh on each call and returns it by value. Copies of the entries stay valid
// because they point only to static data: the name is a static array inside the macro's lambda,
// and the type array is a static member of the routine's template. The vector holds no closing
// entry of nulls, which R_registerRoutines needs to find the end of a table, so one must be added
// before the data is handed to it.
std::vector<R_CMethodDef> registered_routines() {
  // In each row the first macro argument becomes, letter for letter, the name R looks up, and the
  // second is the function run. Renaming the function leaves the R side alone, but changing its
  // parameters changes what R accepts: sym_test_call(int, double, int, int, int) yields a count of
  // 5 and the types INTSXP, REALSXP, INTSXP, INTSXP, INTSXP, so callers must change with it. A
  // parameter that is not an int or double pointer stops the build. An overloaded function cannot
  // be named here, since its address would be ambiguous. The plain macro wraps the call in a shim
  // that turns C++ exceptions into R errors; the staged macro registers the function's own
  // address, so that function must enter run_entry itself around every step that can throw.
  return {
      // Electrical family.
      TARNWICK_ROUTINE(process_for_enemies_c, call_process_for_enemies),
      TARNWICK_ROUTINE(solve_volts_symmetric_c, call_solve_volts_symmetric),
      TARNWICK_ROUTINE(solve_volts_notsymmetric_c, call_solve_volts_notsymmetric),
      TARNWICK_ROUTINE(solve_volts_settling_c, call_solve_volts_settling),
      TARNWICK_ROUTINE(get_resistances_c, call_get_resistances),
      TARNWICK_ROUTINE(get_resistances_running_c, call_get_resistances_running),
      TARNWICK_ROUTINE(get_resistances_settling_c, call_get_resistances_settling),
      TARNWICK_ROUTINE(get_resistances_fast_symmetric_c, call_get_resistances_fast_symmetric),
      TARNWICK_ROUTINE(sparse_resistances_c, call_sparse_resistances),
      TARNWICK_ROUTINE(sparse_resistances_series_c, call_sparse_resistances_series),
      TARNWICK_ROUTINE(sparse_resistance_sums_c, call_sparse_resistance_sums),
      TARNWICK_ROUTINE(sparse_resistance_sums_estimate_c, call_sparse_resistance_sums_estimate),
      TARNWICK_ROUTINE(sparse_voltages_c, call_sparse_voltages),
      TARNWICK_ROUTINE(sparse_flow_betweenness_c, call_sparse_flow_betweenness),
      TARNWICK_ROUTINE(sparse_sampled_flow_betweenness_c, call_sparse_sampled_flow_betweenness),
      TARNWICK_ROUTINE(dense_resistance_sums_c, call_dense_resistance_sums),
      TARNWICK_ROUTINE(electric_memory_c, call_electric_memory),
      TARNWICK_ROUTINE(electric_engine_c, call_electric_engine),
      TARNWICK_ROUTINE(sparse_directed_resistances_c, call_sparse_directed_resistances),
      // Shortest paths and geodesic betweenness.
      TARNWICK_ROUTINE(floyd_warshall, call_floyd_warshall),
      TARNWICK_ROUTINE(dijkstra_single, call_dijkstra_single),
      TARNWICK_ROUTINE(dijkstra_all, call_dijkstra_all),
      TARNWICK_ROUTINE(dijkstra_single_socio, call_dijkstra_single_socio),
      TARNWICK_ROUTINE(betweenness_geodesic_single, call_betweenness_geodesic_single),
      TARNWICK_ROUTINE(betweenness_geodesic_full, call_betweenness_geodesic_full),
      TARNWICK_ROUTINE(betweenness_geodesic_single_socio, call_betweenness_geodesic_single_socio),
      TARNWICK_ROUTINE(betweenness_geodesic_full_socio, call_betweenness_geodesic_full_socio),
      TARNWICK_ROUTINE(betweenness_geodesic_single_tol, call_betweenness_geodesic_single_tol),
      TARNWICK_ROUTINE(betweenness_geodesic_full_tol, call_betweenness_geodesic_full_tol),
      TARNWICK_ROUTINE(betweenness_geodesic_single_socio_tol,
                       call_betweenness_geodesic_single_socio_tol),
      TARNWICK_ROUTINE(betweenness_geodesic_full_socio_tol,
                       call_betweenness_geodesic_full_socio_tol),
      TARNWICK_ROUTINE(betweenness_geodesic_sources, call_betweenness_geodesic_sources),
      TARNWICK_ROUTINE(betweenness_geodesic_sources_socio,
                       call_betweenness_geodesic_sources_socio),
      TARNWICK_ROUTINE(dijkstra_sources, call_dijkstra_sources),
      TARNWICK_ROUTINE(distance_block_c, call_distance_block),
      TARNWICK_ROUTINE(closeness_sums_c, call_closeness_sums),
      TARNWICK_ROUTINE(paths_memory_c, call_paths_memory),
      TARNWICK_ROUTINE(chunk_items_c, call_chunk_items),
      TARNWICK_ROUTINE(clustering_dense_c, call_clustering_dense),
      // Recourse betweenness.
      TARNWICK_ROUTINE(recourse_betweenness_single_sd, call_recourse_betweenness_single_sd),
      TARNWICK_ROUTINE(recourse_betweenness_one_source, call_recourse_betweenness_one_source),
      TARNWICK_ROUTINE(recourse_betweenness_full, call_recourse_betweenness_full),
      TARNWICK_ROUTINE(recourse_betweenness_single_sd_tol, call_recourse_betweenness_single_sd_tol),
      TARNWICK_ROUTINE(recourse_betweenness_one_source_tol,
                       call_recourse_betweenness_one_source_tol),
      TARNWICK_ROUTINE(recourse_betweenness_full_tol, call_recourse_betweenness_full_tol),
      TARNWICK_ROUTINE(recourse_sums_c, call_recourse_sums),
      // Structure.
      TARNWICK_ROUTINE(network_components_edges, call_network_components_edges),
      TARNWICK_ROUTINE(network_components_socio, call_network_components_socio),
      TARNWICK_ROUTINE(clustering_statistics_socio, call_clustering_statistics_socio),
      TARNWICK_ROUTINE(short_length_statistics, call_short_length_statistics),
      TARNWICK_ROUTINE(short_length_statistics_within, call_short_length_statistics_within),
      TARNWICK_ROUTINE(sym_test, sym_test_call),
      TARNWICK_ROUTINE(local_transitivity, call_local_transitivity),
      TARNWICK_ROUTINE(global_transitivity_c, call_global_transitivity),
      TARNWICK_ROUTINE(pair_sequence_straight, call_pair_sequence_straight),
      // Tests of a tie list for the reading of networks.
      TARNWICK_ROUTINE(ties_symmetric_c, call_ties_symmetric),
      TARNWICK_ROUTINE(ties_all_reversed_c, call_ties_all_reversed),
      TARNWICK_ROUTINE(first_parallel_tie_c, call_first_parallel_tie),
      // Signed networks: balance, conflict and frustration.
      TARNWICK_ROUTINE(signed_triangles_c, call_signed_triangles),
      TARNWICK_ROUTINE(walk_balance_c, call_walk_balance),
      TARNWICK_ROUTINE(algebraic_conflict_c, call_algebraic_conflict),
      TARNWICK_ROUTINE(frustration_c, call_frustration),
      // Connectivity projection.
      TARNWICK_STAGED_ROUTINE(network_projection_by_connectivity, staged_projection_all_pairs),
      TARNWICK_STAGED_ROUTINE(network_projection_by_connectivity_sparsish,
                              staged_projection_sparsish),
      TARNWICK_ROUTINE(network_projection_by_connectivity_trial, projection_trial_call),
      TARNWICK_ROUTINE(network_layout_stress, call_network_layout_stress),
      TARNWICK_ROUTINE(network_layout_stress_sparse, call_network_layout_stress_sparse),
      // The thread setting.
      TARNWICK_ROUTINE(tarnwick_threads_c, call_threads),
      // The error boundary's own test routine.
      TARNWICK_ROUTINE(tarnwick_force_error_c, call_force_error),
  };
}

}  // namespace tarnwick
