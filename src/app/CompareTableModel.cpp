/*
 * Presents the comparison view as a Qt table, with a proxy that sorts it. The model answers Qt
 * from its own copy of the rows and headers, because the view has already changed by the time
 * Follow() hears of it, while Qt must see rows and columns come and go step by step. Follow()
 * brings the copy into line and announces each step. Sorting compares the ranks the view assigned,
 * not the cell contents.
 */
#include "app/CompareTableModel.h"

#include <QBrush>
#include <algorithm>

#include "plot/ComparisonPlot.h"

namespace kelvaran {

namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// Takes only the headers. Rows appear once Follow() is called with Rows set.
CompareTableModel::CompareTableModel(const CompareView& view, QObject* parent)
    : QAbstractTableModel(parent), view_(view) {
  for (const std::string& header : view_.Headers()) headers_ << Utf8(header);
}

// Copies one view row into the form data() serves. The index is the row's place in the view, which
// must equal its place in rows_.
CompareTableModel::Shown CompareTableModel::ShownRow(std::size_t index) const {
  const CompareRow& row = view_.Rows()[index];
  Shown shown;
  shown.Id = row.Id;
  for (const CompareCell& cell : row.Cells) {
    // A count as a number, as the table has always shown the points.
    if (cell.Count && cell.Number) {
      shown.Cells.emplace_back(static_cast<int>(*cell.Number));
    } else {
      // An empty text becomes an invalid QVariant, so the cell has no display value at all.
      shown.Cells.push_back(cell.Text.empty() ? QVariant() : QVariant(Utf8(cell.Text)));
    }
  }
  shown.ToolTip = Utf8(row.ToolTip);
  shown.Failed = row.Failed;
  const Rgb c = ComparisonColor(row.ColorSlot);  // the curve's colour, as a key to the plot
  shown.Color = QColor(c.r, c.g, c.b);
  shown.Rank = static_cast<int>(view_.RankOf(index));
  return shown;
}

// Refreshes the rows in place by index, so rows_ must already have the view's length and order.
void CompareTableModel::Rebuild() {
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i] = ShownRow(i);
}

void CompareTableModel::Follow(const CompareChange& change) {
  if (!change.Rows && !change.Cells && !change.Order && !change.Headers) return;
  const std::vector<CompareRow>& rows = view_.Rows();
  if (change.Rows) {
    // Gone rows first, then the new ones, which the view adds at the end.
    for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
      if (view_.RowOf(rows_[static_cast<std::size_t>(i)].Id) >= 0) continue;
      beginRemoveRows({}, i, i);
      rows_.erase(rows_.begin() + i);
      endRemoveRows();
    }
    if (rows.size() > rows_.size()) {
      const std::size_t first = rows_.size();
      beginInsertRows({}, static_cast<int>(first), static_cast<int>(rows.size()) - 1);
      for (std::size_t i = first; i < rows.size(); ++i) rows_.push_back(ShownRow(i));
      endInsertRows();
    }
  }
  if (change.Headers) {
    const int was = static_cast<int>(headers_.size());
    const int now = static_cast<int>(view_.Headers().size());
    // Has to run between the begin and end calls, because columnCount() reads headers_ and Qt
    // expects the count to change there.
    const auto take = [this] {
      headers_.clear();
      for (const std::string& header : view_.Headers()) headers_ << Utf8(header);
      Rebuild();
    };
    // Columns are taken to come and go at the first target column. Growing from 10 to 12 headers
    // inserts first to first + 1, and shrinking back removes the same two.
    const int first = FirstTargetColumn;
    if (now > was) {
      beginInsertColumns({}, first, first + now - was - 1);
      take();
      endInsertColumns();
    } else if (now < was) {
      beginRemoveColumns({}, first, first + was - now - 1);
      take();
      endRemoveColumns();
    } else {
      take();
    }
  }
  Rebuild();
  // An empty table has no valid corner cells to report.
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// A flat table: a valid parent is a cell, and cells have no children.
int CompareTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CompareTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant CompareTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= headers_.size()) return {};
  return headers_[section];
}

QVariant CompareTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const Shown& row = rows_[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  if (role == Qt::ToolTipRole) return row.ToolTip;
  if (role == Qt::TextAlignmentRole && column != NameColumn && column != WindowColumn)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::ForegroundRole && column == WindowColumn && row.Failed) return QBrush(QColor(176, 0, 0));
  if (role == Qt::DecorationRole && column == NameColumn) return row.Color;
  // The rank is the same in every column, so the sorted column matters only to the view that
  // assigned it.
  if (role == SortRole) return row.Rank;
  if (role == Qt::DisplayRole && static_cast<std::size_t>(column) < row.Cells.size())
    return row.Cells[static_cast<std::size_t>(column)];
  return {};
}

// The listener is told first, so ranks it updates are in place before the proxy compares rows.
void CompareSortProxy::sort(int column, Qt::SortOrder order) {
  if (OnSort) OnSort(column, order);
  QSortFilterProxyModel::sort(column, order);
}

// For a descending sort Qt swaps the arguments, and a > b undoes that. Rank 0 therefore comes
// first in both directions.
bool CompareSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  // The view's places already follow the direction: the descending sort
  // asks the other way round.
  const int a = left.data(sortRole()).toInt();
  const int b = right.data(sortRole()).toInt();
  return sortOrder() == Qt::AscendingOrder ? a < b : a > b;
}

}  // namespace kelvaran
