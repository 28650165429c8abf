#include "batch/OrderedRun.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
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
  std::vector<std::exception_ptr> failures(window);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0, emitted = 0;
  bool stop = false;

  auto work = [&] {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || next >= count || next < emitted + window; });
        if (stop || next >= count) return;
        i = next++;
      }
      // An exception must not end a thread (that aborts the program): it
      // waits in the slot and is thrown on the calling thread in its turn.
      FileReport report;
      std::exception_ptr failure;
      try {
        report = analyse(i);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard lock(mutex);
      slots[i % window] = std::move(report);
      failures[i % window] = failure;
      changed.notify_all();
    }
  };
  // However the loop below ends (emit returns false or throws, a report
  // rethrows its exception), the workers stop and are joined first: a
  // thread still joinable when destroyed aborts the program.
  struct Workers {
    std::vector<std::thread> threads;
    std::function<void()> halt;
    ~Workers() {
      halt();
      for (auto& thread : threads) thread.join();
    }
  } workers;
  workers.halt = [&] {
    std::lock_guard lock(mutex);
    stop = true;
    changed.notify_all();
  };
  const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(jobs), count);
  for (std::size_t t = 0; t < threads; ++t) workers.threads.emplace_back(work);

  for (std::size_t i = 0; i < count; ++i) {
    FileReport report;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slots[i % window].has_value(); });
      if (const std::exception_ptr failure = std::exchange(failures[i % window], nullptr)) std::rethrow_exception(failure);
      report = std::move(*slots[i % window]);
      slots[i % window].reset();
      ++emitted;
      changed.notify_all();
    }
    if (!emit(std::move(report))) break;
  }
}

}  // namespace kelvaran
