// The recourse workers with their interrupt poll made explicit, so that a
// test can stop a call in the middle of its searches. The public functions
// of tarnwick/recourse.h call these with poll_interrupt.
#ifndef TARNWICK_RECOURSE_INTERNAL_H
#define TARNWICK_RECOURSE_INTERNAL_H

#include <functional>

namespace tarnwick {
namespace paths {

// `poll` runs after every `poll_every` recourse searches, while the
// searched edge is still penalised; whatever it throws leaves the call with
// the weight vector restored.
struct recourse_poll {
  std::function<void()> poll;
  int poll_every = 256;
};

recourse_poll default_recourse_poll();

void recourse_single_sd(const int* edges, double* weights, double* recourse, double* dist, int n,
                        int E, int source, int target, double penalty, const recourse_poll& poll);

void recourse_one_source(const int* edges, double* weights, double* table, double* dist, int n,
                         int E, int source, double penalty, const recourse_poll& poll);

void recourse_full(const int* edges, double* weights, double* recourse, int n, int E, int k,
                   double penalty, const recourse_poll& poll);

}  // namespace paths
}  // namespace tarnwick

#endif
