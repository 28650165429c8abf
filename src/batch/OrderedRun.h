#pragma once
// Files analysed on several threads, their reports handed on in input order,
// with only a few finished reports waiting at any time: memory stays flat
// however many files there are.

#include <cstddef>
#include <functional>

#include "formats/FileReport.h"

namespace kelvaran {

// Calls analyse(i) for every i < count on `jobs` threads and emit(report)
// for each report in the order of i, on the calling thread. When emit
// returns false no further report is emitted and the run winds down. At most
// 2 * jobs reports are held at once. An exception of analyse(i) or emit is
// thrown here once the threads have stopped, in place of report i; the
// sequential run (jobs 1) throws it at once, as the parallel one does.
void RunInOrder(std::size_t count, int jobs, const std::function<FileReport(std::size_t)>& analyse,
                const std::function<bool(FileReport&&)>& emit);

}  // namespace kelvaran
