// The web page's one call, binding the module to the page: the files come
// in one at a time and go through web/WebAnalysis.h.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "files/ReadErrors.h"
#include "measure/read/TextLines.h"
#include "platform/Errors.h"
#include "web/WebAnalysis.h"

namespace kelvaran {

namespace {

using Json = nlohmann::json;

std::string Dumped(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The page's file i. A file over the report tool's limit, or one the
// browser could not read, is refused in the tool's words; the others'
// bytes are copied in here, one file at a time, so that no more than one
// file's bytes sit in the module's memory at once.
WebFile FileAt(const emscripten::val& files, unsigned i) {
  const emscripten::val file = files[i];
  WebFile web{file["name"].as<std::string>(), {}, std::nullopt};
  const emscripten::val unreadable = file["unreadable"];
  if (unreadable.isString()) {
    std::string reason = unreadable.as<std::string>();
    // A fault's message has no closing full stop; the printers add one.
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    web.unread = Fault{FaultKind::File, "Cannot read file \"" + web.name + "\". " + reason};
    return web;
  }
  const emscripten::val bytes = file["bytes"];
  // Unread by the page when over the limit: then only its size came.
  const double size = bytes.isUndefined() || bytes.isNull() ? file["size"].as<double>() : bytes["length"].as<double>();
  if (!(size <= double(MaxTextFileBytes))) {
    web.unread = CatchFault([&] { ThrowFileTooLarge(web.name); });
    return web;
  }
  web.bytes.resize(static_cast<std::size_t>(size));
  // Allocated here, where running out is a bad_alloc and not a write through a null pointer.
  emscripten::val(emscripten::typed_memory_view(web.bytes.size(), reinterpret_cast<unsigned char*>(web.bytes.data())))
      .call<void>("set", bytes);
  return web;
}

// What the page shows when the call gave no answer; never throws.
std::string FailureJson(const char* what) noexcept {
  try {
    return Dumped(Json{{"failure", what}});
  } catch (...) {
    return R"({"failure": "Out of memory"})";
  }
}

// files: an array of {name, bytes} with bytes a Uint8Array, or {name, size}
// for a file the page left unread as too large, or {name, unreadable} with
// the browser's reason; separator "." or ","; lenient: read as --lenient
// does; bands: the Bands field. Whatever goes wrong comes back as a
// "failure" for the page to show: no C++ exception leaves the module.
std::string AnalyseFiles(emscripten::val files, std::string separator, bool lenient, std::string bands) {
  try {
    WebRequest request{separator == "," ? ',' : '.', lenient};
    if (const auto fault = ReadBands(bands, request)) return Dumped(Json{{"bandFault", *fault}});
    return AnalyseWebFiles(files["length"].as<unsigned>(), [&files](unsigned i) { return FileAt(files, i); }, request);
  } catch (const std::bad_alloc&) {
    return R"({"failure": "Out of memory"})";
  } catch (const std::exception&) {
    return FailureJson(CurrentFault().Message.c_str());
  } catch (...) {
    return FailureJson("An unexpected fault stopped the analysis");
  }
}

// The report tool's limit on a file's size, which the page applies before
// it reads a byte.
double MaxFileBytes() { return double(MaxTextFileBytes); }

}  // namespace

}  // namespace kelvaran

EMSCRIPTEN_BINDINGS(kelvaran_web) {
  emscripten::function("analyse", &kelvaran::AnalyseFiles);
  emscripten::function("maxFileBytes", &kelvaran::MaxFileBytes);
}
