#pragma once
// The output formats of kelvaran-report. A writer turns file reports into
// text, in input order: Begin once, File for each report, End once. Every
// piece it returns is whole lines, so a stream can stop between any two.

#include <memory>
#include <string>
#include <string_view>

#include "formats/FileReport.h"

namespace kelvaran {

enum class OutputFormat { Text, Csv, Json, Markdown };

// "text", "csv", "json", "markdown"; nothing for another name.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

struct FormatSettings {
  // Text: a "==> PATH <==" line before each file's report (several files or bands).
  bool headers = false;
  // JSON: each band gets "band_table" (the --band-table option was given).
  bool bandTables = false;
  // JSON: each file gets "lenient_notes" (--lenient).
  bool lenientNotes = false;
  // Text: the windows asked for, so that a file that gave no points shows
  // its error log under each band's heading.
  std::vector<WindowRequest> windows;
  // CSV and Markdown: the target columns (--target).
  bool target = false;
  // Text: the field metrics after each file that gave a report (--metrics).
  bool fieldMetrics = false;
};

// Text puts a heading before each report when the reports could not be told
// apart without one: several files, or several bands of one file.
inline bool TextHeadings(bool severalFiles, std::size_t windows) { return severalFiles || windows > 1; }

// The 20 lines of a band that gave a report, UTF-8, as the window shows them.
std::vector<std::string> BandReportLines(const FileReport& file, const BandReport& band);
// The field metrics block the text format writes after a file that gave a
// report (--metrics); nothing for a file that gave none.
std::vector<std::string> FieldMetricsBlock(const FileReport& file);

class FormatWriter {
 public:
  virtual ~FormatWriter() = default;
  virtual std::string Begin() { return {}; }
  virtual std::string File(const FileReport& report) = 0;
  virtual std::string End() { return {}; }
};

std::unique_ptr<FormatWriter> MakeFormatWriter(OutputFormat format, const FormatSettings& settings);

}  // namespace kelvaran
