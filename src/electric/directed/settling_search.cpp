// The settling direction search: the literal passes, then Newton steps
// with an exact line search on the network's energy (settling_search.h).
#include "electric/directed/settling_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <utility>

namespace tarnwick {
namespace {

// FNV-1a over the flags: a repeat of the literal passes' flags is a cycle.
// (Two different sets of flags sharing a hash would only end the literal
// passes early; the line search reaches the same minimiser.)
std::uint64_t flags_hash(const std::vector<char>& flags) {
  std::uint64_t h = 1469598103934665603ull;
  for (char f : flags) {
    h ^= static_cast<unsigned char>(f);
    h *= 1099511628211ull;
  }
  return h;
}

// The literal rule: flag 1 turns when current runs from m to l, flag 0
// when it runs from l to m.
bool turn_literal(const directed_tie_list& ties, const std::vector<double>& v,
                  std::vector<char>& flags, double zero_drop) {
  bool changed = false;
  for (std::size_t k = 0; k < ties.tie_of_flag.size(); ++k) {
    const int e = ties.tie_of_flag[k];
    if (e < 0) continue;
    double d = v[ties.tail[e]] - v[ties.head[e]];
    if (std::fabs(d) <= zero_drop) d = 0;
    if (flags[k] && d * ties.forward[e] < 0) {
      flags[k] = 0;
      changed = true;
    } else if (!flags[k] && d * ties.backward[e] > 0) {
      flags[k] = 1;
      changed = true;
    }
  }
  return changed;
}

// The flags of the drops of `v` (a drop of exactly 0 keeps its flag).
void flags_of_drops(const directed_tie_list& ties, const std::vector<double>& v,
                    std::vector<char>& flags) {
  for (std::size_t k = 0; k < ties.tie_of_flag.size(); ++k) {
    const int e = ties.tie_of_flag[k];
    if (e < 0) continue;
    const double d = v[ties.tail[e]] - v[ties.head[e]];
    if (d > 0) flags[k] = 1;
    else if (d < 0) flags[k] = 0;
  }
}

}  // namespace

long literal_pass_limit(int n) {
  return std::min(50L, static_cast<long>(n * std::sqrt(static_cast<double>(n))));
}

bool flags_agree(const directed_tie_list& ties, const std::vector<double>& volts,
                 const std::vector<char>& flags, double drop) {
  for (std::size_t k = 0; k < ties.tie_of_flag.size(); ++k) {
    const int e = ties.tie_of_flag[k];
    if (e < 0 || ties.forward[e] == ties.backward[e]) continue;
    const double d = volts[ties.tail[e]] - volts[ties.head[e]];
    if (flags[k] ? d < -drop : d > drop) return false;
  }
  return true;
}

double exact_line_step(const directed_tie_list& ties, const std::vector<double>& volts,
                       const std::vector<double>& direction) {
  // Along the line the energy's slope is A + B t between breakpoints (a
  // pair whose drop changes sign changes its conductance there); it is
  // continuous and non-decreasing, so its root is the minimiser.
  double A = 0, B = 0;
  std::vector<std::pair<double, int>> breaks;
  const std::size_t T = ties.tail.size();
  for (std::size_t e = 0; e < T; ++e) {
    const int a = ties.tail[e], b = ties.head[e];
    const double d = volts[a] - volts[b];
    const double D = direction[a] - direction[b];
    if (D == 0) continue;
    const double fw = ties.forward[e], bw = ties.backward[e];
    const double c = (fw == bw || d > 0 || (d == 0 && D > 0)) ? fw : bw;
    A += c * d * D;
    B += c * D * D;
    if (fw != bw && d * D < 0) breaks.emplace_back(-d / D, static_cast<int>(e));
  }
  for (std::size_t i = 0; i < ties.ground.size(); ++i) {
    const double g = ties.ground[i];
    if (g == 0 || direction[i] == 0) continue;
    A += g * volts[i] * direction[i];
    B += g * direction[i] * direction[i];
  }
  if (!(A < 0)) return 0;
  std::sort(breaks.begin(), breaks.end());
  for (const auto& [t, e] : breaks) {
    if (A + B * t >= 0) return -A / B;
    const int a = ties.tail[e], b = ties.head[e];
    const double d = volts[a] - volts[b];
    const double D = direction[a] - direction[b];
    const double before = d > 0 ? ties.forward[e] : ties.backward[e];
    const double after = D > 0 ? ties.forward[e] : ties.backward[e];
    A += (after - before) * d * D;
    B += (after - before) * D * D;
  }
  return B > 0 ? -A / B : 0;
}

long default_step_limit(std::size_t pairs) { return 200 + static_cast<long>(pairs); }

settling_outcome settle_directions(const directed_tie_list& ties, int source, int sink,
                                   std::vector<char>& flags, std::vector<double>& volts,
                                   const pass_solver& pass, long literal_limit, long step_limit,
                                   double literal_drop, double agree_drop) {
  settling_outcome out;
  std::unordered_set<std::uint64_t> seen;
  seen.insert(flags_hash(flags));
  for (;;) {
    if (!pass(flags, volts)) {
      out.solved = false;
      return out;
    }
    ++out.literal_passes;
    if (!turn_literal(ties, volts, flags, literal_drop)) {
      out.settled = true;
      return out;
    }
    if (out.literal_passes >= literal_limit) break;
    if (!seen.insert(flags_hash(flags)).second) break;
  }
  // `volts` are those of the last pass; its drops give `flags`. From here
  // each step solves the pass of the flags of the current voltages (the
  // Newton point) and moves to the minimiser of the energy on the way.
  std::vector<char> tried = flags;
  std::vector<double> newton(volts.size()), direction(volts.size());
  for (long step = 0; step < step_limit; ++step) {
    if (!pass(flags, newton)) {
      out.solved = false;
      return out;
    }
    ++out.search_steps;
    if (flags_agree(ties, newton, flags, agree_drop)) {
      volts.swap(newton);
      out.settled = true;
      return out;
    }
    for (std::size_t i = 0; i < volts.size(); ++i) direction[i] = newton[i] - volts[i];
    direction[source] = direction[sink] = 0;
    double t = exact_line_step(ties, volts, direction);
    // A slope that is not negative at the start is rounding at the
    // minimiser: the full step then.
    if (!(t > 0) || !std::isfinite(t)) t = 1;
    for (std::size_t i = 0; i < volts.size(); ++i) volts[i] += t * direction[i];
    volts[source] = 1;
    volts[sink] = 0;
    tried = flags;
    flags_of_drops(ties, volts, flags);
  }
  // Not settled within the step limit: the last pass solved.
  volts.swap(newton);
  flags.swap(tried);
  return out;
}

direction_reach::direction_reach(const directed_tie_list& ties, double floor) : n_(ties.n) {
  start_.assign(static_cast<std::size_t>(n_) + 1, 0);
  const std::size_t T = ties.tail.size();
  for (std::size_t e = 0; e < T; ++e) {
    if (ties.forward[e] > floor) ++start_[ties.tail[e] + 1];
    if (ties.backward[e] > floor) ++start_[ties.head[e] + 1];
  }
  for (int i = 0; i < n_; ++i) start_[i + 1] += start_[i];
  next_.resize(static_cast<std::size_t>(start_[n_]));
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (std::size_t e = 0; e < T; ++e) {
    if (ties.forward[e] > floor) next_[fill[ties.tail[e]]++] = ties.head[e];
    if (ties.backward[e] > floor) next_[fill[ties.head[e]]++] = ties.tail[e];
  }
}

bool direction_reach::reaches(int source, int sink) {
  if (source != last_source_) {
    seen_.assign(static_cast<std::size_t>(n_), 0);
    queue_.assign(1, source);
    seen_[source] = 1;
    for (std::size_t q = 0; q < queue_.size(); ++q) {
      const int i = queue_[q];
      for (int s = start_[i]; s < start_[i + 1]; ++s)
        if (!seen_[next_[s]]) {
          seen_[next_[s]] = 1;
          queue_.push_back(next_[s]);
        }
    }
    last_source_ = source;
  }
  return seen_[sink] != 0;
}

}  // namespace tarnwick
