// Inputs the electrical functions must refuse: host calls fed inputs the
// worker cannot solve (the failure must reach the caller as an exception
// with nothing written and nothing leaked; the sanitizer build of these
// tests runs with leak detection), and calls of the public C++ headers with
// shapes or node indices that do not fit (each throws std::invalid_argument
// naming what is wrong before reading past any matrix).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures.h"
#include "host/calls_fast_resistance.h"
#include "tarnwick/resistance.h"
#include "tarnwick/resistance_fast.h"

using namespace fixtures;

namespace {

// Feeds the electrical functions input they must refuse and checks how each refusal looks. The
// first test hands a singular system to the raw-pointer call and then looks for marker values
// still standing in the output buffers. The second walks a table whose entries each make one call,
// and checks the exception's type and message. The helpers between the tests build outputs that
// fit three nodes unless an argument says otherwise, so that a case goes wrong in the argument it
// means to spoil.
TEST(BadInput, SingularLaplacianOfTheFastPathThrowsAndWritesNothing) {
  // Symmetric with a negative tie: grounded at node 0 the Laplacian is
  // [[0.5, 0.5], [0.5, 0.5]], singular.
  const std::vector<double> w = {0, 1, 1, 1, 0, -0.5, 1, -0.5, 0}, s(9, 1.0);
  // Nodes 1 and 2 each have degree 1 - 0.5 = 0.5, and the negated tie between them is also 0.5, so
  // the determinant is 0.25 - 0.25 = 0.
  const int n = 3, count = 1, source = 0, sink = 1;
  // A nonzero marker also shows up a buffer that was merely zeroed, and -7.5 is exact in binary,
  // so plain equality is enough.
  const double mark = -7.5;
  // sums holds six 3 x 3 matrices, passed at offsets 0, 9 and so on to 45; inv holds three 2 x 2
  // matrices, one node being grounded, passed at offsets 0, 4 and 8.
  std::vector<double> r(1, mark), f(1, mark), sums(6 * 9, mark), inv(3 * 4, mark);
  EXPECT_THROW(tarnwick::call_get_resistances_fast_symmetric(
                   w.data(), s.data(), &n, &source, &sink, &count, r.data(), f.data(),
                   &sums[0], &sums[9], &sums[18], &sums[27], &sums[36], &sums[45], &inv[0],
                   &inv[4], &inv[8]),
               std::exception);
  for (const auto* v : {&r, &f, &sums, &inv})
    for (double x : *v) EXPECT_EQ(x, mark);
}

// The values go in without a range check here, so that a case can plant a node index such as -1 or
// 5.
dense_int_matrix column_of(std::initializer_list<int> values) {
  dense_int_matrix m(static_cast<unsigned>(values.size()), 1, false);
  int k = 0;
  for (int v : values) m(k++) = v;
  return m;
}

// One call of a public function on a 3-node network with one argument
// spoilt: its outputs sized for n = 3 unless the case says otherwise.
struct refusal {
  const char* what;
  // The lambdas refer to the test's local matrices, so they must run before that test returns.
  std::function<void()> call;
  // A part of the expected text, looked for anywhere in what(), so a case may leave out the rest
  // of the sentence.
  const char* message;
};

// out is taken by value so that a case can pass a temporary while the solver still gets named
// objects to write to. The size given to solve_result decides the output shapes.
void solve_symmetric(const dense_matrix& w, const dense_matrix& s, int source, int sink,
                     solve_result out) {
  solve_votes_symmetric(w, s, source, sink, out.resistance, out.fidelity, out.volts, out.totals,
                        out.reduced, out.friends, out.enemies);
}

void solve_directed(const dense_matrix& w, const dense_matrix& s, int source, int sink,
                    dense_int_matrix pairs, solve_result out) {
  solve_votes_notsymmetric_raw(w, s, source, sink, pairs, out.resistance, out.fidelity,
                               out.volts, out.totals, out.reduced, out.friends, out.enemies);
}

// pairs sets the length of the results apart from the number of sources, so a case can ask for two
// columns with one source.
void resistances(const dense_matrix& w, const dense_matrix& s, dense_int_matrix sources,
                 dense_int_matrix sinks, int pairs, int sum_order = 3) {
  dense_matrix r = zeros(1, pairs), f = zeros(1, pairs);
  std::vector<dense_matrix> sums(6, zeros(3));
  // Only the fifth sum changes size, the one the message calls friend_unit_power.
  sums[4] = zeros(sum_order);
  get_resistances(w, s, sources, sinks, r, f, sums[0], sums[1], sums[2], sums[3], sums[4],
                  sums[5]);
}

void fast(const dense_matrix& w, const dense_matrix& s, dense_int_matrix sources,
          dense_int_matrix sinks, int results = -1) {
  // A negative results means one result per source; a case passes 2 with a single source to make
  // the lengths disagree.
  const int count = results < 0 ? static_cast<int>(sources.size()) : results;
  const int n = static_cast<int>(w.rows());
  dense_matrix r = zeros(count, 1), f = zeros(count, 1), l0 = zeros(2), l1 = zeros(2),
               l2 = zeros(2);
  std::vector<dense_matrix> sums(6, zeros(n < 1 ? 1 : n));
  get_resistances_fast_symmetric(w, s, sources, sinks, r, f, sums[0], sums[1], sums[2], sums[3],
                                 sums[4], sums[5], l0, l1, l2);
}

TEST(BadInput, PublicFunctionsRefuseShapesAndNodesThatDoNotFit) {
  const dense_matrix w = path3(), s = ones(3);
  const dense_matrix v = zeros(3, 1);
  dense_int_matrix one_pair(1, 2, true, 0);
  one_pair(0, 1) = 2;
  dense_int_matrix bad_pair = one_pair;
  bad_pair(0, 1) = 3;
  // Every expected message starts with the function's name, so a match also shows which function
  // refused. Pairs and rows are counted from 1 but nodes from 0: in the case with sinks 2 and 5
  // the faulty sink belongs to pair 2.
  const refusal cases[] = {
      {"voltages too short",
       [&] {
         dense_matrix f = zeros(3), e = zeros(3);
         double t, q;
         // Three nodes need volts(2), which a two-entry vector does not have.
         process_for_enemies(s, zeros(2, 1), f, e, t, q);
       },
       "process_for_enemies: volts is 2 x 1; it must be 3 x 1"},
      {"voltages too long",
       [&] {
         dense_matrix f = zeros(3), e = zeros(3);
         double t, q;
         process_for_enemies(s, zeros(5, 1), f, e, t, q);
       },
       "process_for_enemies: volts is 5 x 1"},
      {"enemies of the wrong size",
       [&] {
         dense_matrix f = zeros(3), e = zeros(2);
         double t, q;
         process_for_enemies(s, v, f, e, t, q);
       },
       "process_for_enemies: enemies is 2 x 2; it must be 3 x 3"},
      {"signs not square",
       [&] {
         dense_matrix f = zeros(3), e = zeros(3);
         double t, q;
         process_for_enemies(zeros(3, 2), v, f, e, t, q);
       },
       "process_for_enemies: signs is 3 x 2; it must be square"},
      {"sink 9",
       [&] {
         double t, q;
         process_without_enemies(zeros(3), 9, t, q);
       },
       "process_without_enemies: sink is 9; it must be a node index in 0..2"},
      {"sink -1",
       [&] {
         double t, q;
         process_without_enemies(zeros(3), -1, t, q);
       },
       "process_without_enemies: sink is -1"},
      {"friends not square",
       [&] {
         double t, q;
         // Sink 0 fits, so the shape is the one thing wrong here.
         process_without_enemies(zeros(3, 2), 0, t, q);
       },
       "process_without_enemies: friends is 3 x 2; it must be square"},
      {"symmetric of 2 x 3", [&] { symmetric(zeros(2, 3)); },
       "symmetric: m is 2 x 3; it must be square"},
      {"symmetric solve, sink 3", [&] { solve_symmetric(w, s, 0, 3, solve_result(3)); },
       "solve_votes_symmetric: sink is 3; it must be a node index in 0..2"},
      {"symmetric solve, equal terminals", [&] { solve_symmetric(w, s, 1, 1, solve_result(3)); },
       "solve_votes_symmetric: source and sink are both node 1"},
      {"symmetric solve, two nodes",
       [&] { solve_symmetric(zeros(2), ones(2), 0, 1, solve_result(3)); },
       "solve_votes_symmetric: socio is 2 x 2; a voltage solve needs at least 3 nodes"},
      {"symmetric solve, outputs for 4 nodes",
       [&] { solve_symmetric(w, s, 0, 2, solve_result(4)); },
       "solve_votes_symmetric: volts is 4 x 1; it must be 3 x 1"},
      {"symmetric solve, signs 2 x 2", [&] { solve_symmetric(w, ones(2), 0, 2, solve_result(3)); },
       "solve_votes_symmetric: signs is 2 x 2; it must be 3 x 3"},
      {"directed solve, socio not square",
       [&] { solve_directed(zeros(3, 4), s, 0, 2, one_pair, solve_result(3)); },
       "solve_votes_notsymmetric_raw: socio is 3 x 4; it must be square"},
      {"directed solve, pair node 3",
       [&] { solve_directed(w, s, 0, 2, bad_pair, solve_result(3)); },
       "solve_votes_notsymmetric_raw: pairs row 1 holds node 3"},
      {"directed solve, pairs of 3 columns",
       [&] { solve_directed(w, s, 0, 2, dense_int_matrix(1, 3, true, 0), solve_result(3)); },
       "solve_votes_notsymmetric_raw: pairs has 3 columns; it must have 2"},
      {"resistances, sink 5", [&] { resistances(w, s, column_of({0, 1}), column_of({2, 5}), 2); },
       "get_resistances: pair 2: the sink is 5; it must be a node index in 0..2"},
      {"resistances, equal terminals",
       [&] { resistances(w, s, column_of({0}), column_of({0}), 1); },
       "get_resistances: pair 1: source and sink are both node 0"},
      {"resistances, too few sources",
       [&] { resistances(w, s, column_of({0}), column_of({2}), 2); },
       "get_resistances: sources and sinks hold fewer entries than the 2 columns"},
      {"resistances, a sum of the wrong size",
       [&] { resistances(w, s, column_of({0}), column_of({2}), 1, 4); },
       "get_resistances: friend_unit_power is 4 x 4; it must be 3 x 3"},
      {"fast, source -1", [&] { fast(w, s, column_of({0, -1}), column_of({2, 2})); },
       "get_resistances_fast_symmetric: pair 2: the source is -1; it must be a node index in "
       "0..2"},
      {"fast, results of another length", [&] { fast(w, s, column_of({0}), column_of({2}), 2); },
       "get_resistances_fast_symmetric: sources, sinks, resistances and fidelities hold 1, 1, 2 "
       "and 2 entries"},
      {"fast, socio not square", [&] { fast(zeros(3, 4), s, column_of({0}), column_of({2})); },
       "get_resistances_fast_symmetric: socio is 3 x 4; it must be square"},
      {"fast, signs 4 x 4", [&] { fast(w, ones(4), column_of({0}), column_of({2})); },
       "get_resistances_fast_symmetric: signs is 4 x 4; it must be 3 x 3"},
  };
  for (const refusal& c : cases) {
    try {
      c.call();
      // Reached when the call returns normally. It records a failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    } catch (const std::exception& e) {
      // std::invalid_argument derives from std::exception, so this handler must come second or it
      // would take the expected exceptions too.
      ADD_FAILURE() << c.what << ": not std::invalid_argument: " << e.what();
    }
  }
}

}  // namespace
