// Reading a tie list into a tie graph.
#include "electric/sparse/sparse_ties.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace tarnwick {
namespace {

[[noreturn]] void refuse(const std::string& what) {
  throw std::invalid_argument("sparse_resistances: " + what);
}

// Ties are counted from 1 in messages, while nodes keep their numbering from 0: k = 0 reads "tie
// 1".
std::string tie_name(std::size_t k) { return "tie " + std::to_string(k + 1); }

// Runs before anything is indexed by the list. The lengths are compared first because the loop
// reads all four vectors at the same k; with 0 nodes, any tie at all is refused.
void check_ties(const sparse_network& net) {
  const std::size_t m = net.from.size();
  if (net.nodes < 0) refuse("the node count is negative");
  if (net.to.size() != m || net.conductance.size() != m || net.sign.size() != m)
    refuse("from, to, conductance and sign must have one value per tie");
  for (std::size_t k = 0; k < m; ++k) {
    if (net.from[k] < 0 || net.from[k] >= net.nodes || net.to[k] < 0 || net.to[k] >= net.nodes)
      refuse(tie_name(k) + " runs from node " + std::to_string(net.from[k]) + " to node " +
             std::to_string(net.to[k]) + "; nodes are 0 to " + std::to_string(net.nodes - 1));
    // Negating the whole condition refuses NaN along with infinities and negative values.
    if (!(std::isfinite(net.conductance[k]) && net.conductance[k] >= 0))
      refuse(tie_name(k) + " has conductance " + std::to_string(net.conductance[k]) +
             "; conductances must be finite and at least 0");
    if (!std::isfinite(net.sign[k])) refuse(tie_name(k) + " has a sign that is not finite");
  }
}

}  // namespace

// Sorts the ties into runs of equal (from, to), adds each run into one conductance, builds the
// graph from the totals, then maps every input tie back to its slot.
merged_ties merge_ties(const sparse_network& net, bool directed) {
  check_ties(net);
  const std::size_t m = net.from.size();
  merged_ties out;
  out.slot.assign(m, -1);
  out.share.assign(m, 0.0);
  // Ties between distinct nodes grouped by (from, to), input order kept
  // within a group so that parallel conductances add in the order given.
  std::vector<int> order;
  for (std::size_t k = 0; k < m; ++k)
    if (net.from[k] != net.to[k]) order.push_back(static_cast<int>(k));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return net.from[a] != net.from[b] ? net.from[a] < net.from[b] : net.to[a] < net.to[b];
  });
  // group_of stays -1 for loops and for runs whose total is 0.
  std::vector<int> from, to, group_of(m, -1);
  std::vector<double> conductance, sign;
  for (std::size_t a = 0; a < order.size();) {
    std::size_t b = a;
    const int first = order[a];
    double total = 0;
    for (; b < order.size() && net.from[order[b]] == net.from[first] &&
           net.to[order[b]] == net.to[first];
         ++b) {
      // Signs must be equal exactly, so 1 beside 0.5 is refused too, and so is a differing sign on
      // a parallel tie of conductance 0.
      if (net.sign[order[b]] != net.sign[first])
        refuse("the ties from node " + std::to_string(net.from[first]) + " to node " +
               std::to_string(net.to[first]) + " are parallel with different signs");
      total += net.conductance[order[b]];
    }
    if (total > 0) {
      for (std::size_t c = a; c < b; ++c) group_of[order[c]] = static_cast<int>(from.size());
      from.push_back(net.from[first]);
      to.push_back(net.to[first]);
      conductance.push_back(total);
      sign.push_back(net.sign[first]);
    }
    a = b;
  }
  out.graph = tie_graph(net.nodes, from, to, conductance);
  const tie_graph& g = out.graph;
  bool symmetric = g.mirrored();
  // Compares merged totals, exactly: ties of 1 and 2 one way match a single 3 back.
  for (const auto& t : g.mirrored_ties()) symmetric = symmetric && t.c_up == t.c_down;
  if (!symmetric && !directed)
    refuse("the network is directed (some tie's conductance differs from its reverse's); "
           "directed networks need the dense path");
  out.sign.assign(static_cast<std::size_t>(g.ties()), 1.0);
  for (std::size_t t = 0; t < from.size(); ++t) {
    const int slot = g.slot_of(from[t], to[t]);
    out.sign[slot] = sign[t];
    // Any sign below 1 counts, 0.5 and 0 as well as -1.
    out.hostile = out.hostile || sign[t] < 1;
  }
  for (std::size_t k = 0; k < m; ++k) {
    // A tie of conductance 0 merged with positive ones has a group, yet still keeps slot -1 and
    // share 0.
    if (group_of[k] < 0 || !(net.conductance[k] > 0)) continue;
    const int slot = g.slot_of(net.from[k], net.to[k]);
    out.slot[k] = slot;
    // Parallel ties of 1 and 3 share a slot of 4 and get 0.25 and 0.75.
    out.share[k] = net.conductance[k] == g.conductances()[slot]
                       ? 1.0
                       : net.conductance[k] / g.conductances()[slot];
  }
  return out;
}

}  // namespace tarnwick
