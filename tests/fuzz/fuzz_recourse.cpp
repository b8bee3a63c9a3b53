// Fuzzes the recourse-betweenness routines through the checked calls R
// uses: any weights and penalties (NaN, infinities, negative, zero, huge),
// node numbers, sources and targets out of range or NA, any weighting
// switch, duplicate edges and self-loops. Refused calls leave every output
// untouched; the others write nothing past an output's end. Either way the
// weight vector, which the routines change while they run, must come back
// bit for bit. The public function of each routine, on the same arguments,
// refuses exactly the same calls and writes the same bits. Each routine runs
// as first registered or as its *_tol twin with a fuzzed rule argument (the
// twins give +Inf where no detour exists). The all-pairs sums, which share
// their searches between sources, must be the one-source tables summed pair
// by pair.
#include <cmath>
#include <cstdint>
#include <exception>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "fuzz_input.h"
#include "host/calls_recourse.h"
#include "host/checks.h"
#include "public_agreement.h"
#include "tarnwick/recourse.h"

namespace {

// The weight vector bit for bit as it was passed.
void check_weights(const std::vector<double>& weights, const std::vector<double>& passed) {
  if (std::memcmp(weights.data(), passed.data(), weights.size() * sizeof(double)) != 0)
    std::abort();
}

// The checked call on `outputs` and the public one on `copies` (the same
// outputs as they were before), each with the weight vector restored.
template <class Host, class Public, class... Outputs>
void run(const std::vector<double>& weights, const std::vector<double>& passed, Host host,
         Public pub, bool compare_public, Outputs&... outputs) {
  const auto copies = std::make_tuple(outputs...);
  const bool refused = fuzz::refused_by(host);
  (outputs.check(refused), ...);
  check_weights(weights, passed);
  if (!compare_public) return;
  std::apply([&](auto... fresh) {
    fuzz::public_agrees(refused, [&] { pub(fresh.data()...); }, fresh...);
    check_weights(weights, passed);
    (fuzz::same_output(outputs, fresh), ...);
  }, copies);
}

// The all-pairs sums of the public function against the one-source tables
// added source by source, destination by destination (NaN equal to NaN).
void check_full_is_summed_tables(const std::vector<int>& edges, std::vector<double>& weights,
                                 int n, int E, int k, double penalty,
                                 tarnwick::path_tolerance mode, tarnwick::no_detour_value detour) {
  if (n <= 0 || E < 0) return;
  std::vector<double> full(E);
  try {
    tarnwick::recourse_betweenness_full(edges.data(), weights.data(), full.data(), n, E, k,
                                        penalty, mode, detour);
  } catch (const std::invalid_argument&) {
    return;
  }
  const std::size_t EE = static_cast<std::size_t>(E);
  std::vector<double> sums(EE, 0.0), table(EE * n), dist(n);
  double N = 0;
  for (int s = 0; s < n; ++s) {
    tarnwick::recourse_betweenness_one_source(edges.data(), weights.data(), table.data(),
                                              dist.data(), n, E, s, penalty, mode, detour);
    for (int t = 0; t < n; ++t) {
      if (t == s) continue;
      const double q = k * dist[t] + (1.0 - k);
      for (std::size_t l = 0; l < EE; ++l) sums[l] += table[l + EE * t] / q;
      N += 1.0 / q;
    }
  }
  for (std::size_t l = 0; l < EE; ++l) {
    const double want = sums[l] / N;
    if (std::isnan(want) && std::isnan(full[l])) continue;
    if (std::memcmp(&want, &full[l], sizeof want) != 0) std::abort();
  }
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
  // -1: the routine as first registered (total rule); otherwise its *_tol
  // twin with this rule argument, refused unless 0 or 1.
  const int rule = in.integer(-1, 2);
  const bool with_rule = rule != -1;
  const bool rule_ok = !with_rule || rule == 0 || rule == 1;
  const tarnwick::path_tolerance mode =
      rule == 1 ? tarnwick::path_tolerance::relative : tarnwick::path_tolerance::total;
  const tarnwick::no_detour_value detour =
      with_rule ? tarnwick::no_detour_value::infinity : tarnwick::no_detour_value::unreached_mark;

  fuzz::guarded<double> recourse(edges_len, -7.5), dist(nodes, -7.5),
      table(edges_len * nodes, -7.5);
  switch (routine) {
    case 0:
      run(weights, expected, [&] {
        if (with_rule)
          tarnwick::call_recourse_betweenness_single_sd_tol(edges.data(), weights.data(),
                                                            recourse.data(), dist.data(), &n, &e,
                                                            &source, &target, &penalty, &rule);
        else
          tarnwick::call_recourse_betweenness_single_sd(edges.data(), weights.data(),
                                                        recourse.data(), dist.data(), &n, &e,
                                                        &source, &target, &penalty);
      }, [&](double* r, double* d) {
        tarnwick::recourse_betweenness_single_sd(edges.data(), weights.data(), r, d, n, e, source,
                                                 target, penalty, mode, detour);
      }, rule_ok, recourse, dist);
      break;
    case 1:
      run(weights, expected, [&] {
        if (with_rule)
          tarnwick::call_recourse_betweenness_one_source_tol(edges.data(), weights.data(),
                                                             table.data(), dist.data(), &n, &e,
                                                             &source, &penalty, &rule);
        else
          tarnwick::call_recourse_betweenness_one_source(edges.data(), weights.data(),
                                                         table.data(), dist.data(), &n, &e,
                                                         &source, &penalty);
      }, [&](double* t, double* d) {
        tarnwick::recourse_betweenness_one_source(edges.data(), weights.data(), t, d, n, e,
                                                  source, penalty, mode, detour);
      }, rule_ok, table, dist);
      break;
    default:
      // The checked call refuses an NA switch; the public function takes any k.
      run(weights, expected, [&] {
        if (with_rule)
          tarnwick::call_recourse_betweenness_full_tol(edges.data(), weights.data(),
                                                       recourse.data(), &n, &e, &k, &penalty,
                                                       &rule);
        else
          tarnwick::call_recourse_betweenness_full(edges.data(), weights.data(), recourse.data(),
                                                   &n, &e, &k, &penalty);
      }, [&](double* r) {
        tarnwick::recourse_betweenness_full(edges.data(), weights.data(), r, n, e, k, penalty,
                                            mode, detour);
      }, k != tarnwick::na_integer && rule_ok, recourse);
      check_full_is_summed_tables(edges, weights, n, e, k, penalty, mode, detour);
      check_weights(weights, expected);
      break;
  }
  return 0;
}
