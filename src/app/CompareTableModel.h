#pragma once
// The comparison window's table: one row per measurement, in the order
// added. The view sorts through CompareSortProxy, by SortRole.

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "app/ComparedFile.h"

namespace kelvaran {

struct CompareRow {
  quint64 Id = 0;
  QString Path;  // absolute
  std::size_t ColorSlot = 0;
  bool Loading = true;
  quint64 LoadSerial = 0;  // the latest load asked for; older results are dropped
  std::optional<ComparedFile> File;
};

class CompareTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    NameColumn,
    PointsColumn,
    WindowColumn,
    FirstFigureColumn,  // the report's figures, then the field metrics
  };
  // The value a column sorts by: a number, or the name in lower case;
  // nothing for an empty cell.
  static constexpr int SortRole = Qt::UserRole;

  explicit CompareTableModel(QObject* parent = nullptr);

  // The columns without a target. A target puts TargetColumnCount columns
  // right after the window, where they are seen without scrolling, and the
  // figures move along.
  static int ColumnCount();
  static constexpr int FirstTargetColumn = FirstFigureColumn;
  static int TargetColumnCount();
  int FiguresStart() const { return FirstFigureColumn + (targetColumns_ ? TargetColumnCount() : 0); }
  static constexpr int TargetRmsColumnOffset = 0;  // RMS error comes first: what one sorts by
  // Shows or takes away the target's columns.
  void SetTargetColumns(bool shown);
  bool TargetColumns() const { return targetColumns_; }

  const std::vector<CompareRow>& Rows() const { return rows_; }
  int RowOf(quint64 id) const;  // -1 when gone
  int RowOfPath(const QString& path) const;
  void Append(CompareRow row);
  void Remove(int row);
  // Runs `change` on a row, then tells the views.
  template <typename F>
  void Change(int row, F&& change) {
    change(rows_[static_cast<std::size_t>(row)]);
    RowChanged(row);
  }
  void RowChanged(int row);
  void AllChanged();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<CompareRow> rows_;
  bool targetColumns_ = false;
};

// Numbers by value, names without case; empty cells last whichever way.
class CompareSortProxy : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace kelvaran
