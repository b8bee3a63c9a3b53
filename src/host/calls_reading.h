// The tests of a tie list that the reading of a network asks (paths/
// tie_lists.h), as the host calls them: the tie count and every end are
// checked against n (bad_input before any output is written). Ends are one
// vector of the 0-based tails, then the heads; each answer is one integer.
#ifndef TARNWICK_CALLS_READING_H
#define TARNWICK_CALLS_READING_H

namespace tarnwick {

// symmetric: 1 when the non-loop ties pair up, tie for tie, with ties the
// other way of equal weight, else 0.
void call_ties_symmetric(const int* ends, const double* weights, const int* n,
                         const int* tie_count, int* symmetric);

// reversed: 1 when every non-loop tie has one the other way of equal weight
// (and there is at least one), else 0.
void call_ties_all_reversed(const int* ends, const double* weights, const int* n,
                            const int* tie_count, int* reversed);

// first: the 1-based number of the first tie of positive weight, not a loop,
// whose pair an earlier such tie has (ordered: the same tail and head; else
// the same two nodes), or 0.
void call_first_parallel_tie(const int* ends, const double* weights, const int* n,
                             const int* tie_count, const int* ordered, int* first);

}  // namespace tarnwick

#endif
