// The window's way of reading: strictly first, and leniently only when the
// strict reading gives no report and the lenient one does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "measure/read/TextEncoding.h"
#include "session/Session.h"

namespace kelvaran {
namespace {

using test::ScratchDir;

// 40 data lines after a header, each written by `format` from a frequency
// and a level (and phase 0 where the format has a third field).
std::string Export(const char* header, const char* format, int count = 40) {
  std::string text = header;
  char line[96];
  for (int k = 0; k < count; ++k) {
    std::snprintf(line, sizeof line, format, 100 + 10 * k, 80 + k % 5);
    text += line;
  }
  return text;
}

std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

std::unique_ptr<MeasurementSession> WindowSession(bool fallback = true) {
  auto s = std::make_unique<MeasurementSession>();
  s->OverrideDecimalSeparator('.');
  s->SetLenientFallback(fallback);
  s->Start("/start");
  return s;
}

TEST(LenientFallback, VariantsTheStrictReadingRefusesOpenWithANoteAndSaveRoundTrips) {
  const std::string commas = Export("* Freq(Hz), SPL(dB), Phase(degrees)\n", "%d.000000, %d.5, 0\n");
  const struct {
    const char* name;
    std::string bytes;
    const char* note;
  } cases[] = {
      {"three columns, commas (an arithmetic fault when read strictly)", commas, "Read fields separated by commas"},
      {"two columns", Export("* Freq(Hz) SPL(dB)\n", "%d\t%d.5\n"), "Read two columns"},
      {"semicolons", Export("* Freq(Hz);SPL(dB);Phase(degrees)\n", "%d;%d.5;0\n"), "semicolons"},
      {"decimal comma", Export("* Freq(Hz) SPL(dB) Phase(degrees)\n", "%d,25\t%d,5\t0\n"), "Read ',' as the decimal separator"},
      {"UTF-16", Utf16Le(Export("* Freq(Hz) SPL(dB) Phase(degrees)\r\n", "%d\t%d.5\t0\r\n")), "Read UTF-16 LE"},
      {"byte-order mark before the first number", std::string(Utf8Bom) + Export("", "%d\t%d.5\t0\n"), "byte-order mark"},
      {"'?' values among commas", commas + "?, ?, ?\n?, ?, ?\n", "Skipped 2 lines of '?'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.Write("m.txt", c.bytes);
    // What the window did before: no report.
    auto strict = WindowSession(false);
    strict->Open(path);
    ASSERT_FALSE(strict->HasResults());

    auto session = WindowSession();
    const CommandResult opened = session->Open(path);
    ASSERT_FALSE(opened.Error) << *opened.Error;
    ASSERT_TRUE(session->HasResults());
    EXPECT_EQ(session->Current().Points().Size(), 40);
    EXPECT_FALSE(session->Hint());
    const auto& notes = session->LenientNotes();
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                            [&](const std::string& n) { return n.find(c.note) != std::string::npos; }))
        << (notes.empty() ? "no notes" : notes.front());

    // Save keeps the file's own lines below the report, and opens again to
    // the same points and report.
    const std::string saved = (dir.Path() / "saved.txt").string();
    ASSERT_FALSE(session->Save(saved).Error);
    const std::string bytes = test::ReadBytes(saved);
    std::string ownLines;
    for (const auto& line : session->RawLines()) ownLines += line + "\r\n";
    EXPECT_EQ(bytes.substr(bytes.size() - ownLines.size()), ownLines);
    auto again = WindowSession();
    ASSERT_FALSE(again->Open(saved).Error);
    ASSERT_TRUE(again->HasResults());
    EXPECT_EQ(again->Current().Points().Freq, session->Current().Points().Freq);
    EXPECT_EQ(again->Current().Points().Spl, session->Current().Points().Spl);
    TextList reportAgain = again->StatsLines(), report = session->StatsLines();
    reportAgain.front() = report.front() = "";  // line 1 names the file
    EXPECT_EQ(reportAgain, report);
  }
}

// Files neither reading gives a report keep exactly what the strict reading
// gives; files the strict reading reads are never read twice over.
TEST(LenientFallback, FilesNeitherReadingReportsOnKeepTheStrictOutcome) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"nine points", Export("* Freq(Hz) SPL(dB) Phase(degrees)\n", "%d\t%d.5\t0\n", 9)},
      {"nine points, commas", Export("* Freq(Hz), SPL(dB), Phase(degrees)\n", "%d.000000, %d.5, 0\n", 9)},
      {"words", "* notes\nthe speaker was moved\nbetween the two takes\n"},
      {"only '?' values", Export("* Freq(Hz) SPL(dB) Phase(degrees)\n", "?\t?\t?\n")},
      {"a frequency of 0 Hz, then commas", "0, 80, 0\n" + Export("", "%d, %d.5, 0\n", 12)},
      {"a strict export", Export("* Freq(Hz) SPL(dB) Phase(degrees)\n", "%d\t%d.5\t0\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.Write("m.txt", c.bytes);
    auto strict = WindowSession(false);
    auto window = WindowSession();
    const CommandResult a = strict->Open(path);
    const CommandResult b = window->Open(path);
    EXPECT_EQ(a.Error, b.Error);
    EXPECT_EQ(a.ErrorKind, b.ErrorKind);
    EXPECT_EQ(strict->Status(), window->Status());
    EXPECT_EQ(strict->StatsLines(), window->StatsLines());
    EXPECT_EQ(strict->MeasurementLines(), window->MeasurementLines());
    EXPECT_EQ(strict->Hint(), window->Hint());
    EXPECT_TRUE(window->LenientNotes().empty());
  }
}

// The real exports: the window's reading is the strict one where that gives
// a report, else the lenient one where that does, else the strict one.
TEST(LenientFallback, RealExportsReadStrictlyThenLeniently) {
  if (!test::HaveSamples()) GTEST_SKIP() << "no shared samples at " << test::SamplesDir();
  int lenientlyRead = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::SamplesDir())) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string path = entry.path().string();
    auto strict = WindowSession(false);
    auto lenient = WindowSession(false);
    lenient->SetLenient(true);
    auto window = WindowSession();
    for (auto* s : {strict.get(), lenient.get(), window.get()}) s->Open(path);
    const bool strictReports = strict->HasResults();
    const MeasurementSession& expected = strictReports || !lenient->HasResults() ? *strict : *lenient;
    lenientlyRead += &expected == lenient.get();
    EXPECT_EQ(window->Status(), expected.Status());
    EXPECT_EQ(window->StatsLines(), expected.StatsLines());
    EXPECT_EQ(window->LenientNotes(), expected.LenientNotes());
    EXPECT_EQ(window->Hint(), expected.Hint());
  }
  EXPECT_GT(lenientlyRead, 0);  // the two-column and comma exports
}

}  // namespace
}  // namespace kelvaran
