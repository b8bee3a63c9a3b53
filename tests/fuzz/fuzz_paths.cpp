// Fuzzes the shortest-path and geodesic-betweenness routines through the
// checked calls R uses: any tie values (NaN, infinities, negative, huge),
// node numbers and sources out of range or NA, targets that are no node,
// duplicate edges and self-loops. Refused calls leave every output untouched;
// the others run cleanly and write nothing past an output's end. The public
// function of each routine, on the same arguments, refuses exactly the same
// calls and writes the same bits. The betweenness routines run as first
// registered or as their *_tol twins with a fuzzed rule argument.
#include <cstdint>

#include "fuzz_input.h"
#include "host/calls_paths.h"
#include "host/checks.h"
#include "public_agreement.h"
#include "tarnwick/paths.h"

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
  // -1: the routine as first registered (total rule); otherwise its *_tol
  // twin with this rule argument, refused unless 0 or 1.
  const int rule = in.integer(-1, 2);

  // The checked calls refuse an NA switch; the public functions take any k.
  const bool k_na = k == tarnwick::na_integer;
  const bool with_rule = rule != -1;
  const bool rule_bad = with_rule && rule != 0 && rule != 1;
  const tarnwick::path_tolerance mode =
      rule == 1 ? tarnwick::path_tolerance::relative : tarnwick::path_tolerance::total;

  switch (routine) {
    case 0: {
      // The distance matrix is both input and output: fill it with the
      // fuzzed values and check only the guard entries.
      fuzz::guarded<double> dist(nodes, -7.5);
      dist.length = nodes * nodes;
      dist.values.assign(socio.begin(), socio.end());
      dist.values.resize(nodes * nodes + fuzz::guarded<double>::guards, -7.5);
      fuzz::guarded<double> copy = dist;
      const bool refused =
          fuzz::refused_by([&] { tarnwick::call_floyd_warshall(dist.data(), &n); });
      if (refused && nodes > 0) std::abort();  // every n >= 0 here is valid
      dist.check();
      fuzz::public_agrees(refused, [&] { tarnwick::floyd_warshall(copy.data(), n); });
      copy.check();
      fuzz::same_output(dist, copy);
      break;
    }
    case 1: {
      fuzz::guarded<double> dist(nodes, -7.5), dist_p = dist;
      const bool refused = fuzz::refused_by([&] {
        tarnwick::call_dijkstra_single(edges.data(), weights.data(), dist.data(), &n, &e, &source,
                                       &target);
      });
      dist.check(refused);
      fuzz::public_agrees(refused, [&] {
        tarnwick::dijkstra_single(edges.data(), weights.data(), dist_p.data(), n, e, source,
                                  target);
      }, dist_p);
      fuzz::same_output(dist, dist_p);
      break;
    }
    case 2: {
      fuzz::guarded<double> dist(nodes * nodes, -7.5), dist_p = dist;
      const bool refused = fuzz::refused_by([&] {
        tarnwick::call_dijkstra_all(edges.data(), weights.data(), dist.data(), &n, &e);
      });
      dist.check(refused);
      fuzz::public_agrees(refused, [&] {
        tarnwick::dijkstra_all(edges.data(), weights.data(), dist_p.data(), n, e);
      }, dist_p);
      fuzz::same_output(dist, dist_p);
      break;
    }
    case 3: {
      fuzz::guarded<double> dist(nodes, -7.5), dist_p = dist;
      const bool refused = fuzz::refused_by([&] {
        tarnwick::call_dijkstra_single_socio(socio.data(), dist.data(), &n, &source);
      });
      dist.check(refused);
      fuzz::public_agrees(refused, [&] {
        tarnwick::dijkstra_single_socio(socio.data(), dist_p.data(), n, source);
      }, dist_p);
      fuzz::same_output(dist, dist_p);
      break;
    }
    case 4: {
      fuzz::guarded<double> table(edges_len * nodes, -7.5), dist(nodes, -7.5);
      fuzz::guarded<double> table_p = table, dist_p = dist;
      const bool refused = fuzz::refused_by([&] {
        if (with_rule)
          tarnwick::call_betweenness_geodesic_single_tol(edges.data(), weights.data(),
                                                         table.data(), dist.data(), &n, &e,
                                                         &source, &target, &rule);
        else
          tarnwick::call_betweenness_geodesic_single(edges.data(), weights.data(), table.data(),
                                                     dist.data(), &n, &e, &source, &target);
      });
      table.check(refused);
      dist.check(refused);
      if (rule_bad) break;
      fuzz::public_agrees(refused, [&] {
        tarnwick::betweenness_geodesic_single(edges.data(), weights.data(), table_p.data(),
                                              dist_p.data(), n, e, source, target, mode);
      }, table_p, dist_p);
      fuzz::same_output(table, table_p);
      fuzz::same_output(dist, dist_p);
      break;
    }
    case 5: {
      fuzz::guarded<double> edge_b(edges_len, -7.5), node_b(nodes, -7.5);
      fuzz::guarded<double> edge_p = edge_b, node_p = node_b;
      const bool refused = fuzz::refused_by([&] {
        if (with_rule)
          tarnwick::call_betweenness_geodesic_full_tol(edges.data(), weights.data(),
                                                       edge_b.data(), node_b.data(), &n, &e, &k,
                                                       &rule);
        else
          tarnwick::call_betweenness_geodesic_full(edges.data(), weights.data(), edge_b.data(),
                                                   node_b.data(), &n, &e, &k);
      });
      edge_b.check(refused);
      node_b.check(refused);
      if (k_na || rule_bad) break;
      fuzz::public_agrees(refused, [&] {
        tarnwick::betweenness_geodesic_full(edges.data(), weights.data(), edge_p.data(),
                                            node_p.data(), n, e, k, mode);
      }, edge_p, node_p);
      fuzz::same_output(edge_b, edge_p);
      fuzz::same_output(node_b, node_p);
      break;
    }
    case 6: {
      fuzz::guarded<double> table(nodes * nodes * nodes, -7.5), dist(nodes, -7.5);
      fuzz::guarded<double> table_p = table, dist_p = dist;
      const bool refused = fuzz::refused_by([&] {
        if (with_rule)
          tarnwick::call_betweenness_geodesic_single_socio_tol(socio.data(), table.data(),
                                                               dist.data(), &n, &source, &rule);
        else
          tarnwick::call_betweenness_geodesic_single_socio(socio.data(), table.data(),
                                                           dist.data(), &n, &source);
      });
      table.check(refused);
      dist.check(refused);
      if (rule_bad) break;
      fuzz::public_agrees(refused, [&] {
        tarnwick::betweenness_geodesic_single_socio(socio.data(), table_p.data(), dist_p.data(),
                                                    n, source, mode);
      }, table_p, dist_p);
      fuzz::same_output(table, table_p);
      fuzz::same_output(dist, dist_p);
      break;
    }
    default: {
      fuzz::guarded<double> tie_b(nodes * nodes, -7.5), node_b(nodes, -7.5);
      fuzz::guarded<double> tie_p = tie_b, node_p = node_b;
      const bool refused = fuzz::refused_by([&] {
        if (with_rule)
          tarnwick::call_betweenness_geodesic_full_socio_tol(socio.data(), tie_b.data(),
                                                             node_b.data(), &n, &k, &rule);
        else
          tarnwick::call_betweenness_geodesic_full_socio(socio.data(), tie_b.data(),
                                                         node_b.data(), &n, &k);
      });
      tie_b.check(refused);
      node_b.check(refused);
      if (k_na || rule_bad) break;
      fuzz::public_agrees(refused, [&] {
        tarnwick::betweenness_geodesic_full_socio(socio.data(), tie_p.data(), node_p.data(), n,
                                                  k, mode);
      }, tie_p, node_p);
      fuzz::same_output(tie_b, tie_p);
      fuzz::same_output(node_b, node_p);
      break;
    }
  }
  return 0;
}
