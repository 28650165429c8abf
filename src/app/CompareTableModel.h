#pragma once
// The comparison window's table: the CompareView's rows, in the order
// added, as the view made their cells. The table sorts through
// CompareSortProxy, by the place the view gave each row.

#include <QAbstractTableModel>
#include <QColor>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "view/CompareView.h"

namespace kelvaran {

class CompareTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    NameColumn = CompareView::NameColumn,
    PointsColumn = CompareView::PointsColumn,
    WindowColumn = CompareView::WindowColumn,
    FirstFigureColumn = CompareView::FirstFigureColumn,  // the report's figures, then the field metrics
  };
  // The row's place in the view's order, whatever the column.
  static constexpr int SortRole = Qt::UserRole;

  explicit CompareTableModel(const CompareView& view, QObject* parent = nullptr);

  // The columns without a target; a target puts its columns right after the window.
  static int ColumnCount() { return CompareView::ColumnCount(); }
  static constexpr int FirstTargetColumn = CompareView::FirstTargetColumn;
  static int TargetColumnCount() { return CompareView::TargetColumnCount(); }

  // Takes in what the view's change touched.
  void Follow(const CompareChange& change);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  // A row as Qt takes it, made from the view's when it changes.
  struct Shown {
    quint64 Id = 0;
    std::vector<QVariant> Cells;
    QString ToolTip;
    bool Failed = false;
    QColor Color;
    int Rank = 0;
  };
  Shown ShownRow(std::size_t row) const;
  void Rebuild();

  const CompareView& view_;
  std::vector<Shown> rows_;
  QStringList headers_;
};

// The view's order, in either direction the header asks for; OnSort hears
// the header's choice before the rows are sorted.
class CompareSortProxy : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  std::function<void(int column, Qt::SortOrder order)> OnSort;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace kelvaran
