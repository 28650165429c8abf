/*
 * Checks the drawn picture by its pixels alone: which colours occur, how its rows fall into bands,
 * and how the black marks sit inside each band. At turns a coordinate into a colour, BandRuns
 * reduces the rows to runs of one background colour, and the last test takes the rows it scans
 * from those runs.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "samplegen/ProgramPicture.h"

namespace kelvaran {
namespace {

using Rgb = std::tuple<int, int, int>;
const Rgb Black{2, 2, 2}, Red{251, 99, 99}, Blue{99, 124, 251};

Rgb At(const ProgramPicture& p, int x, int y) {
  // Pixels lie row by row with three values each, so x 2 in row 1 starts at (ProgramPictureSize +
  // 2) * 3.
  const auto* px = &p[static_cast<std::size_t>((y * ProgramPictureSize + x) * 3)];
  return {px[0], px[1], px[2]};
}

TEST(ProgramPicture, UsesOnlyItsThreeColours) {
  const auto p = ProgramPicturePixels();
  std::set<Rgb> colours;
  for (int y = 0; y < ProgramPictureSize; ++y)
    for (int x = 0; x < ProgramPictureSize; ++x) colours.insert(At(p, x, y));
  EXPECT_EQ(colours, (std::set<Rgb>{Black, Red, Blue}));
}

struct RowRun {
  Rgb Colour;
  int Start, Length;
};

// The rows' background colour from top to bottom: each row's most common colour.
std::vector<RowRun> BandRuns(const ProgramPicture& p) {
  std::vector<RowRun> runs;
  for (int y = 0; y < ProgramPictureSize; ++y) {
    int black = 0;
    Rgb other = Black;
    for (int x = 0; x < ProgramPictureSize; ++x) {
      if (At(p, x, y) == Black) ++black;
      else other = At(p, x, y);
    }
    // A row is black only when more than half of it is; otherwise it takes its last other colour,
    // so black marks do not break up a band.
    const Rgb c = black * 2 > ProgramPictureSize ? Black : other;
    // Length starts at 0 because the increment below counts this row too.
    if (runs.empty() || runs.back().Colour != c) runs.push_back({c, y, 0});
    ++runs.back().Length;
  }
  return runs;
}

TEST(ProgramPicture, FourBandsBlueRedBlueRedBetweenTwoPixelBlackStrips) {
  const auto runs = BandRuns(ProgramPicturePixels());
  ASSERT_EQ(runs.size(), 7u);
  const Rgb expected[] = {Blue, Black, Red, Black, Blue, Black, Red};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].Colour, expected[i]) << "run " << i;
    if (runs[i].Colour == Black) {
      EXPECT_EQ(runs[i].Length, 2) << "strip " << i;
    }
  }
}

TEST(ProgramPicture, EachBandCarriesARowOfTwoByThreeMarksFivePixelsApart) {
  const auto p = ProgramPicturePixels();
  for (const RowRun& band : BandRuns(p)) {
    if (band.Colour == Black) continue;
    // Columns holding black inside the band, and each such column's black rows.
    std::vector<int> columns;
    for (int x = 0; x < ProgramPictureSize; ++x) {
      int top = -1, count = 0;
      for (int y = band.Start; y < band.Start + band.Length; ++y) {
        if (At(p, x, y) != Black) continue;
        if (top < 0) top = y;
        ++count;
        // Black rows 10, 11 and 13 fail at 13: top is 10 and count is 3, so 12 is expected.
        EXPECT_EQ(y, top + count - 1) << "gap in mark at column " << x;
      }
      if (count == 0) continue;
      EXPECT_EQ(count, 3) << "column " << x << " of band at row " << band.Start;
      columns.push_back(x);
    }
    ASSERT_GE(columns.size(), 4u);
    // The loop below reads columns in pairs, so an odd count would run past the end.
    ASSERT_EQ(columns.size() % 2, 0u);
    for (std::size_t i = 0; i < columns.size(); i += 2) {
      EXPECT_EQ(columns[i + 1], columns[i] + 1) << "marks are two pixels wide";
      if (i > 0) {
        EXPECT_EQ(columns[i] - columns[i - 1] - 1, 5) << "five pixels between marks";
      }
    }
  }
}

}  // namespace
}  // namespace kelvaran
