// Stress majorization of one connected component: each sweep moves the
// nodes one at a time, in order, to the weighted mean of the places their
// partners ask for (localized SMACOF), pairs weighted by 1 / d^2.
#ifndef TARNWICK_PROJECTION_STRESS_MAJORIZATION_H
#define TARNWICK_PROJECTION_STRESS_MAJORIZATION_H

#include <functional>
#include <vector>

namespace tarnwick {
namespace layout {

// The sum over pairs j < k of (1 - s r_jk / d_jk)^2 for the layout x scaled
// by s, with the s that makes it smallest; x is scaled by that s in place
// (left alone when every pair coincides). Returns the stress after scaling.
double rescale_to_distances(const std::vector<float>& inv, int c, int d, std::vector<double>& x);

struct majorization_outcome {
  int sweeps = 0;
  bool converged = false;
};

// Sweeps over x (c nodes, d coordinates, coordinate-major: coordinate l of
// node j at l*c + j) until a sweep lowers the stress by less than
// `tolerance` times the stress before it or to rounding level (each distance
// right to about 1e-8), or `sweep_limit` sweeps ran.
// `stress` is the stress of x as it comes. `after_sweep` (may be empty)
// hears each sweep and its stress, measured as the sweep went; interrupts
// are polled between sweeps and within long ones.
majorization_outcome majorize(const std::vector<float>& inv, int c, int d, std::vector<double>& x,
                              double stress, int sweep_limit, double tolerance,
                              const std::function<void(int, double)>& after_sweep);

}  // namespace layout
}  // namespace tarnwick

#endif
