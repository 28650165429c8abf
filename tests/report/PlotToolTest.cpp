// kelvaran-report --plot and --plot-dir: the plot files, their sizes, and
// every way a request can be refused without a file left behind.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BatchSupport.h"
#include "ReportToolRun.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::RunReportTool;
using test::ScratchDir;
namespace fs = std::filesystem;

// Width and height from a PNG's header; zeros when it is not a PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
  // The 24 bytes are the 8-byte signature, the first chunk's length and type, 4 bytes each, and
  // the width and height that follow at 16 and 20. The length is tested first, so an empty or cut
  // file gives zeros instead of a read past its end.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  const auto be = [&](std::size_t at) {
    int v = 0;
    // PNG numbers are big-endian: a width of 844 is stored as 0, 0, 3, 76, and 3 * 256 + 76 = 844.
    // The cast matters from 128 up: the height 244 is one byte that a signed char would read as
    // -12.
    for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be(16), be(20)};
}

// directory_iterator gives names in no fixed order, so they are sorted before a test compares two
// lists with ==. Only the top level is listed: a file written into a subfolder would not show, but
// a new subfolder would.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PlotTool : public ::testing::Test {
 protected:
  // The 120 points from 20 to 20000 Hz lie about 6 percent apart, so a band such as 1000-1001 can
  // hold one point at most, while 100-5000 holds dozens. The space in the file's name carries
  // through to the plot title and the messages.
  void SetUp() override {
    std::vector<double> spl;
    for (int k = 0; k < 120; ++k) spl.push_back(80.0 + 3.0 * std::sin(k * 0.5) + 0.125 * (k % 4));
    good = dir.Write("left speaker.txt", test::ExportText(test::PointsOf(test::LogSpaced(20, 20000, 120), spl), " "));
  }
  // PNG needs the Qt raster canvas, absent from a core-only build.
  static bool HaveHelper() {
#ifdef KELVARAN_DRAWS_PNG
    return true;
#else
    return false;
#endif
  }
  std::string Out(const std::string& name) const { return (dir.Path() / name).string(); }

  ScratchDir dir;
  std::string good;
};

// The plot shades the first band that gave a report, whichever band that is;
// with none, the tool says so in one sentence.
TEST_F(PlotTool, PlotDrawsTheFirstBandThatGaveAReport) {
  struct Case {
    std::vector<std::string> bands;
    const char* drawn;  // the band in the title; none: no plot
    int exitCode;  // a band of too few points is an error of that band alone
  };
  // In the third case two failing bands come first, so 200-2000 is drawn though 100-5000 is wider.
  // In the fourth the failing band comes last and still turns the exit status to 1.
  const Case cases[] = {
      {{"100-5000"}, "100 - 5000 Hz", 0},
      {{"1000-1001", "100-5000"}, "100 - 5000 Hz", 1},
      {{"1000-1001", "1000-1001", "200-2000", "100-5000"}, "200 - 2000 Hz", 1},
      {{"200-2000", "1000-1001"}, "200 - 2000 Hz", 1},
      {{"1000-1001", "3000-3001"}, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bands.front() + " first of " + std::to_string(c.bands.size()));
    const std::string out = Out("bands.svg");
    // The cases share one file name. A plot left by one case would let the next existence check
    // pass, or make the no-plot check fail, whatever the tool did.
    fs::remove(out);
    std::vector<std::string> args{"--plot", out, "--plot-title"};
    for (const std::string& band : c.bands) args.insert(args.end(), {"--band", band});
    args.push_back(good);
    const auto run = RunReportTool(args);
    const std::string refusal = "kelvaran-report: " + good + ": no plot, since the file gave no report.\n";
    if (c.drawn) {
      ASSERT_TRUE(fs::exists(out)) << run.err;
      // The search text runs from the ">" that ends the opening tag to "</text>", so the title
      // must be the file name, three spaces and the band, with nothing else.
      EXPECT_NE(test::ReadBytes(out).find(std::string(">left speaker.txt   ") + c.drawn + "</text>"), std::string::npos);
      EXPECT_EQ(run.err.find("no plot"), std::string::npos) << run.err;
    } else {
      EXPECT_FALSE(fs::exists(out));
      EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("report.."), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.exitCode, c.exitCode);
  }
}

TEST_F(PlotTool, PlotIsWrittenAtTheWindowsSizeAndTheReportIsUnchanged) {
  if (!HaveHelper()) GTEST_SKIP() << "this build draws no PNG";
  const auto plain = RunReportTool({good});
  const auto run = RunReportTool({"--plot", Out("left.png"), good});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(PngSize(test::ReadBytes(Out("left.png"))), std::pair(844, 244));
}

TEST_F(PlotTool, SizeTitleAndTheFirstBandShapeThePlot) {
  if (!HaveHelper()) GTEST_SKIP() << "this build draws no PNG";
  // The capital ending .SVG here and the capital X in 1920X1080 below show that case is ignored in
  // both. Of the two bands the title must name 200-2000, the first given, not the lower one.
  const auto run = RunReportTool(
      {"--plot", Out("left.SVG"), "--plot-size", "300x200", "--plot-title", "--band", "200-2000", "--band", "40-80", good});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string svg = test::ReadBytes(Out("left.SVG"));
  EXPECT_NE(svg.find("width=\"300\" height=\"200\""), std::string::npos);
  EXPECT_NE(svg.find(">left speaker.txt   200 - 2000 Hz</text>"), std::string::npos);
  const auto png = RunReportTool({"--plot", Out("big.png"), "--plot-size", "1920X1080", "--low", "100", good});
  EXPECT_EQ(png.exitCode, 0) << png.err;
  EXPECT_EQ(PngSize(test::ReadBytes(Out("big.png"))), std::pair(1920, 1080));
}

TEST_F(PlotTool, PlotDirWritesOneFilePerMeasurement) {
  if (!HaveHelper()) GTEST_SKIP() << "this build draws no PNG";
  // Inputs and plots have folders of their own, so the listing of the plot folder can be compared
  // as a whole: a stray file there fails the test.
  ScratchDir inputs, svgs, pngs;
  test::WriteExports(inputs, 3);
  const auto run = RunReportTool({"-q", "--plot-dir", svgs.Path().string(), "--plot-format", "svg", inputs.Path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Entries(svgs.Path()), (std::vector<std::string>{"m00.svg", "m01.svg", "m02.svg"}));
  EXPECT_NE(test::ReadBytes(svgs.Path() / "m01.svg").find("<g id=\"measured\">"), std::string::npos);
  // Without --plot-format the folder gets PNG files, at the default size.
  EXPECT_EQ(RunReportTool({"--plot-dir", pngs.Path().string(), inputs.Path().string()}).exitCode, 0);
  EXPECT_EQ(PngSize(test::ReadBytes(pngs.Path() / "m02.png")), std::pair(844, 244));
}

TEST_F(PlotTool, ThePlotShadesTheWindowTheReportCovers) {
  // On a log-spaced export a band's points are those of the same limits: the
  // same report, the same shading; another window shades another band.
  const auto band = RunReportTool({"--plot", Out("band.svg"), "--band", "200-2000", good});
  const auto limits = RunReportTool({"--plot", Out("limits.svg"), "--low", "200", "--high", "2000", good});
  const auto plain = RunReportTool({"--plot", Out("plain.svg"), good});
  EXPECT_EQ(band.exitCode, 0) << band.err;
  EXPECT_EQ(band.out, limits.out);
  EXPECT_EQ(test::ReadBytes(Out("band.svg")), test::ReadBytes(Out("limits.svg")));
  // Without this line the equality above would also hold if the shading ignored the window.
  EXPECT_NE(test::ReadBytes(Out("band.svg")), test::ReadBytes(Out("plain.svg")));
  // A band the report refuses gets no plot either.
  const auto narrow = RunReportTool({"--plot", Out("narrow.svg"), "--band", "5000-5001", good});
  EXPECT_EQ(narrow.exitCode, 1);
  EXPECT_FALSE(fs::exists(Out("narrow.svg")));
}

TEST_F(PlotTool, BadRequestsAreUsageErrorsAndWriteNothing) {
  ScratchDir two;
  test::WriteExports(two, 2);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string png = Out("p.png");
  const Case cases[] = {
      {{"--plot", Out("p.jpg"), good}, "--plot needs a file name ending in .png or .svg"},
      {{"--plot", Out("p"), good}, "--plot needs a file name ending in .png or .svg"},
      {{"--plot", png, "--plot-size", "0x200", good}, "--plot-size needs WIDTHxHEIGHT"},
      {{"--plot", png, "--plot-size", "-5x200", good}, "--plot-size needs WIDTHxHEIGHT"},
      {{"--plot", png, "--plot-size", "16385x200", good}, "each 1 to 16384"},
      {{"--plot", png, "--plot-size", "wide", good}, "--plot-size needs WIDTHxHEIGHT"},
      {{"--plot-dir", dir.Path().string(), "--plot-format", "gif", good}, "--plot-format takes png or svg"},
      {{"--plot", png, "--plot-format", "svg", good}, "--plot-format goes with --plot-dir"},
      {{"--plot", png, "--plot-dir", dir.Path().string(), good}, "give --plot or --plot-dir, not both"},
      {{"--plot-size", "300x200", good}, "go with --plot or --plot-dir"},
      {{"--plot-title", good}, "go with --plot or --plot-dir"},
      {{"--plot", png, "-"}, "standard input"},
      {{"--plot", png, good, good}, "give --plot-dir DIR for several"},
      {{"--plot", png, two.Path().string()}, "give --plot-dir DIR for several"},
  };
  // Taken after SetUp and compared after each case, so a file left by one request fails at that
  // case. The list is not empty: it holds the fixture's own export.
  const auto before = Entries(dir.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[1] + " ...");
    const auto run = RunReportTool(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Entries(dir.Path()), before);
  }
}

TEST_F(PlotTool, FailuresAfterTheReportAreReportedAndLeaveNoFile) {
  if (!HaveHelper()) GTEST_SKIP() << "this build draws no PNG";
  const auto before = Entries(dir.Path());
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  // Status 4 means that the report came out but the plot could not be written. The last case gives
  // 1 instead, as only four of the export's points lie from 40 to 50 Hz. The fixture's export also
  // serves as a file standing where a folder is needed.
  const Case cases[] = {
      {{"--plot", Out("none/p.png"), good}, 4, "Cannot create file"},
      {{"--plot", Out("left speaker.txt/p.png"), good}, 4, "Not a directory"},
      {{"--plot-dir", Out("left speaker.txt/sub"), good}, 4, "cannot write plots into"},
      {{"--plot-dir", good, good}, 4, "It is not a folder"},
      {{"--plot", Out("narrow.png"), "--high", "50", good}, 1, "no plot, since the file gave no report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const auto run = RunReportTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.out, "") << "the report still comes";
    // The missing folder "none" must not be created on the way either.
    EXPECT_EQ(Entries(dir.Path()), before);
  }
}

}  // namespace
}  // namespace kelvaran
