/*
 * Maps a format's name to its enumerator and an enumerator to a new writer, which the caller owns
 * and uses only through the FormatWriter interface.
 */
#include "formats/FormatWriter.h"

#include "formats/FormatWriters.h"

namespace kelvaran {

std::optional<OutputFormat> OutputFormatNamed(std::string_view name) {
  if (name == "text") return OutputFormat::Text;
  if (name == "csv") return OutputFormat::Csv;
  if (name == "json") return OutputFormat::Json;
  if (name == "markdown") return OutputFormat::Markdown;
  return std::nullopt;
}

std::unique_ptr<FormatWriter> MakeFormatWriter(OutputFormat format, const FormatSettings& settings) {
  switch (format) {
    case OutputFormat::Csv: return MakeCsvWriter(settings);
    case OutputFormat::Json: return MakeJsonWriter(settings);
    case OutputFormat::Markdown: return MakeMarkdownWriter(settings);
    // Text leaves the switch for the final return, which thus also gives any value outside the
    // enumerators a writer instead of null.
    case OutputFormat::Text: break;
  }
  return MakeTextWriter(settings);
}

}  // namespace kelvaran
