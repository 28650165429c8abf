// The option table for the page, so that its controls offer what the report
// tool takes (the decimal separators, ...) and name the option they stand for.

#include <emscripten/bind.h>

#include <nlohmann/json.hpp>

#include "batch/OptionTable.h"

namespace kelvaran {
namespace {

// [{name, valueName, choices: [{value, note}], open, help}] for the
// report tool's options.
std::string OptionTableJson() {
  nlohmann::json table = nlohmann::json::array();
  for (const OptionSpec& option : OptionTable()) {
    if ((option.programs & ForReport) == 0) continue;
    nlohmann::json choices = nlohmann::json::array();
    for (const OptionChoice& choice : option.choices)
      choices.push_back({{"value", std::string(choice.value)}, {"note", std::string(choice.note)}});
    table.push_back({{"name", std::string(option.name)},
                     {"valueName", std::string(option.valueName)},
                     {"choices", std::move(choices)},
                     {"open", option.open},
                     {"help", std::string(option.help)}});
  }
  return table.dump();
}

}  // namespace
}  // namespace kelvaran

EMSCRIPTEN_BINDINGS(kelvaran_web_options) { emscripten::function("optionTable", &kelvaran::OptionTableJson); }
