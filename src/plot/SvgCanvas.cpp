/*
 * Builds an SVG document in one growing string: the constructor writes the root tag, drawing calls
 * append their elements at once, and Finish closes what is open and gives the string away.
 * Colours, pen width and position are kept as state and written into each element that needs them,
 * so a setter affects only later calls. Polyline also remembers its last vertex text, for curves
 * stroked several times.
 */
#include "plot/SvgCanvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kelvaran {

namespace {

constexpr int MaxPenWidth = 1024;

void AppendColor(std::string& out, Rgb c) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += '#';
  for (const std::uint8_t v : {c.r, c.g, c.b}) {
    // High half first: 176 becomes "b0".
    out += Hex[v >> 4];
    out += Hex[v & 15];
  }
}

void AppendInt(std::string& out, long long v) {
  char buf[24];
  // to_chars writes no terminating zero, so the returned end marks the length; 24 bytes hold the
  // longest value, 20 characters.
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

// Latin-1 as UTF-8, with the characters XML gives a meaning to escaped and
// the control characters it does not allow shown as '?'.
void AppendText(std::string& out, std::string_view latin1) {
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += '?';
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else {
          // Codes from 0x80 up take two bytes in UTF-8: 0xe9 becomes 0xc3 0xa9.
          out += static_cast<char>(0xc0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
  }
}

// A name usable as an XML id: letters, digits, '-' and '_', starting with a letter.
std::string IdOf(std::string_view name) {
  // "3 dB" becomes "g3_dB" and an empty name "g". Different names can end up the same here;
  // BeginGroup tells them apart.
  std::string id;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    id += plain ? c : '_';
  }
  // Built anew rather than inserted into: GCC 12 warns falsely on insert(0, ...).
  if (id.empty() || !((id[0] >= 'a' && id[0] <= 'z') || (id[0] >= 'A' && id[0] <= 'Z'))) return std::string("g").append(id);
  return id;
}

}  // namespace

SvgCanvas::SvgCanvas(int width, int height, SvgFont f) : textFont_(std::move(f)) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  out_.reserve(1 << 16);
  out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  AppendInt(out_, width);
  out_ += "\" height=\"";
  AppendInt(out_, height);
  out_ += "\" viewBox=\"0 0 ";
  AppendInt(out_, width);
  out_ += ' ';
  AppendInt(out_, height);
  out_ += "\" xml:space=\"preserve\" font-family=\"";
  AppendText(out_, textFont_.Family);
  out_ += ", sans-serif\" font-size=\"";
  AppendInt(out_, textFont_.PixelSize);
  // Round caps and joins stand on the root, so every stroke inherits them without repeating the
  // attributes.
  out_ += "px\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
}

std::string SvgCanvas::Finish() {
  while (openGroups_ > 0) EndGroup();
  out_ += "</svg>\n";
  return std::move(out_);
}

void SvgCanvas::SetPenWidth(int width) { penWidth_ = std::clamp(width, 1, MaxPenWidth); }

// Fixed point to 1/100, trailing zeros dropped: short, and the same bytes
// for the same value on every run.
void SvgCanvas::AppendNumber(double v) {
  // SVG numbers have no form for NaN or infinity; either would spoil the whole attribute.
  if (!std::isfinite(v)) v = 0.0;
  const double rounded = std::round(v * 100.0) / 100.0;
  char buf[48];
  // A value such as -0.001 rounds to negative zero, which would print as "-0.00"; it is replaced
  // by plain zero.
  auto end = std::to_chars(buf, buf + sizeof buf, rounded == 0.0 ? 0.0 : rounded, std::chars_format::fixed, 2).ptr;
  while (end[-1] == '0') --end;
  // Two decimals are asked for, so the loop above stops at the point at the latest: 100.00 becomes
  // "100." and here "100", not "1".
  if (end[-1] == '.') --end;
  out_.append(buf, end);
}

void SvgCanvas::AppendStroke() {
  out_ += "fill=\"none\" stroke=\"";
  AppendColor(out_, pen_);
  out_ += "\" stroke-width=\"";
  AppendInt(out_, penWidth_);
  out_ += '"';
}

void SvgCanvas::FillRect(double left, double top, double right, double bottom) {
  // Written as a negation so that a NaN edge is turned away along with empty and reversed boxes.
  if (!(right > left && bottom > top)) return;
  out_ += "<rect x=\"";
  AppendNumber(left);
  out_ += "\" y=\"";
  AppendNumber(top);
  out_ += "\" width=\"";
  AppendNumber(right - left);
  out_ += "\" height=\"";
  AppendNumber(bottom - top);
  out_ += "\" fill=\"";
  AppendColor(out_, brush_);
  out_ += "\"/>\n";
}

void SvgCanvas::LineTo(double x, double y) {
  out_ += "<line x1=\"";
  AppendNumber(pos_.x + 0.5);
  out_ += "\" y1=\"";
  AppendNumber(pos_.y + 0.5);
  out_ += "\" x2=\"";
  AppendNumber(x + 0.5);
  out_ += "\" y2=\"";
  AppendNumber(y + 0.5);
  out_ += "\" ";
  AppendStroke();
  out_ += "/>\n";
  // Kept without the half-pixel shift, so a chain of LineTo calls adds it once to each end.
  pos_ = {x, y};
}

void SvgCanvas::Polyline(std::span<const Point> points) {
  if (points.size() < 2) return;
  // Compares bytes, not numbers; pen colour and width are not part of it, as they are written anew
  // for each pass.
  const bool same = points.size() == lastPolyline_.size() &&
                    std::memcmp(points.data(), lastPolyline_.data(), points.size_bytes()) == 0;
  if (!same) {
    lastPolyline_.assign(points.begin(), points.end());
    std::string held;
    // AppendNumber writes only to out_, so the document is set aside in held while out_ collects
    // the vertices. Points (0, 3) and (10, 3) give "0.5,3.5 10.5,3.5".
    held.swap(out_);
    out_.reserve(points.size() * 16);
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i > 0) out_ += ' ';
      AppendNumber(points[i].x + 0.5);
      out_ += ',';
      AppendNumber(points[i].y + 0.5);
    }
    lastPoints_.swap(out_);
    // After the swap above out_ holds the previous vertex text; this one brings the document back.
    // Without it, all that was drawn so far would be lost.
    out_.swap(held);
  }
  out_ += "<polyline ";
  AppendStroke();
  out_ += " points=\"";
  out_ += lastPoints_;
  out_ += "\"/>\n";
}

// The cell behind the glyphs in the brush colour, then the text on the
// cell's baseline.
void SvgCanvas::TextOut(double x, double y, std::string_view text) {
  const int width = TextWidth(text);
  if (width > 0) FillRect(x, y, x + width, y + textFont_.Height);
  out_ += "<text x=\"";
  AppendNumber(x);
  out_ += "\" y=\"";
  AppendNumber(y + textFont_.Ascent);
  out_ += "\" fill=\"";
  AppendColor(out_, font_);
  out_ += "\">";
  AppendText(out_, text);
  out_ += "</text>\n";
}

int SvgCanvas::TextWidth(std::string_view text) {
  // Without a measuring function "-5 dB" counts as 30 pixels.
  return textFont_.Width ? textFont_.Width(text) : 6 * static_cast<int>(text.size());
}

int SvgCanvas::TextHeight(std::string_view) { return textFont_.Height; }

// Ids stay unique: a name used again gets "-2", "-3"...
void SvgCanvas::BeginGroup(std::string_view name) {
  const std::string base = IdOf(name);
  std::string id = base;
  // Suffixed ids are looked up too, since a group may itself have been named "curve-2"; the next
  // "curve" then becomes "curve-3".
  for (int n = 2; std::find(groupIds_.begin(), groupIds_.end(), id) != groupIds_.end(); ++n) {
    id = base + "-" + std::to_string(n);
  }
  groupIds_.push_back(id);
  out_ += "<g id=\"";
  out_ += id;
  out_ += "\">\n";
  ++openGroups_;
}

void SvgCanvas::EndGroup() {
  // An EndGroup without a group is ignored, as a stray closing tag would break the document.
  if (openGroups_ == 0) return;
  --openGroups_;
  out_ += "</g>\n";
}

}  // namespace kelvaran
