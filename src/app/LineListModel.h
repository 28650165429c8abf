#pragma once
// A read-only view of a text list the measurement owns, so that a file of a
// million lines costs one model, not a million items.

#include <QAbstractListModel>
#include <cstddef>
#include <functional>
#include <vector>

#include "measure/read/ParsedMeasurement.h"

namespace kelvaran {

class LineListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // A longer line shows its first this many characters and an ellipsis: a
  // line of megabytes would cost seconds to lay out on every paint and click,
  // and could not be read on screen anyway. The lists keep every byte.
  static constexpr std::size_t MaxShownChars = 1000;
  // A line's tooltip shows it whole up to this many characters, wrapped.
  static constexpr std::size_t MaxToolTipChars = 4000;

  LineListModel(const TextList& lines, QObject* parent = nullptr);

  // Call after the underlying list changed in any way.
  void Refresh();
  // The tooltip of a line that fits its view, and of the list.
  void SetToolTip(const QString& tip) { toolTip_ = tip; }
  // Whether a line as shown fits the view's width; a line that does not has
  // its own text as its tooltip.
  void SetFitCheck(std::function<bool(const QString& shown)> fits) { fits_ = std::move(fits); }

  // The rows likely to be widest as shown, widest first, at most `count`;
  // `tabStop` is the tab distance in character widths.
  std::vector<int> WidestRows(std::size_t count, double tabStop) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const TextList& lines_;
  QString toolTip_;
  std::function<bool(const QString&)> fits_;
};

}  // namespace kelvaran
