#include "app/TextListBox.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "app/LineListModel.h"

namespace kelvaran {

qreal TabStopDelegate::TabStopDistance(const QFont& font) {
  return QFontMetricsF(font).averageCharWidth() * 50.0 / 4.0;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  // Qt's own item text ignores tab stops; draw the row ourselves.
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& pal = option.palette;
  painter->save();
  painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
  painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
  painter->setFont(option.font);
  QTextOption text(Qt::AlignLeft | Qt::AlignVCenter);
  text.setWrapMode(QTextOption::NoWrap);
  text.setTabStopDistance(TabStopDistance(option.font));
  QRectF r = option.rect;
  r.adjust(2, 0, 0, 0);
  painter->drawText(r, index.data(Qt::DisplayRole).toString(), text);
  if (option.state & QStyle::State_HasFocus && selected) {
    QPen dotted(pal.highlightedText().color(), 1, Qt::DotLine);
    painter->setPen(dotted);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

QSize TabStopDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // A list view in list mode stretches its rows to the view's width; this
  // width only sets how far they scroll.
  return QSize(rowWidth_, rowHeight_);
}

int TextListBox::RowWidthFor(const QString& text) const {
  QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(TabStopDelegate::TabStopDistance(font()));
  QTextLayout layout(text, font());
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  // The rows start 2 pixels in.
  return line.isValid() ? static_cast<int>(std::ceil(line.naturalTextWidth())) + 2 : 0;
}

bool TextListBox::TextFits(const QString& text) const { return RowWidthFor(text) <= viewport()->width(); }

void TextListBox::setModel(QAbstractItemModel* model) {
  QListView::setModel(model);
  if (!model) return;
  // After the view's own reset, which drops its layout: it is laid out again later.
  const auto measure = [this] { MeasureContent(); };
  connect(model, &QAbstractItemModel::modelReset, this, measure);
  connect(model, &QAbstractItemModel::layoutChanged, this, measure);
  connect(model, &QAbstractItemModel::rowsInserted, this, measure);
  connect(model, &QAbstractItemModel::rowsRemoved, this, measure);
  connect(model, &QAbstractItemModel::dataChanged, this, measure);
  MeasureContent();
}

void TextListBox::changeEvent(QEvent* event) {
  QListView::changeEvent(event);
  if (event->type() == QEvent::FontChange) MeasureContent();
}

void TextListBox::updateGeometries() {
  QListView::updateGeometries();
  // The list's own step is a whole row's width: one click would jump to the end.
  horizontalScrollBar()->setSingleStep(4 * QFontMetrics(font()).averageCharWidth());
}

void TextListBox::MeasureContent() {
  // Only the likely widest lines are laid out: a list may hold a million.
  constexpr std::size_t Measured = 32;
  int widest = 0;
  if (auto* lines = qobject_cast<LineListModel*>(model())) {
    const qreal charWidth = std::max<qreal>(QFontMetricsF(font()).averageCharWidth(), 1);
    const double tabStop = TabStopDelegate::TabStopDistance(font()) / charWidth;
    for (const int row : lines->WidestRows(Measured, tabStop))
      widest = std::max(widest, RowWidthFor(lines->index(row, 0).data().toString()));
  } else if (model()) {
    for (int row = 0; row < model()->rowCount(); ++row)
      widest = std::max(widest, RowWidthFor(model()->index(row, 0).data().toString()));
  }
  if (widest == contentWidth_) return;
  contentWidth_ = widest;
  delegate_->SetRowWidth(widest);
  scheduleDelayedItemsLayout();
}

TextListBox::TextListBox(QWidget* parent) : QListView(parent) {
  delegate_ = new TabStopDelegate(RowHeight, this);
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::ClickFocus);  // skipped by the Tab key
  setFrameShape(QFrame::Box);      // flat, one-pixel frame
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Text, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
}

int TextListBox::LineAt(QPoint clientPos) const {
  if (!viewport()->rect().contains(clientPos)) return -1;
  const QModelIndex index = indexAt(clientPos);
  if (index.isValid()) return index.row();
  return model() ? model()->rowCount() : 0;
}

void TextListBox::SelectLine(int index) {
  if (!model() || index < 0 || index >= model()->rowCount()) {
    clearSelection();
    setCurrentIndex(QModelIndex());
    return;
  }
  const QModelIndex mi = model()->index(index, 0);
  selectionModel()->setCurrentIndex(mi, QItemSelectionModel::ClearAndSelect);
}

int TextListBox::SelectedLine() const {
  if (!selectionModel()) return -1;
  const auto rows = selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TextListBox::keyboardSearch(const QString& search) {
  if (typeAhead_) QListView::keyboardSearch(search);
}

void TextListBox::mousePressEvent(QMouseEvent* event) {
  QListView::mousePressEvent(event);
  // Events reach the view in its viewport's (client) coordinates.
  pressSelection_.reset();
  if (OnMouseDown && OnMouseDown(event->position().toPoint())) pressSelection_ = SelectedLine();
}

void TextListBox::mouseMoveEvent(QMouseEvent* event) {
  // A drag onto the lines selects as the list does; a press that stays below
  // the last line keeps the line it chose.
  if (event->buttons() != Qt::NoButton && indexAt(event->position().toPoint()).isValid()) pressSelection_.reset();
  QListView::mouseMoveEvent(event);
}

void TextListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  if (pressSelection_ && SelectedLine() != *pressSelection_) SelectLine(*pressSelection_);
  pressSelection_.reset();
}

void TextListBox::contextMenuEvent(QContextMenuEvent* event) {
  if (OnContextMenu) {
    OnContextMenu(event->globalPos());
    event->accept();
  } else {
    QListView::contextMenuEvent(event);
  }
}

}  // namespace kelvaran
