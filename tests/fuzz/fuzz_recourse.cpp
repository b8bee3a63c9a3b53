// Fuzzes the recourse-betweenness routines through the checked calls R
// uses: any weights and penalties (NaN, infinities, negative, zero, huge),
// node numbers, sources and targets out of range or NA, any weighting
// switch, duplicate edges and self-loops. Refused calls leave every output
// untouched; the others write nothing past an output's end. Either way the
// weight vector, which the routines change while they run, must come back
// bit for bit.
#include <cstdint>
#include <exception>
#include <cstdlib>
#include <cstring>

#include "fuzz_input.h"
#include "host/calls_recourse.h"
#include "host/checks.h"

namespace {

// The checked call, its outputs' guards, and the weight vector bit for bit
// as it was passed, refused or not.
template <class Call, class... Outputs>
void run(const std::vector<double>& weights, const std::vector<double>& passed, Call call,
         Outputs&... outputs) {
  fuzz::run_checked(call, outputs...);
  if (std::memcmp(weights.data(), passed.data(), weights.size() * sizeof(double)) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::bytes in(data, size);
  const int routine = in.integer(0, 2);
  const int n = in.integer(-2, 10);
  const int e = in.integer(-2, 24);
  const std::size_t nodes = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::size_t edges_len = e > 0 ? static_cast<std::size_t>(e) : 0;
  std::vector<int> edges(2 * edges_len);
  for (auto& v : edges) v = in.integer(-1, 11);
  const std::vector<double> passed = in.reals(edges_len);
  std::vector<double> weights = passed;
  // One entry past the end, to catch a write there.
  weights.push_back(-7.5);
  std::vector<double> expected = passed;
  expected.push_back(-7.5);
  const int source = in.integer(-2, 11);
  const int target = in.integer(-2, 11);
  const int k = in.integer(-1, 2);
  const double penalty = in.real();

  fuzz::guarded<double> recourse(edges_len, -7.5), dist(nodes, -7.5),
      table(edges_len * nodes, -7.5);
  switch (routine) {
    case 0:
      run(weights, expected, [&] {
        tarnwick::call_recourse_betweenness_single_sd(edges.data(), weights.data(),
                                                      recourse.data(), dist.data(), &n, &e,
                                                      &source, &target, &penalty);
      }, recourse, dist);
      break;
    case 1:
      run(weights, expected, [&] {
        tarnwick::call_recourse_betweenness_one_source(edges.data(), weights.data(),
                                                       table.data(), dist.data(), &n, &e,
                                                       &source, &penalty);
      }, table, dist);
      break;
    default:
      run(weights, expected, [&] {
        tarnwick::call_recourse_betweenness_full(edges.data(), weights.data(), recourse.data(),
                                                 &n, &e, &k, &penalty);
      }, recourse);
      break;
  }
  return 0;
}
