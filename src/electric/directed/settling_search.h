// The directed engines (this folder): networks with one-way or unequal
// ties, where every pass of the direction search is a symmetric solve. The
// literal passes (the entry points' procedure, dense) and the settling search
// that continues from them, on dense matrices (dense_settling) or on the
// sparse Laplacian (sparse_directed, chosen by engine = "auto" above 150
// nodes or where the dense matrices would not fit).
//
// The direction search of a directed network that always settles.
//
// Every tie conducts w(l, m) when its current runs from l to m and w(m, l)
// when it runs back (both positive: one-way ties carry the floor the other
// way). A tie's current is then a non-decreasing function of its voltage
// drop, and the voltages, with the source held at 1 and the sink at 0, are
// the unique minimiser of the strictly convex, piecewise quadratic energy
//   E(V) = sum over ties of the integral from 0 to d of the tie's current,
// d = V_l - V_m, plus 1/2 g_i V_i^2 for a node's conductance g_i to ground.
// A set of direction flags whose solve gives currents that agree with them
// gives exactly that minimiser (Kirchhoff's law holds, and every tie
// conducts in its current's direction).
//
// One pass solves the network with given flags: it is a Newton step on E
// from any voltages whose drops give those flags. The literal passes take
// the full step every time and may cycle. The search here first runs them
// as they are, until they settle, repeat a set of flags (they are a
// deterministic map of the flags, so a repeat is a cycle that never
// settles) or reach their limit; it then continues from their last
// voltages with the same Newton direction and an exact line search on E
// (E is piecewise quadratic along a line, so its minimiser along the
// direction is found by walking the breakpoints of its derivative). That
// iteration decreases E at every step, converges to the minimiser from any
// start, and stops at the first step whose flags the currents agree with.
// Cost: one pass per step, plus O(T + K log K) per line search for T ties
// and K asymmetric pairs.
#ifndef TARNWICK_DIRECTED_SETTLING_SEARCH_H
#define TARNWICK_DIRECTED_SETTLING_SEARCH_H

#include <cstddef>
#include <functional>
#include <vector>

namespace tarnwick {

// The ties of a network as the energy sees them: every tied pair of nodes
// once, with its two conductances, and its asymmetric pair (the index of
// its direction flag), -1 for a pair that conducts alike both ways.
struct directed_tie_list {
  int n = 0;
  std::vector<int> tail, head;            // the pair's ends l and m
  std::vector<double> forward, backward;  // w(l, m) and w(m, l)
  std::vector<int> flag;                  // index into the flags, or -1
  std::vector<double> ground;             // per node: its conductance to 0 volts
  // Per flag: its tie in the list (-1 when the pair holds no tie).
  std::vector<int> tie_of_flag;
};

// A pass: the voltages (n, source 1, sink 0) of the network with every
// asymmetric pair conducting by its flag (1: w(l, m), 0: w(m, l)); false
// when it cannot be solved.
using pass_solver = std::function<bool(const std::vector<char>& flags, std::vector<double>& volts)>;

struct settling_outcome {
  bool settled = false;     // the last pass's currents agree with its flags
  bool solved = true;       // false: a pass could not be solved
  long literal_passes = 0;  // full steps taken before the line search began
  long search_steps = 0;    // steps with a line search
};

// Drops within this many volts (the voltages lie in 0 .. 1) count as none
// when the settled flags are checked: a dead end's drop is zero but for
// rounding, and either direction then gives the same currents to rounding.
constexpr double settled_drop = 1e-11;

// Runs the search from `flags` (on entry the flags of the first pass, the
// literal start is all 1). The literal passes turn a flag by the literal
// rule (flag 1 while d w(l, m) >= 0, flag 0 while d w(m, l) <= 0; drops
// within `literal_drop` count as 0, as the factorised passes read them) and run
// at most `literal_limit` times; the line-search steps at most
// `step_limit`; the last pass is settled when its drops agree with its
// flags within `agree_drop` (iterative passes, accurate to their
// tolerance only, take a wider one). On return `flags` and `volts` are those of the last pass
// solved; when settled, that pass agrees with its flags.
settling_outcome settle_directions(const directed_tie_list& ties, int source, int sink,
                                   std::vector<char>& flags, std::vector<double>& volts,
                                   const pass_solver& pass, long literal_limit, long step_limit,
                                   double literal_drop = 0, double agree_drop = settled_drop);

// The minimiser t > 0 of E(V + t p) for the direction p (zero at the
// source and the sink), given E's slope is negative at t = 0; 0 when it is
// not.
double exact_line_step(const directed_tie_list& ties, const std::vector<double>& volts,
                       const std::vector<double>& direction);

// Whether the drops of `volts` agree with `flags` (within `drop`).
bool flags_agree(const directed_tie_list& ties, const std::vector<double>& volts,
                 const std::vector<char>& flags, double drop = settled_drop);

// The literal passes the search runs at most for n nodes before its line
// search: the literal limit n sqrt(n), but at most 50 (a pair the literal
// passes settle later gets the same minimiser from the line search).
long literal_pass_limit(int n);

// The line-search steps allowed by default for K asymmetric pairs.
long default_step_limit(std::size_t pairs);

// Which nodes can be reached from a source along ties that conduct for
// real in the direction of travel (a conductance above `floor`, the floor
// the one-way ties carry backwards). One search per source, kept for the
// pairs that follow with the same source: O(n + T) per distinct source.
class direction_reach {
 public:
  direction_reach(const directed_tie_list& ties, double floor);
  bool reaches(int source, int sink);

 private:
  int n_ = 0, last_source_ = -1;
  std::vector<int> start_, next_, queue_;
  std::vector<char> seen_;
};

}  // namespace tarnwick

#endif
