// Places the separately laid out components of a network side by side.
#ifndef TARNWICK_PROJECTION_COMPONENT_PACKING_H
#define TARNWICK_PROJECTION_COMPONENT_PACKING_H

#include <vector>

namespace tarnwick {
namespace layout {

// Where a component of the given extent goes: its offsets along the first
// two coordinates (0 along the second in one dimension).
struct placement {
  double dx = 0, dy = 0;
};

struct extent {
  double low_x = 0, high_x = 0, low_y = 0, high_y = 0;
};

// Rows of boxes, left to right and then downwards, in the order given, with
// `gap` between neighbours; a row is about as wide as the square that the
// boxes and their gaps would fill, or as the widest box. In one dimension
// (`one_row`) the boxes form a single row.
std::vector<placement> pack_rows(const std::vector<extent>& boxes, double gap, bool one_row);

}  // namespace layout
}  // namespace tarnwick

#endif
