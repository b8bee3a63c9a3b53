/*
 * One greedy pass over the boxes turns their extents into offsets, indexed like the input, which
 * move each box's corner to a running cursor.
 */
#include "projection/component_packing.h"

#include <algorithm>
#include <cmath>

namespace tarnwick {
namespace layout {

std::vector<placement> pack_rows(const std::vector<extent>& boxes, double gap, bool one_row) {
  double area = 0, widest = 0;
  for (const extent& b : boxes) {
    const double w = b.high_x - b.low_x, h = b.high_y - b.low_y;
    area += (w + gap) * (h + gap);
    widest = std::max(widest, w);
  }
  const double row_width = std::max(widest, std::sqrt(area));
  std::vector<placement> at(boxes.size());
  double cursor = 0, top = 0, row_height = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const extent& b = boxes[i];
    const double w = b.high_x - b.low_x, h = b.high_y - b.low_y;
    // Two 4 by 4 boxes with gap 1 give a row width of about 7.07; the second would end at 9, so it
    // wraps to top -5.
    if (!one_row && cursor > 0 && cursor + w > row_width) {
      top -= row_height + gap;
      cursor = 0;
      row_height = 0;
    }
    at[i].dx = cursor - b.low_x;
    // Top edges align within a row, and rows descend into negative y.
    at[i].dy = one_row ? 0 : top - b.high_y;
    cursor += w + gap;
    row_height = std::max(row_height, h);
  }
  return at;
}

}  // namespace layout
}  // namespace tarnwick
