// A pair's results from its unit-current potentials: the potentials are
// shifted and scaled to the source at 1 volt and the sink at 0, then the
// tie currents go into the sums (add_tie_current_sums).
#include "electric/sparse/sparse_pair_currents.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnwick {

sparse_pair_currents::sparse_pair_currents(const merged_ties& ties,
                                           const grounded_laplacian& laplacian)
    : ties_(&ties), laplacian_(&laplacian) {
  const std::size_t slots = static_cast<std::size_t>(ties.graph.ties());
  // Without hostile ties the three hostile sums stay 0: they are not held.
  for (int k : {current_sum::friend_unit_current, current_sum::friend_unit_voltage,
                current_sum::friend_unit_power})
    sums_[k].assign(slots, 0.0);
  if (ties.hostile)
    for (int k : {current_sum::enemy_unit_current, current_sum::enemy_unit_voltage,
                  current_sum::enemy_unit_power})
      sums_[k].assign(slots, 0.0);
  volts_.assign(static_cast<std::size_t>(ties.graph.nodes()), 0.0);
}

void sparse_pair_currents::clear() {
  for (auto& sum : sums_) std::fill(sum.begin(), sum.end(), 0.0);
}

void sparse_pair_currents::add_to(sparse_pair_currents& total) const {
  for (int k = 0; k < current_sum::count; ++k) {
    const double* from = sums_[k].data();
    double* into = total.sums_[k].data();
    for (std::size_t e = 0; e < sums_[k].size(); ++e) into[e] += from[e];
  }
}

bool sparse_pair_currents::add(const double* x, int source, int sink, double& resistance,
                               double& fidelity, double in_series) {
  const tie_graph& g = ties_->graph;
  const int c = g.component_of(source);
  const int* members = g.members(c);
  const int count = g.member_count(c);
  const double at_sink = laplacian_->at(x, sink);
  const double solved = laplacian_->at(x, source) - at_sink;
  resistance = solved + in_series;
  if (!(solved > 0 && resistance > 0 && std::isfinite(resistance))) {
    resistance = fidelity = std::numeric_limits<double>::quiet_NaN();
    return false;
  }
  // With non-negative conductances every voltage lies within [0, 1]; the
  // clamp keeps rounding from putting a node beyond a terminal, where the
  // split would take it for the source or the sink.
  const auto clamp = [](double v) { return v < 0 ? 0.0 : v > 1 ? 1.0 : v; };
  double* v = volts_.data();
  for (int a = 0; a < count; ++a) {
    const int i = members[a];
    v[i] = clamp((laplacian_->at(x, i) - at_sink) / solved);
  }
  v[source] = 1;
  v[sink] = 0;
  slot_sums sums;
  for (int k = 0; k < current_sum::count; ++k) sums[k] = sums_[k].data();
  // With a resistance in series the volts are those of the network solved;
  // its conductances scaled by solved / resistance give each tie the
  // current of 1 volt across the whole.
  const double* conductance = g.conductances();
  if (in_series != 0) {
    const double ratio = solved / resistance;
    scaled_.assign(conductance, conductance + g.ties());
    for (double& c : scaled_) c *= ratio;
    conductance = scaled_.data();
  }
  fidelity = add_tie_current_sums(g, c, v, conductance,
                                  ties_->hostile ? ties_->sign.data() : nullptr, source, sink,
                                  resistance, scratch_, sums);
  return true;
}

}  // namespace tarnwick
