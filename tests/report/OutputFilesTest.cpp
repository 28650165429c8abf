// Where kelvaran-report writes: never over a file it reads, a read-only
// file only with --force, folders made as mkdir -p does, and each message
// closed by one full stop.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ReportToolRun.h"
#include "SaveFixtures.h"
#include "TestSupport.h"
#include "batch/OutputTargets.h"

namespace kelvaran {
namespace {

using test::RunReportTool;
using test::ScratchDir;
namespace fs = std::filesystem;

// Sixty levels that ripple within 1 dB either side of db, at frequencies spaced evenly on a log
// scale from 20 Hz to 20 kHz. Different values of db give different bytes, which is what lets the
// tests tell one measurement from another.
std::string Export(double db) {
  std::vector<double> spl;
  for (int k = 0; k < 60; ++k) spl.push_back(db + std::sin(k * 0.7));
  return test::ExportText(test::PointsOf(test::LogSpaced(20, 20000, 60), spl));
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
// file that cannot be looked up gives 0, so a missing output can never pass for one of mode 0444.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ToolErrorLine, EndsWithOneFullStop) {
  // Only the very last character counts. A message ending in a full stop or question mark stays as
  // it is, one ending in a bracket gains a stop, and so does one ending in a quote, even with a
  // stop inside the quotes. In a message of two lines just the second is closed.
  const struct {
    const char* message;
    const char* line;
  } cases[] = {
      {"Cannot write file \"p.png\". No space left on device", "Cannot write file \"p.png\". No space left on device."},
      {"no plot, since the file gave no report.", "no plot, since the file gave no report."},
      {"(x)", "(x)."},
      {"Replace it?", "Replace it?"},
      {"It is \"a.\"", "It is \"a.\"."},
      {"m.txt: no lines.\nHint: look at line 3", "m.txt: no lines.\nHint: look at line 3."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ToolErrorLine(c.message), std::string("kelvaran-report: ") + c.line + "\n");
  }
}

TEST(MakeFolders, MakesWhatIsMissingAndSaysWhatIsInTheWay) {
  ScratchDir dir;
  const std::string root = dir.Path().string();
  dir.Write("file", "x");
  fs::create_directory(dir.Path() / "closed");
  // Declared after dir, so it is destroyed first, before the scratch folder that holds the closed
  // one.
  const test::ClosedFolder closed(dir.Path() / "closed");
  // The cases run in order: the second needs the folders the first has made. No value means the
  // folder is there afterwards, whether new or old. Otherwise the text names the first part of the
  // path that stops the work, so closed/new is reported and not closed/new/deeper.
  const struct {
    std::string path;
    std::optional<std::string> problem;
  } cases[] = {
      {root + "/a/b/c", std::nullopt},
      {root + "/a/b/c", std::nullopt},  // there already
      {root + "/d//e/", std::nullopt},
      {root + "/file", "It is not a folder"},
      {root + "/file/sub", "\"" + root + "/file\" is not a folder"},
      {root + "/closed/new/deeper", "Cannot create folder \"" + root + "/closed/new\". " +
                                        std::strerror(test::IsRoot() ? EPERM : EACCES)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Where the folder could not be closed, the expected refusal would not come, so the case is
    // left out.
    if (c.path.find("closed") != std::string::npos && !closed.Closed()) continue;
    EXPECT_EQ(MakeFolders(c.path), c.problem);
    EXPECT_EQ(fs::is_directory(c.path), !c.problem);
  }
}

// A set of 72 per-angle exports, and measurements beside it.
class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    lo = dir.Write("lo.txt", Export(80));
    mid = dir.Write("mid.txt", Export(75));
    fs::create_directory(dir.Path() / "set");
    const auto freqs = test::LogSpaced(20.0, 20000.0, 30);
    for (const char* plane : {"H", "V"}) {
      // 36 angles in each of two planes make the 72 files. The level falls by 1 dB for every 10
      // degrees off axis, from 80 at 0 to 62 at 180.
      for (int a = -170; a <= 180; a += 10) {
        dir.Write("set/Speaker _" + std::string(plane) + " " + std::to_string(a) + ".txt",
                  test::ExportText(test::PointsOf(freqs, std::vector<double>(30, 80.0 - std::abs(a) / 10.0))));
      }
    }
    set = Path("set");
    onAxis = Path("set/Speaker _H 0.txt");
  }
  std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }
  // Makes name a symbolic link to the file at to, with any folders it needs, and returns the
  // link's full path. Creating a link throws if the name is taken, so use each name once in a
  // test.
  std::string Link(const std::string& name, const std::string& to) const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    fs::create_symlink(to, Path(name));
    return Path(name);
  }

  ScratchDir dir;
  std::string lo, mid, set, onAxis;
};

// Each used to replace the measurement, or a set's export, and exit 0.
TEST_F(OutputFiles, AnOutputThatIsAnInputIsRefusedAndNothingIsWritten) {
  // With --plot-dir a plot is named after its measurement, so the plot of plots/take.svg would
  // land on plots/take.svg itself.
  fs::create_directory(dir.Path() / "plots");
  const std::string svgNamed = dir.Write("plots/take.svg", Export(70));  // a measurement, oddly named
  const std::string house = dir.Write("house.svg", "20 0\n20000 -3\n");
  // The message depends on how the clash arises: the same path is "one of the inputs", while a
  // link or a ./ spelling that leads to the same file is an input "by another name". A target
  // curve counts as an input, and so does each export inside a set's folder. The links are made
  // while this table is built, before the first run.
  const struct {
    std::vector<std::string> args;
    std::string input;  // what must stay as it was
    std::string said;
  } cases[] = {
      {{"--average", "rms", "-o", lo, lo, mid}, lo, "\"" + lo + "\" is one of the inputs"},
      {{"--smooth", "1/3", "--export-curve", mid, mid}, mid, "\"" + mid + "\" is one of the inputs"},
      {{"--export-curve", Link("mid-link.txt", mid), mid}, mid, "is the input \"" + mid + "\" by another name"},
      {{"--average", "db", "-o", Path("./lo.txt"), lo, mid}, lo, "is the input \"" + lo + "\" by another name"},
      {{"--plot", Link("lo-link.svg", lo), lo}, lo, "is the input \"" + lo + "\" by another name"},
      {{"--plot-dir", Path("plots"), "--plot-format", "svg", svgNamed}, svgNamed, "is one of the inputs"},
      {{"--target", house, "--plot", house, lo}, house, "\"" + house + "\" is one of the inputs"},
      {{"--spin", "--plot", Link("chart.svg", onAxis), set}, onAxis, "by another name"},
      {{"--spin", "--format", "text", "--output-dir", Path("out"), set}, onAxis, "by another name"},
  };
  // The last case writes the report for set to out/set.txt, so this link leads that output to the
  // on-axis export.
  Link("out/set.txt", onAxis);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 2]);
    // The exit status alone would not show a file overwritten before the refusal, so the bytes are
    // compared too.
    const std::string before = test::ReadBytes(c.input);
    const auto run = RunReportTool(c.args);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("is left as it is. Give another file to write to.\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << "refused before any report";
    EXPECT_EQ(test::ReadBytes(c.input), before);
  }
}

TEST_F(OutputFiles, AReadOnlyOutputIsReplacedOnlyWithForceAndStaysReadOnly) {
  fs::create_directories(dir.Path() / "plots");
  fs::create_directories(dir.Path() / "sets");
  const struct {
    std::string target;
    std::vector<std::string> args;
  } cases[] = {
      {Path("avg.txt"), {"--average", "rms", "-o", Path("avg.txt"), lo, mid}},
      {Path("curve.txt"), {"--export-curve", Path("curve.txt"), lo}},
      {Path("plot.svg"), {"--plot", Path("plot.svg"), lo}},
      {Path("plots/lo.svg"), {"--plot-dir", Path("plots"), "--plot-format", "svg", lo, mid}},
      {Path("chart.svg"), {"--spin", "--plot", Path("chart.svg"), set}},
      {Path("sets/set.csv"), {"--spin", "--format", "csv", "--output-dir", Path("sets"), set}},
      // A folder given with its separator gets no second one.
      {Path("plots/mid.svg"), {"--plot-dir", Path("plots") + "/", "--plot-format", "svg", mid}},
      {Path("sets/set.csv"), {"--spin", "--format", "csv", "--output-dir", Path("sets") + "/", set}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // Write takes a name within the scratch folder, while the targets are full paths. Since
    // sets/set.csv comes up twice, each round must end by making its target writable again, or
    // this write could fail the next time.
    dir.Write(fs::relative(c.target, dir.Path()).string(), "kept");
    // Root may write to a file of mode 0444 regardless, and this test does not skip root, so the
    // refusal has to come from looking at the mode and not from a failed open.
    ASSERT_EQ(::chmod(c.target.c_str(), 0444), 0);
    const auto refused = RunReportTool(c.args);
    EXPECT_EQ(refused.exitCode, 4);
    // The whole message is compared, so a doubled separator in the path would show here.
    EXPECT_EQ(refused.err, "kelvaran-report: \"" + c.target +
                               "\" is read-only, and is left as it is. Give --force to replace it.\n");
    // In the case with lo and mid only lo.svg is read-only, yet nothing is printed for either: one
    // refused output stops the whole run.
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(test::ReadBytes(c.target), "kept");

    std::vector<std::string> forced = c.args;
    forced.insert(forced.begin(), "--force");
    const auto run = RunReportTool(forced);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(test::ReadBytes(c.target), "kept");
    // The new file takes over the mode of the one it replaces.
    EXPECT_EQ(ModeOf(c.target), 0444u);
    ::chmod(c.target.c_str(), 0644);
  }
  // Without an output to replace, --force is a usage error, status 2, unlike the 4 for an output
  // that cannot be written.
  const auto alone = RunReportTool({"--force", lo});
  EXPECT_EQ(alone.exitCode, 2);
  EXPECT_NE(alone.err.find("--force goes with --plot"), std::string::npos) << alone.err;
}

// Both used to stop at the first plot or set with "No such file or directory".
TEST_F(OutputFiles, PlotAndOutputFoldersAreMadeWhereMissing) {
  const auto plots = RunReportTool({"--plot-dir", Path("new/plots"), "--plot-format", "svg", lo, mid});
  EXPECT_EQ(plots.exitCode, 0) << plots.err;
  EXPECT_TRUE(fs::is_regular_file(Path("new/plots/lo.svg")));
  EXPECT_TRUE(fs::is_regular_file(Path("new/plots/mid.svg")));
  const auto sets = RunReportTool({"--spin", "--format", "csv", "--output-dir", Path("new/sets/csv"), set});
  EXPECT_EQ(sets.exitCode, 0) << sets.err;
  EXPECT_TRUE(fs::is_regular_file(Path("new/sets/csv/set.csv")));
  // A measurement stands where a folder is needed. The message names both the folder asked for and
  // the file in its way.
  const auto blocked = RunReportTool({"--spin", "--output-dir", Path("lo.txt/sets"), set});
  EXPECT_EQ(blocked.exitCode, 4);
  EXPECT_EQ(blocked.err, "kelvaran-report: cannot write the sets into \"" + Path("lo.txt/sets") + "\". \"" + lo +
                             "\" is not a folder.\n");
}

// "No space left on device.." with two full stops, from each plot writer.
TEST_F(OutputFiles, AFullDiskIsSaidWithOneFullStop) {
  fs::create_directory(dir.Path() / "full");
  // The mount point has to exist first. The file system is filled before any run, so that each
  // write meets ENOSPC.
  const test::SmallTmpfs tmpfs(dir.Path() / "full", "64k");
  if (!tmpfs.Mounted()) GTEST_SKIP() << "needs root, to mount a small tmpfs";
  test::FillLeaving(dir.Path() / "full", 0);
  const std::string full = Path("full");
  const std::vector<std::string> cases[] = {
      {"--plot", full + "/p.svg", lo},
      {"--plot-dir", full, "--plot-format", "svg", lo},
      {"--spin", "--plot", full + "/c.svg", set},
      {"--spin", "--output-dir", full, set},
      {"--average", "rms", "-o", full + "/a.txt", lo, mid},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[1]);
    const auto run = RunReportTool(args);
    EXPECT_EQ(run.exitCode, 4);
    // The system's own words must come last, with one stop after them. The search below covers the
    // rest of the output, where an earlier line could still end in two.
    EXPECT_TRUE(run.err.ends_with(std::string(". ") + std::strerror(ENOSPC) + ".\n")) << run.err;
    EXPECT_EQ(run.err.find("..\n"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kelvaran
