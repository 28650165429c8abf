/*
 * Worker threads take indexes from a shared counter and put finished reports into a ring of slots,
 * which the calling thread empties in index order. One mutex guards the slots, both counters and
 * the stop flag. Workers and caller wait on the same condition variable, hence notify_all
 * throughout: waking a single thread could pick one that cannot go on.
 */
#include "batch/OrderedRun.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kelvaran {

void RunInOrder(std::size_t count, int jobs, const std::function<FileReport(std::size_t)>& analyse,
                const std::function<bool(FileReport&&)>& emit) {
  if (jobs <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!emit(analyse(i))) return;
    }
    return;
  }
  // Report i waits in slot i % window; a worker takes i only once report
  // i - window has left that slot.
  const std::size_t window = 2 * static_cast<std::size_t>(jobs);
  std::vector<std::optional<FileReport>> slots(window);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0, emitted = 0;
  bool stop = false;

  auto work = [&] {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(mutex);
        // With 4 jobs the window is 8: index 8 shares slot 0 with index 0, so it waits until
        // emitted is 1.
        changed.wait(lock, [&] { return stop || next >= count || next < emitted + window; });
        if (stop || next >= count) return;
        i = next++;
      }
      // Runs without the lock, otherwise the analyses would go one at a time.
      FileReport report = analyse(i);
      std::lock_guard lock(mutex);
      slots[i % window] = std::move(report);
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(jobs), count);
  for (std::size_t t = 0; t < threads; ++t) workers.emplace_back(work);

  for (std::size_t i = 0; i < count; ++i) {
    FileReport report;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slots[i % window].has_value(); });
      report = std::move(*slots[i % window]);
      slots[i % window].reset();
      ++emitted;
      changed.notify_all();
    }
    // Also outside the lock, so slow output does not hold up workers that still have room in the
    // window.
    if (!emit(std::move(report))) {
      std::lock_guard lock(mutex);
      stop = true;
      changed.notify_all();
      break;
    }
  }
  // Reports still being analysed after a stop are finished, stored and dropped with the slots.
  for (auto& worker : workers) worker.join();
}

}  // namespace kelvaran
