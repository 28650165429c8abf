#include "app/LineListModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "app/Windows1252.h"

namespace kelvaran {

namespace {

// As rich text, which a tooltip wraps, with the line's tabs and spaces kept.
QString LineToolTip(std::string_view line) {
  QString text = FromLineText(line, LineListModel::MaxToolTipChars).toHtmlEscaped();
  if (line.size() > LineListModel::MaxToolTipChars) text += QChar(0x2026);
  return "<p style=\"white-space:pre-wrap\">" + text + "</p>";
}

}  // namespace

LineListModel::LineListModel(const TextList& lines, QObject* parent)
    : QAbstractListModel(parent), lines_(lines) {}

void LineListModel::Refresh() {
  beginResetModel();
  endResetModel();
}

int LineListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  const auto n = lines_.size();
  return n > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                          : static_cast<int>(n);
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= lines_.size())
    return {};
  const std::string_view line = lines_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    if (line.size() <= MaxShownChars) return FromLineText(line);
    return FromLineText(line, MaxShownChars) + QChar(0x2026);  // ellipsis
  }
  if (role == Qt::ToolTipRole) {
    if (fits_ && (line.size() > MaxShownChars || !fits_(FromLineText(line)))) return LineToolTip(line);
    if (!toolTip_.isEmpty()) return toolTip_;
  }
  return {};
}

std::vector<int> LineListModel::WidestRows(std::size_t count, double tabStop) const {
  // Columns as a fixed-pitch font lays them out, tabs to the next stop: a
  // cheap ranking, so that a list of a million lines measures only a few.
  if (count == 0) return {};
  using Ranked = std::pair<double, int>;
  std::vector<Ranked> widest;  // a min-heap of the widest so far
  const auto narrower = [](const Ranked& a, const Ranked& b) { return a.first > b.first; };
  const auto rows = static_cast<std::size_t>(rowCount());
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string_view line = std::string_view(lines_[i]).substr(0, MaxShownChars);
    double column = 0;
    for (const char c : line) {
      if (c == '\t') column = (std::floor(column / tabStop) + 1) * tabStop;
      else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) column += 1;  // not inside a UTF-8 character
    }
    if (widest.size() == count && !(column > widest.front().first)) continue;
    widest.emplace_back(column, static_cast<int>(i));
    std::push_heap(widest.begin(), widest.end(), narrower);
    if (widest.size() > count) {
      std::pop_heap(widest.begin(), widest.end(), narrower);
      widest.pop_back();
    }
  }
  std::sort_heap(widest.begin(), widest.end(), narrower);
  std::vector<int> ranked;
  for (const Ranked& r : widest) ranked.push_back(r.second);
  return ranked;
}

}  // namespace kelvaran
