/*
 * Rewrites one terminal line in place: Done draws it at a limited rate, and Clear erases it if it
 * is showing.
 */
#include "batch/Progress.h"

#include <cstdio>
#include <string>

#include "batch/Output.h"

namespace kelvaran {

Progress::Progress(std::size_t total, bool enabled)
    : total_(total), enabled_(enabled), start_(Clock::now()), last_(start_) {}

void Progress::Done(std::size_t done) {
  if (!enabled_) return;
  // The last call, with done equal to total, passes the time limit, so the final count is shown.
  const auto now = Clock::now();
  // Ten updates a second at most: a terminal is slower than the analysis.
  if (done < total_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  char line[128];
  // The carriage return goes back to the line's start and the closing escape sequence erases what
  // a longer earlier text left behind.
  std::snprintf(line, sizeof line, "\rkelvaran-report: %zu/%zu files, %.0f files/s\x1b[K", done, total_,
                seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
  WriteError(line);
  shown_ = true;
}

void Progress::Clear() {
  if (!shown_) return;
  WriteError("\r\x1b[K");
  shown_ = false;
}

}  // namespace kelvaran
