// Fuzzes components, clustering, the symmetry test and the pair list through
// the checked calls R uses: refused calls leave every output untouched, the
// others run cleanly and write nothing past an output's end.
#include <cstdint>

#include "fuzz_input.h"
#include "host/calls_structure.h"
#include "host/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::bytes in(data, size);
  const int routine = in.integer(0, 5);
  const int n = in.integer(-2, 14);
  const int e = in.integer(-2, 24);
  const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::size_t edges_len = e > 0 ? static_cast<std::size_t>(e) : 0;
  std::vector<int> edges(2 * edges_len);
  for (auto& v : edges) v = in.integer(-2, 16);
  const std::vector<double> weights = in.reals(edges_len);
  const std::vector<double> socio = in.reals(nodes * nodes);
  const int label_fill = in.integer(-3, 20);

  switch (routine) {
    case 0: {
      fuzz::guarded<int> labels(nodes, label_fill);
      fuzz::run_checked([&] { tarnwick::call_network_components_edges(edges.data(), labels.data(), &n, &e); },
          labels);
      break;
    }
    case 1: {
      fuzz::guarded<int> labels(nodes, label_fill);
      fuzz::run_checked([&] { tarnwick::call_network_components_socio(socio.data(), &n, labels.data()); },
          labels);
      break;
    }
    case 2: {
      fuzz::guarded<double> in_c(nodes, -7.5), cyc(nodes, -7.5);
      fuzz::run_checked([&] {
        tarnwick::call_clustering_statistics_socio(socio.data(), &n, in_c.data(), cyc.data());
      }, in_c, cyc);
      break;
    }
    case 3: {
      fuzz::guarded<double> ins(nodes, -7.5), outs(nodes, -7.5), in_c(nodes, -7.5),
          cyc(nodes, -7.5);
      fuzz::run_checked([&] {
        tarnwick::call_short_length_statistics(edges.data(), weights.data(), &n, &e, ins.data(),
                                               outs.data(), in_c.data(), cyc.data());
      }, ins, outs, in_c, cyc);
      break;
    }
    case 4: {
      fuzz::guarded<int> unmatched(1, -9);
      fuzz::run_checked([&] { tarnwick::call_sym_test(edges.data(), weights.data(), &e, unmatched.data()); },
          unmatched);
      break;
    }
    default: {
      const std::size_t pairs = nodes > 1 ? nodes * (nodes - 1) / 2 : 0;
      fuzz::guarded<int> list(2 * pairs, -9);
      fuzz::run_checked([&] { tarnwick::call_pair_sequence_straight(&n, list.data()); }, list);
      break;
    }
  }
  return 0;
}
