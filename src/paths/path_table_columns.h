// The edge-path table of one source (the shortest paths to each node per
// edge, as geodesic_table gives it) with each column holding only the edges
// that carry paths to its node. A column costs the size of its
// predecessors' columns rather than the E rows of a dense one.
#ifndef TARNWICK_PATHS_PATH_TABLE_COLUMNS_H
#define TARNWICK_PATHS_PATH_TABLE_COLUMNS_H

#include <vector>

#include "paths/geodesic_counts.h"
#include "paths/network.h"

namespace tarnwick {
namespace paths {

class path_table_columns {
 public:
  // One entry of a column: an edge and the paths over it.
  struct entry {
    int tie;
    double paths;
  };

  // The columns from the counting pass `c` (order, predecessors, counts;
  // run without a table) of the search from `source`. Each entry is the
  // double of the dense table: the same additions in the same order, less
  // those of zeros, which change nothing. `at_node(b, column)` runs once
  // each node's column is complete, with the column as a dense E-vector.
  template <class AtNode>
  void build(const network& g, const geodesic_counts& c, AtNode at_node) {
    begin_.assign(g.n, 0);
    end_.assign(g.n, 0);
    entries_.clear();
    dense_.assign(g.ties, 0.0);
    in_column_.assign(g.ties, 0);
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      const int b = c.order[i];
      touched_.clear();
      // A node processed twice (the linear-scan order) adds to its column.
      add_column(b);
      for (int p = c.pred_start[i]; p < c.pred_start[i + 1]; ++p) {
        const int u = c.pred_tail[p];
        add_column(u);
        add(c.pred_tie[p], c.count[u]);
      }
      at_node(b, static_cast<const double*>(dense_.data()));
      begin_[b] = static_cast<long>(entries_.size());
      for (int l : touched_) {
        entries_.push_back({l, dense_[l]});
        dense_[l] = 0;
        in_column_[l] = 0;
      }
      end_[b] = static_cast<long>(entries_.size());
    }
  }

  const entry* begin(int v) const { return entries_.data() + begin_[v]; }
  const entry* end(int v) const { return entries_.data() + end_[v]; }

 private:
  void add(int l, double x) {
    if (!in_column_[l]) {
      in_column_[l] = 1;
      touched_.push_back(l);
    }
    dense_[l] += x;
  }
  void add_column(int u) {
    for (long j = begin_[u]; j < end_[u]; ++j) add(entries_[j].tie, entries_[j].paths);
  }

  std::vector<long> begin_, end_;   // column of v: entries_[begin_[v], end_[v])
  std::vector<entry> entries_;
  std::vector<double> dense_;       // the column being built, 0 elsewhere
  std::vector<unsigned char> in_column_;
  std::vector<int> touched_;
};

}  // namespace paths
}  // namespace tarnwick

#endif
