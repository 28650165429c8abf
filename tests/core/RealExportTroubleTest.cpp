// The real REW exports: the hint and the lenient reader for the ones the
// strict reader refuses, identity for the ones it reads, and the metadata
// of every header.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Errors.h"
#include "measure/read/HeaderMetadata.h"
#include "measure/Analysis.h"
#include "measure/render/ReportText.h"
#include "measure/read/ImportDiagnosis.h"
#include "measure/read/LenientReader.h"
#include "TestSupport.h"
#include "measure/read/TextLines.h"

namespace kelvaran {
namespace {

// How the lenient reading ends for a file the strict reader refuses. Rows with strictReport set
// never get as far as using it.
enum class Lenient { Report, TooManyPoints };

struct Export {
  const char* file;
  // Picks the branch of the test: true demands that the lenient reader leaves the text untouched,
  // false demands a hint and a second, lenient analysis.
  bool strictReport;
  // Compared as the beginning of the sentence, so the wording after it may change. The test
  // dereferences it without asking, so a row with strictReport false has to fill it in.
  std::optional<std::string> hintStart;  // when the strict reader refuses it
  Lenient lenient;
  const char* version;
  const char* smoothing;
  // The step as the header words it. Its ending matters too: "Hz" marks a linear step.
  const char* step;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Export. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Export& e, std::ostream* os) { *os << e.file; }

// Test names are built from the file names, so each file may appear once, and two names may not
// differ in punctuation alone.
const Export kExports[] = {
    {"excess-phase-flat-spl-96ppo-space-v5.20.14.txt", true, {}, Lenient::Report, "5.20.14", "1/6 octave", "96 ppo"},
    {"fullrange-imported-96ppo-from-41hz-tab-v5.20.13.txt", true, {}, Lenient::Report, "5.20.13", "1/24 octave", "1/96 octave"},
    {"guitar-amp-linear-54559pts-comma-v5.31.3.txt", false,
     "The fields are separated by commas and the file holds 54559 points", Lenient::TooManyPoints, "5.31.3", "None",
     "0.36621097 Hz"},
    {"iem-compensation-2col-nonascii-header-tab-v5.20.13.txt", false, "The file has two columns", Lenient::Report,
     "5.20.13", "1/24 octave", "1/48 octave"},
    {"iem-left-48ppo-from-1hz-tab-v5.20.13.txt", true, {}, Lenient::Report, "5.20.13", "1/24 octave", "1/48 octave"},
    {"room-left-96ppo-space-delay-note-v5.31.3.txt", true, {}, Lenient::Report, "5.31.3", "1/12 octave", "96 ppo"},
    {"room-left-baseline-96ppo-space-comma-in-note-v5.31.3.txt", true, {}, Lenient::Report, "5.31.3", "1/12 octave", "96 ppo"},
    {"target-2col-48ppo-from-10hz-comma-v5.20.7.txt", false,
     "The fields are separated by commas and there is no phase column", Lenient::Report, "5.20.7", "1/48 octave",
     "1/48 octave"},
    {"target-2col-48ppo-tab-v5.30.9.txt", false, "The file has two columns", Lenient::Report, "5.30.9", "1/48 octave",
     "1/48 octave"},
    {"target-48ppo-crlf-no-source-line-tab-v5.20.3.txt", true, {}, Lenient::Report, "5.20.3", "1/24 octave", "1/48 octave"},
    {"target-96ppo-space-zero-last-point-v5.20.5.txt", true, {}, Lenient::Report, "5.20.5", "1/48 octave", "96 ppo"},
    {"target-imported-48ppo-crlf-tab-v5.20.txt", true, {}, Lenient::Report, "5.20", "1/48 octave", "1/48 octave"},
    {"tweeter-farfield-96ppo-from-302hz-tab-v5.30.8.txt", true, {}, Lenient::Report, "5.30.8", "1/24 octave", "1/96 octave"},
    {"woofer-farfield-96ppo-20hz-tab-v5.20.13.txt", true, {}, Lenient::Report, "5.20.13", "1/24 octave", "1/96 octave"},
    {"woofer-nearfield-sum-96ppo-to-5khz-tab-v5.31.3.txt", true, {}, Lenient::Report, "5.31.3", "1/12 octave", "1/96 octave"},
    {"woofer-port-nearfield-sum-96ppo-trailing-blank-tab-v5.30.8.txt", true, {}, Lenient::Report, "5.30.8", "1/24 octave",
     "1/96 octave"},
};

class RealExportTrouble : public ::testing::TestWithParam<Export> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so neither test has to cope with
    // empty bytes when the samples are absent.
    if (!test::HaveSamples()) GTEST_SKIP() << "no shared samples at " << test::SamplesDir();
    bytes = test::ReadBytes(test::SamplesDir() / GetParam().file);
  }
  std::string bytes;
};

// Each file goes through the strict analysis first. One it reads must pass the lenient reader
// unchanged; one it refuses must get a hint, and then either a full report or a capacity fault
// when analysed leniently.
TEST_P(RealExportTrouble, StrictLenientAndHint) {
  const Export& e = GetParam();
  const TextList lines = SplitTextLines(bytes);
  const std::string path = (test::SamplesDir() / e.file).string();
  const Analysis strict = Analyse(path, bytes, AnalysisOptions{});
  // The raw lines have to be there whether or not the strict reader got any results.
  EXPECT_EQ(strict.Parsed.RawLines, lines);
  const bool strictReport = strict.FirstResults() != nullptr;
  ASSERT_EQ(strictReport, e.strictReport);

  const LenientText text = NormaliseForImport(bytes, '.');
  // The lenient reader may not alter a file that already reads well: no rewritten line and no note
  // about a change.
  if (e.strictReport) {
    EXPECT_EQ(text.displayed, lines);
    EXPECT_EQ(text.raw, lines);
    EXPECT_TRUE(text.notes.empty());
    return;
  }

  const auto hint = DiagnoseImport(bytes, '.');
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->trouble, ImportTrouble::Layout);
  // rfind with position 0 can match at the very start only, so this is a "starts with" test that
  // gives 0 on success.
  EXPECT_EQ(hint->sentence.rfind(*e.hintStart, 0), 0u) << hint->sentence;
  ASSERT_TRUE(strict.Hint);
  // The same hint has to arrive by both routes, from DiagnoseImport directly and with the strict
  // analysis.
  EXPECT_EQ(strict.Hint->rfind(*e.hintStart, 0), 0u) << *strict.Hint;

  AnalysisOptions options;
  options.Lenient = true;
  const Analysis lenient = Analyse(path, bytes, options);
  // Raw stays the text of the file even where the displayed lines had to be rewritten.
  EXPECT_EQ(text.raw, lines);
  EXPECT_EQ(lenient.Parsed.RawLines, text.raw);
  // Lenient reading cures the layout but does not lift the limit on points: the 54559 points of
  // the guitar file still end in a capacity fault.
  if (e.lenient == Lenient::TooManyPoints) {
    ASSERT_TRUE(lenient.Failure);
    EXPECT_EQ(lenient.Failure->Kind, FaultKind::Capacity);
    return;
  }
  EXPECT_FALSE(lenient.Failure);
  // Both checks must stop the test, since the next step takes the front window and dereferences
  // its results.
  ASSERT_TRUE(lenient.Ready());
  ASSERT_TRUE(lenient.Windows.front().Results);
  EXPECT_EQ(ReportLines(path, *lenient.Windows.front().Results, '.').size(), 20u);
}

// Runs for the refused files as well, because the header is parsed from the split lines without
// any analysis.
TEST_P(RealExportTrouble, HeaderMetadata) {
  const Export& e = GetParam();
  const HeaderMetadata h = ParseHeaderMetadata(SplitTextLines(bytes));
  EXPECT_EQ(h.RewVersion, e.version);
  EXPECT_EQ(h.Smoothing, e.smoothing);
  EXPECT_EQ(h.FrequencyStep, e.step);
  EXPECT_TRUE(h.Name);
  EXPECT_TRUE(h.Dated);
  EXPECT_TRUE(h.StartFrequency);
  // "0.36621097 Hz" is a linear step, while "96 ppo" and "1/96 octave" are logarithmic and must
  // carry a number of points per octave instead.
  EXPECT_EQ(h.HasLinearStep, std::string(e.step).ends_with("Hz"));
  EXPECT_EQ(h.IsSmoothed, std::string(e.smoothing) != "None");
  EXPECT_EQ(h.HasLinearStep, !h.StepPointsPerOctave.has_value());
  EXPECT_FALSE(h.IsImpedance);
}

INSTANTIATE_TEST_SUITE_P(Samples, RealExportTrouble, ::testing::ValuesIn(kExports), [](const auto& info) {
  std::string name = info.param.file;
  for (char& c : name) {
    // googletest takes only letters, digits and underscores in a parameter name. The cast matters
    // because isalnum is undefined for a negative char.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// Headers that differ from the usual form.
TEST(RealExportMetadata, NotesSourcesAndNames) {
  if (!test::HaveSamples()) GTEST_SKIP() << "no shared samples";
  auto metadataOf = [](const char* file) {
    return ParseHeaderMetadata(SplitTextLines(test::ReadBytes(test::SamplesDir() / file)));
  };
  const HeaderMetadata noSource = metadataOf("target-48ppo-crlf-no-source-line-tab-v5.20.3.txt");
  // A header without a source has to leave the field empty instead of filling it from a
  // neighbouring line, and the date must still be found.
  EXPECT_FALSE(noSource.Source);
  EXPECT_EQ(noSource.Dated, "21-Oct-2021 09:02:00");
  EXPECT_FALSE(metadataOf("target-2col-48ppo-from-10hz-comma-v5.20.7.txt").Source);
  // The name comes out as UTF-8; the three bytes after the space are the single character U+2206.
  EXPECT_EQ(metadataOf("iem-compensation-2col-nonascii-header-tab-v5.20.13.txt").Name, "MRS \xE2\x88\x86");
  EXPECT_EQ(metadataOf("guitar-amp-linear-54559pts-comma-v5.31.3.txt").Note, std::nullopt);
  const HeaderMetadata room = metadataOf("room-left-96ppo-space-delay-note-v5.31.3.txt");
  EXPECT_EQ(room.Note->rfind("droite 10 gauche 11 Delay 0.1069 ms", 0), 0u);
  EXPECT_EQ(room.Name, "L retour sans eq Jul 7");
  EXPECT_EQ(metadataOf("guitar-amp-linear-54559pts-comma-v5.31.3.txt").ColumnHeader,
            "Freq(Hz), SPL(dB), Phase(degrees)");
}

}  // namespace
}  // namespace kelvaran
