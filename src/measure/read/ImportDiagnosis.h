#pragma once
// Why an import ended without a report, told from the file's bytes: the
// strict reader only says that too few lines parsed, or names an arithmetic
// fault that follows from them.

#include <optional>
#include <string>
#include <string_view>

namespace kelvaran {

enum class ImportTrouble {
  EmptyFile,
  Utf16,
  NulByte,
  ByteOrderMark,
  NoDataLine,
  Impedance,
  Layout,            // commas, semicolons, irregular spaces, two columns or the other decimal separator
  UndefinedValues,
  NotNumbers,
  TooFewPoints,
  FrequencyRange,
  ScannerExport,     // a near-field scanner's plane of curves: a directivity set's file
};

struct ImportHint {
  ImportTrouble trouble;
  std::string sentence;  // one sentence: what was found and what to do; no full stop
};

// Call only when an import of these bytes ended without a report (Status 1
// or 2, an ArithmeticFault or a CapacityError; a FileError has no bytes to
// look at):
//   if (auto hint = DiagnoseImport(ReadFileBytes(path), separator))
//     show "Hint: " + hint->sentence below the error log or the error message
// `lenientOption` names the way to the lenient reader
// in the sentence ("--lenient"); when empty, that advice is left out.
// `setOption` names the way to read a directivity set ("kelvaran-report
// --spin FOLDER"); when empty, that advice is left out.
// Nothing when the bytes show no reason.
std::optional<ImportHint> DiagnoseImport(std::string_view fileBytes, char decimalSeparator,
                                         std::string_view lenientOption = "--lenient",
                                         std::string_view setOption = {});

}  // namespace kelvaran
