// Fuzzes components, clustering, the symmetry test and the pair list through
// the checked calls R uses: refused calls leave every output untouched, the
// others run cleanly and write nothing past an output's end. The public
// function of each routine, on the same arguments, refuses exactly the same
// calls and writes the same bits.
#include <cstdint>
#include <tuple>

#include "fuzz_input.h"
#include "host/calls_structure.h"
#include "host/checks.h"
#include "public_agreement.h"
#include "tarnwick/structure.h"

namespace {

// The checked call on `outputs`, then the public one on copies of them as
// they were before.
template <class Host, class Public, class... Outputs>
void run(Host host, Public pub, Outputs&... outputs) {
  const auto copies = std::make_tuple(outputs...);
  const bool refused = fuzz::refused_by(host);
  (outputs.check(refused), ...);
  std::apply([&](auto... fresh) {
    fuzz::public_agrees(refused, [&] { pub(fresh.data()...); }, fresh...);
    (fuzz::same_output(outputs, fresh), ...);
  }, copies);
}

}  // namespace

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
      run([&] { tarnwick::call_network_components_edges(edges.data(), labels.data(), &n, &e); },
          [&](int* l) { tarnwick::network_components_edges(edges.data(), l, n, e); }, labels);
      break;
    }
    case 1: {
      fuzz::guarded<int> labels(nodes, label_fill);
      run([&] { tarnwick::call_network_components_socio(socio.data(), &n, labels.data()); },
          [&](int* l) { tarnwick::network_components_socio(socio.data(), n, l); }, labels);
      break;
    }
    case 2: {
      fuzz::guarded<double> in_c(nodes, -7.5), cyc(nodes, -7.5);
      run([&] {
        tarnwick::call_clustering_statistics_socio(socio.data(), &n, in_c.data(), cyc.data());
      }, [&](double* a, double* b) { tarnwick::clustering_statistics_socio(socio.data(), n, a, b); },
          in_c, cyc);
      break;
    }
    case 3: {
      fuzz::guarded<double> ins(nodes, -7.5), outs(nodes, -7.5), in_c(nodes, -7.5),
          cyc(nodes, -7.5);
      run([&] {
        tarnwick::call_short_length_statistics(edges.data(), weights.data(), &n, &e, ins.data(),
                                               outs.data(), in_c.data(), cyc.data());
      }, [&](double* a, double* b, double* c, double* d) {
        tarnwick::short_length_statistics(edges.data(), weights.data(), n, e, a, b, c, d);
      }, ins, outs, in_c, cyc);
      break;
    }
    case 4: {
      fuzz::guarded<int> unmatched(1, -9);
      run([&] { tarnwick::call_sym_test(edges.data(), weights.data(), &e, unmatched.data()); },
          [&](int* u) { *u = tarnwick::sym_test(edges.data(), weights.data(), e); }, unmatched);
      break;
    }
    default: {
      const std::size_t pairs = nodes > 1 ? nodes * (nodes - 1) / 2 : 0;
      fuzz::guarded<int> list(2 * pairs, -9);
      run([&] { tarnwick::call_pair_sequence_straight(&n, list.data()); },
          [&](int* l) { tarnwick::pair_sequence_straight(n, l); }, list);
      break;
    }
  }
  return 0;
}
