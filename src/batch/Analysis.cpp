/*
 * Fills a FileReport in two stages: AnalyseFile obtains the bytes, then AnalyseBytes prepares a
 * session and hands it to a text path or a table path. The text path drives the session through
 * open and limit commands and keeps each outcome as a text block. The table path opens once and
 * passes views of the session's arrays to AnalyseBand for each band. An Error or bad_alloc raised
 * while reading or analysing is turned into the report's status and error text.
 */
#include "batch/Analysis.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "measure/render/ErrorText.h"
#include "platform/Errors.h"
#include "measure/read/DecimalSeparator.h"
#include "files/FileBytes.h"
#include "files/ReadErrors.h"
#include "measure/render/ReportText.h"
#include "session/Session.h"
#include "measure/read/TextEncoding.h"
#include "measure/read/TextLines.h"
#include "platform/FileIo.h"

namespace kelvaran {

namespace {

// Reads in chunks until a read returns 0. A read interrupted by a signal (EINTR) is repeated,
// while other failures throw FileError. The size is checked before the append, so the string does
// not grow past MaxTextFileBytes.
std::string ReadStandardInput() {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const std::ptrdiff_t got = platform::ReadSome(0, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError(std::string("Cannot read standard input. ") + std::strerror(errno));
    }
    if (got == 0) return bytes;
    // Bounded like every other reader: an endless pipe must not exhaust memory.
    if (bytes.size() + static_cast<std::size_t>(got) > MaxTextFileBytes) ThrowFileTooLarge("-");
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// Lines and sentences the core holds as Windows-1252, as the output's UTF-8.
std::vector<std::string> ToUtf8(const std::vector<std::string>& held, bool sentences = false) {
  std::vector<std::string> out;
  out.reserve(held.size());
  for (const auto& text : held) {
    out.push_back(Windows1252ToUtf8(text));
    if (sentences) out.back() = SentenceText(out.back());
  }
  return out;
}

// Header text is UTF-8 where it is valid UTF-8, field by field.
std::optional<std::string> ToUtf8(const std::optional<std::string>& held) {
  if (!held) return std::nullopt;
  return HeaderTextToUtf8(*held);
}

// Warnings quote header text, so they are read as it is.
std::vector<std::string> WarningsToUtf8(const std::vector<std::string>& held) {
  std::vector<std::string> out;
  for (const auto& text : held) out.push_back(SentenceText(HeaderTextToUtf8(text)));
  return out;
}

// Works on its own copy, so the session's metadata keeps its bytes. Absent fields stay absent. A
// text field added to HeaderMetadata has to join this list, or it reaches the output unconverted.
HeaderMetadata MetadataToUtf8(HeaderMetadata m) {
  for (auto* field : {&m.RewVersion, &m.Name, &m.Source, &m.Format, &m.Dated, &m.Note, &m.Smoothing,
                      &m.FrequencyStep, &m.StartFrequency, &m.ColumnHeader})
    *field = ToUtf8(*field);
  return m;
}

std::optional<std::string> HintOf(const MeasurementSession& session) {
  if (!session.Hint()) return std::nullopt;
  return SentenceText(Windows1252ToUtf8(*session.Hint()));
}

// A view of the first count entries, without a copy: it is valid only while the array lives. A
// negative count would turn into a huge size in the cast.
std::span<const double> Points(const PointArray& values, std::int32_t count) {
  return std::span<const double>(values.data(), static_cast<std::size_t>(count));
}

// The block's exit code is 3 for a failed command, 1 when the command worked but left no results,
// and 0 when there are results. A failed command gives only its error, without lines.
TextBlock BlockOf(const MeasurementSession& session, const CommandResult& result) {
  TextBlock block;
  if (result.Error) {
    block.error = ErrorBoxText(*result.Error);
    block.exitCode = 3;
    return block;
  }
  block.lines = ToUtf8(session.StatsLines());
  block.exitCode = session.HasResults() ? 0 : 1;
  return block;
}

// The window's way: every window starts from a fresh open of the same bytes,
// since a failed window leaves the session in the error log.
void AnalyseAsText(FileReport& report, MeasurementSession& session, const std::string& bytes,
                   const AnalysisOptions& options) {
  // The bytes are passed without a move because further bands open them again below.
  CommandResult opened = session.OpenBytes(report.path, bytes);
  report.hint = HintOf(session);
  // The header's warnings are the table formats'; a cut file is worth a line in any.
  if (auto read = session.ReadWarning()) report.warnings = ToUtf8({*read}, true);
  if (opened.Error) {
    report.status = FileStatus::ImportError;
    report.error = ErrorBoxText(*opened.Error);
  } else if (!session.HasResults()) {
    report.status = FileStatus::ErrorLog;
  }
  // A failed open gives a single block, even when several bands were asked for, since no band
  // could be taken from it.
  if (options.bands.empty() || opened.Error) {
    if (!opened.Error && (options.low || options.high)) {
      const Measurement& m = session.Record();
      // A limit that was not given keeps the value the open left in the record: with only low set
      // to 100, the high limit stays as it was.
      opened = session.SetLimits(options.low.value_or(m.LowFreqLimit), options.high.value_or(m.HighFreqLimit));
    }
    report.textBlocks.push_back(BlockOf(session, opened));
  } else {
    bool first = true;
    for (const auto& [low, high] : options.bands) {
      // The first band uses the open already done above, so three bands cost three opens and not
      // four.
      CommandResult result = first ? opened : session.OpenBytes(report.path, bytes);
      first = false;
      if (!result.Error) result = session.SetLimits(low, high);
      report.textBlocks.push_back(BlockOf(session, result));
      report.textBlocks.back().band = std::pair(low, high);
    }
  }
  // The metrics cover all points of the measurement rather than one band, and are computed once,
  // from the session as the last window left it.
  if (options.metrics && session.HasResults()) {
    const Measurement& m = session.Record();
    report.fieldMetrics = ComputeFieldMetrics(Points(m.Freq, m.PointCount), Points(m.Spl, m.PointCount));
    report.metricsLines = FieldMetricsLines(report.fieldMetrics, m.DecimalSeparator);
  }
}

void AnalyseAsTable(FileReport& report, MeasurementSession& session, std::string bytes,
                    const AnalysisOptions& options) {
  // One open serves all bands here, so the bytes can be moved. The spans taken below point into
  // the session's record, which must not be opened again while they are in use.
  const CommandResult opened = session.OpenBytes(report.path, std::move(bytes));
  report.hint = HintOf(session);
  if (opened.Error) {
    report.status = FileStatus::ImportError;
    report.error = ErrorBoxText(*opened.Error);
    return;
  }
  const Measurement& m = session.Record();
  const std::int32_t n = m.PointCount;
  const auto freq = Points(m.Freq, n);
  const auto spl = Points(m.Spl, n);
  report.pointCount = n;
  // Calling front or back on an empty span is undefined, so a file without points leaves both
  // frequencies unset.
  if (n > 0) {
    report.firstHz = freq.front();
    report.lastHz = freq.back();
  }
  // Filled before the check for too few points, so a file that ends in the error log still reports
  // its metadata, warnings and metrics.
  report.metadata = MetadataToUtf8(session.Metadata());
  report.warnings = WarningsToUtf8(session.Warnings());
  report.lenientNotes = ToUtf8(session.LenientNotes(), true);
  report.fieldMetrics = ComputeFieldMetrics(freq, spl);
  // An empty file, or too few points for the reference curve: the error log
  // says why, and no band can be taken.
  if (m.Status == StatusEmptyFile || n < MinBandPoints) {
    report.status = FileStatus::ErrorLog;
    report.error = ErrorBoxText(m.StatsLines.empty() ? std::string(TooFewPointsLine) : m.StatsLines.back());
    return;
  }
  const std::optional<WindowResults> known = session.Results();
  std::vector<std::pair<std::int32_t, std::int32_t>> bands = options.bands;
  // Without bands of its own the request becomes one band, each missing limit falling back
  // separately: a low of 100 alone gives 100-10000 Hz.
  if (bands.empty()) bands.emplace_back(options.low.value_or(40), options.high.value_or(10000));
  for (const auto& [low, high] : bands) {
    report.bands.push_back(AnalyseBand(report.path, freq, spl, Points(m.SmoothSpl, n), low, high,
                                       options.bandTable, m.DecimalSeparator, known));
  }
  // The open's hint is about the default window; with bands of one's own it
  // only stands while the file gave nothing.
  if (!options.bands.empty() || !report.bands.front().error) report.hint.reset();
}

}  // namespace

// Collects the indices of the points inside the limits, both ends included, then gets the results
// in one of three ways: reused from the open, computed over a contiguous run, or computed over
// gathered copies. The three spans share one index, so they must be equally long.
BandReport AnalyseBand(const std::string& path, std::span<const double> freq, std::span<const double> spl,
                       std::span<const double> smooth, std::int32_t low, std::int32_t high, int bandTable,
                       char decimalSeparator, const std::optional<WindowResults>& known) {
  BandReport band;
  band.lowHz = low;
  band.highHz = high;
  std::vector<std::int32_t> inside;
  for (std::size_t i = 0; i < freq.size(); ++i) {
    if (freq[i] >= low && freq[i] <= high) inside.push_back(static_cast<std::int32_t>(i));
  }
  const auto count = static_cast<std::int32_t>(inside.size());
  band.points = count;
  if (count > 0) {
    // First and last go by file order, not by value: 300, 100, 200 Hz gives 300 as the first and
    // 200 as the last.
    band.firstHz = freq[inside.front()];
    band.lastHz = freq[inside.back()];
  }
  // Comes before the check on the number of points, so a band too small for statistics can still
  // carry its table.
  if (bandTable != 0) {
    try {
      band.bandTable = ComputeBandTable(freq, spl, bandTable, low, high);
    } catch (const std::invalid_argument&) {
      // A band from 0 Hz has no octave bands: no table.
    }
  }
  if (count < MinBandPoints) {
    band.error = "The band " + std::to_string(low) + "-" + std::to_string(high) + " Hz holds " +
                 std::to_string(count) + (count == 1 ? " point" : " points") + "; a band needs at least " +
                 std::to_string(MinBandPoints) + ".";
    return band;
  }
  try {
    const PointWindow window{inside.front(), inside.back(), count};
    // Equal limits are not enough for reuse: the first index, last index and count must match as
    // well, or the earlier results could describe other points.
    if (known && known->LowLimit == low && known->HighLimit == high && known->Window.First == window.First &&
        known->Window.Last == window.Last && known->Window.Count == count) {
      band.results = known;  // the same points through the same code: no need to sort them again
    } else if (inside.back() - inside.front() + 1 == count) {
      // The indices ascend, so they have no gap exactly when last - first + 1 equals the count: 5,
      // 6, 7 gives 3 for 3 points, while 5, 7, 8 gives 4 and goes to the branch below.
      band.results = ComputeWindowResults(freq, spl, smooth, window, low, high);
    } else {
      // Frequencies out of order: the band's points gathered, then the
      // whole-measurement figures put back.
      std::vector<double> f, s, r;
      for (std::int32_t i : inside) {
        f.push_back(freq[i]);
        s.push_back(spl[i]);
        r.push_back(smooth[i]);
      }
      WindowResults w = ComputeWindowResults(f, s, r, PointWindow{0, count - 1, count}, low, high);
      // Run over the full arrays only for the whole-measurement figures copied below; its
      // one-point window merely satisfies the call, and the statistics for that window are
      // dropped.
      const WindowResults whole = ComputeWindowResults(freq, spl, smooth, PointWindow{0, 0, 1}, low, high);
      // Puts back positions in the file in place of positions in the gathered copies. For indices
      // 5, 7, 8 that is first 5, last 8 and count 3, so the range can span more points than the
      // count says.
      w.Window = window;
      w.PointCount = whole.PointCount;
      w.MeasurementFirstHz = whole.MeasurementFirstHz;
      w.MeasurementLastHz = whole.MeasurementLastHz;
      w.AllMaxSpl = whole.AllMaxSpl;
      w.AllMinSpl = whole.AllMinSpl;
      band.results = w;
    }
  } catch (const Error& e) {
    band.error = ErrorBoxText(e.what());
    return band;
  }
  band.report = ToUtf8(ReportLines(path, *band.results, decimalSeparator));
  return band;
}

// The try blocks cover the reading alone, and leave either bytes or readError set. That is why
// readError can be dereferenced once the bytes are known to be missing.
FileReport AnalyseFile(const std::string& path, const AnalysisOptions& options) {
  std::optional<std::string> bytes;
  std::optional<std::string> readError;
  try {
    bytes = path == "-" ? ReadStandardInput() : ReadFileBytes(path);
  } catch (const Error& e) {
    readError = e.what();
  } catch (const std::bad_alloc&) {
    readError = "Out of memory";
  }
  if (bytes) return AnalyseBytes(path, std::move(*bytes), options);
  FileReport report;
  report.path = path;
  report.lenient = options.lenient;
  // No session exists on this path to supply a separator, so the option or the system's own is
  // used.
  report.decimalSeparator = options.decimalSeparator.value_or(SystemDecimalSeparator());
  report.status = FileStatus::ImportError;
  report.error = ErrorBoxText(*readError);
  report.textBlocks.push_back(TextBlock{std::nullopt, {}, report.error, 3});
  return report;
}

FileReport AnalyseBytes(const std::string& path, std::string bytes, const AnalysisOptions& options) {
  FileReport report;
  report.path = path;
  report.lenient = options.lenient;
  try {
    MeasurementSession session;
    if (options.decimalSeparator) session.OverrideDecimalSeparator(options.decimalSeparator);
    session.SetLenient(options.lenient);
    session.SetLenientAdvice("--lenient");
    // Recorded before the analysis so that the report has a separator even if the analysis throws;
    // it is taken again afterwards from the session's final state.
    report.decimalSeparator = session.Record().DecimalSeparator;
    if (options.format == OutputFormat::Text) {
      AnalyseAsText(report, session, bytes, options);
    } else {
      AnalyseAsTable(report, session, std::move(bytes), options);
    }
    report.decimalSeparator = session.Record().DecimalSeparator;
  } catch (const Error& e) {
    report.status = FileStatus::ImportError;
    report.error = ErrorBoxText(e.what());
  } catch (const std::bad_alloc&) {
    report.status = FileStatus::ImportError;
    report.error = ErrorBoxText("Out of memory");
  }
  // Gives an import error its one text block with exit code 3 when none was written yet. Bands
  // finished before a throw are dropped, so the report does not mix results with a failure. A
  // failed open in the text path already has its block and is left alone.
  if (report.status == FileStatus::ImportError && report.textBlocks.empty()) {
    report.bands.clear();
    report.textBlocks.push_back(TextBlock{std::nullopt, {}, report.error, 3});
  }
  return report;
}

}  // namespace kelvaran
