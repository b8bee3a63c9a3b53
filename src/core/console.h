// The host's console and interrupt services as the numeric core sees them.
// Inside R they write to R's console and poll R for a user interrupt
// (host/r/r_console.cpp); a stand-alone build writes to standard output
// (core/standalone/stdio_console.cpp). Only these functions write console
// lines.
#ifndef TARNWICK_CONSOLE_H
#define TARNWICK_CONSOLE_H

#include <sstream>
#include <stdexcept>
#include <string>

namespace tarnwick {

// Writes text as it stands and flushes the console.
void console_write(const std::string& text);

// One line: the text, a newline, a flush.
inline void console_line(const std::string& text) { console_write(text + "\n"); }

// Streams its arguments with the stream's default formatting (six
// significant digits for doubles) and writes the result as one line.
template <class... Parts>
void console_stream_line(const Parts&... parts) {
  std::ostringstream line;
  (line << ... << parts);
  console_line(line.str());
}

// printf-style formatted text, written as it stands (no newline added).
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Thrown by poll_interrupt when the user has asked to stop.
struct interrupted : std::runtime_error {
  interrupted() : std::runtime_error("interrupted by the user") {}
};

// Returns when no interrupt is pending; throws `interrupted` otherwise.
void poll_interrupt();

// Tells the host how far a long call has come (`done` steps, rising): inside
// R, to the progress reporter the calling R function set up, if any;
// nothing stand-alone. From the calling thread only; throws `interrupted`
// if the user stops the call while the reporter runs.
void report_progress(double done);

}  // namespace tarnwick

#endif
