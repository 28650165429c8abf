#pragma once
// One maker per format, behind MakeSpinFormatWriter.

#include "formats/SpinFormats.h"

namespace kelvaran {

std::unique_ptr<SpinFormatWriter> MakeSpinTextWriter(const SpinFormatSettings& settings);
std::unique_ptr<SpinFormatWriter> MakeSpinCsvWriter(const SpinFormatSettings& settings);
std::unique_ptr<SpinFormatWriter> MakeSpinJsonWriter(const SpinFormatSettings& settings);
std::unique_ptr<SpinFormatWriter> MakeSpinMarkdownWriter(const SpinFormatSettings& settings);

// "2.43" for the text and Markdown formats; "n/a" for no value.
std::string FixedText(const std::optional<double>& value, int decimals, char decimalSeparator = '.');

}  // namespace kelvaran
