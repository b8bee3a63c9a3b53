// Recycling of matrices to a common shape, so that matrices of different
// sizes can be combined element by element.
#include <sstream>
#include <vector>

#include "tarnwick/stats.h"

namespace {

template <typename T>
using concrete = scythe::Matrix<T, scythe::Col, scythe::Concrete>;

// An empty matrix has nothing to repeat: refuse before anything changes.
template <typename T>
void require_source(const concrete<T>& x, unsigned rows, unsigned cols) {
  if (x.size() == 0 && rows * cols != 0) {
    std::ostringstream what;
    what << "cannot recycle an empty " << x.rows() << " x " << x.cols() << " matrix to "
         << rows << " x " << cols;
    throw scythe::scythe_null_error(__FILE__, __func__, __LINE__, what.str());
  }
}

// Gives x the shape rows x cols, element i taking element i mod |x| (both in
// storage order). The values are copied once, into a buffer, then spread
// over the freshly sized storage.
template <typename T>
void recycle(concrete<T>& x, unsigned rows, unsigned cols) {
  if (x.rows() == rows && x.cols() == cols) return;
  require_source(x, rows, cols);
  const unsigned from = x.size();
  const std::vector<T> values(x.getArray(), x.getArray() + from);
  x.resize(rows, cols, false);
  T* out = x.getArray();
  const unsigned to = rows * cols;
  for (unsigned i = 0, k = 0; i < to; ++i) {
    out[i] = values[k];
    if (++k == from) k = 0;
  }
}

}  // namespace

template <typename TA, typename TB>
void expand_to_fit(concrete<TA>& a, concrete<TB>& b) {
  if (a.size() > b.size()) {
    recycle(b, a.rows(), a.cols());
  } else {
    recycle(a, b.rows(), b.cols());
  }
}

template <typename T>
void expand_to_fit(concrete<T>& a, concrete<T>& b, concrete<T>& c) {
  if (a.size() >= b.size() && a.size() >= c.size()) {
    require_source(b, a.rows(), a.cols());
    require_source(c, a.rows(), a.cols());
    recycle(b, a.rows(), a.cols());
    recycle(c, a.rows(), a.cols());
  } else if (b.size() >= c.size()) {
    require_source(a, b.rows(), b.cols());
    require_source(c, b.rows(), b.cols());
    recycle(a, b.rows(), b.cols());
    recycle(c, b.rows(), b.cols());
  } else {
    require_source(a, c.rows(), c.cols());
    require_source(b, c.rows(), c.cols());
    recycle(a, c.rows(), c.cols());
    recycle(b, c.rows(), c.cols());
  }
}

template void expand_to_fit<double, double>(dense_matrix&, dense_matrix&);
template void expand_to_fit<double, int>(dense_matrix&, dense_int_matrix&);
template void expand_to_fit<double>(dense_matrix&, dense_matrix&, dense_matrix&);
