# Exact effective resistances of a symmetric network in arbitrary precision
# (mpmath, 1,200 digits): reads "n" then one "from to strength" line per tie
# (1-based, strengths as decimal text) from the file named first, writes
# R(a, b) for every pair a < b of one component to the file named second,
# one "a b value" line each. The Laplacian grounded at the first node of
# each component is inverted exactly enough for strengths 10^(+-300).
import sys
from mpmath import mp, mpf, matrix

mp.dps = 1200
lines = open(sys.argv[1]).read().split("\n")
n = int(lines[0])
ties = [l.split() for l in lines[1:] if l.strip()]
adj = [[mpf(0)] * n for _ in range(n)]
for a, b, g in ties:
    a, b = int(a) - 1, int(b) - 1
    if a != b:
        adj[a][b] += mpf(g)
        adj[b][a] += mpf(g)
label = list(range(n))
def find(x):
    while label[x] != x:
        x = label[x]
    return x
for a in range(n):
    for b in range(n):
        if adj[a][b] > 0:
            ra, rb = find(a), find(b)
            if ra != rb:
                label[max(ra, rb)] = min(ra, rb)
out = open(sys.argv[2], "w")
for c in sorted(set(find(v) for v in range(n))):
    members = [v for v in range(n) if find(v) == c]
    if len(members) < 2:
        continue
    rest = members[1:]
    m = len(rest)
    L = matrix(m, m)
    for i, u in enumerate(rest):
        L[i, i] = sum(adj[u][w] for w in range(n))
        for j, w in enumerate(rest):
            if i != j:
                L[i, j] = -adj[u][w]
    G = L ** -1
    at = {u: i for i, u in enumerate(rest)}
    def grounded(u, w):
        return G[at[u], at[w]] if u in at and w in at else mpf(0)
    for x in range(len(members)):
        for y in range(x + 1, len(members)):
            u, w = members[x], members[y]
            r = grounded(u, u) + grounded(w, w) - 2 * grounded(u, w)
            out.write("%d %d %s\n" % (u + 1, w + 1, mp.nstr(r, 20)))
out.close()
