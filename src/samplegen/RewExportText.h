#pragma once
// The one writer of REW-style text exports, for the samples, the tests and
// the fuzz seeds: header lines, the column header, then a row per point.
// Numbers are written as printf writes them in the C locale, whatever the
// locale is.

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace kelvaran {

struct RewRow {
  double Freq = 0.0;
  double Spl = 0.0;
  double Phase = 0.0;
};

// How one column is written: fixed is printf's %.Nf, general its %.Ng.
struct RewNumber {
  std::chars_format Style = std::chars_format::fixed;
  int Digits = 3;
};

struct RewTextOptions {
  // The lines above the column header.
  std::vector<std::string> Header{"* Measurement data measured by REW V5.20.13"};
  // Left out when empty.
  std::string ColumnHeader = "* Freq(Hz) SPL(dB) Phase(degrees)";
  std::string Separator = "\t";
  // After every line, the last included.
  std::string LineEnd = "\n";
  RewNumber Freq{std::chars_format::fixed, 6};
  RewNumber Spl{std::chars_format::fixed, 3};
  // No phase: two columns.
  std::optional<RewNumber> Phase = RewNumber{std::chars_format::fixed, 4};
  // Stands for '.' in the numbers.
  char DecimalPoint = '.';
  // A number that rounds to zero is written without its '-', as REW does.
  bool UnsignedZero = false;
};

// The lines of the export, without their line ends.
std::vector<std::string> RewExportLines(const std::vector<RewRow>& rows, const RewTextOptions& options = {});

// The whole export.
std::string RewExportText(const std::vector<RewRow>& rows, const RewTextOptions& options = {});

}  // namespace kelvaran
