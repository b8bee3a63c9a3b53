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

// Column numbers (1-based, as GLPK counts): node variables, then ties.
struct layout {
  int n, k, m;
  int node(int a, int c) const { return k == 2 ? a + 1 : a * k + c + 1; }
  int tie(std::size_t t) const { return (k == 2 ? n : n * k) + static_cast<int>(t) + 1; }
  int columns() const { return (k == 2 ? n : n * k) + m; }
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
  layout L;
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

// Adds the cut for `c` to the problem as a row: sum over kept ties of f_e
// minus sum over flipped ties of f_e >= 1 - (number flipped).
void cut_row(const layout& L, const cycle_cut& c, std::vector<int>& ind, std::vector<double>& val,
             double& lower) {
  ind.clear();
  val.clear();
  int flipped = 0;
  for (std::size_t i = 0; i < c.ties.size(); ++i) {
    ind.push_back(L.tie(static_cast<std::size_t>(c.ties[i])));
    val.push_back(c.flipped[i] ? -1.0 : 1.0);
    flipped += c.flipped[i];
  }
  lower = 1.0 - flipped;
}

struct search_context {
  const signed_graph& g;
  layout L;
  const partition& start;
  bool integral;  // every strength a whole number: bounds round up
  double bound = 0;
  bool gave_start = false;
  std::vector<double> values;
  std::vector<int> ind;
  std::vector<double> val;
};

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
          if (s.L.k == 2)
            x[static_cast<std::size_t>(s.L.node(a, 0))] = fa;
          else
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
    case GLP_ICUTGEN: {
      if (s.L.k != 2) break;
      glp_prob* p = glp_ios_get_prob(tree);
      s.values.assign(s.g.ties(), 0.0);
      for (std::size_t t = 0; t < s.g.ties(); ++t)
        s.values[t] = glp_get_col_prim(p, s.L.tie(t));
      separation sep{s.g, s.L, {}};
      sep.run(s.values, 200);
      for (const auto& c : sep.found) {
        double lower = 0;
        cut_row(s.L, c, s.ind, s.val, lower);
        std::vector<int> i1(1, 0);
        std::vector<double> v1(1, 0.0);
        i1.insert(i1.end(), s.ind.begin(), s.ind.end());
        v1.insert(v1.end(), s.val.begin(), s.val.end());
        glp_ios_add_row(tree, nullptr, 101, 0, static_cast<int>(s.ind.size()), i1.data(),
                        v1.data(), GLP_LO, lower);
      }
      break;
    }
    default:
      break;
  }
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
      if (k == 2)
        glp_set_col_bnds(p, L.node(static_cast<int>(a), 0), GLP_FX, 0.0, 0.0);
      else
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
  if (k == 2) {
    // Friendly: f >= |x_a - x_b|; hostile: f >= 1 - |x_a - x_b|.
    for (std::size_t t = 0; t < m; ++t) {
      const int a = L.node(g.lo[t], 0), b = L.node(g.hi[t], 0), f = L.tie(t);
      if (g.sign[t] > 0) {
        add_row(p, {f, a, b}, {1, -1, 1}, 0);
        add_row(p, {f, a, b}, {1, 1, -1}, 0);
      } else {
        add_row(p, {f, a, b}, {1, -1, -1}, -1);
        add_row(p, {f, a, b}, {1, 1, 1}, 1);
      }
    }
  } else {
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
      if ((k == 2 ? hostile % 2 == 1 : hostile == 1) && rows < 200000) {
        add_row(p, {L.tie(static_cast<std::size_t>(uv)), L.tie(static_cast<std::size_t>(vw)),
                    L.tie(static_cast<std::size_t>(uw))},
                {1, 1, 1}, 1);
        ++rows;
      }
    });
  }
  search_context ctx{g, L, start, true, 0, false, {}, {}, {}};
  for (double s : g.strength) ctx.integral = ctx.integral && s == std::floor(s);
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
  ip.cb_func = callback;
  ip.cb_info = &ctx;
  ip.mir_cuts = GLP_ON;
  const int ret = lp_status == 0 ? glp_intopt(p, &ip) : GLP_ETMLIM;
  const int status = lp_status == 0 ? glp_mip_status(p) : GLP_UNDEF;
  r.optimal = ret == 0 && status == GLP_OPT;
  r.found = status == GLP_OPT || status == GLP_FEAS;
  r.best.faction.assign(n, 0);
  if (r.found) {
    for (int a = 0; a < g.n; ++a) {
      if (k == 2) {
        r.best.faction[static_cast<std::size_t>(a)] =
            glp_mip_col_val(p, L.node(a, 0)) > 0.5 ? 1 : 0;
      } else {
        for (int c = 0; c < k; ++c)
          if (glp_mip_col_val(p, L.node(a, c)) > 0.5) r.best.faction[static_cast<std::size_t>(a)] = c;
      }
    }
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
