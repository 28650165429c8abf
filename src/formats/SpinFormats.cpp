#include "formats/SpinFormats.h"

#include <cstdio>

#include "formats/SpinFormatWriters.h"

namespace kelvaran {

std::unique_ptr<SpinFormatWriter> MakeSpinFormatWriter(OutputFormat format, const SpinFormatSettings& settings) {
  switch (format) {
    case OutputFormat::Csv: return MakeSpinCsvWriter(settings);
    case OutputFormat::Json: return MakeSpinJsonWriter(settings);
    case OutputFormat::Markdown: return MakeSpinMarkdownWriter(settings);
    case OutputFormat::Text: break;
  }
  return MakeSpinTextWriter(settings);
}

const char* SpinFormatExtension(OutputFormat format) {
  switch (format) {
    case OutputFormat::Csv: return "csv";
    case OutputFormat::Json: return "json";
    case OutputFormat::Markdown: return "md";
    case OutputFormat::Text: break;
  }
  return "txt";
}

std::string FixedText(const std::optional<double>& value, int decimals, char decimalSeparator) {
  if (!value) return "n/a";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, *value);
  std::string text = buffer;
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}

}  // namespace kelvaran
