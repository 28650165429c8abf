#pragma once
// The web page's analysis, apart from the module's binding: the files it was
// given go through the report tool's own analysis, writers, messages and
// plot painters, and come back as one JSON text; the page only shows it.
// Each file is analysed once and described once, and every download is
// written from that one report.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/FileAnalysis.h"
#include "platform/Errors.h"

namespace kelvaran {

// A file as the page hands it over: its bytes, or the fault that kept them
// from the module.
struct WebFile {
  std::string name;
  std::string bytes;
  std::optional<Fault> unread;
};

struct WebRequest {
  char separator = '.';
  bool lenient = false;
  // The Bands field, as --band takes each; none: the window's 40-10000 Hz.
  std::vector<WindowRequest> windows{WindowRequest{}};
};

// The Bands field: LO-HI bands apart by spaces or commas, or an empty
// field. A fault in it is said in the page's words, naming the band.
std::optional<std::string> ReadBands(const std::string& field, WebRequest& request);

// The answer for `count` files, file i from fileAt(i), taken one at a time
// so that no more than one file's bytes are held at once.
std::string AnalyseWebFiles(unsigned count, const std::function<WebFile(unsigned)>& fileAt, const WebRequest& request,
                            const ReportSteps& steps = {});

}  // namespace kelvaran
