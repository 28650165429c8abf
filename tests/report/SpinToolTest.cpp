// kelvaran-report --spin as a user runs it: every format's shape, the JSON
// against its schema, and the messages and exit status of sets that fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>

#include "BatchSupport.h"
#include "ReportToolRun.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::RunReportTool;
using test::ScratchDir;
namespace fs = std::filesystem;

constexpr int Points = 30;

// A full set as 72 per-angle exports: level 80 - |angle| / 10 dB, flat.
class SpinTool : public ::testing::Test {
 protected:
  // SetsThatFailSayWhy calls this again for a fresh set, so it must work when the fixture's folder
  // is there and the set's is gone.
  void SetUp() override {
    fs::create_directory(dir.Path() / "set");
    const auto freqs = test::LogSpaced(20.0, 20000.0, Points);
    for (const char* plane : {"H", "V"}) {
      // -170 to 180 in steps of 10 is 36 angles a plane; -180 is left out, being the same
      // direction as 180. H -30 gets 80 - 30 / 10 = 77 dB at each frequency and 180 gets 62 dB, so
      // a test can work out an expected curve by hand.
      for (int a = -170; a <= 180; a += 10) {
        Write("set", "Speaker _" + std::string(plane) + " " + std::to_string(a) + ".txt",
              test::ExportText(test::PointsOf(freqs, std::vector<double>(Points, 80.0 - std::abs(a) / 10.0))));
      }
    }
    set = (dir.Path() / "set").string();
  }
  // Makes the folder when it is missing, so a test can start a second set in one call. Given the
  // name of an export from SetUp, it puts other bytes in its place, which is how tests damage a
  // single angle.
  std::string Write(const std::string& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir.Path() / folder);
    return dir.Write(folder + "/" + name, bytes);
  }
  ScratchDir dir;
  std::string set;
};

TEST_F(SpinTool, JsonFollowsItsSchema) {
  // The folder holds a file, but no *.txt. The good set comes first and this one last: the run
  // ends with 3 because of one failed set, yet the JSON must hold both in the order given.
  Write("empty", "readme.md", "");
  const auto run = RunReportTool({"--spin", "--format", "json", set, (dir.Path() / "empty").string()});
  EXPECT_EQ(run.exitCode, 3);
  const auto doc = nlohmann::json::parse(run.out);
  ASSERT_EQ(doc["sets"].size(), 2u);
  const auto& ok = doc["sets"][0];
  EXPECT_EQ(ok["status"], "ok");
  EXPECT_EQ(ok["early_reflections"], "standard");
  EXPECT_EQ(ok["frequencies_hz"].size(), static_cast<std::size_t>(Points));
  EXPECT_EQ(ok["angles"]["vertical"].size(), 36u);
  EXPECT_EQ(ok["curves"].size(), 12u);
  EXPECT_EQ(ok["curves"]["on_axis"][0], 80.0);
  EXPECT_EQ(doc["sets"][1]["error_kind"], "no_exports");
  const std::string validator = test::SchemaValidator();
  // Comes after the checks that need no validator, so they run on a machine without it too.
  if (validator.empty()) GTEST_SKIP() << "python3-jsonschema is not installed";
  const std::string out = dir.Write("out.json", run.out);
  // KELVARAN_SPIN_SCHEMA is a string literal that joins its neighbours at compile time; the single
  // quotes keep a path with spaces one shell word.
  EXPECT_EQ(test::RunShell(validator + " '" + out + "' '" KELVARAN_SPIN_SCHEMA "'"), 0) << run.out;
}

TEST_F(SpinTool, CsvHasARowAFrequencyAndAColumnACurve) {
  // The same set twice: one header and 2 * 30 rows, 61 in all, which lets the checks compare a row
  // of one set with a row of the other.
  const auto run = RunReportTool({"--spin", "--format", "csv", "--early-reflections", "pooled", set, set});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = test::ReadCsv(run.out);
  ASSERT_EQ(rows.size(), 1u + 2 * Points);
  const std::vector<std::string> head(rows[0].begin(), rows[0].begin() + 4);
  EXPECT_EQ(head, (std::vector<std::string>{"set", "early_reflections", "frequency_hz", "on_axis_db"}));
  // Twenty-six columns: three for the set, the method and the frequency, twelve curves at 3 to 14,
  // then the score's columns from 15 and the missing angles last, at 25. The checks index by
  // number, so a column added in between moves them here and in
  // EverySubsetIsReportedInEveryFormat.
  ASSERT_EQ(rows[0].size(), 26u);
  EXPECT_EQ(rows[0][14], "rear_wall_bounce_db");
  EXPECT_EQ(rows[0][15], "nbd_on_db");
  EXPECT_EQ(rows[0][24], "score_with_sub_slope_normalized");
  EXPECT_EQ(rows[0][25], "score_missing_angles");
  for (const auto& row : rows) EXPECT_EQ(row.size(), 26u);
  EXPECT_EQ(rows[1][0], set);
  EXPECT_EQ(rows[1][1], "pooled");
  EXPECT_EQ(test::Number(rows[1][3]), 80.0);
  EXPECT_EQ(test::Number(rows[Points][2]), 20000.0);
  // The score, one value a set, on every row of it: a flat set has no NBD.
  EXPECT_EQ(rows[1][15], "0");
  EXPECT_EQ(rows[1][21], rows[2 * Points][21]);
  EXPECT_NE(rows[1][21], "");
  EXPECT_EQ(rows[1][25], "") << "a whole set lacks nothing";

  // A file per set: no set column.
  fs::create_directory(dir.Path() / "out");
  const auto files = RunReportTool({"--spin", "--format", "csv", "--output-dir", (dir.Path() / "out").string(), set});
  ASSERT_EQ(files.exitCode, 0) << files.err;
  EXPECT_EQ(files.out, "");
  const auto one = test::ReadCsv(test::ReadBytes(dir.Path() / "out" / "set.csv"));
  ASSERT_EQ(one.size(), 1u + Points);
  EXPECT_EQ(one[0][0], "early_reflections");
}

TEST_F(SpinTool, MarkdownAndTextSummarise) {
  const auto md = RunReportTool({"--spin", "--format", "markdown", set});
  ASSERT_EQ(md.exitCode, 0) << md.err;
  EXPECT_EQ(md.out.rfind("| Set | Early reflections | Score |", 0), 0u);
  EXPECT_NE(md.out.find("| " + set + " | standard | "), std::string::npos);
  const auto text = RunReportTool({"--spin", "--early-reflections", "corrected", set});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  for (const char* part : {"Early reflections: corrected\n", "Horizontal angles read: -170..180 (36)\n",
                           "Preference score = ", "==== Listening Window: Field Metrics ====\n"})
    EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n" << text.out;

  // The Note names the warnings, as the text does; it used to say "1 warning".
  for (int a = -170; a < 0; a += 10) fs::remove(set + "/Speaker _H " + std::to_string(a) + ".txt");
  const std::string mirrored = "Only positive horizontal angles: mirrored onto the negative ones, as for a symmetric speaker";
  EXPECT_NE(RunReportTool({"--spin", set}).out.find("Warning: " + mirrored + "\n"), std::string::npos);
  const auto noted = RunReportTool({"--spin", "--format", "markdown", set});
  ASSERT_EQ(noted.exitCode, 0) << noted.err;
  EXPECT_NE(noted.out.find(" | " + mirrored + ". |\n"), std::string::npos) << noted.out;
}

TEST_F(SpinTool, SetsThatFailSayWhy) {
  // Each case starts from a whole set and makes one change. The lambdas run later, in the loop,
  // and capture by reference, so they read `set` as SetUp last left it. In the second case the two
  // names differ only in case and spacing and are read as the same angle.
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* kind;
    const char* message;
  } cases[] = {
      {"a name without an angle", [&] { Write("set", "notes.txt", "x"); }, "file_names",
       "No plane and angle in the name of \"notes.txt\""},
      {"two files, one angle", [&] { fs::copy(set + "/Speaker _H 30.txt", set + "/Speaker_h30.txt"); }, "set",
       "Speaker _H 30.txt and Speaker_h30.txt both hold H 30"},
      {"an export without points", [&] { Write("set", "Speaker _V 40.txt", "* nothing\n"); }, "import",
       "Speaker _V 40.txt: "},
      {"a broken scanner file", [&] { Write("set", "SPL Vertical.txt", "\"t\"\n\"Left\"\n\"u\"\n1\t2\n"); },
       "scanner_format", "SPL Vertical.txt: Line 2 names a curve \"Left\""},
      // Read faults are "file" faults, as in the report's formats; they were "read", or "import" for an export.
      {"a set that cannot be read", [&] { fs::remove_all(set); }, "file", "Cannot read folder \""},
      {"an export that cannot be read",
       [&] {
         // The link takes the export's name and points to nothing, so the folder lists the name
         // but opening it fails. The export has to go first, as create_symlink fails on a name
         // that exists.
         fs::remove(set + "/Speaker _V 40.txt");
         fs::create_symlink(set + "/gone", set + "/Speaker _V 40.txt");
       },
       "file", "Speaker _V 40.txt: Cannot open file \""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the last case left, such as notes.txt, which would otherwise fail the next case
    // for the wrong reason. It does nothing when the folder is already gone.
    fs::remove_all(set);  // a fresh set
    SetUp();
    c.change();
    const auto run = RunReportTool({"--spin", "--format", "json", set});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["sets"][0]["error_kind"], c.kind);
    EXPECT_TRUE(doc["sets"][0]["curves"].is_null());
  }
}

// Whatever a set holds, each format ends in a report or a message naming
// the set, and the sets after it are still reported: a set without its 0
// degree curves once aborted the text format.
TEST_F(SpinTool, NoSetEndsTheRunUnsaid) {
  const std::string good = (dir.Path() / "good").string();
  // Copied before the 0 degree files are removed, so `good` stays whole and shows whether the run
  // goes on after the damaged set.
  fs::copy(set, good);
  for (const char* name : {"Speaker _H 0.txt", "Speaker _V 0.txt"}) fs::remove(set + "/" + name);
  for (const char* format : {"text", "markdown", "csv", "json"}) {
    SCOPED_TRACE(format);
    const auto run = RunReportTool({"--spin", "--format", format, set, good});
    // 1: its curves without a score, as it lacks angles.
    ASSERT_TRUE(run.exitCode == 1 || run.exitCode == 3) << run.exitCode << "\n" << run.err;
    if (run.exitCode == 3) {
      EXPECT_EQ(run.err.rfind("kelvaran-report: " + set + ": ", 0), 0u) << run.err;
    }
    if (std::string(format) == "json") {
      const auto doc = nlohmann::json::parse(run.out);
      ASSERT_EQ(doc["sets"].size(), 2u);
      EXPECT_EQ(doc["sets"][1]["status"], "ok");
    } else {
      EXPECT_NE(run.out.find(std::string(format) == "csv" ? "good" : good), std::string::npos) << run.out;
    }
  }
}

TEST_F(SpinTool, MissingAnglesAndUsersNamesAreRead) {
  fs::create_directory(dir.Path() / "own");
  for (int a = 0; a <= 180; a += 10)
    fs::copy(set + "/Speaker _H " + std::to_string(a) + ".txt", dir.Path() / "own" / ("spk-hor" + std::to_string(a) + "deg.txt"));
  const auto run = RunReportTool(
      {"--spin", "--format", "json", "--angle-pattern", "spk-{plane}{angle}deg.txt", (dir.Path() / "own").string()});
  EXPECT_EQ(run.exitCode, 1) << "curves, but no score: " << run.err;
  // The copy matters: the parsed document is a temporary that dies at the end of this statement,
  // so a reference into it would dangle.
  const auto s = nlohmann::json::parse(run.out)["sets"][0];
  EXPECT_EQ(s["angles"]["horizontal"].size(), 19u);
  // Two fewer than a plane's 36 angles; the directions 0 and 180 degrees lie in both planes, and
  // the horizontal files hold them.
  EXPECT_EQ(s["missing_angles"]["vertical"].size(), 34u);
  EXPECT_EQ(s["score_missing_angles"], s["missing_angles"]);
  EXPECT_TRUE(s["curves"]["floor_bounce"].is_null());
  // Side wall: H +/-40 ... +/-80 at 76 ... 72 dB, each twice (mirrored).
  double p = 0.0;
  // Levels are averaged as power, not in dB. Each level occurs at plus and minus its angle, so ten
  // terms over ten equal these five over five: the mean power is about 2.65e7, or 74.2 dB, a
  // little above the plain mean of 74.
  for (double level : {76.0, 75.0, 74.0, 73.0, 72.0}) p += std::pow(10.0, level / 10.0) / 5.0;
  EXPECT_NEAR(s["curves"]["side_wall_bounce"][0].get<double>(), 10.0 * std::log10(p), 1e-9);
  ASSERT_EQ(s["warnings"].size(), 2u);
  EXPECT_NE(s["warnings"][0].get<std::string>().find("mirrored"), std::string::npos);
}

TEST_F(SpinTool, LenientReadsOtherDelimitersAsEverywhere) {
  const auto freqs = test::LogSpaced(20.0, 20000.0, Points);
  // V 40 keeps the level SetUp gave it, 76 dB, but with a comma and a space between columns, so
  // only the delimiter differs and the lenient run should give the curves of the undamaged set.
  Write("set", "Speaker _V 40.txt",
        test::ExportText(test::PointsOf(freqs, std::vector<double>(Points, 76.0)), ", "));
  const auto strict = RunReportTool({"--spin", "--format", "json", set});
  EXPECT_EQ(strict.exitCode, 3);
  EXPECT_NE(strict.err.find("Speaker _V 40.txt: "), std::string::npos) << strict.err;
  const auto lenient = RunReportTool({"--spin", "--format", "json", "--lenient", set});
  EXPECT_EQ(lenient.exitCode, 0) << lenient.err;
  // Ceiling: V 40, 50, 60 at 76, 75, 74 dB.
  const double ceiling = 10.0 * std::log10((std::pow(10.0, 7.6) + std::pow(10.0, 7.5) + std::pow(10.0, 7.4)) / 3.0);
  EXPECT_NEAR(nlohmann::json::parse(lenient.out)["sets"][0]["curves"]["ceiling_bounce"][0].get<double>(), ceiling, 1e-9);
}

TEST_F(SpinTool, UsageErrors) {
  // Some options are refused here for their company: --early-reflections needs --spin, --band does
  // not go with it, and --plot-size needs --plot. The pattern {angle}.txt has no {plane}, so it
  // could not tell the two planes apart.
  const std::vector<std::vector<std::string>> cases = {
      {"--spin", "--early-reflections", "both", set},
      {"--early-reflections", "pooled", set},
      {"--output-dir", "x", set},
      {"--spin", "--band", "100-200", set},
      {"--spin", "--angle-pattern", "{angle}.txt", set},
      {"--spin", "-"},
      {"--spin", "--plot-dir", "plots", set},
      {"--spin", "--plot", "chart.gif", set},
      {"--spin", "--plot-size", "900x560", set},
  };
  for (const auto& args : cases) {
    const auto run = RunReportTool(args);
    EXPECT_EQ(run.exitCode, 2) << args[1];
    EXPECT_EQ(run.out, "");
  }
}

// Binary mode keeps the bytes as they are, which the PNG checks need. A file that is missing gives
// an empty string, so the callers fail at their own checks.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// --plot draws the chart beside the report, in either format; several sets
// give a file each, named after the set.
TEST_F(SpinTool, PlotDrawsTheChart) {
  const fs::path svg = dir.Path() / "chart.svg";
  const auto one = RunReportTool({"--spin", "--plot", svg.string(), "--plot-title", set});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_NE(one.out.find("Preference score"), std::string::npos) << "the report still goes out";
  const std::string drawing = ReadFile(svg);
  EXPECT_TRUE(drawing.starts_with("<svg") || drawing.starts_with("<?xml")) << drawing.substr(0, 80);
  EXPECT_TRUE(drawing.ends_with("</svg>\n")) << "whole";
  for (const char* part : {">On Axis<", ">Sound Power<", ">SPDI<", ">DI dB<", "id=\"legend", "id=\"index"})
    EXPECT_NE(drawing.find(part), std::string::npos) << part;
  EXPECT_NE(drawing.find("id=\"title"), std::string::npos) << "--plot-title";

#ifdef KELVARAN_DRAWS_PNG  // PNG needs the Qt raster canvas, absent from a core-only build
  const fs::path png = dir.Path() / "chart.png";
  const auto image = RunReportTool({"--spin", "--plot", png.string(), "--plot-size", "640x400", set});
  ASSERT_EQ(image.exitCode, 0) << image.err;
  const std::string bytes = ReadFile(png);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Builds a big-endian number from four bytes: the width 640 is 0, 0, 2, 128, and 2 * 256 + 128 =
  // 640. Each byte passes through unsigned char first, as 128 would be negative in a signed one
  // and fill the upper bits.
  const auto be32 = [&bytes](std::size_t at) {
    return (unsigned(static_cast<unsigned char>(bytes[at])) << 24) | (unsigned(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (unsigned(static_cast<unsigned char>(bytes[at + 2])) << 8) | unsigned(static_cast<unsigned char>(bytes[at + 3]));
  };
  EXPECT_EQ(be32(16), 640u);
  EXPECT_EQ(be32(20), 400u);
#endif

  fs::copy(set, dir.Path() / "other");
  // The folder's name goes in before the extension: both.svg and the folder "set" make
  // both-set.svg. The third set repeats the first, so its chart gets "(2)" instead of replacing
  // that one.
  const auto two = RunReportTool({"--spin", "--format", "csv", "--plot", (dir.Path() / "both.svg").string(), set,
                                  (dir.Path() / "other").string(), set});
  ASSERT_EQ(two.exitCode, 0) << two.err;
  for (const char* name : {"both-set.svg", "both-other.svg", "both-set (2).svg"})
    EXPECT_TRUE(ReadFile(dir.Path() / name).ends_with("</svg>\n")) << name;
}

TEST_F(SpinTool, PlotFailuresSayWhyAndKeepTheReport) {
  Write("empty", "readme.md", "");
  const fs::path nowhere = dir.Path() / "no such folder" / "chart.svg";
  const auto unwritable = RunReportTool({"--spin", "--format", "csv", "--plot", nowhere.string(), set});
  EXPECT_EQ(unwritable.exitCode, 4);
  EXPECT_NE(unwritable.err.find("chart.svg"), std::string::npos) << unwritable.err;
  EXPECT_NE(unwritable.out.find("on_axis_db"), std::string::npos) << "the report is written all the same";

  const fs::path chart = dir.Path() / "chart.svg";
  const auto noSet = RunReportTool({"--spin", "--plot", chart.string(), (dir.Path() / "empty").string()});
  EXPECT_EQ(noSet.exitCode, 3);
  EXPECT_FALSE(fs::exists(chart)) << "no chart from a set that gave no curves";
}

// A folder of sets is no set, and the message says how to name them.
TEST_F(SpinTool, AFolderOfSetsSuggestsNamingEach) {
  // The parent folder then holds only the folders "set" and "other" and no export of its own. The
  // example expected in the message is "other", the first of the two by name.
  fs::copy(set, dir.Path() / "other");
  const auto run = RunReportTool({"--spin", dir.Path().string()});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("No *.txt exports in folder"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("; a set is one folder of exports, so name each set's folder, such as \""), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find((dir.Path() / "other").string()), std::string::npos) << run.err;
}

// A scanner's plane given as one measurement: the hint names --spin.
TEST_F(SpinTool, AScannerFileWithoutSpinPointsToIt) {
  // Title, curve names, units, then one row of values: each curve has a pair of columns, frequency
  // and level, and its name stands over the first of them. The bytes C2 B0 are the degree sign in
  // UTF-8.
  const std::string file = Write("scan", "SPL Horizontal.txt",
                                 "\"SPL Horizontal\"\n\"On-Axis\"\t\t\"10\xC2\xB0\"\n\"u\"\n20\t61.5\t20\t61.2\n");
  const auto run = RunReportTool({file});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Hint: The file is one plane of a near-field scanner's directivity export (2 curves, one an "
                         "angle), not one measurement; read its folder as a directivity set with kelvaran-report "
                         "--spin FOLDER.\n"),
            std::string::npos)
      << run.err;
}

// A scanner pair beside per-angle exports: the pair is read, and a warning
// names what was left out.
TEST(SpinSamples, AScannerPairBesidePerAngleExportsIsReadWithAWarning) {
  const fs::path samples = KELVARAN_SPIN_SAMPLES;
  const fs::path perAngle = samples / "rew" / "Emotiva Airmotiv 6s";
  const fs::path scanner = samples / "klippel" / "Emotiva Airmotiv 6s";
  if (!fs::exists(perAngle) || !fs::exists(scanner)) GTEST_SKIP() << "no samples at " << samples;
  ScratchDir dir;
  const fs::path set = dir.Path() / "both";
  fs::create_directory(set);
  // Both folders are poured into one, without subfolders. copy_file throws on a name that is
  // already there, so this relies on the two folders sharing no file name.
  for (const fs::path& from : {perAngle, scanner}) {
    for (const auto& entry : fs::directory_iterator(from)) fs::copy_file(entry.path(), set / entry.path().filename());
  }
  const auto run = RunReportTool({"--spin", "--format", "json", set.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out)["sets"][0];
  ASSERT_FALSE(doc["warnings"].empty());
  const std::string warning = doc["warnings"][0];
  EXPECT_EQ(warning.rfind("The scanner's SPL Horizontal.txt and SPL Vertical.txt make the set; the 72 per-angle "
                          "exports beside them are left out: \"Emotiva Airmotiv 6s _H -10.txt\", ",
                          0),
            0u)
      << warning;
  EXPECT_TRUE(warning.ends_with(" and 69 more")) << warning;
  EXPECT_FALSE(doc["score"]["score"].is_null());
}

// Sets made from the real ones by leaving files out, in every format: each
// gives its curves, or says why not, and the score only when it has every
// angle. A set without H 0 and V 0 once aborted the text report.
TEST(SpinSampleSubsets, EverySubsetIsReportedInEveryFormat) {
  const fs::path samples = KELVARAN_SPIN_SAMPLES;
  const fs::path perAngle = samples / "rew" / "Emotiva Airmotiv 6s";
  const fs::path scanner = samples / "klippel" / "Emotiva Airmotiv 6s";
  if (!fs::exists(perAngle) || !fs::exists(scanner)) GTEST_SKIP() << "no samples at " << samples;
  std::vector<std::string> exports;  // in name order
  for (const auto& entry : fs::directory_iterator(perAngle)) exports.push_back(entry.path().filename().string());
  // The case of the first ten files depends on this order, which goes by character: "-10.txt"
  // comes before "-100.txt", and both before "-20.txt".
  std::sort(exports.begin(), exports.end());
  const auto angleOf = [](const std::string& name) {  // "... _H -30.txt" -> {'H', -30}
    // For a name ending in " _H -30.txt", `at` is the space before the underscore, so the plane is
    // two characters on and the number starts four on; stoi stops at the full stop. Searching from
    // the right passes over spaces and underscores in the speaker's own name.
    const auto at = name.rfind(" _");
    return std::pair{name[at + 2], std::stoi(name.substr(at + 4))};
  };
  using Keep = std::function<bool(char plane, int angle)>;
  struct Case {
    const char* name;
    fs::path from;
    std::vector<std::string> files;  // from the scanner's folder; empty: the per-angle exports that `keep` keeps
    Keep keep;
    int exitCode;  // 0 with a score, 1 curves without it, 3 no curves
  };
  // Status 0 is expected of a whole set, of the scanner pair, and of a set lacking only its
  // negative horizontal angles, since these are mirrored from the positive ones. The sets lacking
  // other angles still give curves, status 1; the computed curves alone give none, status 3.
  const Case cases[] = {
      {"every angle", perAngle, {}, [](char, int) { return true; }, 0},
      {"no 0 degrees", perAngle, {}, [](char, int a) { return a != 0; }, 1},
      {"only H 0", perAngle, {}, [](char p, int a) { return p == 'H' && a == 0; }, 1},
      {"only V 0", perAngle, {}, [](char p, int a) { return p == 'V' && a == 0; }, 1},
      {"only 180", perAngle, {}, [](char, int a) { return a == 180; }, 1},
      {"only the horizontal plane", perAngle, {}, [](char p, int) { return p == 'H'; }, 1},
      {"only the vertical plane", perAngle, {}, [](char p, int) { return p == 'V'; }, 1},
      {"positive horizontal angles, mirrored", perAngle, {}, [](char p, int a) { return p == 'V' || a >= 0; }, 0},
      {"no listening window", perAngle, {}, [](char, int a) { return std::abs(a) > 30; }, 1},
      {"the first ten files", perAngle, {}, {}, 1},
      {"the scanner pair", scanner, {"SPL Horizontal.txt", "SPL Vertical.txt"}, {}, 0},
      {"SPL Horizontal.txt alone", scanner, {"SPL Horizontal.txt"}, {}, 1},
      {"SPL Vertical.txt alone", scanner, {"SPL Vertical.txt"}, {}, 1},
      {"the scanner's computed curves only", scanner, {"CEA2034.txt", "Early Reflections.txt"}, {}, 3},
  };
  // Looked up once; an empty answer means no validator, and just the schema check is then left
  // out, not the whole test.
  const std::string validator = test::SchemaValidator();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const fs::path set = dir.Path() / "set";
    fs::create_directory(set);
    std::vector<std::string> files = c.files;
    if (files.empty()) {
      for (std::size_t i = 0; i < exports.size(); ++i) {
        const auto [plane, angle] = angleOf(exports[i]);
        // A case that names its files skips this loop. Otherwise `keep` decides, and an empty
        // `keep`, as in the case of the first ten files, falls back to the index; calling an empty
        // std::function would throw.
        if (c.keep ? c.keep(plane, angle) : i < 10) files.push_back(exports[i]);
      }
    }
    for (const auto& file : files) fs::copy_file(c.from / file, set / file);
    for (const char* format : {"text", "csv", "json", "markdown"}) {
      SCOPED_TRACE(format);
      const auto run = RunReportTool({"--spin", "--format", format, set.string()});
      ASSERT_EQ(run.exitCode, c.exitCode) << run.err;
      EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
      ASSERT_FALSE(run.out.empty());
      if (std::string_view(format) == "text" && c.exitCode < 3) {
        // Comparing two truth values checks both ways: with status 0 the score line must be there
        // and the other must not, with status 1 the reverse.
        EXPECT_EQ(run.out.find("Preference score = ") != std::string::npos, c.exitCode == 0) << run.out;
        EXPECT_EQ(run.out.find("No preference score: the set lacks angles") != std::string::npos, c.exitCode == 1)
            << run.out;
      }
      if (std::string_view(format) == "csv" && c.exitCode < 3) {
        const auto rows = test::ReadCsv(run.out);
        ASSERT_GT(rows.size(), 1u);
        // Column 22 is the score and 25 the missing angles, and one of the two is empty: with
        // status 1 the score, with status 0 the list.
        EXPECT_EQ(rows[1][22].empty(), c.exitCode == 1) << "score";
        EXPECT_EQ(rows[1][25].empty(), c.exitCode == 0) << "score_missing_angles";
      }
      if (std::string_view(format) == "markdown" && c.exitCode == 1) {
        EXPECT_NE(run.out.find("No score, angles missing: "), std::string::npos) << run.out;
      }
      if (std::string_view(format) != "json") continue;
      const auto doc = nlohmann::json::parse(run.out)["sets"][0];
      if (c.exitCode < 3) {
        EXPECT_EQ(doc["score"]["score"].is_null(), c.exitCode == 1);
        EXPECT_EQ(doc["curves"]["sound_power_di"].is_null(), c.exitCode == 1) << "the DIs with the score";
        EXPECT_EQ(doc["score_missing_angles"].is_null(), c.exitCode == 0);
      }
      if (validator.empty()) continue;
      // Written beside the set's folder, not into it, so the markdown run that follows reads the
      // same set.
      const std::string out = dir.Write("out.json", run.out);
      EXPECT_EQ(test::RunShell(validator + " '" + out + "' '" KELVARAN_SPIN_SCHEMA "'"), 0);
    }
  }
}

}  // namespace
}  // namespace kelvaran
