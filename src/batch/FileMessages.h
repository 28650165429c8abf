#pragma once
// What kelvaran-report says about one file besides its report: the lines for
// standard error and the exit status the file earns. The web page shows the
// same, so both read them from here.

#include <string>

#include "formats/FileReport.h"

namespace kelvaran {

// What one file puts on stderr; in a batch each line names the file. The
// text format shows an error log on stdout, so only faults and what a window
// of too few points held go here; and it has no place for warnings but here.
std::string FileErrorText(const FileReport& report, bool text, bool batch);

// 0 every report given; 1 an error log or a window with too few points; 3 a
// file not read or imported, or a fault while computing.
int ExitCodeOf(const FileReport& report);

}  // namespace kelvaran
