// What an electrical call will take before it runs: the peak bytes of each
// measure on each engine, and the engine a call of "auto" takes, by
// predicted time among those whose memory fits. The estimates count what
// the call allocates beyond its input, in the library and in the host's
// own vectors of the call (its n x n matrices, its pair lists); GB are
// 1e9 bytes.
#ifndef TARNWICK_ELECTRIC_ESTIMATES_H
#define TARNWICK_ELECTRIC_ESTIMATES_H

#include <vector>

namespace tarnwick {

enum class electric_measure {
  resistance_matrix = 0,      // all pairs as an n x n matrix (one inverse)
  resistance_sums = 1,        // Kirchhoff index, current-flow closeness
  pair_resistances = 2,       // effective resistances of a pair list
  flow_betweenness = 3,       // current-flow betweenness
  signed_flow_betweenness = 4,// its friendly and hostile parts (all ordered pairs)
  voltages = 5,               // one pair's voltages
  signed_currents = 6         // the split of given voltages
};

enum class electric_engine { dense = 0, sparse = 1 };

// The sizes of a call: n nodes, `ties` listed ties (each direction of an
// undirected tie counts), `pairs` pairs solved, on `threads` threads (0:
// the setting); `factor_bytes`, the sparse factor's predicted bytes (from
// the symbolic analysis; 0 when unknown); `merged`, whether infinite ties
// merge nodes (the dense inverse then holds a system of its own).
struct electric_call {
  electric_measure measure = electric_measure::pair_resistances;
  electric_engine engine = electric_engine::dense;
  double n = 0, ties = 0, pairs = 0;
  int threads = 0;
  double factor_bytes = 0;
  bool merged = false;
  bool matrix_sums = false;  // the six current sums asked for as n x n matrices
  bool directed = false;     // a directed network (its own pair loop)
};

// Peak bytes of the call.
double electric_peak_bytes(const electric_call& call);

// The engine "auto" takes for a symmetric network given as its ties once
// each (from, to, strength; 0-based), with the predictions behind it.
struct engine_choice {
  electric_engine engine = electric_engine::dense;
  bool sparse_takes = false;  // finite strengths, at least 3 nodes
  double dense_seconds = 0, sparse_seconds = 0;
  double dense_bytes = 0, sparse_bytes = 0;
  double factor_bytes = 0, factor_flops = 0;
};

engine_choice choose_electric_engine(electric_measure measure, int n,
                                     const std::vector<int>& from, const std::vector<int>& to,
                                     const std::vector<double>& strength, double pairs,
                                     double memory_bytes, int threads);

}  // namespace tarnwick

#endif
