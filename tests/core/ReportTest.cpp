/*
 * Checks the text of a statistics report, from measured points to finished lines. Points go
 * through ComputeWindow, and its results go to ReportLines together with the path and the decimal
 * separator. The table names just the lines that matter to a case, but each case must produce the
 * full twenty. Two further tests cover what the first line relies on: cutting the file name out of
 * a path and showing it in Windows-1252. The tests share no state and need no sample files.
 */
#include <gtest/gtest.h>

#include <string>

#include "measure/render/ReportText.h"
#include "measure/read/TextEncoding.h"
#include "measure/Analysis.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

struct ReportCase {
  const char* name;
  std::vector<double> freqs;
  std::vector<double> spl;
  char sep;
  std::string path;
  std::vector<std::pair<int, std::string>> lines;  // 1-based line number, text
};

// The ten offsets add up to 0, so the mean is exactly the level, with extremes of +6 and -7. Their
// absolute values add up to 29.5, hence the mean absolute deviation of 2.95. All are multiples of
// 0.25, which doubles hold exactly.
std::vector<double> Shifted(double level) {
  std::vector<double> v;
  for (double d : {-7.0, 4.0, -2.5, 6.0, -0.25, 1.25, -1.0, 3.0, 0.5, -4.0}) v.push_back(level + d);
  return v;
}

// Adds the level for the extra point at 123456 Hz in the comma case. That point counts in the
// available range (1,2346E5 Hz) but not in the statistics, which stay at 10 measurements up to
// 1000 Hz.
std::vector<double> Plus(std::vector<double> v, double last) {
  v.push_back(last);
  return v;
}

TEST(ReportLines, Table) {
  const std::vector<double> decade{100, 150, 200, 300, 400, 500, 600, 700, 800, 1000};
  // In the "both signs" row, ten times 0.1 sums to just under 1, so the mean falls one rounding
  // step, 1.3878E-17, below every point. The maximum deviation is then positive, and the minimum,
  // printed after a fixed minus, is negative itself: hence "--".
  const ReportCase cases[] = {
      {"flat curve",
       decade,
       std::vector<double>(10, 80.0),
       '.',
       "flat.txt",
       {{10, "Mean SPL using 10 measurements = 80 dB"},
        {11, "Max/Min Deviation (from Mean SPL) = +0 / -0 dB"},
        {12, "Mean Absolute Deviation = 0 dB"},
        {13, "Median Absolute Deviation = 0 dB"},
        {14, "90th Percentile Absolute Deviation = 0 dB"},
        {15, "99th Percentile Absolute Deviation = 0 dB"},
        {17, "Smoothed Mean Abs Deviation = 0 dB"},
        {20, "Smoothed 99th Percentile Abs Deviation = 0 dB"}}},
      {"negative mean",
       decade,
       Shifted(-20.5),
       '.',
       "quiet.txt",
       {{10, "Mean SPL using 10 measurements = -20.5 dB"},
        {11, "Max/Min Deviation (from Mean SPL) = +6 / -7 dB"}}},
      {"mean above every point shows both signs",
       decade,
       std::vector<double>(10, 0.1),
       '.',
       "tiny.txt",
       {{10, "Mean SPL using 10 measurements = 0.1 dB"},
        {11, "Max/Min Deviation (from Mean SPL) = +1.3878E-17 / --1.3878E-17 dB"}}},
      {"comma separator",
       {100.5, 150, 200, 300, 400, 500, 600, 700, 800, 1000, 123456},
       Plus(Shifted(80.25), 20),
       ',',
       "/data/m.txt",
       {{4, "     Lo Frequency = 100,5 Hz"},
        {5, "     Hi Frequency = 1,2346E5 Hz"},
        {8, "     Hi Frequency = 1000 Hz"},
        {10, "Mean SPL using 10 measurements = 80,25 dB"},
        {12, "Mean Absolute Deviation = 2,95 dB"},
        {17, "Smoothed Mean Abs Deviation = 0 dB"}}},
      {"file name without its folder",
       decade,
       Shifted(80),
       '.',
       "/home/user/REW exports/Left speaker, 1m.txt",
       {{1, "REW Exported Measurement Filename = Left speaker, 1m.txt"},
        {2, "Total Available Measurements = 10"},
        {4, "     Lo Frequency = 100 Hz"},
        {5, "     Hi Frequency = 1000 Hz"}}},
      {"bare file name", decade, Shifted(80), '.', "m.txt", {{1, "REW Exported Measurement Filename = m.txt"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowReport window = ComputeWindow(test::WithPoints(c.freqs, c.spl, {}), WindowRequest{});
    ASSERT_TRUE(window.Results);
    const TextList lines = ReportLines(test::NativePath(c.path), *window.Results, c.sep);
    ASSERT_EQ(lines.size(), 20u);
    // The table counts lines from 1 and the list from 0.
    for (const auto& [number, text] : c.lines) EXPECT_EQ(lines[number - 1], text) << number;
  }
}

TEST(Windows1252ToUtf8, EveryByteHasItsCharacter) {
  // 0x80 is the euro sign and takes three bytes in UTF-8. 0x81 has no character in the code page
  // and passes through as U+0081, so that it can be turned back.
  EXPECT_EQ(Windows1252ToUtf8("a\x80\xE9\x81\xFF"), "a\xE2\x82\xAC\xC3\xA9\xC2\x81\xC3\xBF");
  std::string all;
  // Starts at 1, so the zero byte is left out; the other 255 must survive the round trip
  // unchanged.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const auto back = Utf8ToWindows1252(Windows1252ToUtf8(all));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bytes, all);
  EXPECT_EQ(back->unmappable, 0u);
  EXPECT_FALSE(Utf8ToWindows1252("\xC0\x80"));  // overlong
  EXPECT_FALSE(Utf8ToWindows1252("\xE9t\xE9"));  // not UTF-8
}

// Which characters end a folder depends on the system: a backslash or colon is an ordinary part of
// a name outside Windows. A path ending in a slash has an empty name.
TEST(ReportFileName, TextAfterTheLastSlash) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/a/b/c.txt", "c.txt"},
      {"c.txt", "c.txt"},
      {"/c.txt", "c.txt"},
      {"rel/dir/m.frd", "m.frd"},
      {"/a/b/", ""},
      {"", ""},
#ifndef _WIN32
      {"/a/back\\slash:colon.txt", "back\\slash:colon.txt"},
#else
      {"D:m.txt", "m.txt"},
      {"C:/a/m.txt", "m.txt"},  // forward slashes end a folder on Windows too
#endif
      // Names are shown as Windows-1252 text: UTF-8 converted where the
      // code page has the character, '?' where it has none, other bytes kept.
      {"/d/mesure-\xC3\xA9t\xC3\xA9.txt", "mesure-\xE9t\xE9.txt"},
      {"/d/\xE2\x82\xAC-\xE6\x97\xA5.txt", "\x80-?.txt"},
      {"/d/latin1-\xE9t\xE9.txt", "latin1-\xE9t\xE9.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ReportFileName(test::NativePath(c.path)), c.name);
  }
}

}  // namespace
}  // namespace kelvaran
