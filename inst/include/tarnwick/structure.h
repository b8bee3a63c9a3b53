// Structure measures over the host's network layouts: weakly connected
// components, weighted clustering ratios and strengths, the symmetry test of
// an edge list and the list of all node pairs.
//
// Layouts: an edge list of E edges is 2E ints, tails at 0 .. E-1 and heads at
// E .. 2E-1, 0-based node numbers; a sociomatrix or tie matrix is n*n
// doubles, column-major, entry (a, b) at a + n*b is the tie from a to b.
// Every routine checks its caller: n and E must not be negative and the
// node numbers of an edge list must lie in 0 .. n-1 (sym_test only compares
// them, so any values serve there); otherwise it throws
// std::invalid_argument, naming the routine, before writing anything. Every
// vector must have the length stated.
#ifndef TARNWICK_STRUCTURE_H
#define TARNWICK_STRUCTURE_H

namespace tarnwick {

// Weakly connected components of an edge list (edges followed either way,
// no weights). `labels` (n ints) holds the initial labels on entry and, on
// return, every node holds the smallest initial label of its component.
// The labels are only compared and copied, so any values serve.
// O(E + n) time, n ints of scratch.
void network_components_edges(const int* edges, int* labels, int n, int edge_count);

// The same over a sociomatrix: nodes a and b are tied when entry (a, b) > 0
// or entry (b, a) > 0 (zero, negative and NaN entries do not tie).
// O(n^2) time, n ints of scratch.
void network_components_socio(const double* socio, int n, int* labels);

// Per node i of the tie matrix X (every entry counts as a number):
//   cycle clustering(i) = (X^3)_ii / (row sum i * column sum i),
//   in-clustering(i)    = (X^T X^2)_ii / (column sum i)^2,
// each numerator and denominator summed term by term over all k, j (outer
// k, inner j); a denominator exactly 0 is replaced by 1. Writes n doubles to
// each output. Only the terms of non-zero entries are summed, which gives
// the same bits: O(n^2 + sum over nodes v of (in-degree(v) + out-degree(v))^2)
// time and O(n + ties) scratch. With a non-finite entry, or one above about
// 1.3e154 in magnitude (its products may overflow, and Inf * 0 is NaN), or
// when that sum exceeds n^3 / 2, every term is summed: O(n^3) time, n*n
// doubles of scratch. Nodes are spread over `threads` threads (0: the
// setting of tarnwick/threads.h) with the same bits on any count; each
// thread's scratch is O(n).
void clustering_statistics_socio(const double* ties, int n, double* in_clustering,
                                 double* cycle_clustering, int threads = 0);

// Builds the tie matrix X(tail, head) = weight (the later of duplicate edges
// stays), sums in- and out-strengths over every edge, and writes the two
// clustering ratios of X. Each output holds n doubles. The time of the
// sociomatrix routine without its n^2 scan, O(n + E) scratch; a non-finite
// or huge tie weight costs as there, n*n doubles of scratch more. Threads
// as for the sociomatrix routine.
void short_length_statistics(const int* edges, const double* weights, int n, int edge_count,
                             double* in_strength, double* out_strength, double* in_clustering,
                             double* cycle_clustering, int threads = 0);

// Greedy pairing of each edge with the first later edge that runs the other
// way; stops at the first edge without such an edge or whose partner has
// another weight (exact comparison). Returns the number of edges not paired
// when it stopped: 0 exactly when the list is symmetric. Node numbers are only
// compared. O(E log E) time, O(E) scratch.
int sym_test(const int* edges, const double* weights, int edge_count);

// n(n-1)/2, the number of unordered pairs of n nodes (0 for n <= 1).
long long pair_count(int n);

// Writes the pair_count(n) pairs (u, v), u < v, 1-based, as a P-by-2
// column-major int matrix in the order (1,2), (1,3), ..., (n-1,n).
// Nothing is written for n <= 1. Needs 2P <= INT_MAX.
void pair_sequence_straight(int n, int* pairs);

}  // namespace tarnwick

#endif
