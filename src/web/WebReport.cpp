// The web page's one call: the files it was given go through the report
// tool's own analysis, writers, messages and plot painters, and come back as
// one JSON object; the page only shows it. Nothing here computes a figure or
// formats one.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <new>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/BandText.h"
#include "batch/FileAnalysis.h"
#include "batch/FileMessages.h"
#include "cli/PlotRender.h"
#include "files/ReadErrors.h"
#include "formats/FormatWriter.h"
#include "measure/read/NumberText.h"
#include "measure/read/TextLines.h"
#include "platform/Errors.h"
#include "measure/render/Figures.h"
#include "plot/ComparisonPlot.h"
#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"

namespace kelvaran {

namespace {

using Json = nlohmann::json;

std::string Dumped(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A file as the page hands it over: its bytes, or the fault that kept them
// from the module.
struct WebFile {
  std::string name;
  std::string bytes;
  std::optional<Fault> unread;
};

// The page's own words for the way to the lenient reader.
constexpr const char* LenientBox = "Read leniently (the box above)";

struct WebRequest {
  char separator = '.';
  bool lenient = false;
  // The Bands field, as --band takes each; none: the window's 40-10000 Hz.
  std::vector<WindowRequest> windows{WindowRequest{}};
};

// The Bands field: LO-HI bands apart by spaces or commas, or an empty
// field. A fault in it is said in the page's words, naming the band.
std::optional<std::string> ReadBands(const std::string& field, WebRequest& request) {
  std::vector<WindowRequest> bands;
  std::size_t at = 0;
  while ((at = field.find_first_not_of(" ,\t", at)) != std::string::npos) {
    const std::size_t end = std::min(field.find_first_of(" ,\t", at), field.size());
    const std::string text = field.substr(at, end - at);
    at = end;
    const BandText read = ReadBandText(text);
    if (read.fault == BandTextFault::NotLowHigh)
      return "\"" + text + "\" is not a band: give LO-HI in whole Hz, such as 200-2000.";
    if (read.fault == BandTextFault::Empty) return "The band " + text + " is empty: its low end lies above its high end.";
    bands.push_back(read.band);
  }
  if (!bands.empty()) request.windows = std::move(bands);
  return std::nullopt;
}

ReportOptions OptionsFor(OutputFormat format, const WebRequest& request) {
  ReportOptions options;
  options.format = format;
  options.decimalSeparator = request.separator;
  options.lenient = request.lenient;
  options.lenientAdvice = LenientBox;
  options.windows = request.windows;
  // Text: the field metrics ride along for their own panel; the report
  // itself is printed without them.
  options.metrics = format == OutputFormat::Text;
  options.keepAnalysis = format == OutputFormat::Text;
  return options;
}

// What kelvaran-report FILES... writes on stdout and stderr, and its exit
// status, when each file has been read already.
struct Printed {
  std::string out;
  std::string err;
  int exit = 0;
};

Printed Print(OutputFormat format, const std::vector<FileReport>& reports, bool batch, const WebRequest& request) {
  FormatSettings settings;
  settings.headers = TextHeadings(batch, request.windows.size());
  settings.lenientNotes = request.lenient;
  settings.windows = request.windows;
  auto writer = MakeFormatWriter(format, settings);
  Printed printed;
  printed.out = writer->Begin();
  for (const FileReport& report : reports) {
    printed.out += writer->File(report);
    printed.err += FileErrorText(report, format == OutputFormat::Text, batch);
    printed.exit = std::max(printed.exit, ExitCodeOf(report));
  }
  printed.out += writer->End();
  return printed;
}

const BandReport* ReportedBand(const FileReport& report) {
  if (report.status != FileStatus::Ok || !report.analysis || report.bands.empty()) return nullptr;
  const BandReport& band = report.bands.front();
  return band.results ? &band : nullptr;
}

// The file's plot as `kelvaran-report FILE --plot out.svg` draws it where
// the tool has no Qt; none when the tool would draw none.
Json PlotOf(const FileReport& report) {
  const BandReport* band = ReportedBand(report);
  if (!band) return nullptr;
  const Analysis& a = *report.analysis;
  const PlotInput input = PlotInputFor(a.Points(), a.Reference, *band->results);
  return RenderPlotSvg(input, DefaultPlotWidth, DefaultPlotHeight);
}

std::string FileName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every file's curve on one plot, with the comparison window's painter and
// its default choices: levels as measured, the first band shaded.
Json ComparisonOf(const std::vector<FileReport>& reports, const WindowRequest& window) {
  std::vector<ComparedCurve> curves;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const FileReport& report = reports[i];
    // A file that failed to import has no curve to show, whatever it held.
    if (report.status == FileStatus::ImportError || !report.analysis || report.analysis->Points().Size() < 2) continue;
    const Curve& points = report.analysis->Points();
    std::optional<double> mean;
    if (const BandReport* band = ReportedBand(report)) mean = band->results->Flatness.MeanSpl;
    curves.push_back({PlotTitleText(FileName(report.path)), points.Freq, points.Spl, ComparisonColor(i), mean, false});
  }
  if (curves.empty()) return nullptr;
  const PlotInput input =
      ComparisonPlotInput(curves, FrequencyBand{double(window.Low), double(window.High)}, false);
  return RenderSvg([&input](Canvas& canvas, int width, int height) { PaintFrequencyResponse(canvas, input, width, height); },
                   DefaultPlotWidth, 2 * DefaultPlotHeight);
}

// The comparison table: the figures' own headers, each cell as the report
// prints a number and as the value it sorts by.
Json TableOf(const std::vector<FileReport>& reports) {
  Json headers = Json::array({"File", "Points"});
  for (const Figure& figure : Figures) headers.push_back(std::string(figure.Header));
  Json rows = Json::array();
  for (const FileReport& report : reports) {
    const BandReport* band = ReportedBand(report);
    Json row = Json::array();
    row.push_back({{"text", FileName(report.path)}, {"value", FileName(report.path)}});
    if (band) row.push_back({{"text", std::to_string(band->points)}, {"value", band->points}});
    else row.push_back({{"text", report.status == FileStatus::Ok ? "too few" : "no report"}, {"value", nullptr}});
    for (const Figure& figure : Figures) {
      const std::optional<double> v = band ? figure.Read(&*band->results, report.fieldMetrics) : std::nullopt;
      if (v) row.push_back({{"text", FormatReportNumber(*v, report.decimalSeparator)}, {"value", *v}});
      else row.push_back({{"text", ""}, {"value", nullptr}});
    }
    rows.push_back(std::move(row));
  }
  return {{"headers", headers}, {"rows", rows}};
}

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

std::string Analyse(const emscripten::val& files, unsigned count, const WebRequest& request) {
  std::vector<FileReport> text, table;
  for (unsigned i = 0; i < count; ++i) {
    const ReportOptions textOptions = OptionsFor(OutputFormat::Text, request);
    const ReportOptions tableOptions = OptionsFor(OutputFormat::Csv, request);
    const WebFile file = FileAt(files, i);
    if (file.unread) {
      text.push_back(UnreadFileReport(file.name, *file.unread, textOptions));
      table.push_back(UnreadFileReport(file.name, *file.unread, tableOptions));
      continue;
    }
    // Read once; the text and the tables describe the same analysis.
    const auto analysis = AnalyseForReport(file.name, file.bytes, textOptions);
    text.push_back(DescribeAnalysis(analysis, textOptions));
    table.push_back(DescribeAnalysis(analysis, tableOptions));
  }
  Json result = Json::object();
  if (!text.empty()) {
    FileReport first = text.front();
    const std::vector<std::string> metrics = std::move(first.metricsLines);
    first.metricsLines.clear();
    const Printed alone = Print(OutputFormat::Text, {first}, false, request);
    std::string metricsText;
    for (const std::string& line : metrics) metricsText += line + "\n";
    result["first"] = {{"name", first.path}, {"stdout", alone.out}, {"stderr", alone.err}, {"exit", alone.exit},
                       {"metrics", metricsText}, {"svg", PlotOf(first)},
                       {"notes", first.lenientNotes}};
  }
  const bool batch = count > 1;
  // The text download is the plain report, as the tool prints it without --metrics.
  std::vector<FileReport> plain = text;
  for (FileReport& report : plain) report.metricsLines.clear();
  const Printed all = Print(OutputFormat::Text, plain, batch, request);
  result["downloads"] = {{"report", all.out},
                         {"csv", Print(OutputFormat::Csv, table, batch, request).out},
                         {"json", Print(OutputFormat::Json, table, batch, request).out},
                         {"markdown", Print(OutputFormat::Markdown, table, batch, request).out}};
  result["stderr"] = all.err;
  result["exit"] = all.exit;
  result["table"] = TableOf(text);
  result["comparison"] = batch ? ComparisonOf(text, request.windows.front()) : Json(nullptr);
  return Dumped(result);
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
    return Analyse(files, files["length"].as<unsigned>(), request);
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
