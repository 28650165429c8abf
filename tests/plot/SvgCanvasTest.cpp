// The SVG canvas under the real plot: named groups, one vertex per point,
// text as text, the same bytes every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"
#include "PlotFixtures.h"
#include "plot/SvgCanvas.h"

namespace kelvaran {
namespace {

// Paints the whole plot with the default font and returns the finished document. Each call builds
// its own canvas, so group ids start afresh and two calls with the same input can be compared byte
// for byte.
std::string Svg(const PlotInput& input, int w = 999, int h = 300) {
  SvgCanvas canvas(w, h, SvgFont{});
  PaintFrequencyResponse(canvas, input, w, h);
  return canvas.Finish();
}

// The text of group `id`, up to its closing tag (groups of the plot do not nest).
std::string Group(const std::string& svg, const std::string& id) {
  // The closing quote and bracket are part of the search, so "curve" does not match "curve-2". An
  // absent group gives an empty string, in which later searches find nothing.
  const auto start = svg.find("<g id=\"" + id + "\">");
  if (start == std::string::npos) return {};
  return svg.substr(start, svg.find("</g>", start) - start);
}

// Gives one count per points attribute, in document order; an empty attribute counts as 0.
std::vector<std::size_t> PolylineVertexCounts(const std::string& text) {
  std::vector<std::size_t> counts;
  const std::string key = "points=\"";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    at += key.size();
    const std::size_t end = text.find('"', at);
    // Vertices are set apart by one space, so "1,2 3,4 5,6" has two spaces and three vertices.
    counts.push_back(end == at ? 0 : std::count(text.begin() + at, text.begin() + end, ' ') + 1);
  }
  return counts;
}

TEST(SvgCanvas, MeasurementPlotHasNamedGroupsWithOneVertexPerPoint) {
  const auto m = plotfixtures::ImportedRoomResponse(2001);
  ASSERT_EQ(m.Status, StatusOk);
  const std::string svg = Svg(plotfixtures::InputOf(m));
  for (const char* id : {"band", "grid", "mean", "measured", "smoothed", "labels"}) {
    EXPECT_NE(svg.find(std::string("<g id=\"") + id + "\">"), std::string::npos) << id;
  }
  // Three passes (white margin, light, dark), each a polyline through every point.
  for (const char* id : {"measured", "smoothed"}) {
    // The parentheses make three elements of 2001; braces would make the list 3, 2001.
    EXPECT_EQ(PolylineVertexCounts(Group(svg, id)), std::vector<std::size_t>(3, 2001)) << id;
  }
  EXPECT_NE(Group(svg, "band").find("<rect"), std::string::npos);
  EXPECT_NE(Group(svg, "mean").find("stroke=\"#ff0000\""), std::string::npos);
  EXPECT_NE(Group(svg, "labels").find("<text"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  EXPECT_EQ(svg, Svg(plotfixtures::InputOf(m))) << "the same bytes on every run";
}

TEST(SvgCanvas, StrokesSitOnPixelCentresAndFillsOnEdges) {
  SvgCanvas canvas(10, 10, SvgFont{});
  canvas.SetBrushColor({255, 255, 224});
  canvas.FillRect(1, 2, 4.25, 6);
  canvas.MoveTo(0, 3);
  canvas.LineTo(10, 3);
  const std::string svg = canvas.Finish();
  // A fill keeps its edges: the width is 4.25 - 1 = 3.25. The stroke below moves by half a pixel
  // at both ends, so y = 3 becomes 3.5.
  EXPECT_NE(svg.find("<rect x=\"1\" y=\"2\" width=\"3.25\" height=\"4\" fill=\"#ffffe0\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<line x1=\"0.5\" y1=\"3.5\" x2=\"10.5\" y2=\"3.5\""), std::string::npos) << svg;
}

TEST(SvgCanvas, TextIsEscapedUtf8AndItsCellIsFilled) {
  SvgFont font;
  // Five units for each raw byte: the text below has ten bytes, so its cell is 50 wide, however
  // long the escaped form gets.
  font.Width = [](std::string_view text) { return 5 * static_cast<int>(text.size()); };
  SvgCanvas canvas(100, 20, font);
  canvas.SetFontColor({0, 0, 0});
  canvas.TextOut(3, 4, "a<b & c>\xe9\x01");
  const std::string svg = canvas.Finish();
  EXPECT_NE(svg.find("<rect x=\"3\" y=\"4\" width=\"50\" height=\"13\""), std::string::npos) << svg;
  // 0xE9 comes out as its two-byte UTF-8 form; the control byte 0x01, which XML 1.0 does not
  // allow, becomes a question mark.
  EXPECT_NE(svg.find("<text x=\"3\" y=\"14\" fill=\"#000000\">a&lt;b &amp; c&gt;\xc3\xa9?</text>"),
            std::string::npos) << svg;
}

// A repeated name gains a number, space and dot turn into underscores, and a leading digit, which
// an XML id cannot begin with, gets a letter before it.
TEST(SvgCanvas, GroupIdsStayUniqueAndValidAndAllGroupsClose) {
  SvgCanvas canvas(10, 10, SvgFont{});
  canvas.BeginGroup("curve");
  canvas.EndGroup();
  canvas.BeginGroup("curve");
  canvas.BeginGroup("left speaker.txt");
  canvas.BeginGroup("3rd");
  canvas.EndGroup();
  canvas.EndGroup();
  canvas.EndGroup();
  canvas.EndGroup();  // one too many: ignored
  // Never ended here, so Finish has to close it for the counts below to agree.
  canvas.BeginGroup("open");
  const std::string svg = canvas.Finish();
  for (const char* id : {"curve", "curve-2", "left_speaker_txt", "g3rd", "open"}) {
    EXPECT_NE(svg.find(std::string("<g id=\"") + id + "\">"), std::string::npos) << id;
  }
  std::size_t opened = 0, closed = 0;
  for (std::size_t at = 0; (at = svg.find("<g ", at)) != std::string::npos; ++at) ++opened;
  for (std::size_t at = 0; (at = svg.find("</g>", at)) != std::string::npos; ++at) ++closed;
  EXPECT_EQ(opened, 5u);
  EXPECT_EQ(closed, 5u);
}

TEST(SvgCanvas, TitleIsDrawnOnlyWhenAsked) {
  const auto m = plotfixtures::HandSetMeasurement();
  PlotInput input = plotfixtures::InputOf(m);
  EXPECT_EQ(Svg(input).find("id=\"title\""), std::string::npos);
  input.Title = "left.txt   40 - 10000 Hz";
  const std::string title = Group(Svg(input), "title");
  EXPECT_NE(title.find(">left.txt   40 - 10000 Hz</text>"), std::string::npos) << title;
}

TEST(PlotTitle, NamesTheFileWithoutItsFolderAndTheLimits) {
  EXPECT_EQ(PlotTitleFor("/home/me/rooms/left speaker.txt", 200, 2000), "left speaker.txt   200 - 2000 Hz");
}

}  // namespace
}  // namespace kelvaran
