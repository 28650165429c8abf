/*
 * Drives a TF_MAD main window in tests with no user present. WindowTest swaps the window's dialog,
 * message box and link-opening hooks for lambdas that log their arguments in vectors. A file
 * dialog takes its reply from the front of `answers`, so a test queues the reply before it
 * triggers the command; Open does both and then runs the pending events. State copies the session
 * into a SessionView for the checks, and MeasurementText builds bytes that WriteFile can put in
 * the temporary folder.
 */
#pragma once
// A main window with its dialogs and boxes replaced by recorders, and a
// folder for measurement files.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/MadForm.h"
#include "app/TextListBox.h"
#include "samplegen/RewExportText.h"

namespace kelvaran::testing {

// What the window's session holds, read once: the names the checks use.
struct SessionView {
  std::int32_t Status = StatusReset;
  std::string LastDir;
  std::string MeasurementFileName;
  TextList StatsLines;
  TextList RawLines;
  std::int32_t LowFreqLimit = 40;
  std::int32_t HighFreqLimit = 10000;
  std::int32_t PointCount = 0;
  std::int32_t LineCount = 0;
  std::int32_t FirstDataLine = -1;
  std::vector<double> Freq;
};

// The initializer fills SessionView by position, so its order must follow the order of the fields
// above. The members are values, so the result is a snapshot: take a new one after each command.
inline SessionView ViewOf(const MeasurementSession& s) {
  const ParsedMeasurement& parsed = s.Current().Parsed;
  return {s.Status(),          s.LastDir(),          s.FileName(),         s.StatsLines(),
          s.RawLines(),        s.LowLimit(),         s.HighLimit(),        parsed.Points.Size(),
          parsed.LineCount(),  parsed.FirstDataLine, parsed.Points.Freq};
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QSettings("Kelvaran", "Kelvaran").clear();  // no folder or recent file from another test
    window = std::make_unique<TF_MAD>();
    window->FileDialog = [this](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
      requests.push_back(request);
      // An empty queue counts as a cancelled dialog, and so does a queued nullopt; the latter lets
      // a test cancel one dialog and answer the next.
      if (answers.empty()) return std::nullopt;
      const bool given = answers.front().has_value();
      const QString answer = given ? *answers.front() : QString();
      answers.erase(answers.begin());
      return given ? std::optional<QString>(answer) : std::nullopt;
    };
    window->ErrorBox = [this](QWidget*, const QString& text) { errors.push_back(text); };
    window->ErrorBoxWithDetails = [this](QWidget*, const QString& text, const QString& details) {
      errors.push_back(text);
      errorDetails.push_back(details);
    };
    window->ManualNotFoundBox = [this](QWidget*, const QString& text) { notices.push_back(text); };
    window->OpenUrl = [this](const QString& path) {
      opened.push_back(path);
      return openUrlAnswer;
    };
    window->show();
    QApplication::processEvents();
  }

  QString WriteFile(const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  static std::string ReadBytes(const QString& path) {
    // A file that can't be opened gives the same empty string as an empty file.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
  }

  void Open(const QString& path) {
    answers.push_back(path);
    window->MI_OpenClick();
    QApplication::processEvents();
  }

  TextListBox* List(const char* name) { return window->findChild<TextListBox*>(name); }
  SessionView State() { return ViewOf(window->Session()); }

  QTemporaryDir dir;
  std::unique_ptr<TF_MAD> window;
  std::vector<std::optional<QString>> answers;
  std::vector<FileDialogRequest> requests;
  std::vector<QString> errors, errorDetails, notices, opened;
  bool openUrlAnswer = true;  // what the desktop says to opening the manual
};

// A caption as shown: without the mnemonic's '&'.
inline QString VisibleText(const QAction* action) {
  // A doubled && stands for a real ampersand, so it is parked as character 1 while the single ones
  // go: "Cu&t && Paste" becomes "Cut & Paste".
  QString text = action->text();
  text.replace("&&", QChar(1)).remove('&').replace(QChar(1), "&");
  return text;
}

// Header lines, then one tab-separated data line per frequency (SPL varies).
inline std::string MeasurementText(const std::vector<double>& freqs, const char* eol = "\n") {
  std::vector<RewRow> rows;
  // The level stays between 78 and 83 dB; row 8, for example, gets 80 + 0.5 - 2 = 78.5 dB and a
  // phase of -80 degrees.
  for (int k = 0; k < static_cast<int>(freqs.size()); ++k) rows.push_back({freqs[k], 80.0 + (k % 7) * 0.5 - (k % 3), -10.0 * k});
  RewTextOptions text;
  text.LineEnd = eol;
  text.Freq = {std::chars_format::general, 6};
  text.Phase = RewNumber{std::chars_format::fixed, 1};
  return RewExportText(rows, text);
}

}  // namespace kelvaran::testing
