// The session drives what the window does; these cases run without it.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cmath>
#include <fstream>
#include <functional>

#include "platform/Errors.h"
#include "measure/render/ReportText.h"
#include "session/Session.h"
#ifndef _WIN32
#include "SaveFixtures.h"
#endif
#include "measure/compute/WindowResults.h"
#include "TestSupport.h"
#include "measure/read/TextEncoding.h"
#include "measure/read/TextLines.h"
#include "samplegen/RewExportText.h"

namespace kelvaran {
namespace {

using test::ScratchDir;

// Two header lines, then points 100 .. 490 Hz in steps of 10, with 150.4 in
// place of 150; a frequency's line is its point index + 2.
std::vector<double> LimitFreqs() {
  std::vector<double> f;
  for (int k = 0; k < 40; ++k) f.push_back(100.0 + 10.0 * k);
  // Index 5 would be 150 Hz. The fraction makes rounding visible: a low limit taken from here
  // becomes 150 and a high limit 151.
  f[5] = 150.4;
  return f;
}

std::string LimitText() {
  const auto freqs = LimitFreqs();
  std::vector<RewRow> rows;
  for (std::size_t k = 0; k < freqs.size(); ++k) rows.push_back({freqs[k], 80.0 + (k % 7) * 0.5 - (k % 3)});
  RewTextOptions text;
  text.Freq = {std::chars_format::general, 6};
  text.Phase = RewNumber{std::chars_format::fixed, 0};
  return RewExportText(rows, text);
}

int LineOf(double f) {
  const auto freqs = LimitFreqs();
  for (std::size_t k = 0; k < freqs.size(); ++k)
    if (freqs[k] == f) return static_cast<int>(k) + 2;
  return -1;
}

// Every test starts from a session that has opened room.txt and holds results at the default
// limits. The session is declared after the folder and so is destroyed before it.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The separator has to be set before the open, because the lines are parsed there and
    // LimitText writes its numbers with a full stop.
    session.OverrideDecimalSeparator('.');
    session.Start("/start");
    path = dir.Write("room.txt", LimitText());
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an open
    // file with results.
    ASSERT_FALSE(session.Open(path).Error);
    ASSERT_TRUE(session.HasResults());
  }
  std::int32_t Low() const { return session.LowLimit(); }
  std::int32_t High() const { return session.HighLimit(); }

  ScratchDir dir;
  std::string path;
  MeasurementSession session;
};

// The limits are narrowed to 100 and 300 Hz before the second open, so finding 40 and 10000
// afterwards shows that opening resets them, even for the same file.
TEST_F(SessionTest, OpenSetsTheFileItsFolderAndTheDefaultLimits) {
  EXPECT_EQ(session.FileName(), path);
  // Start gave the session another folder, so this value can only come from the open.
  EXPECT_EQ(session.LastDir(), dir.Path().string());
  EXPECT_EQ(session.StatsLines().size(), 20u);
  session.SetLimits(100, 300);
  session.Open(path);
  EXPECT_EQ(Low(), 40);
  EXPECT_EQ(High(), 10000);
}

TEST_F(SessionTest, LimitCommandsRoundOutwardAndFallBack) {
  // Each step runs on the state the previous one left.
  const struct {
    double freq;
    bool low;
    std::int32_t expectLow, expectHigh;
    bool reopenFirst = false;
    // The report's window lines afterwards, where they are checked.
    const char* lo = nullptr;
    const char* hi = nullptr;
  } steps[] = {
      {150.4, true, 150, 10000},         // floor
      {150.4, false, 150, 151, false,    // ceiling; the next point already lies above
       "     Lo Frequency = 150.4 Hz", "     Hi Frequency = 490 Hz"},
      {200, false, 40, 200, true},
      {200, true, 20, 200},              // equal to the high limit: 20 Hz
      {300, true, 20, 200},              // above it: 20 Hz again
      {300, false, 20, 300},
      {100, true, 100, 300},
      {100, false, 100, 20000},          // not above the low limit: 20000 Hz
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.freq);
    if (s.reopenFirst) session.Open(path);
    const int line = LineOf(s.freq);
    const CommandResult r = s.low ? session.SetLowLimitFromLine(line) : session.SetHighLimitFromLine(line);
    ASSERT_EQ(session.Status(), StatusOk);
    EXPECT_FALSE(r.Error);
    EXPECT_EQ(Low(), s.expectLow);
    EXPECT_EQ(High(), s.expectHigh);
    if (s.lo) {
      EXPECT_EQ(session.StatsLines().at(6), s.lo);
      EXPECT_EQ(session.StatsLines().at(7), s.hi);
    }
  }
  // A header line or no selection does nothing.
  for (int line : {-1, 0, 1}) {
    EXPECT_FALSE(session.SetLowLimitFromLine(line).Repaint);
    EXPECT_FALSE(session.SetHighLimitFromLine(line).Repaint);
  }
  EXPECT_EQ(Low(), 100);
  EXPECT_EQ(High(), 20000);
}

// From 410 Hz on there are nine points, indexes 31 to 39, one short of the ten a window needs. The
// limit itself is still taken, while the report stays that of the previous window with the error
// log below it.
TEST_F(SessionTest, AWindowOfFewerThanTenPointsKeepsTheReportAndStopsEverything) {
  const TextList report = session.StatsLines();
  const CommandResult r = session.SetLowLimitFromLine(LineOf(410));
  EXPECT_FALSE(r.Repaint);
  EXPECT_EQ(session.Status(), StatusTooFewPoints);
  TextList expected = report;
  expected.insert(expected.end(), {ErrorLogHeading, " ", TooFewPointsLine});
  EXPECT_EQ(session.StatsLines(), expected);
  EXPECT_FALSE(session.ClipboardText());
  EXPECT_FALSE(session.SavedFileBytes());
  EXPECT_FALSE(session.LineToSelect(5));
  // Going back to 100 Hz would bring enough points again, but the command is refused in this
  // state, so the low limit stays at 410.
  EXPECT_FALSE(session.SetLowLimitFromLine(LineOf(100)).Repaint);
  EXPECT_EQ(Low(), 410);
}

// Limits are 32-bit whole numbers, which end at 2147483647, so 3e9 Hz does not fit. The command
// has to fail before it stores anything: the limit and the report both stay as they were.
TEST_F(SessionTest, AHighLimitBeyondWholeHzIsAFaultAndChangesNothing) {
  std::string text = LimitText();
  text += "3e9\t80\t0\n";
  const std::string big = dir.Write("big.txt", text);
  ASSERT_FALSE(session.Open(big).Error);
  const TextList report = session.StatsLines();
  const CommandResult r = session.SetHighLimitFromLine(static_cast<int>(LimitFreqs().size()) + 2);
  EXPECT_EQ(r.Error, std::string(InvalidOperationMessage));
  EXPECT_EQ(High(), 10000);
  EXPECT_EQ(session.StatsLines(), report);
}

// The session fuzzer's finding: a limit command whose window overflows used to
// leave the report of the last window beside figures computed half-way into
// the new one, so the plot and the Field Metrics disagreed with the report.
// Unsorted points; the default window holds ten of them, 109 .. 57591 Hz all
// twelve, the last at 1e308 dB.
TEST_F(SessionTest, ALimitCommandThatFaultsChangesNothing) {
  const std::string loud = dir.Write("loud.txt",
                                     "109 8 0\n4 3 0\n2 4 0\n2 0 0\n1 7 0\n7 7 0\n2 7 0\n2 5 0\n2 6 0\n0 2 0\n"
                                     "57591 2 0\n.4 1e308 0\n");
  const struct {
    const char* name;
    std::function<CommandResult()> command;
  } cases[] = {
      {"both limits", [&] { return session.SetLimits(109, 57591); }},
      {"high limit from a line", [&] { return session.SetHighLimitFromLine(10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(session.Open(loud).Error);
    ASSERT_FALSE(session.SetLowLimitFromLine(0).Error);  // 109 Hz, the same window
    const TextList report = session.StatsLines();
    const auto copied = session.ClipboardText();
    const auto saved = session.SavedFileBytes();
    const std::int32_t low = Low(), high = High();
    ASSERT_EQ(session.Figures().Window.Count, 10);

    const CommandResult r = c.command();
    EXPECT_EQ(r.Error, std::string(OverflowMessage));
    EXPECT_FALSE(r.Repaint);
    EXPECT_EQ(session.Status(), StatusOk);
    EXPECT_EQ(session.StatsLines(), report);
    EXPECT_EQ(session.ClipboardText(), copied);
    EXPECT_EQ(session.SavedFileBytes(), saved);
    // What else the window shows reads these: the plot, the title, the Field Metrics.
    EXPECT_EQ(Low(), low);
    EXPECT_EQ(High(), high);
    EXPECT_EQ(session.Figures().Window.Count, 10);
    ASSERT_TRUE(session.Results());
    EXPECT_EQ(ReportLines(loud, *session.Results(), '.'), report);
    // And the session goes on: a good window still computes.
    EXPECT_TRUE(session.SetLimits(40, 10000).Repaint);
    EXPECT_EQ(session.StatsLines(), report);
  }
}

TEST_F(SessionTest, PressesBelowTheLastLinePickTheLastLine) {
  const int lines = static_cast<int>(session.MeasurementLines().size());
  EXPECT_EQ(session.LineToSelect(lines), lines - 1);
  EXPECT_EQ(session.LineToSelect(3), 3);
  EXPECT_EQ(session.LineToSelect(-1), -1);
}

// The first file has ten points, the first of them at 0 Hz, and faults with a division by zero.
// The second has a single data line, yet it reports an overflow and not too few points, because
// 1e999 does not fit a double. Either way the caller gets a message and a repaint, and no
// exception leaves Open.
TEST_F(SessionTest, ErrorsComeBackAsMessagesAndLeaveStatusThree) {
  const struct {
    std::string name, bytes, message;
  } cases[] = {
      {"zero.txt", "*\n0\t1\t0\n1\t1\t0\n2\t1\t0\n3\t1\t0\n4\t1\t0\n5\t1\t0\n6\t1\t0\n7\t1\t0\n8\t1\t0\n9\t1\t0\n",
       DivisionByZeroMessage},
      {"huge.txt", "*\n1e999\t1\t0\n", OverflowMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandResult r = session.Open(dir.Write(c.name, c.bytes));
    EXPECT_TRUE(r.Repaint);
    EXPECT_EQ(r.Error, c.message);
    EXPECT_EQ(session.Status(), StatusReset);
  }
  // The faults above left no measurement, so a good file goes in first. Without it the empty lists
  // below would prove nothing.
  ASSERT_FALSE(session.Open(path).Error);  // an unreadable file still clears the last one
  const CommandResult missing = session.Open((dir.Path() / "missing.txt").string());
  EXPECT_TRUE(session.MeasurementLines().empty());
  EXPECT_TRUE(session.StatsLines().empty());
  ASSERT_TRUE(missing.Error);
  EXPECT_NE(missing.Error->find("missing.txt"), std::string::npos);
  EXPECT_EQ(session.Status(), StatusReset);
}

// The report is made from the results, the path and the separator alone. Rendering Results() again
// therefore has to give exactly the lines on show.
TEST_F(SessionTest, ResultsAreTheValuesBehindTheReport) {
  const auto r = session.Results();
  ASSERT_TRUE(r);
  const WindowResults& shown = session.Figures();
  EXPECT_EQ(r->Window.First, shown.Window.First);
  EXPECT_EQ(r->Window.Count, shown.Window.Count);
  EXPECT_EQ(r->Flatness.MeanSpl, shown.Flatness.MeanSpl);
  EXPECT_EQ(r->Smoothness.Pct99AbsDev, shown.Smoothness.Pct99AbsDev);
  EXPECT_EQ(ReportLines(path, *r, '.'), session.StatsLines());
  // The pure computation over the analysis gives the same values as the session.
  const Curve& points = session.Current().Points();
  // The limits passed here have to be the ones the session used, the defaults 40 and 10000, or the
  // two reports would differ.
  const WindowResults again =
      ComputeWindowResults(points.Freq, points.Spl, session.Current().Reference, r->Window, 40, 10000);
  EXPECT_EQ(ReportLines(path, again, '.'), session.StatsLines());
}

// The saved file is the report with "* " before each line, one bare "* " line, then the lines as
// read. The marks make the report look like header lines, so the file can be opened again. Lines
// end in CR LF even though room.txt was written with LF alone.
TEST_F(SessionTest, SaveWritesTheReportBeforeTheLinesAsRead) {
  const std::string target = (dir.Path() / "copy.txt").string();
  ASSERT_FALSE(session.Save(target).Error);
  std::string expected;
  for (const auto& line : session.StatsLines()) expected += "* " + line + "\r\n";
  expected += "* \r\n";
  for (const auto& line : session.RawLines()) expected += line + "\r\n";
  EXPECT_EQ(test::ReadBytes(target), expected);
  // SavedFileBytes gives the same bytes without touching the disk, and later tests use it as the
  // expected content.
  EXPECT_EQ(session.SavedFileBytes(), expected);
  EXPECT_EQ(session.ClipboardText()->substr(0, 6), "REW Ex");
}

// The columns are parted by commas while the numbers use full stops. The strict reader refuses
// this, and the hint has to name the comma and repeat the advice text the session was given.
TEST_F(SessionTest, AFailedOpenSaysWhyAndTheLenientReaderReadsWhatItCan) {
  std::string comma = "* Freq(Hz), SPL(dB), Phase(degrees)\n";
  for (const double f : LimitFreqs()) comma += std::to_string(f) + ", 80.5, 0\n";
  const std::string commaPath = dir.Write("comma.txt", comma);
  session.SetLenientAdvice("--lenient");
  session.Open(commaPath);
  EXPECT_NE(session.Status(), StatusOk);
  ASSERT_TRUE(session.Hint());
  EXPECT_NE(session.Hint()->find("comma"), std::string::npos) << *session.Hint();
  EXPECT_NE(session.Hint()->find("--lenient"), std::string::npos) << *session.Hint();

  // The setting takes effect at the next open, so the same file is opened again after it.
  session.SetLenient(true);
  EXPECT_FALSE(session.Open(commaPath).Error);
  EXPECT_TRUE(session.HasResults());
  EXPECT_FALSE(session.Hint());
  EXPECT_FALSE(session.LenientNotes().empty());
  EXPECT_EQ(session.RawLines().front(), "* Freq(Hz), SPL(dB), Phase(degrees)");  // Save keeps the file's own lines

  session.Open(path);  // a file the strict rules read: the same report either way
  const TextList lenientReport = session.StatsLines();
  session.SetLenient(false);
  session.Open(path);
  EXPECT_EQ(session.StatsLines(), lenientReport);
  EXPECT_FALSE(session.Open((dir.Path() / "gone.txt").string()).Error->empty());
  // The hint explains what was found in a file's text, so a file that could not be read has none,
  // even with the strict rules back on.
  EXPECT_FALSE(session.Hint());  // nothing to look at
}

// Save with the file system really doing it. Each case ends by checking that
// no byte of the measurement file was lost.
class SessionSaveTest : public SessionTest {
 protected:
  // Every line of the file as opened, after the report, or the file untouched.
  void ExpectNothingLost(const std::string& target, const std::string& original) {
    // A refused save has to leave the file byte for byte as it was. After a real one, the original
    // lines have to be the last lines of the file. Comparing split lines leaves out the change
    // from LF to CR LF.
    const std::string now = test::ReadBytes(target);
    if (now == original) return;
    const TextList saved = SplitTextLines(now);
    const TextList lines = SplitTextLines(original);
    // Without this the subtraction below could step before the start of the list. A failed assert
    // leaves only this helper, and the calling test goes on.
    ASSERT_GE(saved.size(), lines.size());
    EXPECT_EQ(TextList(saved.end() - static_cast<long>(lines.size()), saved.end()), lines);
  }
#ifndef _WIN32
  // Writing into the existing file keeps its inode, while putting a new file in its place gives
  // another one. A failed stat counts as not the same.
  bool SameInode(const std::string& a, struct stat before) {
    struct stat st {};
    return ::stat(a.c_str(), &st) == 0 && st.st_ino == before.st_ino;
  }
#endif
};

// The points before the NUL still make a report, so Save is refused because text would be lost and
// not for want of results.
TEST_F(SessionSaveTest, AFileCutShortByANulByteIsNotSaved) {
  // A NUL on data line 21 hides the 20 lines after it from the reader.
  std::string text = LimitText();
  std::size_t at = 0;
  for (int line = 1; line < 21; ++line) at = text.find('\n', at) + 1;
  text.insert(at + 3, 1, '\0');
  const std::string cutPath = dir.Write("cut.txt", text);
  ASSERT_FALSE(session.Open(cutPath).Error);
  ASSERT_TRUE(session.HasResults());
  const std::string other = (dir.Path() / "other.txt").string();
  // A save over the cut file would destroy the hidden lines, and one to another name would leave
  // them out, so both are refused. The callback answers Yes, which shows that consent does not
  // lift the refusal.
  for (const std::string& target : {cutPath, other}) {
    SCOPED_TRACE(target);
    const CommandResult r = session.Save(target, [](const std::string&) { return true; });
    ASSERT_TRUE(r.Error);
    // The NUL is at offset at + 3, and the message counts bytes from 1, hence at + 4. The total
    // includes the NUL itself.
    EXPECT_NE(r.Error->find("NUL byte on line 21 (byte " + std::to_string(at + 4) + " of " +
                            std::to_string(text.size()) + ")"),
              std::string::npos)
        << *r.Error;
    EXPECT_NE(r.Error->find(target), std::string::npos) << *r.Error;
  }
  EXPECT_EQ(test::ReadBytes(cutPath), text);
  EXPECT_FALSE(std::filesystem::exists(other));

  // NUL padding after the text hides nothing: Save keeps every line.
  const std::string padded = dir.Write("padded.txt", LimitText() + std::string(64, '\0'));
  ASSERT_FALSE(session.Open(padded).Error);
  EXPECT_FALSE(session.Save(padded).Error);
  // The comparison is with the text alone, since the padding is no part of the measurement.
  ExpectNothingLost(padded, LimitText());
}

TEST_F(SessionSaveTest, AFileChangedSinceItWasOpenedIsReplacedOnlyOnYes) {
  std::vector<std::string> questions;
  // Makes a callback that records the question and gives a fixed answer. The answer is captured by
  // value because the parameter is gone once the helper returns.
  auto answer = [&](bool yes) {
    return [&questions, yes](const std::string& q) {
      questions.push_back(q);
      return yes;
    };
  };
  // Unchanged: no question, and saving again is no change by someone else.
  ASSERT_FALSE(session.Save(path, answer(false)).Error);
  // The first save changed the file itself, so the session has to take its own result as the new
  // known state. Otherwise this save would ask, get No and write nothing.
  ASSERT_FALSE(session.Save(path, answer(false)).Error);
  EXPECT_TRUE(questions.empty());
  ExpectNothingLost(path, LimitText());

  // A new export in its place, written over it or renamed onto it.
  for (const bool rename : {false, true}) {
    SCOPED_TRACE(rename);
    // The added line differs between the rounds. Round two opens the file that ends in 500 Hz and
    // finds one that ends in 510 Hz in its place.
    const std::string reexport = LimitText() + (rename ? "510\t82\t0\n" : "500\t81\t0\n");
    ASSERT_FALSE(session.Open(path).Error);
    if (rename) {
      const std::string fresh = dir.Write("fresh.tmp", reexport);
      std::filesystem::rename(fresh, path);
    } else {
      dir.Write("room.txt", reexport);
    }
    questions.clear();
    EXPECT_FALSE(session.Save(path).Error);  // nobody to ask: No
    EXPECT_FALSE(session.Save(path, answer(false)).Error);
    // Only the save with a callback can ask, so two refused saves make one question. Neither
    // refusal is an error.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("\"" + path + "\" has changed since it was opened"), std::string::npos) << questions[0];
    EXPECT_EQ(test::ReadBytes(path), reexport);
  }
  ASSERT_FALSE(session.Save(path, answer(true)).Error);
  EXPECT_EQ(test::ReadBytes(path), *session.SavedFileBytes());
  // The session still holds what it opened in round two, the text ending in 500 Hz. A Yes writes
  // that over the version with 510 Hz, so that line is gone by consent.
  ExpectNothingLost(path, LimitText() + "500\t81\t0\n");
}

// The lenient reader used to split such a file whole, twice, and then call
// it too many points; the hint split it once more.
TEST(SessionOpen, AFileOfTooManyLinesIsRefusedTheSameWayStrictOrLenient) {
  ScratchDir dir;
  std::string text;
  // The loop runs up to and including the limit, which makes one line more than is allowed,
  // 1000001 in all.
  for (std::size_t k = 0; k <= MaxTextFileLines; ++k) text += "20\t70\t0\n";
  const std::string path = dir.Write("long.txt", text);
  for (const bool lenient : {false, true}) {
    SCOPED_TRACE(lenient);
    MeasurementSession session;
    session.OverrideDecimalSeparator('.');
    session.SetLenient(lenient);
    const CommandResult r = session.Open(path);
    ASSERT_TRUE(r.Error);
    EXPECT_EQ(*r.Error, "Cannot read file \"" + path + "\". It holds more than 1000000 lines, the most Kelvaran "
                        "reads; a measurement exported by REW has far fewer");
    // The message already gives the reason, so no hint follows, and the lenient setting changes
    // neither.
    EXPECT_FALSE(session.Hint());
  }
}

// The fuzzer's findings, cut down: a file that began with a byte-order mark
// has it inside the text once saved, before what was its first line.
TEST(LenientSave, TheSavedFileReopensToTheSamePointsAndReport) {
  // Twelve lines without a header, from "100.5 70.25 -1.5" to "320.5 71.25 -1.5", two more than a
  // report needs. As the first line is data, losing it on reopening would change the point count.
  std::string spaced;
  for (int k = 0; k < 12; ++k) spaced += std::to_string(100 + 20 * k) + ".5 7" + std::to_string(k % 10) + ".25 -1.5\r\n";
  const struct {
    const char* name;
    char separator;
    std::string bytes;
  } cases[] = {
      {"mark before a strict first line (lenient-save-roundtrip)", '.', std::string(Utf8Bom) + spaced},
      {"mark before a line read with the other separator (lenient-comma-save-pointcount)", ',',
       std::string(Utf8Bom) + spaced},
      {"and a semicolon and a NUL further on", '.',
       std::string(Utf8Bom) + spaced + "179.5 73.3;-21.0\r\n" + spaced + std::string(1, '\0') + "70\t1\t0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeasurementSession first, again;
    // Both sessions need the same settings before they open anything, so that the bytes are the
    // only difference between them.
    for (auto* s : {&first, &again}) {
      s->OverrideDecimalSeparator(c.separator);
      s->SetLenient(true);
    }
    // Both opens use the same name because the report is made from it as well, and the reports are
    // compared below.
    ASSERT_FALSE(first.OpenBytes("m.txt", c.bytes).Error);
    ASSERT_TRUE(first.HasResults());
    ASSERT_FALSE(again.OpenBytes("m.txt", *first.SavedFileBytes()).Error);
    const Curve& a = first.Current().Points();
    const Curve& b = again.Current().Points();
    // The values are compared exactly, with no tolerance: saving copies the text of the lines, so
    // parsing it again has to give the same doubles.
    EXPECT_EQ(a.Freq, b.Freq);
    EXPECT_EQ(a.Spl, b.Spl);
    EXPECT_EQ(first.StatsLines(), again.StatsLines());
  }
}

// Folders closed to new files, owners, failing and full devices: POSIX's.
#ifndef _WIN32
TEST_F(SessionSaveTest, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
  // Taken before the save, so that the inode can be compared afterwards.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  {
    // The folder stays closed only until the end of this block.
    test::ClosedFolder closed(dir.Path());
    if (!closed.Closed()) GTEST_SKIP() << "cannot close a folder here (not root, or no immutable flag)";
    const CommandResult r = session.Save(path);
    // The message after the check is evaluated only when the check fails, and then Error has a
    // value to read.
    EXPECT_FALSE(r.Error) << *r.Error;
  }
  EXPECT_EQ(test::ReadBytes(path), *session.SavedFileBytes());
  EXPECT_TRUE(SameInode(path, before));
  ExpectNothingLost(path, LimitText());
}

// A new file put in place of the old one would belong to root with a default mode, so Save has to
// carry the owner, group and mode over.
TEST_F(SessionSaveTest, OwnerGroupAndModeAreKept) {
  if (!test::IsRoot()) GTEST_SKIP() << "only root may give a file to someone else";
  ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_FALSE(session.Save(path).Error);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ExpectNothingLost(path, LimitText());
}

// Both used to be replaced without a word.
TEST_F(SessionSaveTest, AReadOnlyFileIsReplacedOnlyOnYes) {
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::vector<std::string> questions;
  // Each round saves twice, first without a callback, which counts as No, then with one. The No of
  // round one leaves the file as it was, which round two checks before its Yes.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    EXPECT_FALSE(session.Save(path).Error);  // nobody to ask: No
    EXPECT_EQ(test::ReadBytes(path), LimitText());
    const CommandResult r = session.Save(path, [&questions, yes](const std::string& q) {
      questions.push_back(q);
      return yes;
    });
    // Being told No is a normal outcome and not an error.
    EXPECT_FALSE(r.Error) << *r.Error;
  }
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0], "\"" + path + "\" is read-only. Saving replaces it with the report above its lines, "
                          "and it stays read-only. Replace it anyway?");
  EXPECT_EQ(test::ReadBytes(path), *session.SavedFileBytes());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(SessionSaveTest, SomeoneElsesFileYouMayNotWriteIsGivenToYouOnlyOnYes) {
  if (test::IsRoot()) {
    // With mode 0664 and root:users as owner and group, any other user may read the file but not
    // write it.
    ASSERT_EQ(::chown(path.c_str(), 0, 100), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  const auto seen = test::AsNobody(dir.Path(), [this] {
    // Collects in order each question, its answer, any error and who owns the file afterwards. The
    // expected text below has no error in it, so it also shows that both saves went without one.
    std::string said;
    for (const bool yes : {false, true}) {
      const CommandResult r = session.Save(path, [&said, yes](const std::string& q) {
        said += q + (yes ? " Yes. " : " No. ");
        return yes;
      });
      if (r.Error) said += *r.Error;
      struct stat st {};
      ::stat(path.c_str(), &st);
      said += st.st_uid == test::NobodyUid ? "[nobody's]" : "[as it was]";
    }
    return said;
  });
  if (!seen) GTEST_SKIP() << "needs root, to run the save as user nobody in a folder nobody can reach";
  const std::string question = "\"" + path + "\" belongs to root:users and you may not write it. Saving replaces "
                               "it with a new file that belongs to you (nobody:nogroup). Replace it anyway?";
  EXPECT_EQ(*seen, question + " No. [as it was]" + question + " Yes. [nobody's]");
  EXPECT_EQ(test::ReadBytes(path), *session.SavedFileBytes());
}

// The replacement for the write calls has to be set before Save. ENOSPC is the system's code for a
// full device, and its text has to reach the message between the path and the statement that the
// file is unchanged.
TEST_F(SessionSaveTest, AFailingDeviceGivesTheSystemsReasonAndKeepsTheFile) {
  // Anyone can run this one: the failure comes through the write seam.
  session.SetFileSaveIo(test::FailingWrites(ENOSPC, 100));
  const CommandResult r = session.Save(path);
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(*r.Error, "Cannot write file \"" + path + "\". No space left on device. The file is unchanged");
  EXPECT_EQ(test::ReadBytes(path), LimitText());
}

TEST_F(SessionSaveTest, AFullDiskGivesTheSystemsReasonAndKeepsTheFile) {
  const auto small = dir.Path() / "small";
  std::filesystem::create_directory(small);
  // 16 KB is four pages of 4 KB, small enough to fill to the exact page.
  test::SmallTmpfs tmpfs(small, "16k");
  if (!tmpfs.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  // About one 4 KB page of text; the saved file needs two.
  std::vector<double> spl(120, 80.0);
  const std::string text = test::ExportText(test::PointsOf(test::LogSpaced(20, 20000, 120), spl));
  ASSERT_LT(text.size(), 4096u);
  const std::string full = (small / "full.txt").string();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Open reads the file.
  std::ofstream(full, std::ios::binary) << text;
  ASSERT_FALSE(session.Open(full).Error);
  ASSERT_GT(session.SavedFileBytes()->size(), 4096u);

  for (const bool closedFolder : {false, true}) {
    SCOPED_TRACE(closedFolder ? "in place" : "beside");
    // Replacing needs a page beside the file's own; in place, one more than it has.
    test::FillLeaving(small, closedFolder ? 0 : 4096);
    // The folder is closed only after the filler is written, since a closed folder takes no new
    // file.
    std::unique_ptr<test::ClosedFolder> closed;
    if (closedFolder) {
      closed = std::make_unique<test::ClosedFolder>(small);
      if (!closed->Closed()) GTEST_SKIP() << "no immutable flag on tmpfs here";
    }
    const CommandResult r = session.Save(full);
    ASSERT_TRUE(r.Error);
    EXPECT_NE(r.Error->find("No space left on device"), std::string::npos) << *r.Error;
    EXPECT_NE(r.Error->find("The file is unchanged"), std::string::npos) << *r.Error;
    // In place there is no second copy to fall back on, so this round shows that running out of
    // space does not cost the original text.
    EXPECT_EQ(test::ReadBytes(full), text);
    // The folder has to be open again before the filler can be removed, and the filler has to go
    // before the next round fills the disk anew.
    closed.reset();
    std::filesystem::remove(small / "filler");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(small)) names.push_back(e.path().filename().string());
    // Only the measurement may be left: a failed save has to remove any file it made beside it.
    EXPECT_EQ(names, std::vector<std::string>{"full.txt"});
  }
}

#endif

// The limit window starts at the first point at or above the low limit and may run past the high
// one, while the band holds only points between its two limits. For 25 to 26 Hz the first starts
// at 30 Hz, index 2, and runs to index 5, and the second is empty.
TEST(PointWindows, LimitWindowAndExactBand) {
  const std::vector<double> f = {10, 20, 30, 40, 50, 60};
  const struct {
    double low, high;
    PointWindow limit, band;
  } cases[] = {
      {20, 50, {1, 4, 4}, {1, 4, 4}},
      {25, 26, {2, 5, 4}, {-1, -1, 0}},  // nothing in the band; the limit window runs to the end
      {60, 60, {5, 5, 1}, {5, 5, 1}},
      {70, 80, {-1, 5, 0}, {-1, -1, 0}},
      {0, 1000, {0, 5, 6}, {0, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.low);
    // With no point at or above the low limit, as for 70 to 80 Hz, First is -1 and Count 0 but
    // Last is still 5. Callers have to tell an empty limit window by First or Count. An empty band
    // has -1 in both places.
    const PointWindow l = SelectLimitWindow(f, static_cast<std::int32_t>(c.low), static_cast<std::int32_t>(c.high));
    const PointWindow b = SelectBand(f, c.low, c.high);
    EXPECT_EQ(std::tie(l.First, l.Last, l.Count), std::tie(c.limit.First, c.limit.Last, c.limit.Count));
    EXPECT_EQ(std::tie(b.First, b.Last, b.Count), std::tie(c.band.First, c.band.Last, c.band.Count));
  }
}

}  // namespace
}  // namespace kelvaran
