// Fuzzes the shortest-path and geodesic-betweenness routines through the
// checked calls R uses: any tie values (NaN, infinities, negative, huge),
// node numbers and sources out of range or NA, targets that are no node,
// duplicate edges and self-loops. Refused calls leave every output untouched;
// the others run cleanly and write nothing past an output's end.
#include <cstdint>

#include "fuzz_input.h"
#include "host/calls_paths.h"
#include "host/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::bytes in(data, size);
  const int routine = in.integer(0, 7);
  const int n = in.integer(-2, 12);
  const int e = in.integer(-2, 30);
  const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::size_t edges_len = e > 0 ? static_cast<std::size_t>(e) : 0;
  // Node numbers mostly in range, so that most calls get past the checks;
  // small ranges make duplicate edges and self-loops common.
  std::vector<int> edges(2 * edges_len);
  for (auto& v : edges) v = in.integer(-1, 13);
  const std::vector<double> weights = in.reals(edges_len);
  const std::vector<double> socio = in.reals(nodes * nodes);
  const int source = in.integer(-2, 13);
  const int target = in.integer(-2, 13);
  const int k = in.integer(-1, 2);

  switch (routine) {
    case 0: {
      // The distance matrix is both input and output: fill it with the
      // fuzzed values and check only the guard entries.
      fuzz::guarded<double> dist(nodes, -7.5);
      dist.length = nodes * nodes;
      dist.values.assign(socio.begin(), socio.end());
      dist.values.resize(nodes * nodes + fuzz::guarded<double>::guards, -7.5);
      bool refused = false;
      try {
        tarnwick::call_floyd_warshall(dist.data(), &n);
      } catch (const tarnwick::bad_input&) {
        refused = true;
      }
      if (refused && nodes > 0) std::abort();  // every n >= 0 here is valid
      dist.check();
      break;
    }
    case 1: {
      fuzz::guarded<double> dist(nodes, -7.5);
      fuzz::run_checked([&] {
        tarnwick::call_dijkstra_single(edges.data(), weights.data(), dist.data(), &n, &e, &source,
                                       &target);
      }, dist);
      break;
    }
    case 2: {
      fuzz::guarded<double> dist(nodes * nodes, -7.5);
      fuzz::run_checked([&] { tarnwick::call_dijkstra_all(edges.data(), weights.data(), dist.data(), &n, &e); },
          dist);
      break;
    }
    case 3: {
      fuzz::guarded<double> dist(nodes, -7.5);
      fuzz::run_checked([&] { tarnwick::call_dijkstra_single_socio(socio.data(), dist.data(), &n, &source); },
          dist);
      break;
    }
    case 4: {
      fuzz::guarded<double> table(edges_len * nodes, -7.5), dist(nodes, -7.5);
      fuzz::run_checked([&] {
        tarnwick::call_betweenness_geodesic_single(edges.data(), weights.data(), table.data(),
                                                   dist.data(), &n, &e, &source, &target);
      }, table, dist);
      break;
    }
    case 5: {
      fuzz::guarded<double> edge_b(edges_len, -7.5), node_b(nodes, -7.5);
      fuzz::run_checked([&] {
        tarnwick::call_betweenness_geodesic_full(edges.data(), weights.data(), edge_b.data(),
                                                 node_b.data(), &n, &e, &k);
      }, edge_b, node_b);
      break;
    }
    case 6: {
      fuzz::guarded<double> table(nodes * nodes * nodes, -7.5), dist(nodes, -7.5);
      fuzz::run_checked([&] {
        tarnwick::call_betweenness_geodesic_single_socio(socio.data(), table.data(), dist.data(),
                                                         &n, &source);
      }, table, dist);
      break;
    }
    default: {
      fuzz::guarded<double> tie_b(nodes * nodes, -7.5), node_b(nodes, -7.5);
      fuzz::run_checked([&] {
        tarnwick::call_betweenness_geodesic_full_socio(socio.data(), tie_b.data(), node_b.data(),
                                                       &n, &k);
      }, tie_b, node_b);
      break;
    }
  }
  return 0;
}
