// The registration table derives each .C routine's arity and argument types
// from the signature of the checked call it runs, and refuses to compile any
// other signature. These checks hold that rule against the workers that
// share a routine's name: registering one of them by mistake (they take
// plain ints, or matrices) must not compile.
#include <gtest/gtest.h>

#include "host/calls_paths.h"
#include "host/calls_structure.h"
#include "host/routine_signature.h"
#include "tarnwick/paths.h"
#include "tarnwick/resistance.h"
#include "tarnwick/structure.h"

namespace {

using tarnwick::is_host_signature_v;

// The checked calls are routines R can call.
static_assert(is_host_signature_v<decltype(&tarnwick::call_network_components_edges)>);
static_assert(is_host_signature_v<decltype(&tarnwick::call_dijkstra_all)>);
static_assert(is_host_signature_v<decltype(&tarnwick::call_pair_sequence_straight)>);

// Their workers, same names in namespace tarnwick, are not.
static_assert(!is_host_signature_v<decltype(&tarnwick::network_components_edges)>);
static_assert(!is_host_signature_v<decltype(&tarnwick::dijkstra_all)>);
static_assert(!is_host_signature_v<decltype(&tarnwick::pair_sequence_straight)>);
static_assert(!is_host_signature_v<decltype(&::get_resistances)>);

// Other parameter types, and results, are refused one by one.
static_assert(!is_host_signature_v<void (*)(int*, int)>);
static_assert(!is_host_signature_v<void (*)(int*, float*)>);
static_assert(!is_host_signature_v<void (*)(int*, char*)>);
static_assert(!is_host_signature_v<int (*)(int*)>);
static_assert(!is_host_signature_v<void (*)()>);
static_assert(is_host_signature_v<void (*)(const int*, double*, int*, const double*)>);

TEST(RoutineSignature, HostArgumentKinds) {
  EXPECT_EQ(tarnwick::host_argument<const int*>::kind, 'i');
  EXPECT_EQ(tarnwick::host_argument<double*>::kind, 'd');
  EXPECT_EQ(tarnwick::host_argument<long*>::kind, 0);
}

}  // namespace
