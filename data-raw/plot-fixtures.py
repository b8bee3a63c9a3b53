# Writes the two networks the plot tests draw, from networkx (Debian's
# python3-networkx): Les Miserables (77 characters, co-appearance counts as
# weights) and Davis's Southern Women (18 women, 14 events).
# Run from the root of the checkout: /usr/bin/python3 data-raw/plot-fixtures.py
import csv
import networkx as nx

g = nx.les_miserables_graph()
with open("tests/testthat/fixtures/les_miserables.csv", "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["from", "to", "weight"])
    for a, b, d in g.edges(data=True):
        w.writerow([a, b, d["weight"]])

s = nx.davis_southern_women_graph()
with open("tests/testthat/fixtures/southern_women.csv", "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["woman", "event"])
    for a, b in s.edges():
        if s.nodes[a]["bipartite"] == 1:
            a, b = b, a
        w.writerow([a, b])
