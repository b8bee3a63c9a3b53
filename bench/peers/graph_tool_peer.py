# Times graph-tool on a network written by a benchmark case.
#   python3 graph_tool_peer.py betweenness|distances EDGES THREADS REPS OUT [PIVOTS]
# EDGES: one line per edge "tail head length" (0-based). Prints the median
# seconds of the computation alone (graph built beforehand) and writes the
# result of the last run to OUT (betweenness: node sums then edge sums, one
# per line; distances: a checksum line of the finite distances). PIVOTS: a
# file of 0-based sources, one a line, for betweenness from those alone.
import sys
import time
import warnings

warnings.filterwarnings("ignore")
import numpy as np
import graph_tool.all as gt

mode, edge_file, threads, reps, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
data = np.loadtxt(edge_file, ndmin=2)
n = int(open(edge_file + ".n").read())
g = gt.Graph(directed=True)
g.add_vertex(n)
g.add_edge_list(data[:, :2].astype(np.int64))
length = g.new_edge_property("double")
length.a = data[:, 2]
gt.openmp_set_num_threads(threads)
pivots = np.loadtxt(sys.argv[6], dtype=np.int64, ndmin=1) if len(sys.argv) > 6 else None

times = []
for _ in range(reps):
    start = time.perf_counter()
    if mode == "betweenness":
        vb, eb = (gt.betweenness(g, weight=length, norm=False) if pivots is None else
                  gt.betweenness(g, pivots=pivots, weight=length, norm=False))
    else:
        d = gt.shortest_distance(g, weights=length)
    times.append(time.perf_counter() - start)

with open(out, "w") as f:
    if mode == "betweenness":
        np.savetxt(f, np.concatenate([vb.a, eb.a]), fmt="%.17g")
    else:
        # Row by row, so that no second copy of an n x n result is made.
        total, count = 0.0, 0
        for v in g.vertices():
            row = d[v].a
            finite = row[np.isfinite(row) & (row < 1e300)]
            total += finite.sum()
            count += finite.size
        f.write("%.17g %d\n" % (total, count))
print("%.6f" % float(np.median(times)))
