# The networkx values the R tests compare the measures with.
#
#   networkx-measures.py graph NAME OUT      writes networkx's graph NAME
#       (karate, lesmis, florentine) to OUT: a line "n", then "u v weight"
#       per edge, nodes numbered from 0 in networkx's order.
#   networkx-measures.py measures IN OUT     reads such a file and writes to
#       OUT n lines "betweenness closeness" (current flow; betweenness not
#       normalised), then the n x n resistance-distance matrix.
#   networkx-measures.py flow IN OUT         (a connected graph) writes n
#       lines of normalised current-flow betweenness, then a line
#       "u v raw normalised" per edge of edge current-flow betweenness.
#
# networkx refuses disconnected graphs, so each component is measured on its
# own; nodes of different components are Inf apart.
import sys
import warnings

import networkx as nx

warnings.filterwarnings("ignore")

GRAPHS = {"karate": nx.karate_club_graph, "lesmis": nx.les_miserables_graph,
          "florentine": nx.florentine_families_graph}


def write_graph(name, path):
    g = GRAPHS[name]()
    index = {v: i for i, v in enumerate(g)}
    with open(path, "w") as f:
        f.write(f"{len(g)}\n")
        for u, v, d in g.edges(data=True):
            f.write(f"{index[u]} {index[v]} {float(d.get('weight', 1))!r}\n")


def read_graph(path):
    with open(path) as f:
        g = nx.Graph()
        g.add_nodes_from(range(int(f.readline())))
        for line in f:
            u, v, w = line.split()
            g.add_edge(int(u), int(v), weight=float(w))
    return g


def number(x):
    return "Inf" if x == float("inf") else "NaN" if x != x else repr(x)


def measures(g):
    n = len(g)
    between = [0.0] * n
    close = [float("nan")] * n
    r = [[float("inf")] * n for _ in range(n)]
    for nodes in nx.connected_components(g):
        h = g.subgraph(nodes)
        # With fewer than 3 nodes no pair has a node between its ends.
        if len(h) > 2:
            for v, b in nx.current_flow_betweenness_centrality(
                    h, normalized=False, weight="weight").items():
                between[v] = b
        if len(h) > 1:
            for v, c in nx.current_flow_closeness_centrality(h, weight="weight").items():
                close[v] = c
        for a in h:
            r[a][a] = 0.0
            for b in h:
                if a < b:
                    r[a][b] = r[b][a] = nx.resistance_distance(
                        h, a, b, weight="weight", invert_weight=False)
    return between, close, r


def flow(g, out):
    node = nx.current_flow_betweenness_centrality(g, normalized=True, weight="weight")
    raw = nx.edge_current_flow_betweenness_centrality(g, normalized=False, weight="weight")
    norm = nx.edge_current_flow_betweenness_centrality(g, normalized=True, weight="weight")
    with open(out, "w") as f:
        for v in range(len(g)):
            f.write(f"{number(node[v])}\n")
        for (u, v), b in raw.items():
            f.write(f"{u} {v} {number(b)} {number(norm[(u, v)])}\n")


def main():
    what, arg, out = sys.argv[1:4]
    if what == "graph":
        write_graph(arg, out)
        return
    if what == "flow":
        flow(read_graph(arg), out)
        return
    between, close, r = measures(read_graph(arg))
    with open(out, "w") as f:
        for b, c in zip(between, close):
            f.write(f"{number(b)} {number(c)}\n")
        for row in r:
            f.write(" ".join(number(x) for x in row) + "\n")


main()
