// libFuzzer target: a measurement file of arbitrary bytes through what the
// window and the report tool do with it, all in memory. Aborts on a broken
// promise: Save's file must re-open to the same points and the same report.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "LenientReader.h"
#include "ImportDiagnosis.h"
#include "ReportText.h"
#include "Session.h"
#include "TextCut.h"
#include "TextLines.h"

namespace kelvaran::fuzz {
namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Broken(what);
}

// As Open does after reading the file, strict or lenient.
CommandResult OpenInMemory(MeasurementSession& session, std::string_view bytes, bool lenient) {
  if (lenient) {
    LenientText text = NormaliseForImport(bytes, session.Record().DecimalSeparator);
    return session.OpenLines("fuzz.txt", std::move(text.displayed), std::move(text.raw));
  }
  TextList lines = SplitTextLines(bytes);
  TextList raw = lines;
  return session.OpenLines("fuzz.txt", std::move(lines), std::move(raw));
}

// The saved file, opened the same way, holds the same points and gives the same report.
void CheckRoundTrip(const MeasurementSession& session, char separator, bool lenient) {
  const auto saved = session.SavedFileBytes();
  Check(saved.has_value(), "valid results but nothing to save");
  static MeasurementSession& again = *new MeasurementSession;
  again.OverrideDecimalSeparator(separator);
  again.Start("/fuzz");
  const CommandResult opened = OpenInMemory(again, *saved, lenient);
  Check(!opened.Error, "the saved file does not re-open");
  const Measurement& a = session.Record();
  again.SetLimits(a.LowFreqLimit, a.HighFreqLimit);
  Check(again.HasResults(), "the saved file re-opens without results");
  const Measurement& b = again.Record();
  Check(a.PointCount == b.PointCount, "the saved file re-opens to another point count");
  for (int k = 0; k < a.PointCount; ++k) {
    Check(a.Freq[k] == b.Freq[k] && a.Spl[k] == b.Spl[k] && a.Phase[k] == b.Phase[k],
          "the saved file re-opens to other points");
  }
  Check(session.StatsLines() == again.StatsLines(), "the saved file re-opens to another report");
}

void CheckReports(const MeasurementSession& session, char separator) {
  const auto results = session.Results();
  Check(results.has_value(), "valid results but none to report");
  Check(ReportLines("fuzz.txt", *results, separator) == session.StatsLines(),
        "the text report differs from the window's");
  Check(session.ClipboardText().has_value(), "valid results but nothing to copy");

  // ---- Other report formats: LEAD, add them here ----------------------------
  // The CSV, JSON and Markdown writers of src/report/formats go here, fed the
  // same `*results` (and the session's file name and metadata), each checked
  // for what it promises, e.g. one CSV row per point, JSON that parses back.
  // ----------------------------------------------------------------------------
}

}  // namespace
}  // namespace kelvaran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvaran;
  using namespace kelvaran::fuzz;
  const FuzzInput in = ParseFuzzInput(data, size);
  const char separator = (in.control & CommaSeparator) ? ',' : '.';
  (void)FindTextCut(in.file);

  // Reused, as the window reuses its session: every open starts afresh, and
  // fresh ~100 kB records per run would cost most of the time.
  static MeasurementSession& session = *new MeasurementSession;
  session.OverrideDecimalSeparator(separator);
  session.Start("/fuzz");
  const bool lenient = (in.control & Lenient) != 0;
  OpenInMemory(session, in.file, lenient);
  if (!session.HasResults()) {
    (void)DiagnoseImport(in.file, separator, "--lenient");
    return 0;
  }
  CheckReports(session, separator);
  CheckRoundTrip(session, separator, lenient);

  // The limit commands, with limits or lines from the input.
  if (in.control & LimitsFromLines) {
    (void)session.LineToSelect(in.c);
    session.SetLowLimitFromLine(in.a);
    session.SetHighLimitFromLine(in.b);
  } else {
    session.SetLimits(in.a, in.b);
  }
  if (!session.HasResults()) return 0;
  CheckReports(session, separator);
  CheckRoundTrip(session, separator, lenient);
  return 0;
}
