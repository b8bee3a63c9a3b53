// Checks the host layer runs on its arguments before any worker runs or any
// output is written. A failed check throws bad_input, whose message names
// the argument and says what is wrong; the boundary turns it into an R error.
//
// How the library fails, layer by layer:
// - The checked calls (host/calls_*.cpp) read every size and node index of a
//   .C call with the checks below, before anything is allocated or written,
//   and throw bad_input: "<name> (argument <k>) is <value>; <what it must be>".
//   One mistake is worded the same way by every routine, because every
//   routine uses these functions. What .C cannot tell (a vector shorter than
//   its stated length) cannot be checked.
// - The public C++ functions (inst/include/tarnwick/) check their own shapes
//   and node indices and throw std::invalid_argument; callers inside the
//   library that have checked already call the unchecked kernels.
// - Fast paths never fail: when they cannot reproduce the defining procedure
//   (non-finite values, bad conditioning) they decline and the literal
//   procedure runs.
// - Numeric trouble is a result, not an error: a singular system or a
//   division by zero gives Inf or NaN in the outputs, except where the
//   matrix library itself throws (a singular inverse), which reaches R as
//   "error in the matrix library: ...".
// - Interrupts, failed allocations and every other exception reach R as an
//   error naming the routine (host/r/r_boundary.h), after every destructor
//   has run.
#ifndef TARNWICK_CHECKS_H
#define TARNWICK_CHECKS_H

#include <climits>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace tarnwick {

struct bad_input : std::invalid_argument {
  explicit bad_input(const std::string& what) : std::invalid_argument(what) {}
};

// R's NA for integers.
constexpr int na_integer = INT_MIN;

// Throws bad_input with a printf-style message.
[[noreturn]] void fail_input(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A length-1 integer argument that must be a count: not NA, at least
// `minimum`. Returns its value.
int read_count(const int* value, const char* name, int argument, int minimum);

// A node index argument: not NA, within 0 .. n - 1.
int read_node(const int* value, const char* name, int argument, int n);

// n·n must fit a host vector (R's .C vectors hold at most INT_MAX entries).
void require_square_fits(int n, const char* name, int argument);

// The pair list of a resistance call: for i < count, sources[i] (argument
// `sources_argument`) and sinks[i] (`sinks_argument`) must be node indices
// within 0 .. n - 1, not NA, and unequal when `distinct`. The message names
// the pair (1-based, as the host counts): "pair 2: the sink (argument 5,
// element 2) is NA".
void check_source_sink_pairs(const int* sources, int sources_argument, const int* sinks,
                             int sinks_argument, int count, int n, bool distinct);

// n and E of an edge-list call (E at most INT_MAX / 2, so that the 2E node
// numbers fit a host vector), and every tail and head of the edge list
// (argument 1) against n; the message names the offending edge.
struct edge_list_sizes {
  int n, E;
};
edge_list_sizes read_edge_list(const int* edges, const int* n, int n_argument, const int* E,
                               int E_argument);

// The two halves of read_edge_list, for calls that check products of the
// sizes (E*n, n*n) before the edge list is read at all.
edge_list_sizes read_edge_sizes(const int* n, int n_argument, const int* E, int E_argument);
void check_edge_nodes(const int* edges, const edge_list_sizes& sizes);

// E alone, for calls that only compare node numbers: a count of at most
// INT_MAX / 2, as read_edge_sizes checks it.
int read_edge_count(const int* E, int argument);

// A table of `entries` entries (a product of sizes, formed in 64 bits) must
// fit a host vector; `what` names it, e.g. "edge-path table (E*n)".
void require_product_fits(long long entries, const char* what);

// The weighting switch k of the betweenness sums: any value but NA.
int read_switch(const int* k, int argument);

}  // namespace tarnwick

#endif
