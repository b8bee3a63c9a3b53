/*
 * Turns raw host integers into checked values, or throws bad_input with a message that names the
 * argument. The failures all go through fail_input, which does not return, so code after a failed
 * test can rely on the condition having held. The edge-list checks build on the scalar ones: sizes
 * are read first, because the node loop needs a valid n and E to know its bounds. Nothing is kept
 * between calls.
 */
#include "host/checks.h"

#include <cstdarg>
#include <cstdio>

namespace tarnwick {

// Formats into a fixed buffer, so a message longer than 511 characters is cut, not overrun. The
// exception copies the text into its own storage, which lets the buffer go out of scope during the
// throw.
void fail_input(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  throw bad_input(buffer);
}

int read_count(const int* value, const char* name, int argument, int minimum) {
  // NA is INT_MIN and would also fail the minimum test; testing it first makes the message say NA
  // instead of a huge negative number.
  if (*value == na_integer) fail_input("%s (argument %d) is NA", name, argument);
  if (*value < minimum)
    fail_input("%s (argument %d) is %d; it must be at least %d", name, argument, *value, minimum);
  return *value;
}

int read_node(const int* value, const char* name, int argument, int n) {
  if (*value == na_integer) fail_input("%s (argument %d) is NA", name, argument);
  if (*value < 0 || *value >= n)
    fail_input("%s (argument %d) is %d; it must be a node index in 0..%d (0-based, n = %d)", name,
               argument, *value, n - 1, n);
  return *value;
}

void require_square_fits(int n, const char* name, int argument) {
  // The cast widens before the multiplication, which would overflow in int. The largest n that
  // passes is 46340, with square 2147395600; 46341 gives 2147488281 and is refused.
  if (static_cast<long long>(n) * n > INT_MAX)
    fail_input("%s (argument %d) is %d; n*n exceeds the longest vector .C can pass", name, argument, n);
}

void check_source_sink_pairs(const int* sources, int sources_argument, const int* sinks,
                             int sinks_argument, int count, int n, bool distinct) {
  // Sorts out which message a bad end gets, NA or out of range; the pair number it receives is
  // already 1-based.
  const auto check_end = [n](int pair, int value, const char* name, int argument) {
    if (value == na_integer)
      fail_input("pair %d: the %s (argument %d, element %d) is NA", pair, name, argument, pair);
    if (value < 0 || value >= n)
      fail_input("pair %d: the %s (argument %d, element %d) is %d; it must be a node index in "
                 "0..%d (0-based, n = %d)",
                 pair, name, argument, pair, value, n - 1, n);
  };
  for (int i = 0; i < count; ++i) {
    // The messages are only built for a pair that fails.
    if (sources[i] < 0 || sources[i] >= n) check_end(i + 1, sources[i], "source", sources_argument);
    if (sinks[i] < 0 || sinks[i] >= n) check_end(i + 1, sinks[i], "sink", sinks_argument);
    // Both ends are known to be valid nodes by now, so two NAs are reported as NA and not as an
    // equal pair.
    if (distinct && sources[i] == sinks[i])
      fail_input("pair %d: source and sink (arguments %d and %d, element %d) are both node %d",
                 i + 1, sources_argument, sinks_argument, i + 1, sources[i]);
  }
}

edge_list_sizes read_edge_sizes(const int* n_arg, int n_argument, const int* E_arg,
                                int E_argument) {
  const int n = read_count(n_arg, "n", n_argument, 0);
  return {n, read_edge_count(E_arg, E_argument)};
}

void check_edge_nodes(const int* edges, const edge_list_sizes& sizes) {
  for (int e = 0; e < sizes.E; ++e)
    for (int end = 0; end < 2; ++end) {
      // The tails fill the first E entries and the heads the next E: with E = 3, edge 1 has its
      // tail at index 1 and its head at index 4.
      const int v = edges[e + static_cast<long long>(sizes.E) * end];
      const char* which = end == 0 ? "tail" : "head";
      if (v == na_integer)
        fail_input("edge list (argument 1): edge %d (row %d) has %s NA", e, e + 1, which);
      // With n = 0 no node number is valid, so any edge fails, while an empty edge list passes for
      // every n.
      if (v < 0 || v >= sizes.n)
        fail_input("edge list (argument 1): edge %d (row %d) has %s %d; node numbers must lie "
                   "in 0..%d (0-based, n = %d)", e, e + 1, which, v, sizes.n - 1, sizes.n);
    }
}

edge_list_sizes read_edge_list(const int* edges, const int* n_arg, int n_argument,
                               const int* E_arg, int E_argument) {
  const edge_list_sizes sizes = read_edge_sizes(n_arg, n_argument, E_arg, E_argument);
  check_edge_nodes(edges, sizes);
  return sizes;
}

int read_edge_count(const int* E_arg, int argument) {
  const int E = read_count(E_arg, "E", argument, 0);
  // Dividing the limit avoids forming 2E in int, which could overflow. The largest E allowed is
  // 1073741823, whose 2147483646 entries just fit.
  if (E > INT_MAX / 2)
    fail_input("E (argument %d) is %d; the 2E entries of the edge list exceed the longest vector "
               ".C can pass", argument, E);
  return E;
}

void require_product_fits(long long entries, const char* what) {
  // The caller has to form the product in 64 bits; one that had already wrapped in int could pass
  // this test.
  if (entries > INT_MAX)
    fail_input("the %s has %lld entries, more than the longest vector .C can pass", what, entries);
}

int read_switch(const int* k, int argument) {
  if (*k == na_integer) fail_input("weighting switch k (argument %d) is NA", argument);
  return *k;
}

}  // namespace tarnwick
