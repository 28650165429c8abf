#pragma once
// The window's two line lists: white, fixed rows, tab-separated columns lined
// up on tab stops every 12.5 average character widths, one selection at most.

#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace kelvaran {

class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}
  // Every row is as wide as the widest line: the list's horizontal scroll
  // range. Rows still paint across the whole view when it is wider.
  void SetRowWidth(int width) { rowWidth_ = width; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // 50 quarter-widths of the font's average character.
  static qreal TabStopDistance(const QFont& font);

 private:
  int rowHeight_;
  int rowWidth_ = 0;
};

class TextListBox : public QListView {
  Q_OBJECT
 public:
  static constexpr int RowHeight = 15;

  explicit TextListBox(QWidget* parent);

  void SetTypeAhead(bool on) { typeAhead_ = on; }
  // Runs after the list's own handling of a button press, with the point in
  // the list's client coordinates; returns true when it set the selection,
  // which then also survives the button's release.
  std::function<bool(QPoint)> OnMouseDown;
  std::function<void(QPoint globalPos)> OnContextMenu;

  // The line at a point of the client area: its index; the line count when the
  // point lies below the last line; -1 outside the client area.
  int LineAt(QPoint clientPos) const;
  // -1 selects nothing.
  void SelectLine(int index);
  int SelectedLine() const;
  // Whether a line of this text, laid out as the rows draw it, fits the width.
  bool TextFits(const QString& text) const;
  // The width a row needs to show this text whole, its inset included.
  int RowWidthFor(const QString& text) const;
  // The scroll range's width: the widest line shown, measured again whenever
  // the lines or the font change.
  int ContentWidth() const { return contentWidth_; }

  void setModel(QAbstractItemModel* model) override;

  void keyboardSearch(const QString& search) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void updateGeometries() override;

 private:
  void MeasureContent();

  TabStopDelegate* delegate_ = nullptr;
  int contentWidth_ = 0;
  bool typeAhead_ = true;
  std::optional<int> pressSelection_;
};

}  // namespace kelvaran
