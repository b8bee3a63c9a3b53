# Times graph-tool on a network written by a benchmark case, and reports
# its peak memory.
#   python3 graph_tool_sizes.py betweenness|closeness|harmonic|distances EDGES THREADS OUT
# EDGES: one line per edge "tail head length" (0-based, directed arcs; an
# undirected network lists both ways), with the node count in EDGES.n.
# Prints "seconds peak_MB" (the computation alone, one run; the peak of the
# whole process) and writes a checksum line of the result to OUT.
import resource
import sys
import time
import warnings

warnings.filterwarnings("ignore")
import numpy as np
import graph_tool.all as gt

mode, edge_file, threads, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
data = np.loadtxt(edge_file, ndmin=2)
n = int(open(edge_file + ".n").read())
g = gt.Graph(directed=True)
g.add_vertex(n)
g.add_edge_list(data[:, :2].astype(np.int64))
length = g.new_edge_property("double")
length.a = data[:, 2]
gt.openmp_set_num_threads(threads)

start = time.perf_counter()
if mode == "betweenness":
    vb, eb = gt.betweenness(g, weight=length, norm=False)
    check = "%.17g %.17g" % (vb.a.sum(), eb.a.sum())
elif mode in ("closeness", "harmonic"):
    c = gt.closeness(g, weight=length, harmonic=(mode == "harmonic"), norm=False)
    a = c.a[np.isfinite(c.a)]
    check = "%.17g" % a.sum()
else:
    d = gt.shortest_distance(g, weights=length)
    total, count = 0.0, 0
seconds = time.perf_counter() - start
if mode == "distances":
    for v in g.vertices():
        row = d[v].a
        finite = row[np.isfinite(row) & (row < 1e300)]
        total += finite.sum()
        count += finite.size
    check = "%.17g %d" % (total, count)
with open(out, "w") as f:
    f.write(check + "\n")
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
print("%.6f %.1f" % (seconds, peak))
