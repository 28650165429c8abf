#pragma once
// Helpers shared by the tests of the measurement and the layers above it: measurements built in memory or written
// to a scratch folder, the real REW exports, and running kelvaran-report.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "measure/Analysis.h"

namespace kelvaran::test {

struct Point {
  double freq;
  double spl;
  double phase = 0.0;
};

// A REW-like export: a few header lines, the column header comment, then one
// "freq<sep>spl<sep>phase" line per point, each followed by `eol`.
std::string ExportText(const std::vector<Point>& points, const std::string& fieldSep = "\t",
                       const std::string& eol = "\n");

// n frequencies from `first` to `last`, evenly spaced on a log scale.
std::vector<double> LogSpaced(double first, double last, int n);

std::vector<Point> PointsOf(const std::vector<double>& freqs, const std::vector<double>& spls);

// Analyses lines as if the file had held them (both lists get the same
// lines), with the default window.
Analysis AnalysedLines(const TextList& lines, char decimalSeparator = '.');

// Splits text at '\n' only; for writing expected line lists compactly.
TextList Lines(const std::string& text);

// An analysis holding just these points and this reference curve (the SPL
// itself when empty), ready for ComputeWindow.
Analysis WithPoints(const std::vector<double>& freqs, const std::vector<double>& spls,
                    const std::vector<double>& smooth);

// A folder of its own for one test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// Paths as the core takes them, UTF-8, whatever the system's code page.
std::filesystem::path Utf8Path(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// A path written POSIX-style as this system writes it: on Windows "/a/b"
// becomes "C:\\a\\b", so that file-name rules meet real names.
std::string NativePath(std::string posixPath);

// The shared real exports; empty when the folder is absent.
std::filesystem::path SamplesDir();
bool HaveSamples();
std::string ReadBytes(const std::filesystem::path& path);


}  // namespace kelvaran::test
