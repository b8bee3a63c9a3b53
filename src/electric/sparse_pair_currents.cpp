// A pair's results from its unit-current potentials: the potentials are
// shifted and scaled to the source at 1 volt and the sink at 0, the tie
// currents taken downhill, split into friendly and hostile parts when any
// tie is hostile, and added into the sums at one unit of voltage, of
// current (times R) and of power (times sqrt(R)).
#include "electric/sparse_pair_currents.h"

#include <cmath>

namespace tarnwick {
namespace {

inline double positive_part(double d) { return d > 0 ? d : 0.0; }

}  // namespace

sparse_pair_currents::sparse_pair_currents(const merged_ties& ties,
                                           const grounded_laplacian& laplacian)
    : ties_(ties), laplacian_(laplacian) {
  const std::size_t slots = static_cast<std::size_t>(ties.graph.ties());
  for (auto& sum : sums_) sum.assign(slots, 0.0);
  volts_.assign(static_cast<std::size_t>(ties.graph.nodes()), 0.0);
  if (ties.hostile) {
    friends_.assign(slots, 0.0);
    enemies_.assign(slots, 0.0);
  }
}

void sparse_pair_currents::add(const double* x, int source, int sink, double& resistance,
                               double& fidelity) {
  const tie_graph& g = ties_.graph;
  const int c = g.component_of(source);
  const int* members = g.members(c);
  const int count = g.member_count(c);
  const double at_sink = potential(x, sink);
  resistance = potential(x, source) - at_sink;
  // With non-negative conductances every voltage lies within [0, 1]; the
  // clamp keeps rounding from putting a node beyond a terminal, where the
  // split would take it for the source or the sink.
  const auto clamp = [](double v) { return v < 0 ? 0.0 : v > 1 ? 1.0 : v; };
  double* v = volts_.data();
  for (int a = 0; a < count; ++a) {
    const int i = members[a];
    v[i] = clamp((potential(x, i) - at_sink) / resistance);
  }
  v[source] = 1;
  v[sink] = 0;

  const int* column = g.columns();
  const double* w = g.conductances();
  const double root = std::sqrt(resistance);
  double* const plain_f = sums_[current_sum::friend_unit_voltage].data();
  double* const root_f = sums_[current_sum::friend_unit_power].data();
  double* const weighted_f = sums_[current_sum::friend_unit_current].data();
  if (!ties_.hostile) {
    fidelity = 1;
    for (int a = 0; a < count; ++a) {
      const int i = members[a];
      for (int e = g.row_begin(i); e < g.row_end(i); ++e) {
        const double current = positive_part(v[i] - v[column[e]]) * w[e];
        plain_f[e] += current;
        root_f[e] += current * root;
        weighted_f[e] += current * resistance;
      }
    }
    return;
  }
  double* fr = friends_.data();
  double* en = enemies_.data();
  for (int a = 0; a < count; ++a) {
    const int i = members[a];
    for (int e = g.row_begin(i); e < g.row_end(i); ++e) {
      fr[e] = positive_part(v[i] - v[column[e]]) * w[e];
      en[e] = 0;
    }
  }
  double total = 0;
  split_over_ties(g, c, v, ties_.sign.data(), source, sink, fr, en, split_, total, fidelity);
  double* const plain_e = sums_[current_sum::enemy_unit_voltage].data();
  double* const root_e = sums_[current_sum::enemy_unit_power].data();
  double* const weighted_e = sums_[current_sum::enemy_unit_current].data();
  for (int a = 0; a < count; ++a) {
    const int i = members[a];
    for (int e = g.row_begin(i); e < g.row_end(i); ++e) {
      plain_f[e] += fr[e];
      plain_e[e] += en[e];
      root_f[e] += fr[e] * root;
      root_e[e] += en[e] * root;
      weighted_f[e] += fr[e] * resistance;
      weighted_e[e] += en[e] * resistance;
    }
  }
}

}  // namespace tarnwick
