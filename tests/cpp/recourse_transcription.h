// A direct transcription of the defining procedure of recourse betweenness:
// the transcribed geodesic table and linear-scan Dijkstra (paths
// transcription), each penalised edge written into the weight vector and
// put back, one search per destination and edge, the full recourse table per
// source. The tests hold the library to it.
//
// `mended` selects the library's two repairs: the path total sigma(t) held
// in 64 bits (instead of a 32-bit int that overflows past 2^31 - 1 paths),
// and the share T/sigma formed before it multiplies the detour (instead of
// after, which overflows to +Inf when the detour is of the order of the
// largest double and T >= 2).
#ifndef TARNWICK_TEST_RECOURSE_TRANSCRIPTION_H
#define TARNWICK_TEST_RECOURSE_TRANSCRIPTION_H

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "paths_transcription.h"

namespace recourse_transcription {

// The edges whose head is t, in list order, running sum truncated toward
// zero after each addition.
inline double path_total(const int* edges, int E, const double* T, int t, bool mended) {
  const std::size_t EE = E;
  if (!mended) {
    std::int32_t sigma = 0;
    for (int e = 0; e < E; ++e)
      if (edges[EE + e] == t) {
        const double s = sigma + T[e + EE * t];
        // Out-of-range conversions give INT_MIN, as the hardware does.
        sigma = s > -2147483649.0 && s < 2147483648.0 ? static_cast<std::int32_t>(s) : INT_MIN;
      }
    return sigma;
  }
  std::int64_t sigma = 0;
  double wide = 0;
  bool is_wide = false;
  for (int e = 0; e < E; ++e)
    if (edges[EE + e] == t) {
      if (is_wide) {
        wide = std::trunc(wide + T[e + EE * t]);
        continue;
      }
      const double s = static_cast<double>(sigma) + T[e + EE * t];
      if (s > -0x1p63 && s < 0x1p63)
        sigma = static_cast<std::int64_t>(s);
      else
        is_wide = true, wide = std::trunc(s);
    }
  return is_wide ? wide : static_cast<double>(sigma);
}

// Steps 5.1 to 5.5 for edge l and destination t.
inline double edge_value(const int* edges, double* w, const double* T, const double* dist,
                         double* d2, int n, int E, int l, int t, double sigma, double p,
                         bool mended) {
  const std::size_t EE = E;
  const double x = T[l + EE * t];
  const double saved = w[l];
  w[l] = 1 / (1 / saved + p);
  const int u = dist[edges[EE + l]] > dist[edges[l]] ? edges[l] : edges[EE + l];
  transcription::dijkstra_single(edges, w, d2, n, E, u, t);
  const double r = mended ? (dist[u] + d2[t] - dist[t]) * (x / sigma)
                          : (dist[u] + d2[t] - dist[t]) * x / sigma;
  w[l] = saved;
  return r;
}

inline void single_sd(const int* edges, double* w, double* out, double* dist, int n, int E, int s,
                      int t, double p, bool mended = true) {
  for (int e = 0; e < E; ++e) out[e] = 0;
  const std::size_t EE = E;
  std::vector<double> T(EE * n), d2(n);
  transcription::betweenness_geodesic_single(edges, w, T.data(), dist, n, E, s, t);
  if (E == 0) return;
  const double sigma = path_total(edges, E, T.data(), t, mended);
  for (int l = 0; l < E; ++l)
    if (T[l + EE * t] != 0)
      out[l] = edge_value(edges, w, T.data(), dist, d2.data(), n, E, l, t, sigma, p, mended);
}

inline void one_source(const int* edges, double* w, double* R, double* dist, int n, int E, int s,
                       double p, bool mended = true) {
  const std::size_t EE = E;
  for (std::size_t x = 0; x < EE * n; ++x) R[x] = 0;
  std::vector<double> T(EE * n), d2(n);
  transcription::betweenness_geodesic_single(edges, w, T.data(), dist, n, E, s, n);
  if (E == 0) return;
  for (int t = 0; t < n; ++t) {
    if (t == s) continue;
    const double sigma = path_total(edges, E, T.data(), t, mended);
    for (int l = 0; l < E; ++l)
      if (T[l + EE * t] != 0)
        R[l + EE * t] =
            edge_value(edges, w, T.data(), dist, d2.data(), n, E, l, t, sigma, p, mended);
  }
}

inline void full(const int* edges, double* w, double* out, int n, int E, int k, double p,
                 bool mended = true) {
  const std::size_t EE = E;
  for (int e = 0; e < E; ++e) out[e] = 0;
  double N = 0;
  std::vector<double> R(EE * n), d(n);
  for (int s = 0; s < n; ++s) {
    for (double& x : R) x = 0;
    for (double& x : d) x = 0;
    one_source(edges, w, R.data(), d.data(), n, E, s, p, mended);
    for (int t = 0; t < n; ++t) {
      if (t == s) continue;
      const double q = k * d[t] + (1 - k);
      for (int l = 0; l < E; ++l) out[l] += R[l + EE * t] / q;
      N += 1 / q;
    }
  }
  for (int e = 0; e < E; ++e) out[e] /= N;
}

}  // namespace recourse_transcription

#endif
