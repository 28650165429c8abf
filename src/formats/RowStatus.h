#pragma once
// The outcome of one row of the tabular formats (one file and band).

#include <string>

#include "formats/FileReport.h"

namespace kelvaran {

// "ok", "band_error", "error_log" or "import_error".
inline const char* RowStatus(const FileReport& file, const BandReport* band) {
  switch (file.status) {
    case FileStatus::ImportError: return "import_error";
    case FileStatus::ErrorLog: return "error_log";
    case FileStatus::Ok: break;
  }
  return band && band->error ? "band_error" : "ok";
}

inline const char* FileStatusName(FileStatus status) {
  switch (status) {
    case FileStatus::ImportError: return "import_error";
    case FileStatus::ErrorLog: return "error_log";
    case FileStatus::Ok: break;
  }
  return "ok";
}

}  // namespace kelvaran
