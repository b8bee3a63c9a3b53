// Console for programs that link the library without R: standard output.
#include <cstdio>

#include "core/console.h"

namespace tarnwick {

void console_write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void poll_interrupt() {}

void report_progress(double) {}

}  // namespace tarnwick
