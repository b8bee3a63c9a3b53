// The routes of pairs of nodes across the parts that ties below rounding cut
// (weak_tie_parts.h): which weak ties each pair's current crosses, whether
// in series, and the potentials of the parts that carry none of it.
#ifndef TARNWICK_WEAK_TIE_ROUTES_H
#define TARNWICK_WEAK_TIE_ROUTES_H

#include <vector>

#include "electric/weak_tie_parts.h"

namespace tarnwick {

// How the pairs between two parts are solved. `ties`: the weak ties kept
// (indices into the split's ties; all others are removed, and the parts they
// hold carry none of the pair's current, to rounding); `series`: the pair's
// current crosses them one after the other, each being a cut between the
// two parts; then `p` is the part the route starts from, and per tie of the
// route `sides` (per part, the least part of its side of the network of
// parts without that tie) and `forward` (the tie's tie_from lies on p's
// side).
struct part_route {
  std::vector<int> ties;
  bool series = false;
  int p = 0;
  std::vector<std::vector<int>> sides;
  std::vector<char> forward;
};

// The routes of the pairs (a[i], b[i]) (nodes, 0-based): per pair the index
// of its route in `routes` (in order of first use), or -1 for a pair whose
// current would cross a part held only by ties below rounding on more than
// one route. Pairs inside one part or in two components get a route with no
// ties. A chain of parts joined one to the next by single ties each of
// which every route takes is crossed in series (each tie conducting both
// ways); two parts joined directly by several weak ties and no route through
// another part keep those ties.
struct pair_routes {
  std::vector<int> route;
  std::vector<part_route> routes;
};
pair_routes route_pairs(const weak_tie_split& split, const std::vector<int>& a,
                        const std::vector<int>& b);

// For pairs crossing the series `route` with their sources in the parts
// `source_part`: per pair (rows) and tie of the route (columns, column-major)
// what the tie's own resistance adds to the raised one's (raised_out,
// raised_back: the split's ties after route_weights) in the direction the
// pair's current takes; `totals` gets each pair's sum.
std::vector<double> series_corrections(const weak_tie_split& split, const part_route& route,
                                       const std::vector<double>& raised_out,
                                       const std::vector<double>& raised_back,
                                       const std::vector<int>& source_part,
                                       std::vector<double>& totals);

// The potentials of one solved pair: `volts` (per system node) as the solve
// on its route gave them, with the nodes of the parts of the route's
// component that carry none of the pair's current (not in `solved`, the
// parts of the route) set, each part to one potential: a search over the
// weak ties from the solved parts takes each part reached in turn (the
// first in the order of the weak ties), at the potential of its weak ties
// to the nodes already set (the weighted mean for ties that conduct alike
// both ways; for a directed network the lowest root of the net current
// sent out, which is piecewise linear and rising).
void place_floating_parts(const weak_tie_split& split, const std::vector<int>& solved,
                          std::vector<double>& volts);

// Across a series route, the potentials of the raised solve (resistance
// `raised_resistance`, in the system's unit) made those of the pair's own
// resistance: each part of the route gains what the ties' own resistances
// (`add`, per tie of the route, series_corrections()) add on its source
// side. Returns the pair's resistance.
double series_potentials(const weak_tie_split& split, const part_route& route,
                         const std::vector<int>& solved, const std::vector<double>& add,
                         double raised_resistance, int source_part, std::vector<double>& volts);

// Per node, whether its component's parts and weak ties form no tree: then
// some pair in it crosses a part on more than one route, and its currents
// inside the parts are known only to the rounding of the weak ties.
std::vector<char> looping_nodes(const weak_tie_split& split);

// The resistance sums of the raised network (every weak tie raised as a
// series route raises it; raised_out: the split's ties after route_weights)
// made those of the network. In a component whose parts form a tree each
// weak tie t is a cut that every pair across it crosses in series: its own
// resistance less its raised one, c, adds c times the nodes on t's far side
// to each node's sum and c times the product of the sides to the
// component's index. Components that form no tree are left as they are
// (looping_nodes()). Sums per node, in place.
void add_series_sums(const weak_tie_split& split, const std::vector<double>& raised_out,
                     std::vector<double>& resistance_sum, std::vector<double>& kirchhoff_index);

}  // namespace tarnwick

#endif
