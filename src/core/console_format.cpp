// printf-style console output, formatted here and written through
// console_write so that it reaches the host like every other line.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/console.h"

namespace tarnwick {
void console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    console_write(std::string(buffer.data(), static_cast<std::size_t>(length)));
  }
  va_end(again);
}
}  // namespace tarnwick
