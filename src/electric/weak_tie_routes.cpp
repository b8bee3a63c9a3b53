// Routes pairs across the parts cut by ties below rounding
// (weak_tie_routes.h): a breadth-first search over the weak ties between
// parts, the cuts on its path, and the direct ties of two parts.
#include "electric/weak_tie_routes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace tarnwick {
namespace {

// The weak ties' end parts.
struct part_ties {
  std::vector<int> from, to;
};

// The component labels of the parts joined by every weak tie but those
// marked in `skip`.
std::vector<int> sides_without(int parts, const part_ties& t, const std::vector<char>& skip) {
  std::vector<int> p, q;
  for (std::size_t e = 0; e < t.from.size(); ++e)
    if (!skip[e]) {
      p.push_back(t.from[e]);
      q.push_back(t.to[e]);
    }
  return part_components(parts, p, q);
}

// The weak ties of a shortest route from part p to part q, in order from p:
// a search by rounds, each round reaching the parts one tie further, each
// part by its tie of lowest index.
std::vector<int> part_path(const part_ties& t, int parts, int p, int q) {
  std::vector<int> via(static_cast<std::size_t>(parts), -1);
  std::vector<char> seen(static_cast<std::size_t>(parts), 0), in_frontier(seen.size(), 0);
  seen[p] = 1;
  std::vector<int> frontier{p};
  while (!seen[q]) {
    std::fill(in_frontier.begin(), in_frontier.end(), 0);
    for (int f : frontier) in_frontier[f] = 1;
    std::vector<int> next;
    for (std::size_t e = 0; e < t.from.size(); ++e) {
      const bool ahead = in_frontier[t.from[e]] && !seen[t.to[e]];
      const bool behind = in_frontier[t.to[e]] && !seen[t.from[e]];
      if (!ahead && !behind) continue;
      const int reached = ahead ? t.to[e] : t.from[e];
      if (via[reached] >= 0 || std::find(next.begin(), next.end(), reached) != next.end())
        continue;
      via[reached] = static_cast<int>(e);
      next.push_back(reached);
    }
    if (next.empty()) return {};
    for (int v : next) seen[v] = 1;
    frontier.swap(next);
  }
  std::vector<int> path;
  for (int at = q; at != p;) {
    const int e = via[at];
    path.insert(path.begin(), e);
    at = t.to[e] == at ? t.from[e] : t.to[e];
  }
  return path;
}

// The route between the parts p < q; none when the pair would cross a part
// held only by ties below rounding on more than one route.
std::optional<part_route> route_between(const weak_tie_split& split, const part_ties& t, int p,
                                        int q) {
  part_route route;
  if (p == q || split.component[p] != split.component[q]) return route;
  const int parts = split.parts;
  const std::size_t count = t.from.size();
  const std::vector<int> path = part_path(t, parts, p, q);
  bool ends_apart = !path.empty(), both_ways = true;
  std::vector<std::vector<int>> sides;
  for (int e : path) {
    std::vector<char> skip(count, 0);
    skip[e] = 1;
    sides.push_back(sides_without(parts, t, skip));
    ends_apart = ends_apart && sides.back()[p] != sides.back()[q];
    both_ways = both_ways && split.out[e] > 0 && split.back[e] > 0;
  }
  if (ends_apart && both_ways) {
    route.ties = path;
    route.series = true;
    route.p = p;
    for (std::size_t i = 0; i < path.size(); ++i)
      route.forward.push_back(sides[i][t.from[path[i]]] == sides[i][p]);
    route.sides = std::move(sides);
    return route;
  }
  std::vector<char> between(count, 0);
  bool any = false;
  for (std::size_t e = 0; e < count; ++e)
    if ((t.from[e] == p && t.to[e] == q) || (t.from[e] == q && t.to[e] == p)) {
      between[e] = 1;
      any = true;
      route.ties.push_back(static_cast<int>(e));
    }
  if (!any) return std::nullopt;
  const std::vector<int> around = sides_without(parts, t, between);
  if (around[p] == around[q]) return std::nullopt;
  return route;
}

}  // namespace

pair_routes route_pairs(const weak_tie_split& split, const std::vector<int>& a,
                        const std::vector<int>& b) {
  part_ties t;
  for (std::size_t e = 0; e < split.tie_from.size(); ++e) {
    t.from.push_back(split.part[split.tie_from[e]]);
    t.to.push_back(split.part[split.tie_to[e]]);
  }
  pair_routes plan;
  plan.route.assign(a.size(), -1);
  // Routes are told apart by their kind and ties; each pair of parts is
  // routed once.
  std::map<std::pair<bool, std::vector<int>>, int> known;
  std::map<std::pair<int, int>, int> routed;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int p = split.part[a[i]], q = split.part[b[i]];
    const std::pair<int, int> ends{std::min(p, q), std::max(p, q)};
    auto done = routed.find(ends);
    if (done == routed.end()) {
      const std::optional<part_route> route = route_between(split, t, ends.first, ends.second);
      int index = -1;
      if (route) {
        const auto key = std::make_pair(route->series, route->ties);
        auto same = known.find(key);
        if (same == known.end()) {
          index = static_cast<int>(plan.routes.size());
          known.emplace(key, index);
          plan.routes.push_back(*route);
        } else {
          // A later pair of parts on the same route keeps the route's place
          // and takes over its description, as the first did.
          index = same->second;
          plan.routes[index] = *route;
        }
      }
      done = routed.emplace(ends, index).first;
    }
    plan.route[i] = done->second;
  }
  return plan;
}

std::vector<double> series_corrections(const weak_tie_split& split, const part_route& route,
                                       const std::vector<double>& raised_out,
                                       const std::vector<double>& raised_back,
                                       const std::vector<int>& source_part,
                                       std::vector<double>& totals) {
  const std::size_t pairs = source_part.size(), ties = route.ties.size();
  std::vector<double> add(pairs * ties);
  for (std::size_t i = 0; i < ties; ++i) {
    const int k = route.ties[i];
    for (std::size_t j = 0; j < pairs; ++j) {
      const bool along = static_cast<bool>(route.forward[i]) == (source_part[j] == route.p);
      const double g = along ? split.out[k] : split.back[k];
      const double raised = along ? raised_out[k] : raised_back[k];
      add[j + pairs * i] = 1 / g - 1 / raised;
    }
  }
  totals.assign(pairs, 0.0);
  for (std::size_t j = 0; j < pairs; ++j) {
    long double sum = 0;
    for (std::size_t i = 0; i < ties; ++i) sum += add[j + pairs * i];
    totals[j] = static_cast<double>(sum);
  }
  return add;
}

namespace {

// The potential at which a node joined to potentials v by ties of
// conductance `leaving` (current from it) and `arriving` (current to it)
// takes in as much current as it sends out.
double floating_potential(const std::vector<double>& v, const std::vector<double>& leaving,
                          const std::vector<double>& arriving) {
  bool alike = true;
  for (std::size_t i = 0; i < v.size() && alike; ++i)
    alike = leaving[i] == arriving[i] || (std::isnan(leaving[i]) && std::isnan(arriving[i]));
  if (alike) {
    long double weighted = 0, total = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      weighted += leaving[i] * v[i];
      total += leaving[i];
    }
    return static_cast<double>(weighted) / static_cast<double>(total);
  }
  const auto net_out = [&](double x) {
    long double sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i) sum += (v[i] < x ? leaving[i] : arriving[i]) * (x - v[i]);
    return static_cast<double>(sum);
  };
  std::vector<double> knots;
  for (double x : v)
    if (!std::isnan(x)) knots.push_back(x);
  std::sort(knots.begin(), knots.end());
  knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
  if (knots.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::vector<double> at;
  for (double k : knots) at.push_back(net_out(k));
  if (at[0] >= 0) return knots[0];
  // At the highest knot no current comes in: the root lies between the
  // last knot k below it and k + 1, where the net current is linear.
  std::size_t k = 0;
  for (std::size_t i = 0; i < at.size(); ++i)
    if (at[i] < 0) k = i;
  if (k + 1 >= knots.size()) return std::numeric_limits<double>::quiet_NaN();
  return knots[k] - at[k] * (knots[k + 1] - knots[k]) / (at[k + 1] - at[k]);
}

}  // namespace

void place_floating_parts(const weak_tie_split& split, const std::vector<int>& solved,
                          std::vector<double>& volts) {
  const std::vector<int>& part = split.part;
  const std::size_t n = part.size(), count = split.tie_from.size();
  std::vector<char> set(n, 0), solved_part(static_cast<std::size_t>(split.parts), 0);
  for (int p : solved) solved_part[p] = 1;
  for (std::size_t v = 0; v < n; ++v) set[v] = solved_part[part[v]];
  for (;;) {
    std::size_t first = count;
    for (std::size_t e = 0; e < count && first == count; ++e)
      if (set[split.tie_from[e]] != set[split.tie_to[e]]) first = e;
    if (first == count) break;
    const int next = part[set[split.tie_from[first]] ? split.tie_to[first] : split.tie_from[first]];
    // Per weak tie between the part and a set node: that node's potential,
    // the conductance from the part to it and from it to the part; first
    // the ties whose `from` is set, then those whose `to` is.
    std::vector<double> v, leaving, arriving;
    for (std::size_t e = 0; e < count; ++e)
      if (set[split.tie_from[e]] && part[split.tie_to[e]] == next) {
        v.push_back(volts[split.tie_from[e]]);
        leaving.push_back(split.back[e]);
        arriving.push_back(split.out[e]);
      }
    for (std::size_t e = 0; e < count; ++e)
      if (set[split.tie_to[e]] && part[split.tie_from[e]] == next) {
        v.push_back(volts[split.tie_to[e]]);
        leaving.push_back(split.out[e]);
        arriving.push_back(split.back[e]);
      }
    const double potential = floating_potential(v, leaving, arriving);
    for (std::size_t u = 0; u < n; ++u)
      if (part[u] == next) {
        volts[u] = potential;
        set[u] = 1;
      }
  }
}

double series_potentials(const weak_tie_split& split, const part_route& route,
                         const std::vector<int>& solved, const std::vector<double>& add,
                         double raised_resistance, int source_part, std::vector<double>& volts) {
  long double total = 0;
  for (double x : add) total += x;
  const double resistance = raised_resistance + static_cast<double>(total);
  // Per part: what the ties between it and the sink's part add.
  std::vector<double> offset(static_cast<std::size_t>(split.parts), 0.0);
  for (std::size_t i = 0; i < route.ties.size(); ++i) {
    const std::vector<int>& side = route.sides[i];
    for (std::size_t p = 0; p < offset.size(); ++p)
      if (side[p] == side[source_part]) offset[p] += add[i];
  }
  std::vector<char> on_route(offset.size(), 0);
  for (int p : solved) on_route[p] = 1;
  for (std::size_t v = 0; v < volts.size(); ++v)
    if (on_route[split.part[v]])
      volts[v] = (volts[v] * raised_resistance + offset[split.part[v]]) / resistance;
  return resistance;
}

namespace {

// Per part, whether its component's parts and the weak ties among them form
// a tree (one tie fewer than parts).
std::vector<char> tree_parts(const weak_tie_split& split) {
  const std::size_t k = static_cast<std::size_t>(split.parts);
  std::vector<int> ties_in(k, 0), parts_in(k, 0);
  for (int from : split.tie_from) ++ties_in[split.component[split.part[from]]];
  for (int c : split.component) ++parts_in[c];
  std::vector<char> tree(k, 0);
  for (std::size_t p = 0; p < k; ++p) {
    const int c = split.component[p];
    tree[p] = ties_in[c] == parts_in[c] - 1;
  }
  return tree;
}

}  // namespace

std::vector<char> looping_nodes(const weak_tie_split& split) {
  const std::vector<char> tree = tree_parts(split);
  std::vector<char> loose(split.part.size(), 0);
  for (std::size_t v = 0; v < loose.size(); ++v) loose[v] = !tree[split.part[v]];
  return loose;
}

void add_series_sums(const weak_tie_split& split, const std::vector<double>& raised_out,
                     std::vector<double>& resistance_sum, std::vector<double>& kirchhoff_index) {
  const std::vector<char> tree = tree_parts(split);
  const std::size_t count = split.tie_from.size(), n = split.part.size();
  std::vector<int> p, q;
  p.reserve(count);
  q.reserve(count);
  std::vector<int> side(n);
  for (std::size_t t = 0; t < count; ++t) {
    if (!tree[split.part[split.tie_from[t]]]) continue;
    const double c = 1 / split.out[t] - 1 / raised_out[t];
    // The parts' sides without t: the components of the other weak ties.
    p.clear();
    q.clear();
    for (std::size_t u = 0; u < count; ++u)
      if (u != t) {
        p.push_back(split.part[split.tie_from[u]]);
        q.push_back(split.part[split.tie_to[u]]);
      }
    const std::vector<int> root = part_components(split.parts, p, q);
    for (std::size_t v = 0; v < n; ++v) side[v] = root[split.part[v]];
    const int a = side[split.tie_from[t]], b = side[split.tie_to[t]];
    double size_a = 0, size_b = 0;
    for (int s : side) {
      size_a += s == a;
      size_b += s == b;
    }
    for (std::size_t v = 0; v < n; ++v)
      if (side[v] == a) resistance_sum[v] = resistance_sum[v] + c * size_b;
    for (std::size_t v = 0; v < n; ++v)
      if (side[v] == b) resistance_sum[v] = resistance_sum[v] + c * size_a;
    for (std::size_t v = 0; v < n; ++v)
      if (side[v] == a || side[v] == b)
        kirchhoff_index[v] = kirchhoff_index[v] + c * size_a * size_b;
  }
}

}  // namespace tarnwick
