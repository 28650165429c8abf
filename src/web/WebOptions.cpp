// The option table for the page, so that its controls offer what the report
// tool takes (the decimal separators, the formats, ...), named, explained and
// set as the table has them.

#include <emscripten/bind.h>

#include <nlohmann/json.hpp>

#include "batch/OptionTable.h"
#include "formats/FormatWriter.h"
#include "formats/SpinFormats.h"

namespace kelvaran {
namespace {

const char* MediaType(OutputFormat format) {
  switch (format) {
    case OutputFormat::Csv: return "text/csv";
    case OutputFormat::Json: return "application/json";
    case OutputFormat::Markdown: return "text/markdown";
    case OutputFormat::Text: break;
  }
  return "text/plain";
}

// [{name, valueName, label, defaultValue, choices: [{value, note, label}],
// open, help}] for the report tool's options; a --format choice carries the
// extension and media type of its download too.
std::string OptionTableJson() {
  nlohmann::json table = nlohmann::json::array();
  for (const OptionSpec& option : OptionTable()) {
    if ((option.programs & ForReport) == 0) continue;
    nlohmann::json choices = nlohmann::json::array();
    for (const OptionChoice& choice : option.choices) {
      nlohmann::json item = {{"value", std::string(choice.value)},
                             {"note", std::string(choice.note)},
                             {"label", std::string(choice.label)}};
      if (option.name == "--format") {
        if (const auto format = OutputFormatNamed(choice.value)) {
          item["extension"] = SpinFormatExtension(*format);
          item["type"] = MediaType(*format);
        }
      }
      choices.push_back(std::move(item));
    }
    table.push_back({{"name", std::string(option.name)},
                     {"valueName", std::string(option.valueName)},
                     {"label", std::string(option.label)},
                     {"defaultValue", std::string(option.defaultValue)},
                     {"choices", std::move(choices)},
                     {"open", option.open},
                     {"help", std::string(option.help)}});
  }
  return table.dump();
}

}  // namespace
}  // namespace kelvaran

EMSCRIPTEN_BINDINGS(kelvaran_web_options) { emscripten::function("optionTable", &kelvaran::OptionTableJson); }
