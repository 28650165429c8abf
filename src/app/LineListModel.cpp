#include "app/LineListModel.h"

#include <limits>
#include <string_view>

#include "app/Windows1252.h"

namespace kelvaran {

namespace {

// As rich text, which a tooltip wraps, with the line's tabs and spaces kept.
QString LineToolTip(std::string_view line) {
  QString text = FromWindows1252(line.substr(0, LineListModel::MaxToolTipChars)).toHtmlEscaped();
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
    if (line.size() <= MaxShownChars) return FromWindows1252(line);
    return FromWindows1252(line.substr(0, MaxShownChars)) + QChar(0x2026);  // ellipsis
  }
  if (role == Qt::ToolTipRole) {
    if (fits_ && (line.size() > MaxShownChars || !fits_(FromWindows1252(line)))) return LineToolTip(line);
    if (!toolTip_.isEmpty()) return toolTip_;
  }
  return {};
}

}  // namespace kelvaran
