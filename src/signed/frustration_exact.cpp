// The exact frustration index by GLPK's branch and cut (see frustration.h).
// GLPK runs on the calling thread with its terminal output off; the time
// limit is GLPK's own.
#include <glpk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <stdexcept>
#include <vector>

#include "signed/frustration.h"
#include "signed/triangle_listing.h"

namespace tarnwick {
namespace balance {
namespace {

struct problem_deleter {
  void operator()(glp_prob* p) const { glp_delete_prob(p); }
};
using problem_ptr = std::unique_ptr<glp_prob, problem_deleter>;

// Column numbers of the model for more than two factions (1-based, as
// GLPK counts): a variable per node and faction, then one per tie.
struct layout {
  int n, k, m;
  int node(int a, int c) const { return a * k + c + 1; }
  int tie(std::size_t t) const { return n * k + static_cast<int>(t) + 1; }
  int columns() const { return n * k + m; }
};

void add_row(glp_prob* p, const std::vector<int>& ind, const std::vector<double>& val,
             double lower) {
  const int r = glp_add_rows(p, 1);
  glp_set_row_bnds(p, r, GLP_LO, lower, 0.0);
  // GLPK reads ind and val from position 1.
  std::vector<int> i1(1, 0);
  std::vector<double> v1(1, 0.0);
  i1.insert(i1.end(), ind.begin(), ind.end());
  v1.insert(v1.end(), val.begin(), val.end());
  glp_set_mat_row(p, r, static_cast<int>(ind.size()), i1.data(), v1.data());
}

// An odd-cycle cut over the cycle's ties: tie e is either "crossing kept"
// (q = 0: coefficient +1 on its variable f_e) or "flipped" (q = 1: 1 - f_e);
// the cycle's count of flipped ties has the parity of its hostile ties plus
// one, and the cut reads sum of the terms >= 1.
struct cycle_cut {
  std::vector<int> ties;
  std::vector<char> flipped;
};

struct separation {
  const signed_graph& g;
  std::vector<cycle_cut> found;

  // Shortest closed walks of odd parity through each node on the graph
  // doubled by parity; a walk shorter than 1 that is a simple cycle is a
  // violated cut.
  void run(const std::vector<double>& f, std::size_t most) {
    const std::size_t n = static_cast<std::size_t>(g.n);
    std::vector<double> dist(2 * n);
    std::vector<int> via_tie(2 * n), via_node(2 * n);
    std::vector<char> via_flip(2 * n);
    std::vector<char> done_root(n, 0);
    for (std::size_t root = 0; root < n && found.size() < most; ++root) {
      if (g.degree(static_cast<int>(root)) < 2) continue;
      std::fill(dist.begin(), dist.end(), std::numeric_limits<double>::infinity());
      using item = std::pair<double, std::size_t>;
      std::priority_queue<item, std::vector<item>, std::greater<item>> heap;
      dist[2 * root] = 0;
      via_tie[2 * root] = -1;
      heap.push({0.0, 2 * root});
      const std::size_t goal = 2 * root + 1;
      while (!heap.empty()) {
        const auto [d, x] = heap.top();
        heap.pop();
        if (d > dist[x]) continue;
        if (x == goal || d >= 1 - 1e-6) break;
        const std::size_t a = x / 2, par = x % 2;
        for (std::size_t p = g.start[a]; p < g.start[a + 1]; ++p) {
          const auto t = static_cast<std::size_t>(g.tie[p]);
          const auto b = static_cast<std::size_t>(g.neighbour[p]);
          if (done_root[b]) continue;  // cycles through earlier roots were searched there
          const double fe = std::min(1.0, std::max(0.0, f[t]));
          for (int flip = 0; flip < 2; ++flip) {
            const double w = flip ? 1 - fe : fe;
            const std::size_t to = 2 * b + (par ^ static_cast<std::size_t>(flip) ^
                                            static_cast<std::size_t>(g.sign[t] < 0));
            if (d + w < dist[to] - 1e-12) {
              dist[to] = d + w;
              via_tie[to] = static_cast<int>(t);
              via_node[to] = static_cast<int>(x);
              via_flip[to] = static_cast<char>(flip);
              heap.push({dist[to], to});
            }
          }
        }
      }
      done_root[root] = 1;
      if (!(dist[goal] < 1 - 1e-6)) continue;
      // Walk back; keep the cut only when the walk is a simple cycle.
      cycle_cut cut;
      std::vector<char> seen(n, 0);
      bool simple = true;
      for (std::size_t x = goal; x != 2 * root;) {
        const std::size_t a = x / 2;
        if (a != root) {
          if (seen[a]) { simple = false; break; }
          seen[a] = 1;
        }
        cut.ties.push_back(via_tie[x]);
        cut.flipped.push_back(via_flip[x]);
        x = static_cast<std::size_t>(via_node[x]);
        if (cut.ties.size() > n + 1) { simple = false; break; }
      }
      std::vector<int> sorted(cut.ties);
      std::sort(sorted.begin(), sorted.end());
      if (simple && cut.ties.size() >= 3 &&
          std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        found.push_back(std::move(cut));
    }
  }
};

struct search_context {
  const signed_graph& g;
  layout L;
  const partition& start;
  bool integral;  // every strength a whole number: bounds round up
  double bound = 0;
  bool gave_start = false;
};

// Solves the relaxation, then the integer programme from it, both within
// `seconds`, `cuts` adding rows as GLPK asks (and GLPK's own mixed-integer
// rounding cuts with `mir`); sets r.optimal and r.found.
void solve_programme(glp_prob* p, double seconds, void (*cuts)(glp_tree*, void*), void* info,
                     bool mir, exact_result& r) {
  glp_smcp lp;
  glp_init_smcp(&lp);
  lp.msg_lev = GLP_MSG_OFF;
  const int limit_ms = static_cast<int>(std::min(seconds * 1000.0, 2.0e9));
  lp.tm_lim = limit_ms;
  const int lp_status = glp_simplex(p, &lp);
  if (lp_status != 0 && lp_status != GLP_ETMLIM)
    throw std::runtime_error("GLPK's simplex failed on the relaxation");
  glp_iocp ip;
  glp_init_iocp(&ip);
  ip.msg_lev = GLP_MSG_OFF;
  ip.tm_lim = limit_ms;
  ip.cb_func = cuts;
  ip.cb_info = info;
  if (mir) ip.mir_cuts = GLP_ON;
  const int ret = lp_status == 0 ? glp_intopt(p, &ip) : GLP_ETMLIM;
  const int status = lp_status == 0 ? glp_mip_status(p) : GLP_UNDEF;
  r.optimal = ret == 0 && status == GLP_OPT;
  r.found = status == GLP_OPT || status == GLP_FEAS;
}

void callback(glp_tree* tree, void* info) {
  auto& s = *static_cast<search_context*>(info);
  const int best = glp_ios_best_node(tree);
  if (best) {
    double b = glp_ios_node_bound(tree, best);
    if (s.integral) b = std::ceil(b - 1e-6);
    s.bound = std::max(s.bound, b);
  }
  switch (glp_ios_reason(tree)) {
    case GLP_IHEUR:
      if (!s.gave_start && !s.start.faction.empty()) {
        s.gave_start = true;
        std::vector<double> x(static_cast<std::size_t>(s.L.columns()) + 1, 0.0);
        for (int a = 0; a < s.g.n; ++a) {
          const int fa = s.start.faction[static_cast<std::size_t>(a)];
          x[static_cast<std::size_t>(s.L.node(a, fa))] = 1;
        }
        for (std::size_t t = 0; t < s.g.ties(); ++t) {
          const bool same = s.start.faction[static_cast<std::size_t>(s.g.lo[t])] ==
                            s.start.faction[static_cast<std::size_t>(s.g.hi[t])];
          x[static_cast<std::size_t>(s.L.tie(t))] = same == (s.g.sign[t] < 0);
        }
        glp_ios_heur_sol(tree, x.data());
      }
      break;
    default:
      break;
  }
}

// Two factions on tie variables alone: f_e = 1 where tie e breaks balance.
// A choice of f is a partition's exactly when the network with the chosen
// ties' signs changed is balanced, that is when f meets every odd-cycle cut;
// the cuts enter as they are violated (lazy rows), so the relaxation is the
// cuts found so far, far smaller than a model with node variables.
struct edge_context {
  const signed_graph& g;
  const partition& start;
  bool integral;
  double bound = 0;
  bool gave_start = false;
  std::vector<double> values;
  std::vector<int> colour, via, stack;
};

int edge_col(std::size_t t) { return static_cast<int>(t) + 1; }

// The sides that a 0/1 choice of broken ties gives the nodes (a tie keeps
// its sign where f < 0.5, changes it where f >= 0.5), by a search over each
// component; -1 and the two ends of a tie whose sides disagree when the
// choice is no partition's. `via` holds the tie each node was reached by.
std::pair<int, int> sides_of(const signed_graph& g, const std::vector<double>& f,
                             std::vector<int>& colour, std::vector<int>& via,
                             std::vector<int>& stack) {
  const std::size_t n = static_cast<std::size_t>(g.n);
  colour.assign(n, -1);
  via.assign(n, -1);
  for (std::size_t r = 0; r < n; ++r) {
    if (colour[r] >= 0) continue;
    colour[r] = 0;
    stack.assign(1, static_cast<int>(r));
    while (!stack.empty()) {
      const auto a = static_cast<std::size_t>(stack.back());
      stack.pop_back();
      for (std::size_t q = g.start[a]; q < g.start[a + 1]; ++q) {
        const auto t = static_cast<std::size_t>(g.tie[q]);
        const auto b = static_cast<std::size_t>(g.neighbour[q]);
        const int cross = (g.sign[t] < 0) != (f[t] >= 0.5);
        const int want = colour[a] ^ cross;
        if (colour[b] < 0) {
          colour[b] = want;
          via[b] = static_cast<int>(t);
          stack.push_back(static_cast<int>(b));
        } else if (colour[b] != want) {
          return {static_cast<int>(a), static_cast<int>(b)};
        }
      }
    }
  }
  return {-1, -1};
}

// The cycle closed by the tie a-b on the search tree (`via`), as a cut.
cycle_cut tree_cycle(const signed_graph& g, const std::vector<double>& f,
                     const std::vector<int>& via, int a, int b) {
  std::vector<int> path_a, path_b;  // ties from each end up to the root
  auto other = [&](int t, int x) { return g.lo[t] == x ? g.hi[t] : g.lo[t]; };
  std::vector<int> up_a{a}, up_b{b};
  for (int x = a; via[x] >= 0; x = other(via[x], x)) up_a.push_back(other(via[x], x));
  for (int x = b; via[x] >= 0; x = other(via[x], x)) up_b.push_back(other(via[x], x));
  // Drop the shared part above the meeting node.
  while (up_a.size() > 1 && up_b.size() > 1 && up_a[up_a.size() - 2] == up_b[up_b.size() - 2]) {
    up_a.pop_back();
    up_b.pop_back();
  }
  cycle_cut c;
  auto add = [&](int t) {
    c.ties.push_back(t);
    c.flipped.push_back(f[static_cast<std::size_t>(t)] >= 0.5);
  };
  for (std::size_t i = 0; i + 1 < up_a.size(); ++i) add(via[up_a[i]]);
  for (std::size_t i = 0; i + 1 < up_b.size(); ++i) add(via[up_b[i]]);
  // The closing tie.
  for (std::size_t q = g.start[a]; q < g.start[a + 1]; ++q)
    if (g.neighbour[q] == b) {
      add(g.tie[q]);
      break;
    }
  return c;
}

void add_lazy(glp_prob* p, const cycle_cut& c) {
  std::vector<int> i1(1, 0);
  std::vector<double> v1(1, 0.0);
  int flipped = 0;
  for (std::size_t i = 0; i < c.ties.size(); ++i) {
    i1.push_back(edge_col(static_cast<std::size_t>(c.ties[i])));
    v1.push_back(c.flipped[i] ? -1.0 : 1.0);
    flipped += c.flipped[i];
  }
  const int r = glp_add_rows(p, 1);
  glp_set_row_bnds(p, r, GLP_LO, 1.0 - flipped, 0.0);
  glp_set_mat_row(p, r, static_cast<int>(c.ties.size()), i1.data(), v1.data());
}

void edge_callback(glp_tree* tree, void* info) {
  auto& s = *static_cast<edge_context*>(info);
  const int best = glp_ios_best_node(tree);
  if (best) {
    double b = glp_ios_node_bound(tree, best);
    if (s.integral) b = std::ceil(b - 1e-6);
    s.bound = std::max(s.bound, b);
  }
  switch (glp_ios_reason(tree)) {
    case GLP_IROWGEN: {
      glp_prob* p = glp_ios_get_prob(tree);
      s.values.assign(s.g.ties(), 0.0);
      bool whole = true;
      for (std::size_t t = 0; t < s.g.ties(); ++t) {
        s.values[t] = glp_get_col_prim(p, edge_col(t));
        whole = whole && std::min(s.values[t], 1 - s.values[t]) < 1e-6;
      }
      separation sep{s.g, {}};
      sep.run(s.values, 200);
      for (const auto& c : sep.found) add_lazy(p, c);
      if (sep.found.empty() && whole) {
        // A whole choice the cuts missed: the search tree gives a cycle
        // it violates.
        const auto ab = sides_of(s.g, s.values, s.colour, s.via, s.stack);
        if (ab.first >= 0) add_lazy(p, tree_cycle(s.g, s.values, s.via, ab.first, ab.second));
      }
      break;
    }
    case GLP_IHEUR:
      if (!s.gave_start && !s.start.faction.empty()) {
        s.gave_start = true;
        std::vector<double> x(s.g.ties() + 1, 0.0);
        for (std::size_t t = 0; t < s.g.ties(); ++t) {
          const bool same = s.start.faction[static_cast<std::size_t>(s.g.lo[t])] ==
                            s.start.faction[static_cast<std::size_t>(s.g.hi[t])];
          x[static_cast<std::size_t>(edge_col(t))] = same == (s.g.sign[t] < 0);
        }
        glp_ios_heur_sol(tree, x.data());
      }
      break;
    default:
      break;
  }
}

exact_result exact_on_ties(const signed_graph& g, const partition& start, double seconds) {
  exact_result r;
  const std::size_t n = static_cast<std::size_t>(g.n), m = g.ties();
  glp_term_out(GLP_OFF);
  problem_ptr holder(glp_create_prob());
  glp_prob* p = holder.get();
  glp_set_obj_dir(p, GLP_MIN);
  glp_add_cols(p, static_cast<int>(m));
  for (std::size_t t = 0; t < m; ++t) {
    glp_set_col_kind(p, edge_col(t), GLP_BV);
    glp_set_obj_coef(p, edge_col(t), g.strength[t]);
  }
  {
    // The relaxation starts from the unbalanced triangles' cuts (and one
    // row that holds every tie, so that it is never empty).
    std::vector<int> i1(1, 0);
    std::vector<double> v1(1, 0.0);
    for (std::size_t t = 0; t < m; ++t) {
      i1.push_back(edge_col(t));
      v1.push_back(1.0);
    }
    const int r0 = glp_add_rows(p, 1);
    glp_set_row_bnds(p, r0, GLP_LO, 0.0, 0.0);
    glp_set_mat_row(p, r0, static_cast<int>(m), i1.data(), v1.data());
    const forward_lists out(g);
    listing_scratch scratch(g.n);
    std::size_t rows = 0;
    list_triangles(out, 0, n, scratch, [&](int, int, int, int uv, int vw, int uw) {
      const int hostile = (g.sign[static_cast<std::size_t>(uv)] < 0) +
                          (g.sign[static_cast<std::size_t>(vw)] < 0) +
                          (g.sign[static_cast<std::size_t>(uw)] < 0);
      if (hostile % 2 == 1 && rows < 200000) {
        add_row(p, {uv + 1, vw + 1, uw + 1}, {1, 1, 1}, 1);
        ++rows;
      }
    });
  }
  edge_context ctx{g, start, true, 0, false, {}, {}, {}, {}};
  for (double v : g.strength) ctx.integral = ctx.integral && v == std::floor(v);
  solve_programme(p, seconds, edge_callback, &ctx, false, r);
  r.best.faction.assign(n, 0);
  if (r.found) {
    std::vector<double> f(m);
    for (std::size_t t = 0; t < m; ++t) f[t] = glp_mip_col_val(p, edge_col(t));
    const auto ab = sides_of(g, f, ctx.colour, ctx.via, ctx.stack);
    if (ab.first >= 0) throw std::logic_error("the integer programme's ties are no partition's");
    r.best.faction = ctx.colour;
    r.best.index = frustration_of(g, r.best.faction);
  } else if (!start.faction.empty()) {
    r.best = start;
    r.found = true;
  }
  r.bound = r.optimal ? r.best.index : std::min(ctx.bound, r.best.index);
  return r;
}

}  // namespace

exact_result frustration_exact(const signed_graph& g, int k, const partition& start,
                               double seconds) {
  exact_result r;
  const std::size_t n = static_cast<std::size_t>(g.n), m = g.ties();
  if (m == 0) {
    r.best.faction.assign(n, 0);
    r.optimal = r.found = true;
    return r;
  }
  if (k == 2) return exact_on_ties(g, start, seconds);
  // More factions: a variable per node and faction, one faction per node.
  glp_term_out(GLP_OFF);
  problem_ptr holder(glp_create_prob());
  glp_prob* p = holder.get();
  const layout L{g.n, k, static_cast<int>(m)};
  glp_set_obj_dir(p, GLP_MIN);
  glp_add_cols(p, L.columns());
  for (int j = 1; j <= L.columns(); ++j) glp_set_col_kind(p, j, GLP_BV);
  for (std::size_t t = 0; t < m; ++t) glp_set_obj_coef(p, L.tie(t), g.strength[t]);
  // One node of every component fixed (the faction names are free).
  {
    std::vector<int> comp(n, -1);
    for (std::size_t a = 0; a < n; ++a) {
      if (comp[a] >= 0) continue;
      comp[a] = static_cast<int>(a);
      glp_set_col_bnds(p, L.node(static_cast<int>(a), 0), GLP_FX, 1.0, 1.0);
      std::vector<std::size_t> stack{a};
      while (!stack.empty()) {
        const std::size_t x = stack.back();
        stack.pop_back();
        for (std::size_t q = g.start[x]; q < g.start[x + 1]; ++q) {
          const auto y = static_cast<std::size_t>(g.neighbour[q]);
          if (comp[y] < 0) {
            comp[y] = static_cast<int>(a);
            stack.push_back(y);
          }
        }
      }
    }
  }
  {
    for (int a = 0; a < g.n; ++a) {
      std::vector<int> ind;
      for (int c = 0; c < k; ++c) ind.push_back(L.node(a, c));
      const int r0 = glp_add_rows(p, 1);
      glp_set_row_bnds(p, r0, GLP_FX, 1.0, 1.0);
      std::vector<int> i1(1, 0);
      std::vector<double> v1(1, 0.0);
      i1.insert(i1.end(), ind.begin(), ind.end());
      v1.insert(v1.end(), ind.size(), 1.0);
      glp_set_mat_row(p, r0, k, i1.data(), v1.data());
    }
    // Friendly: f >= x_ac - x_bc and x_bc - x_ac; hostile: f >= x_ac + x_bc - 1.
    for (std::size_t t = 0; t < m; ++t)
      for (int c = 0; c < k; ++c) {
        const int a = L.node(g.lo[t], c), b = L.node(g.hi[t], c), f = L.tie(t);
        if (g.sign[t] > 0) {
          add_row(p, {f, a, b}, {1, -1, 1}, 0);
          add_row(p, {f, a, b}, {1, 1, -1}, 0);
        } else {
          add_row(p, {f, a, b}, {1, -1, -1}, -1);
        }
      }
  }
  // Unbalanced triangles hold a tie that breaks balance.
  {
    const forward_lists out(g);
    listing_scratch scratch(g.n);
    std::size_t rows = 0;
    list_triangles(out, 0, n, scratch, [&](int, int, int, int uv, int vw, int uw) {
      const int hostile = (g.sign[static_cast<std::size_t>(uv)] < 0) +
                          (g.sign[static_cast<std::size_t>(vw)] < 0) +
                          (g.sign[static_cast<std::size_t>(uw)] < 0);
      if (hostile == 1 && rows < 200000) {
        add_row(p, {L.tie(static_cast<std::size_t>(uv)), L.tie(static_cast<std::size_t>(vw)),
                    L.tie(static_cast<std::size_t>(uw))},
                {1, 1, 1}, 1);
        ++rows;
      }
    });
  }
  search_context ctx{g, L, start, true, 0, false};
  for (double s : g.strength) ctx.integral = ctx.integral && s == std::floor(s);
  solve_programme(p, seconds, callback, &ctx, true, r);
  r.best.faction.assign(n, 0);
  if (r.found) {
    for (int a = 0; a < g.n; ++a)
      for (int c = 0; c < k; ++c)
        if (glp_mip_col_val(p, L.node(a, c)) > 0.5) r.best.faction[static_cast<std::size_t>(a)] = c;
    r.best.index = frustration_of(g, r.best.faction);
  } else if (!start.faction.empty()) {
    r.best = start;
    r.found = true;
  }
  r.bound = r.optimal ? r.best.index : std::min(ctx.bound, r.best.index);
  return r;
}

}  // namespace balance
}  // namespace tarnwick
