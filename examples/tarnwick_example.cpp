// Uses the tarnwick library from a C++ program without R: a log normal
// density over a matrix, the voltage solve of a small network and the
// resistances of a list of pairs. Each
// demonstration is one function listed in main().
#include <iostream>

#include <tarnwick/electric.h>
#include <tarnwick/resistance.h>
#include <tarnwick/stats.h>

namespace {

// Log normal density at three points, the mean and deviation recycled.
void show_log_density() {
  dense_matrix x(1, 3, false);
  x(0, 0) = 0;
  x(0, 1) = 1;
  x(0, 2) = 2;
  const dense_matrix mu(1, 1, true, 0.0), sd(1, 1, true, 1.0);
  const dense_matrix d = lndnorm_big(x, mu, sd);
  std::cout.precision(12);
  for (unsigned j = 0; j < d.cols(); ++j) {
    std::cout << "lndnorm_big x=" << x(0, j) << " mu=0 sd=1: " << d(0, j) << "\n";
  }
}

// The path 0 - 1 - 2 of unit conductances, 0 held at 1 volt, 2 at 0 volts:
// two unit resistances in series.
void show_voltage_solve() {
  const int n = 3;
  dense_matrix w(n, n, true, 0.0);
  w(0, 1) = w(1, 0) = w(1, 2) = w(2, 1) = 1;
  const dense_matrix signs(n, n, true, 1.0);
  double resistance = 0, fidelity = 0;
  dense_matrix volts(n, 1, true, 0.0), totals(n, 1, true, 0.0), reduced(n - 2, n - 2, true, 0.0),
      friends(n, n, true, 0.0), enemies(n, n, true, 0.0);
  solve_votes_symmetric(w, signs, 0, 2, resistance, fidelity, volts, totals, reduced, friends,
                        enemies);
  std::cout.precision(12);
  std::cout << "solve_votes_symmetric path of 3, 0 to 2: resistance " << resistance
            << ", fidelity " << fidelity << ", middle node at " << volts(1, 0) << " V\n";
}

// Resistances of two pairs of a triangle with unit conductances, the tie
// between 1 and 2 hostile: each pair's resistance is 2/3.
void show_resistances() {
  const int n = 3;
  dense_matrix w(n, n, true, 1.0);
  for (int i = 0; i < n; ++i) w(i, i) = 0;
  dense_matrix signs(n, n, true, 1.0);
  signs(1, 2) = signs(2, 1) = -1;
  dense_int_matrix sources(1, 2, false), sinks(1, 2, false);
  sources(0, 0) = 0;
  sinks(0, 0) = 1;
  sources(0, 1) = 1;
  sinks(0, 1) = 2;
  dense_matrix resistances(1, 2, true, 0.0), fidelities(1, 2, true, 0.0);
  dense_matrix sums[6] = {dense_matrix(n, n, true, 0.0), dense_matrix(n, n, true, 0.0),
                          dense_matrix(n, n, true, 0.0), dense_matrix(n, n, true, 0.0),
                          dense_matrix(n, n, true, 0.0), dense_matrix(n, n, true, 0.0)};
  get_resistances(w, signs, sources, sinks, resistances, fidelities, sums[0], sums[1], sums[2],
                  sums[3], sums[4], sums[5]);
  std::cout.precision(12);
  for (int p = 0; p < 2; ++p)
    std::cout << "get_resistances pair " << sources(0, p) << "-" << sinks(0, p) << ": resistance "
              << resistances(0, p) << ", fidelity " << fidelities(0, p) << "\n";
}

}  // namespace

int main() {
  try {
    show_log_density();
    show_voltage_solve();
    show_resistances();
  } catch (const std::exception& e) {
    std::cerr << "tarnwick_example: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
