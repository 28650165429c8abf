#include "app/CompareTableModel.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <functional>

#include "plot/ComparisonPlot.h"
#include "measure/numbers/NumberText.h"
#include "measure/render/Figures.h"

namespace kelvaran {

namespace {

// The figures of the one table, in its order: the window's, then the field metrics.
std::optional<double> FigureOf(const ComparedFile& f, const Figure& figure) {
  const BandReport* band = WindowBand(f);
  const WindowResults* window = band && band->results ? &*band->results : nullptr;
  if (figure.Group != FigureGroup::FieldMetrics && !window) return std::nullopt;
  return figure.Read(window, f.Report.fieldMetrics);
}

// The target's figures, in the order of their columns.
struct TargetColumn {
  const char* header;
  double TargetDeviation::*figure;
};
constexpr std::array<TargetColumn, 9> TargetColumnList = {{
    {"Target RMS error (dB)", &TargetDeviation::rmsErrorDb},
    {"Target offset (dB)", &TargetDeviation::offsetDb},
    {"Target mean abs error (dB)", &TargetDeviation::meanAbsErrorDb},
    {"Target max above (dB)", &TargetDeviation::maxAboveDb},
    {"Target max below (dB)", &TargetDeviation::maxBelowDb},
    {"Within 1 dB (%)", &TargetDeviation::within1DbPct},
    {"Within 2 dB (%)", &TargetDeviation::within2DbPct},
    {"Within 3 dB (%)", &TargetDeviation::within3DbPct},
    {"Error slope (dB/octave)", &TargetDeviation::errorSlopeDbPerOctave},
}};

const TargetFigures* TargetOf(const ComparedFile& f) {
  const BandReport* band = WindowBand(f);
  return band && band->target ? &*band->target : nullptr;
}

QString Number(double v, char sep) { return QString::fromStdString(FormatReportNumber(v, sep)); }

QString WindowText(const CompareRow& row) {
  if (row.Loading && !row.File) return "Loading\u2026";
  if (!row.File) return {};
  if (const auto error = RowError(*row.File)) return QString::fromStdString(*error);
  const BandReport& band = *WindowBand(*row.File);
  const char sep = row.File->Report.decimalSeparator;
  return QString("%1 \u2013 %2 Hz (%3)")
      .arg(Number(band.firstHz.value_or(0.0), sep), Number(band.lastHz.value_or(0.0), sep))
      .arg(band.points);
}

QString ToolTip(const CompareRow& row) {
  QStringList lines{QDir::toNativeSeparators(row.Path)};
  if (row.File) {
    const FileReport& r = row.File->Report;
    if (r.metadata.Name) lines << "Measurement: " + QString::fromStdString(*r.metadata.Name);
    if (const auto error = RowError(*row.File)) lines << QString::fromStdString(*error);
    if (r.hint) lines << "Hint: " + QString::fromStdString(*r.hint);
    for (const std::string& warning : r.warnings) lines << "Note: " + QString::fromStdString(warning);
    if (const TargetFigures* t = TargetOf(*row.File); t && t->error)
      lines << "Target: " + QString::fromStdString(*t->error);
  }
  return lines.join('\n');
}

}  // namespace

CompareTableModel::CompareTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int CompareTableModel::ColumnCount() { return FirstFigureColumn + static_cast<int>(Figures.size()); }

int CompareTableModel::TargetColumnCount() { return static_cast<int>(TargetColumnList.size()); }

void CompareTableModel::SetTargetColumns(bool shown) {
  if (shown == targetColumns_) {
    AllChanged();  // the figures may have changed
    return;
  }
  const int first = FirstTargetColumn;
  const int last = first + TargetColumnCount() - 1;
  if (shown) {
    beginInsertColumns({}, first, last);
    targetColumns_ = true;
    endInsertColumns();
  } else {
    beginRemoveColumns({}, first, last);
    targetColumns_ = false;
    endRemoveColumns();
  }
}

int CompareTableModel::RowOf(quint64 id) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Id == id) return static_cast<int>(i);
  return -1;
}

int CompareTableModel::RowOfPath(const QString& path) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Path == path) return static_cast<int>(i);
  return -1;
}

void CompareTableModel::Append(CompareRow row) {
  const int n = static_cast<int>(rows_.size());
  beginInsertRows({}, n, n);
  rows_.push_back(std::move(row));
  endInsertRows();
}

void CompareTableModel::Remove(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

void CompareTableModel::RowChanged(int row) {
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void CompareTableModel::AllChanged() {
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int CompareTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CompareTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount() + (targetColumns_ ? TargetColumnCount() : 0);
}

QVariant CompareTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == NameColumn) return "Name";
  if (section == PointsColumn) return "Points";
  if (section == WindowColumn) return "Window";
  const int t = section - FirstTargetColumn;
  if (targetColumns_ && t >= 0 && t < TargetColumnCount()) return TargetColumnList[static_cast<std::size_t>(t)].header;
  const int k = section - FiguresStart();
  if (k >= 0 && k < static_cast<int>(Figures.size())) return QString::fromUtf8(Figures[k].Header.data(), static_cast<qsizetype>(Figures[k].Header.size()));
  return {};
}

QVariant CompareTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CompareRow& row = rows_[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  const ComparedFile* file = row.File ? &*row.File : nullptr;
  const bool imported = file && file->Report.status != FileStatus::ImportError;

  if (role == Qt::ToolTipRole) return ToolTip(row);
  if (role == Qt::TextAlignmentRole && column != NameColumn && column != WindowColumn)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::ForegroundRole && column == WindowColumn && file && RowError(*file))
    return QBrush(QColor(176, 0, 0));
  if (role == Qt::DecorationRole && column == NameColumn) {
    const Rgb c = ComparisonColor(row.ColorSlot);  // the curve's colour, as a key to the plot
    return QColor(c.r, c.g, c.b);
  }

  if (column == NameColumn) {
    if (role == Qt::DisplayRole) return QFileInfo(row.Path).fileName();
    if (role == SortRole) return QFileInfo(row.Path).fileName().toLower();
    return {};
  }
  if (column == PointsColumn) {
    if (!imported) return {};
    if (role == Qt::DisplayRole) return file->Report.pointCount;
    if (role == SortRole) return static_cast<double>(file->Report.pointCount);
    return {};
  }
  if (column == WindowColumn) {
    if (role == Qt::DisplayRole) return WindowText(row);
    const BandReport* band = file ? WindowBand(*file) : nullptr;
    if (role == SortRole && band && !band->error) return static_cast<double>(band->points);
    return {};
  }
  if (const int t = column - FirstTargetColumn; targetColumns_ && t >= 0 && t < TargetColumnCount()) {
    const TargetFigures* target = file ? TargetOf(*file) : nullptr;
    if (!target || !target->deviation) return {};
    const double v = (*target->deviation).*TargetColumnList[static_cast<std::size_t>(t)].figure;
    if (role == Qt::DisplayRole) return Number(v, file->Report.decimalSeparator);
    if (role == SortRole) return v;
    return {};
  }
  const int k = column - FiguresStart();
  if (!file || k < 0 || k >= static_cast<int>(Figures.size())) return {};
  const std::optional<double> v = FigureOf(*file, Figures[k]);
  if (!v) return {};
  if (role == Qt::DisplayRole) return Number(*v, file->Report.decimalSeparator);
  if (role == SortRole) return *v;
  return {};
}

bool CompareSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant a = left.data(sortRole());
  const QVariant b = right.data(sortRole());
  const bool ascending = sortOrder() == Qt::AscendingOrder;
  // Empty cells after the rest, in either order.
  if (!a.isValid() || !b.isValid()) return a.isValid() != b.isValid() && (a.isValid() == ascending);
  if (a.typeId() == QMetaType::QString) return a.toString() < b.toString();
  return a.toDouble() < b.toDouble();
}

}  // namespace kelvaran
