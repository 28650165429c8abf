#include "session/Session.h"

#include <cmath>
#include <limits>
#include <new>

#include "files/FileBytes.h"
#include "files/FileSave.h"
#include "measure/read/DecimalSeparator.h"
#include "files/SaveQuestion.h"
#include "measure/read/TextEncoding.h"
#include "measure/render/ReportOutput.h"
#include "measure/render/ReportText.h"
#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/FileIo.h"

namespace kelvaran {

namespace {

CommandResult Failed(const Fault& fault, bool repaint = false) { return {repaint, fault.Message, fault.Kind}; }

// Runs a step that may raise an error and turns the error into a message.
template <typename Step>
CommandResult Guarded(Step&& step) {
  CommandResult result;
  if (const auto fault = CatchFault([&] { result = step(); })) return Failed(*fault);
  return result;
}

std::string ChangedQuestion(const std::string& path, std::size_t sizeThen, const std::optional<std::string>& now) {
  std::string question = "\"" + path + "\" has changed since it was opened (" + std::to_string(sizeThen) +
                         " bytes then, " + (now ? std::to_string(now->size()) + " bytes now" : "unreadable now") +
                         "). Saving writes the report above the lines read at opening, and the file's new "
                         "content is lost. Replace it anyway?";
  return question;
}

// The open ends without a report, for a reason the lenient reader may lift:
// the error log, or an arithmetic fault that follows from misread lines.
// A file refused for its size or a failed read is not read twice.
bool GaveNoReport(const Analysis& a) {
  if (a.Failure) return a.Failure->Kind == FaultKind::Arithmetic;
  if (a.Parsed.Outcome != ParseOutcome::Points) return true;
  if (a.Windows.empty()) return false;
  const WindowReport& window = a.Windows.front();
  return window.TooFewPoints() || (window.Failure && window.Failure->Kind == FaultKind::Arithmetic);
}

bool GaveReport(const Analysis& a) {
  return a.FirstResults() != nullptr;
}

}  // namespace

MeasurementSession::MeasurementSession() = default;
MeasurementSession::~MeasurementSession() = default;

char MeasurementSession::Separator() const {
  return separatorOverride_ ? *separatorOverride_ : SystemDecimalSeparator();
}

CommandResult MeasurementSession::Changed(CommandResult result, SessionChange change) const {
  // A copy: a listener may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(change);
  return result;
}

int MeasurementSession::AddChangeListener(ChangeListener listener) {
  listeners_.emplace(nextListener_, std::move(listener));
  return nextListener_++;
}

// Every point and result back to its reset value, the three lists empty;
// the folder, the file name and the separator are kept.
void MeasurementSession::Reset() {
  analysis_ = Analysis{};
  status_ = StatusReset;
  errorLogStarted_ = false;
  statsLines_.clear();
  low_ = DefaultWindow.Low;
  high_ = DefaultWindow.High;
  figures_ = WindowResults{};
}

// Records the outcome; for codes 1 and 2 appends the error log (its heading
// at most once between two resets).
void MeasurementSession::SetStatus(std::int32_t code) {
  status_ = code;
  if (code == StatusOk) return;
  if (!errorLogStarted_) {
    errorLogStarted_ = true;
    statsLines_.emplace_back(ErrorLogHeading);
    statsLines_.emplace_back(" ");
  }
  if (code == StatusEmptyFile) statsLines_.emplace_back(EmptyFileLine);
  if (code == StatusTooFewPoints) statsLines_.emplace_back(TooFewPointsLine);
}

void MeasurementSession::Start(const std::string& lastDir) {
  lastDir_ = lastDir;
  fileName_.clear();
  separator_ = Separator();
  Reset();
  opened_.reset();
  Changed({});
}

AnalysisOptions MeasurementSession::OpenOptions() const {
  AnalysisOptions options;
  options.DecimalSeparator = separator_;
  options.Lenient = lenient_;
  options.LenientAdvice = lenientAdvice_;
  options.SetAdvice = setAdvice_;
  options.Windows = {WindowRequest{WindowRule::Limits, DefaultWindow.Low, DefaultWindow.High}};
  return options;
}

CommandResult MeasurementSession::Open(const std::string& path) {
  std::string bytes;
  try {
    // One read serves the import, the change check and the NUL check of Save.
    bytes = ReadFileBytes(path);
  } catch (const Error&) {
    // As an import that fails to load its file: reset, nothing to look at.
    fileName_ = path;
    lastDir_ = platform::FolderOf(path);
    separator_ = Separator();
    Reset();
    hint_.reset();
    lenientNotes_.clear();
    opened_.reset();
      return Changed(Failed(CurrentFault(), true));
  }
  return OpenBytes(path, std::move(bytes));
}

CommandResult MeasurementSession::OpenBytes(const std::string& path, std::string_view bytes) {
  lastDir_ = platform::FolderOf(path);
  separator_ = Separator();
  opened_ = FingerprintOf(path, bytes);
  Analysis analysis = Analyse(path, bytes, OpenOptions());
  if (lenientFallback_ && !lenient_ && GaveNoReport(analysis)) {
    // One reading's lines in memory at a time: the strict one is read again
    // when the lenient one does no better.
    analysis = Analysis{};
    AnalysisOptions options = OpenOptions();
    options.Lenient = true;
    analysis = Analyse(path, bytes, options);
    // Without notes the lenient reading is the strict one: nothing to gain.
    if (!GaveReport(analysis) || analysis.LenientNotes.empty()) {
      analysis = Analysis{};
      analysis = Analyse(path, bytes, OpenOptions());
    }
  }
  return Adopt(path, std::move(analysis));
}

std::optional<std::string> MeasurementSession::ReadWarning() const {
  if (!analysis_.Cut) return std::nullopt;
  return TextCutWarning(*analysis_.Cut, analysis_.Ready());
}

CommandResult MeasurementSession::OpenLines(const std::string& path, TextList displayed, TextList raw) {
  opened_.reset();  // no file was read: nothing to compare with
  separator_ = Separator();
  return Adopt(path, AnalyseLines(path, std::move(displayed), std::move(raw), OpenOptions()));
}

// The analysis of a fresh open becomes the session's: the error log or the
// report of the default window. Every outcome changes what the plot shows.
CommandResult MeasurementSession::Adopt(const std::string& path, Analysis analysis) {
  fileName_ = path;
  Reset();
  analysis_ = std::move(analysis);
  hint_ = analysis_.Hint;
  lenientNotes_ = analysis_.LenientNotes;
  if (analysis_.Failure) return Changed(Failed(*analysis_.Failure, true));
  if (analysis_.Parsed.Outcome != ParseOutcome::Points) {
    SetStatus(analysis_.Parsed.Outcome == ParseOutcome::EmptyFile ? StatusEmptyFile : StatusTooFewPoints);
    return Changed({true, {}, {}});
  }
  const WindowReport& window = analysis_.Windows.front();
  figures_.Window = window.Window;
  if (window.Failure) return Changed(Failed(*window.Failure, true));
  if (!window.Results) {
    SetStatus(StatusTooFewPoints);
    return Changed({true, {}, {}});
  }
  figures_ = *window.Results;
  SetStatus(StatusOk);
  statsLines_ = ReportLines(fileName_, figures_, separator_);
  return Changed({true, {}, {}});
}


std::optional<WindowResults> MeasurementSession::Results() const {
  if (!HasResults()) return std::nullopt;
  return figures_;
}

std::optional<int> MeasurementSession::LineToSelect(int lineAtPoint) const {
  if (!HasResults()) return std::nullopt;
  // A press below the last line picks the last line.
  const std::int32_t lineCount = analysis_.Parsed.LineCount();
  return lineAtPoint > lineCount - 1 ? lineCount - 1 : lineAtPoint;
}

// The limit commands' window again. Fewer than 10 points, or none at or
// above the low limit, ends in Status 2 with the error log appended. A fault
// changes nothing: the figures are computed into a copy and the limits go
// back, so the plot, the Field Metrics and the title keep agreeing with the
// report still shown.
CommandResult MeasurementSession::Calculate(std::int32_t previousLow, std::int32_t previousHigh) {
  return Changed(Guarded([&]() -> CommandResult {
    if (status_ != StatusOk && status_ != StatusReset) return {};
    WindowResults next = figures_;
    WindowReport window;
    TextList lines;
    std::optional<Fault> fault = CatchFault([&] {
      window = ComputeWindow(analysis_, WindowRequest{WindowRule::Limits, low_, high_}, &next);
      if (window.Results) lines = ReportLines(fileName_, next, separator_);
    });
    if (!fault && window.Failure) fault = window.Failure;
    if (fault) {
      low_ = previousLow;
      high_ = previousHigh;
      return Failed(*fault);
    }
    figures_ = std::move(next);
    if (!window.Results) {
      SetStatus(StatusTooFewPoints);
      return {};
    }
    SetStatus(StatusOk);
    statsLines_ = std::move(lines);
    return {true, {}, {}};
  }), SessionChange::Figures);
}

CommandResult MeasurementSession::SetLimitFromLine(int selectedLine, bool low) {
  if (status_ != StatusOk) return {};
  const Curve& points = analysis_.Points();
  // The selected line's distance from the first data line, used as a point
  // index; lines past the last point stand for the last point.
  long long i = static_cast<long long>(selectedLine) - analysis_.Parsed.FirstDataLine;
  if (selectedLine < 0 || i < 0) return {};
  if (i > points.Size() - 1) i = points.Size() - 1;
  const double f = points.Freq[static_cast<std::size_t>(i)];
  if (!(f > 0)) return {};
  const std::int32_t previousLow = low_, previousHigh = high_;
  if (low) {
    // Below the high limit, so within the 32-bit range; otherwise 20 Hz.
    low_ = high_ > f ? static_cast<std::int32_t>(std::floor(f)) : 20;
  } else if (!(low_ < f)) {
    high_ = 20000;
  } else if (std::ceil(f) > std::numeric_limits<std::int32_t>::max()) {
    // A whole-Hz limit cannot hold it: the fault a wrapped conversion would hide.
    return Failed(Fault{FaultKind::Arithmetic, InvalidOperationMessage});
  } else {
    high_ = static_cast<std::int32_t>(std::ceil(f));
  }
  return Calculate(previousLow, previousHigh);
}

CommandResult MeasurementSession::SetLowLimitFromLine(int selectedLine) {
  return SetLimitFromLine(selectedLine, true);
}

CommandResult MeasurementSession::SetHighLimitFromLine(int selectedLine) {
  return SetLimitFromLine(selectedLine, false);
}

CommandResult MeasurementSession::SetLimits(std::int32_t low, std::int32_t high) {
  if (status_ != StatusOk) return {};
  const std::int32_t previousLow = low_, previousHigh = high_;
  low_ = low;
  high_ = high;
  return Calculate(previousLow, previousHigh);
}

std::optional<std::string> MeasurementSession::ClipboardText() const {
  if (!HasResults()) return std::nullopt;
  return JoinCrLf(statsLines_);
}

std::optional<std::string> MeasurementSession::SavedFileBytes() const {
  if (!HasResults()) return std::nullopt;
  return JoinCrLf(SavedFileLines(statsLines_, analysis_.Parsed.RawLines));
}

CommandResult MeasurementSession::Save(const std::string& path, const ConfirmFunction& confirmReplace) {
  return Guarded([&]() -> CommandResult {
    const auto bytes = SavedFileBytes();
    if (!bytes) return {};
    if (analysis_.Cut) throw FileError(TextCutMessage(path, *analysis_.Cut));
    const bool toOpened = opened_ && IsSameFile(*opened_, path);
    if (toOpened) {
      std::optional<std::string> now;
      try {
        now = ReadFileBytes(path);
      } catch (const FileError&) {
        // Gone or unreadable: a missing file is simply written; otherwise ask.
      }
      const bool missing = !now && !platform::PathExists(path);
      const bool changed = !missing && !(now && HoldsTheSameBytes(*opened_, *now));
      if (changed && !(confirmReplace && confirmReplace(ChangedQuestion(path, opened_->Size, now)))) return {};
    }
    ReplaceOptions options;
    if (auto question = QuestionBeforeReplacing(path)) {
      if (!(confirmReplace && confirmReplace(question->text))) return {};
      options = question->onYes;
    }
    ReplaceFileContents(path, *bytes, saveIo_, options);
    // The file now holds what was saved: saving again is no change by someone else.
    if (toOpened) opened_ = FingerprintOf(opened_->Path, *bytes);
    return {};
  });
}

}  // namespace kelvaran
