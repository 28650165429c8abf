// Nothing here computes a figure or formats one: the analysis, the writers
// and the painters are the report tool's.

#include "web/WebAnalysis.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "batch/BandText.h"
#include "batch/FileMessages.h"
#include "batch/OptionTable.h"
#include "batch/PrintOptions.h"
#include "formats/FormatWriter.h"
#include "measure/numbers/NumberText.h"
#include "measure/render/Figures.h"
#include "plot/ComparisonPlot.h"
#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"
#include "plot/PlotRender.h"
#include "platform/PathText.h"

namespace kelvaran {

namespace {

using Json = nlohmann::json;

// The page's own words for the way to the lenient reader: its box's label.
std::string LenientBox() { return std::string(FindOption("--lenient")->label) + " (the box above)"; }

ReportOptions OptionsFor(const WebRequest& request) {
  ReportOptions options;
  options.decimalSeparator = request.separator;
  options.lenient = request.lenient;
  options.lenientAdvice = LenientBox();
  options.windows = request.windows;
  // The plot and the comparison draw from the analysis itself.
  options.keepAnalysis = true;
  return options;
}

// What kelvaran-report FILES... writes on stdout and stderr, and its exit
// status, when each file has been read already.
struct Printed {
  std::string out;
  std::string err;
  int exit = 0;
};

Printed Print(OutputFormat format, const std::vector<FileReport>& reports, bool batch, const ReportOptions& options) {
  auto writer = MakeFormatWriter(format, PrintSettings(PrintOptions{format, false}, options, batch));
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

// The first band, when it gave a report: the table's and the comparison's.
const BandReport* FirstBand(const FileReport& report) {
  return report.FirstResults() ? &report.bands.front() : nullptr;
}

// The file's plot as `kelvaran-report FILE --plot out.svg` draws it where
// the tool has no Qt; none when the tool would draw none.
Json PlotOf(const FileReport& report) {
  const BandReport* band = report.FirstReportedBand();
  if (!band || !report.analysis) return nullptr;
  const Analysis& a = *report.analysis;
  const PlotInput input = PlotInputFor(a.Points(), a.Reference, *band->results);
  return RenderPlotSvg(input, DefaultPlotWidth, DefaultPlotHeight);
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
    if (const WindowResults* results = report.FirstResults()) mean = results->Flatness.MeanSpl;
    curves.push_back({PlotTitleText(platform::FileNameOf(report.path)), points.Freq, points.Spl, ComparisonColor(i), mean, false});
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
    const BandReport* band = FirstBand(report);
    Json row = Json::array();
    row.push_back({{"text", platform::FileNameOf(report.path)}, {"value", platform::FileNameOf(report.path)}});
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

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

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

std::string AnalyseWebFiles(unsigned count, const std::function<WebFile(unsigned)>& fileAt, const WebRequest& request,
                            const ReportSteps& steps) {
  const ReportOptions options = OptionsFor(request);
  std::vector<FileReport> reports;
  for (unsigned i = 0; i < count; ++i) {
    const WebFile file = fileAt(i);
    reports.push_back(file.unread ? UnreadFileReport(file.name, *file.unread, options)
                                  : AnalyseBytes(file.name, file.bytes, options, steps));
  }
  Json result = Json::object();
  if (!reports.empty()) {
    const FileReport& first = reports.front();
    // The report itself is printed without the field metrics: they have their own panel.
    const Printed alone = Print(OutputFormat::Text, {first}, false, options);
    result["first"] = {{"name", first.path}, {"stdout", alone.out}, {"stderr", alone.err}, {"exit", alone.exit},
                       {"metrics", Lines(FieldMetricsBlock(first))}, {"svg", PlotOf(first)},
                       {"notes", first.lenientNotes}};
  }
  const bool batch = count > 1;
  // The text download is the plain report, as the tool prints it without --metrics.
  const Printed all = Print(OutputFormat::Text, reports, batch, options);
  // One download for each format the tool writes, named as --format names it.
  Json downloads = Json::object();
  for (const OptionChoice& choice : FindOption("--format")->choices) {
    const OutputFormat format = *OutputFormatNamed(choice.value);
    downloads[std::string(choice.value)] =
        format == OutputFormat::Text ? all.out : Print(format, reports, batch, options).out;
  }
  result["downloads"] = std::move(downloads);
  result["stderr"] = all.err;
  result["exit"] = all.exit;
  result["table"] = TableOf(reports);
  result["comparison"] = batch ? ComparisonOf(reports, request.windows.front()) : Json(nullptr);
  return result.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kelvaran
