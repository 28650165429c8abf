#pragma once
// One self-updating line on a terminal's standard error while a large batch
// runs: files done of the total and files per second.

#include <chrono>
#include <cstddef>

namespace kelvaran {

class Progress {
 public:
  // Shows nothing unless `enabled` (more than a few dozen files, stderr a
  // terminal, no --quiet).
  Progress(std::size_t total, bool enabled);
  void Done(std::size_t done);
  // Takes the line away, before other text goes to stderr and at the end.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  std::size_t total_;
  bool enabled_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace kelvaran
