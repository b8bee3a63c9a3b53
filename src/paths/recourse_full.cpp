// Recourse betweenness summed over all ordered pairs.
//
// The search after a penalised edge starts at the edge's near endpoint and
// depends on the edge and that endpoint only, not on the source, so all
// sources share it. A call runs in three steps:
//  1. from every source, the edges on shortest paths and their near
//     endpoints (the search and counting pass of the geodesic table, without
//     the table), marking the (edge, endpoint) pairs some source meets;
//  2. one complete search per marked pair, its distances kept;
//  3. for every source in turn, the geodesic table (by columns of the edges
//     that carry paths: path_table_columns.h) and the values, added to the
//     running sums in source and destination order.
// A complete search settles every node a stopped one settles, with the same
// distance, so every value is the double a search per source, edge and
// destination gives, and every sum is added up pair by pair. Step 2 runs
// at most 2E searches in all, where a search per source and edge would run
// up to nE.
//
// Each step runs over fixed chunks (of sources, of searches) on the
// threads: step 1 gathers each chunk's marks, step 2 gives each chunk of
// searches its own copy of the network to penalise (the caller's weights
// are never changed), and step 3 forms each source's values on a worker as
// the list of its additions, which the calling thread then adds in source
// order. So the sums receive the additions of the one-thread loop, in its
// order, on any number of threads.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "core/threads.h"
#include "paths/kernels.h"
#include "paths/path_table_columns.h"
#include "paths/recourse_call.h"

namespace tarnwick {
namespace paths {

namespace {

// Chunk sizes, fixed by the problem alone: sources per chunk of steps 1
// and 3, searches per chunk of step 2.
constexpr std::size_t marking_sources = 16, searches_per_chunk = 8, value_sources = 1;

// The distances of step 2. The pair (l, end) owns a slot; the distance from
// its end to t, edge l penalised, is at slot + slots * t, so the values of
// one destination lie together.
class detour_distances {
 public:
  detour_distances(int E, int n) : slot_(2 * static_cast<std::size_t>(E), unmarked), n_(n) {}

  static std::size_t key(int l, bool at_head) { return 2 * static_cast<std::size_t>(l) + at_head; }
  void mark(std::size_t key) { slot_[key] = marked; }

  // One complete search per marked pair, slots in edge order, chunks of
  // searches on the threads. Each buffer penalises its own copy of the
  // network and weights; the poll runs on the calling thread after every
  // poll_every searches.
  void search_marked(recourse_call& c, int threads) {
    std::vector<std::size_t> keys;  // per slot, its (edge, end)
    for (std::size_t k = 0; k < slot_.size(); ++k)
      if (slot_[k] == marked) {
        slot_[k] = static_cast<long>(keys.size());
        keys.push_back(k);
      }
    slots_ = keys.size();
    dist_.assign(slots_ * n_, 0.0);
    struct searcher {
      network g;
      std::vector<double> weights;
      search_scratch scratch;
      std::vector<double> from_end;
    };
    const std::size_t E = c.g.ties;
    parallel_chunks(
        chunk_plan(slots_, searches_per_chunk), threads,
        [&] { return searcher{c.g, std::vector<double>(c.weights, c.weights + E), {},
                              std::vector<double>(n_)}; },
        [&](std::size_t begin, std::size_t end, searcher& w) {
          for (std::size_t s = begin; s < end; ++s) {
            const int l = static_cast<int>(keys[s] / 2);
            const int u = keys[s] % 2 ? c.g.heads[l] : c.g.tails[l];
            detour_search(w.weights.data(), w.g, c.penalty, l, u, no_stop{}, w.from_end.data(),
                          w.scratch, [] {});
            // Each slot's entries are its own: chunks write apart.
            for (std::size_t t = 0; t < n_; ++t) dist_[s + slots_ * t] = w.from_end[t];
          }
        },
        [&](std::size_t chunk, const searcher&) {
          const chunk_plan plan(slots_, searches_per_chunk);
          for (std::size_t s = plan.begin(chunk); s < plan.end(chunk); ++s)
            if (++c.searches % c.poll.poll_every == 0) c.poll.poll();
        });
  }

  // The slot of (l, end); every pair step 3 reads was marked in step 1.
  long slot(int l, bool at_head) const {
    const long s = slot_[key(l, at_head)];
    if (s < 0) throw std::logic_error("recourse_betweenness_full: a detour was not searched");
    return s;
  }

  // The distances to t, by slot.
  const double* to(int t) const { return dist_.data() + slots_ * static_cast<std::size_t>(t); }

 private:
  static constexpr long unmarked = -2, marked = -1;
  std::vector<long> slot_;
  std::vector<double> dist_;
  std::size_t slots_ = 0;
  std::size_t n_;
};

// The search and counting pass of one source, with their scratch.
struct source_counts {
  explicit source_counts(int n) : dist(n) {}
  std::vector<double> dist;
  search_scratch search;
  geodesic_counts counts;

  // Distances, order and predecessors from s by the search, order and
  // counting pass of geodesic_table, so that the predecessor ties are the
  // rows of its table.
  void count(const recourse_call& c, int s) {
    const int n = c.g.n;
    paths::search(c.g, s, stop_at{n}, dist.data(), search);
    processing_order(dist.data(), search.zeros.data(), n, s, n, counts.order);
    count_geodesics(c.g, s, dist.data(), c.g.rule, counts, nullptr);
  }
};

// Step 1 on a chunk of sources: the keys of the (edge, near endpoint)
// pairs on their shortest paths, each once.
struct source_marks {
  source_marks(int n, std::size_t E) : from(n), seen(2 * E, 0) {}
  source_counts from;
  std::vector<unsigned char> seen;
  std::vector<std::size_t> keys;

  void mark(const recourse_call& c, int s) {
    from.count(c, s);
    for (int l : from.counts.pred_tie) {
      const std::size_t k =
          detour_distances::key(l, c.near_end(l, from.dist.data()) != c.g.tails[l]);
      if (!seen[k]) {
        seen[k] = 1;
        keys.push_back(k);
      }
    }
  }
  // Hands the keys to `detours` and leaves the buffer empty.
  void pass_to(detour_distances& detours) {
    for (std::size_t k : keys) {
      detours.mark(k);
      seen[k] = 0;
    }
    keys.clear();
  }
};

// Step 3 for a chunk of sources: it reads the call's network only and keeps
// its own scratch, and writes the additions to the sums, in the order of
// the one-thread loop, into its lists rather than into the sums.
struct source_values {
  source_values(int n, std::size_t E) : from(n), sigma(n), q(n), near(E), slot(E), pair_values(E) {}
  source_counts from;
  std::vector<double> sigma, q;
  path_table_columns table;
  std::vector<int> near;    // per edge on a shortest path: its near endpoint
  std::vector<long> slot;   // per edge on a shortest path: the detour slot of (edge, near end)
  std::vector<double> pair_values;  // scratch of a pair whose 0/q is NaN, 0 between
  // The additions: inverse[i] to N; addend[j] to the sum of edge tie[j].
  std::vector<double> inverse, addend;
  std::vector<int> tie;

  // The part that depends on s only: the table, path totals, divisors
  // q = k*d + (1 - k) and the near endpoint of every edge on a shortest path.
  void prepare(const recourse_call& c, int s, int k, const detour_distances& detours) {
    const int n = c.g.n;
    from.count(c, s);
    const double* dist = from.dist.data();
    std::fill(sigma.begin(), sigma.end(), 0.0);
    table.build(c.g, from.counts, [&](int b, const double* column) {
      sigma[b] = c.path_total(b, column);
    });
    for (int t = 0; t < n; ++t)
      if (t != s) q[t] = k * dist[t] + (1.0 - k);
    for (int l : from.counts.pred_tie) {
      near[l] = c.near_end(l, dist);
      slot[l] = detours.slot(l, near[l] != c.g.tails[l]);
    }
  }

  // The additions of s, destination by destination: 1/q to N and each
  // edge's value over q to its sum. An edge that carries no path to t adds
  // 0/q, which changes nothing (a sum that starts at +0 is never -0) and is
  // left out, unless 0/q is NaN: then every edge adds it, those on no
  // shortest path included.
  void list(const recourse_call& c, int s, const detour_distances& detours) {
    const int n = c.g.n;
    const std::size_t E = c.g.ties;
    const double* dist = from.dist.data();
    for (int t = 0; t < n; ++t) {
      if (t == s) continue;
      inverse.push_back(1.0 / q[t]);
      const double* detour_t = detours.to(t);
      const bool every_edge = std::isnan(0.0 / q[t]);
      for (const auto* e = table.begin(t); e != table.end(t); ++e) {
        const int l = e->tie;
        if (e->paths == 0) continue;
        const double r = c.value(near[l], t, dist, detour_t[slot[l]], e->paths / sigma[t]);
        if (every_edge) {
          pair_values[l] = r;
        } else {
          tie.push_back(l);
          addend.push_back(r / q[t]);
        }
      }
      if (!every_edge) continue;
      for (std::size_t l = 0; l < E; ++l) {
        tie.push_back(static_cast<int>(l));
        addend.push_back(pair_values[l] / q[t]);
        pair_values[l] = 0;
      }
    }
  }

  // The listed additions, in their order; the lists are left empty.
  void add_to(double* recourse, double& N) {
    for (double x : inverse) N += x;
    for (std::size_t j = 0; j < tie.size(); ++j) recourse[tie[j]] += addend[j];
    inverse.clear();
    tie.clear();
    addend.clear();
  }
};

}  // namespace

double recourse_full_sums(const int* edges, double* weights, double* recourse, int n, int E,
                          int k, double penalty, const recourse_poll& poll,
                          path_tolerance tolerance, no_detour_value no_detour, int threads) {
  std::fill(recourse, recourse + E, 0.0);
  double N = 0;
  if (n > 0) {
    recourse_call c(edges, weights, n, E, penalty, poll, tolerance, no_detour);
    const std::size_t sources = static_cast<std::size_t>(n), ties = c.g.ties;
    detour_distances detours(E, n);
    parallel_chunks(
        chunk_plan(sources, marking_sources), threads, [&] { return source_marks(n, ties); },
        [&](std::size_t begin, std::size_t end, source_marks& m) {
          for (std::size_t s = begin; s < end; ++s) m.mark(c, static_cast<int>(s));
        },
        [&](std::size_t, source_marks& m) { m.pass_to(detours); });
    detours.search_marked(c, threads);
    parallel_chunks(
        chunk_plan(sources, value_sources), threads, [&] { return source_values(n, ties); },
        [&](std::size_t begin, std::size_t end, source_values& v) {
          for (std::size_t s = begin; s < end; ++s) {
            v.prepare(c, static_cast<int>(s), k, detours);
            v.list(c, static_cast<int>(s), detours);
          }
        },
        [&](std::size_t, source_values& v) { v.add_to(recourse, N); });
  }
  return N;
}

void recourse_full(const int* edges, double* weights, double* recourse, int n, int E, int k,
                   double penalty, const recourse_poll& poll, path_tolerance tolerance,
                   no_detour_value no_detour, int threads) {
  const double N = recourse_full_sums(edges, weights, recourse, n, E, k, penalty, poll,
                                      tolerance, no_detour, threads);
  for (int l = 0; l < E; ++l) recourse[l] /= N;
}

}  // namespace paths
}  // namespace tarnwick
