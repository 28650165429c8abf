#pragma once
// What the window does with a measurement, without the window: open a file,
// move the limits by picking lines, and hand out what Copy and Save need. The
// window, the report tool and the tests drive this one class; the front ends
// only present what it holds.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "files/FileFingerprint.h"
#include "files/FileSave.h"
#include "measure/read/TextCut.h"
#include "measure/Analysis.h"
#include "measure/render/ReportText.h"

namespace kelvaran {

enum StatusCode : std::int32_t {
  StatusOk = 0,           // statistics valid for the current window
  StatusEmptyFile = 1,    // the file has no lines
  StatusTooFewPoints = 2, // no data line, < 10 points, or < 10 points in the window
  StatusReset = 3,        // nothing computed yet
};

// The outcome of a command. Error is a message for the user, without a
// closing full stop; the state then stays as far as the command had got,
// except that a limit command with a fault changes nothing at all.
struct CommandResult {
  bool Repaint = false;  // new results: the plot should be drawn again
  std::optional<std::string> Error;
  std::optional<FaultKind> ErrorKind;  // set with Error
};

// What a command changed, as the session tells its listeners.
enum class SessionChange {
  Measurement,  // a file opened, or none: every line, the figures, the header
  Figures,      // the limits and what was computed over them
};

class MeasurementSession {
 public:
  MeasurementSession();
  ~MeasurementSession();
  MeasurementSession(const MeasurementSession&) = delete;
  MeasurementSession& operator=(const MeasurementSession&) = delete;

  // The start of a run: the dialogs' folder, no file, nothing loaded (Status 3).
  void Start(const std::string& lastDir);

  // Numbers are read and written with this separator instead of the user's
  // regional one, which is otherwise read afresh at every open.
  void OverrideDecimalSeparator(std::optional<char> separator) { separatorOverride_ = separator; }

  // Opens normalise the file first: other delimiters, two columns, the
  // other decimal separator, byte-order marks, '?' values (LenientReader.h).
  void SetLenient(bool lenient) { lenient_ = lenient; }
  // How the hint names the lenient reader ("--lenient"); empty where there is none.
  void SetLenientAdvice(std::string advice) { lenientAdvice_ = std::move(advice); }
  // ... and the way to read a directivity set ("File > Open Directivity Set").
  void SetSetAdvice(std::string advice) { setAdvice_ = std::move(advice); }
  // Opens read strictly first, and when that gives no report, a file the
  // lenient reader makes readable is taken as it reads it (its notes say
  // how). Files neither reads keep the strict outcome: log, message, hint.
  void SetLenientFallback(bool on) { lenientFallback_ = on; }

  // Opens the file at this full path: it becomes the measurement file, its
  // folder the dialogs' folder, and the limits go back to 40..10000 Hz.
  CommandResult Open(const std::string& path);
  // The same from lines already read (both lists get them); the name is
  // what the report shows.
  CommandResult OpenLines(const std::string& path, TextList displayed, TextList raw);
  // Open from the file's bytes, already read: one read instead of two where
  // nothing can change the file in between (a batch, standard input). The
  // same outcome, hint and lenient notes as Open.
  CommandResult OpenBytes(const std::string& path, std::string_view bytes);

  // The line a button press in the measurement list selects, given the line
  // under the pointer (the line count below the last line, -1 outside);
  // nothing unless the results are valid.
  std::optional<int> LineToSelect(int lineAtPoint) const;

  // The limit commands on the selected line of the measurement list (-1 for
  // none): low takes the floor of its frequency, high the ceiling.
  CommandResult SetLowLimitFromLine(int selectedLine);
  CommandResult SetHighLimitFromLine(int selectedLine);
  // Both limits at once, as whole Hz, then the statistics again (only while
  // the results are valid). A fault while computing leaves the limits, the
  // figures and the report as they were.
  CommandResult SetLimits(std::int32_t low, std::int32_t high);

  // After an open that gave no report (Status 1 or 2, an arithmetic fault or
  // a capacity error): one sentence on what is wrong with the file and what
  // to do, when the file shows it. No full stop.
  const std::optional<std::string>& Hint() const { return hint_; }
  // What the lenient reader changed, one note each.
  const std::vector<std::string>& LenientNotes() const { return lenientNotes_; }
  // The header's metadata and warnings: SessionView reads them once per open.
  // The file's text was cut short by a NUL byte: the figures leave out the rest.
  std::optional<std::string> ReadWarning() const;

  std::int32_t Status() const { return status_; }
  bool HasResults() const { return status_ == StatusOk; }
  std::optional<WindowResults> Results() const;
  // The figures as the plot draws them: the report's while HasResults(); after
  // a window with too few points, that window with the last report's values.
  const WindowResults& Figures() const { return figures_; }
  std::int32_t LowLimit() const { return low_; }
  std::int32_t HighLimit() const { return high_; }

  // The measurement as analysed: lines, points and reference curve.
  const Analysis& Current() const { return analysis_; }
  const TextList& MeasurementLines() const { return analysis_.Parsed.Lines; }
  const TextList& StatsLines() const { return statsLines_; }
  const TextList& RawLines() const { return analysis_.Parsed.RawLines; }
  const std::string& LastDir() const { return lastDir_; }
  const std::string& FileName() const { return fileName_; }
  char DecimalSeparator() const { return separator_; }

  // Called after every command that changed what the views show, in the
  // order added; the id removes it.
  using ChangeListener = std::function<void(SessionChange)>;
  int AddChangeListener(ChangeListener listener);
  void RemoveChangeListener(int id) { listeners_.erase(id); }

  // Copy: the report lines, each followed by CR LF. Nothing unless valid.
  std::optional<std::string> ClipboardText() const;
  // Save: "* " + each report line, "* ", then the file's lines as read, each
  // followed by CR LF. Nothing unless valid.
  std::optional<std::string> SavedFileBytes() const;
  // Writes SavedFileBytes to `path`, replacing it safely; nothing happens
  // unless valid. Refuses when the open stopped at a NUL byte, which would
  // drop the rest of the file. When `path` is the measurement file and it
  // has changed since it was opened, asks `confirmReplace` first (no answer
  // means No); a No writes nothing and is no error. A file marked read-only,
  // or one a new file could not give back its owner, is asked about too.
  using ConfirmFunction = std::function<bool(const std::string& question)>;
  CommandResult Save(const std::string& path, const ConfirmFunction& confirmReplace = {});
  // How Save reaches the file system; tests put failures in.
  void SetFileSaveIo(FileSaveIo io) { saveIo_ = std::move(io); }

 private:
  CommandResult Calculate(std::int32_t previousLow, std::int32_t previousHigh);
  CommandResult Adopt(const std::string& path, Analysis analysis);
  void Reset();
  void SetStatus(std::int32_t code);
  AnalysisOptions OpenOptions() const;
  CommandResult SetLimitFromLine(int selectedLine, bool low);
  char Separator() const;
  CommandResult Changed(CommandResult result, SessionChange change = SessionChange::Measurement) const;

  Analysis analysis_;
  std::int32_t status_ = StatusReset;
  bool errorLogStarted_ = false;
  TextList statsLines_;  // what the stats list shows: report and/or error log
  std::int32_t low_ = DefaultWindow.Low;  // the limits, whole Hz
  std::int32_t high_ = DefaultWindow.High;
  WindowResults figures_;
  std::string lastDir_;
  std::string fileName_;
  char separator_ = '.';
  std::map<int, ChangeListener> listeners_;
  int nextListener_ = 1;
  std::optional<char> separatorOverride_;
  bool lenient_ = false;
  bool lenientFallback_ = false;
  std::string lenientAdvice_;
  std::string setAdvice_;
  std::optional<std::string> hint_;
  std::vector<std::string> lenientNotes_;
  // The measurement file as opened: to see later changes.
  std::optional<FileFingerprint> opened_;
  FileSaveIo saveIo_;
};

}  // namespace kelvaran
