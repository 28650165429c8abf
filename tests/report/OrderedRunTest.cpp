// The ordered parallel run when a step throws: the exception reaches the
// caller after the reports before it, and no thread is left running (a
// thread that ends by an exception, or is destroyed while joinable, aborts
// the whole program).

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "batch/OrderedRun.h"

namespace kelvaran {
namespace {

FileReport Named(std::size_t i) {
  FileReport report;
  report.path = "file" + std::to_string(i);
  return report;
}

TEST(OrderedRun, AnExceptionReachesTheCallerAfterTheReportsBeforeIt) {
  struct Case {
    const char* what;
    bool inEmit;
  };
  for (const Case c : {Case{"analyse", false}, Case{"emit", true}}) {
    for (const int jobs : {1, 2, 8}) {
      SCOPED_TRACE(std::string(c.what) + " with jobs " + std::to_string(jobs));
      std::vector<std::string> emitted;
      const auto analyse = [&](std::size_t i) {
        if (!c.inEmit && i == 5) throw std::out_of_range("step 5");
        return Named(i);
      };
      const auto emit = [&](FileReport&& report) {
        if (c.inEmit && report.path == "file5") throw std::out_of_range("step 5");
        emitted.push_back(report.path);
        return true;
      };
      try {
        RunInOrder(40, jobs, analyse, emit);
        ADD_FAILURE() << "no exception";
      } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "step 5");
      }
      EXPECT_EQ(emitted, (std::vector<std::string>{"file0", "file1", "file2", "file3", "file4"}));
    }
  }
}

}  // namespace
}  // namespace kelvaran
