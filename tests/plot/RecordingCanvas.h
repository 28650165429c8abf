#pragma once
// A canvas that keeps a list of what was drawn, each call with the colours
// and pen width in force at the time, coordinates as given. Text is measured
// with a fixed character width and line height.

#include <string>
#include <string_view>
#include <vector>

#include "plot/Canvas.h"

namespace kelvaran {

struct CanvasOp {
  enum class Kind { Fill, Line, Polyline, Text };
  Kind kind = Kind::Fill;
  Rgb color;                  // brush (Fill), pen (Line, Polyline), font (Text)
  Rgb cellColor;              // Text: the brush behind the glyphs
  int penWidth = 0;           // Line, Polyline
  std::vector<Point> points;  // Fill: (left, top), (right, bottom); Line: from, to;
                              // Polyline: its points; Text: the cell's top-left
  std::string text;
};

class RecordingCanvas final : public Canvas {
 public:
  explicit RecordingCanvas(int charWidth = 6, int textHeight = 14)
      : charWidth_(charWidth), textHeight_(textHeight) {}

  std::vector<CanvasOp> ops;

  void SetPenColor(Rgb color) override { pen_ = color; }
  void SetPenWidth(int width) override { penWidth_ = width; }
  void SetBrushColor(Rgb color) override { brush_ = color; }
  void SetFontColor(Rgb color) override { font_ = color; }

  void FillRect(double left, double top, double right, double bottom) override {
    ops.push_back({CanvasOp::Kind::Fill, brush_, {}, 0, {{left, top}, {right, bottom}}, {}});
  }
  void MoveTo(double x, double y) override { pos_ = {x, y}; }
  void LineTo(double x, double y) override {
    ops.push_back({CanvasOp::Kind::Line, pen_, {}, penWidth_, {pos_, {x, y}}, {}});
    pos_ = {x, y};
  }
  void Polyline(std::span<const Point> points) override {
    ops.push_back({CanvasOp::Kind::Polyline, pen_, {}, penWidth_, {points.begin(), points.end()}, {}});
  }
  void TextOut(double x, double y, std::string_view text) override {
    ops.push_back({CanvasOp::Kind::Text, font_, brush_, 0, {{x, y}}, std::string(text)});
  }
  int TextWidth(std::string_view text) override {
    return charWidth_ * static_cast<int>(text.size());
  }
  int TextHeight(std::string_view) override { return textHeight_; }

 private:
  int charWidth_;
  int textHeight_;
  Rgb pen_;
  Rgb brush_;
  Rgb font_;
  int penWidth_ = 1;
  Point pos_;
};

}  // namespace kelvaran
