/*
 * Holds the rows of a comparison table together with what is derived from them: header texts,
 * cells, sort order and the overlaid plot. Reading files is left to the caller: Add and Reload
 * hand out load requests, and Loaded takes each result back. Changes run one way, from rows,
 * window, target or smoothing to cells, then order, then plot, and listeners are told last, so
 * they find finished state. Cells are sized from the headers and the order is sorted on the cells,
 * so those steps cannot be swapped. Rows are addressed by id, since their indices shift on
 * removal.
 */
#include "view/CompareView.h"

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>

#include "measure/numbers/NumberText.h"
#include "measure/render/Figures.h"
#include "platform/PathText.h"
#include "plot/ComparisonPlot.h"
#include "plot/PlotTitle.h"

namespace kelvaran {

namespace {

// The target's figures, in the order of their columns; RMS error first: what one sorts by.
struct TargetColumn {
  const char* header;
  double TargetDeviation::*figure;
};
// ComputeHeaders and ComputeCells both walk this list by position, so its order alone pairs a
// heading with its value.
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

// The figures of the one table, in its order: the window's, then the field metrics.
std::optional<double> FigureOf(const ComparedFile& f, const Figure& figure) {
  // Without valid window results, the window's figures are empty but the field metrics are still
  // read, with a null window.
  const BandReport* band = WindowBand(f);
  const WindowResults* window = band && band->results ? &*band->results : nullptr;
  if (figure.Group != FigureGroup::FieldMetrics && !window) return std::nullopt;
  return figure.Read(window, f.Report.fieldMetrics);
}

// The pointer leads into the file's own report, so it must not outlive `f` or a recomputation of
// its window.
const TargetFigures* TargetOf(const ComparedFile& f) {
  const BandReport* band = WindowBand(f);
  return band && band->target ? &*band->target : nullptr;
}

// Keeps the unrounded value beside the text, so sorting does not depend on formatting or on the
// decimal separator.
CompareCell NumberCell(double v, char sep) { return {FormatReportNumber(v, sep), v, std::nullopt, false}; }

// A row that is being reloaded still has its old file and keeps showing that file's window; the
// loading text is for a first read only. WindowBand is dereferenced unchecked further down, so
// RowError has to return a message for any file that has no band.
std::string WindowText(const CompareRow& row) {
  if (row.Loading && !row.File) return "Loading\u2026";
  if (!row.File) return {};
  if (const auto error = RowError(*row.File)) return *error;
  const BandReport& band = *WindowBand(*row.File);
  const char sep = row.File->Report.decimalSeparator;
  return FormatReportNumber(band.firstHz.value_or(0.0), sep) + " \u2013 " +
         FormatReportNumber(band.lastHz.value_or(0.0), sep) + " Hz (" + std::to_string(band.points) + ")";
}

std::string NativePath(std::string path) {
#ifdef _WIN32
  // Changes only the copy that is displayed. The row's Path keeps its spelling, which RowOfPath
  // compares exactly.
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

std::string ToolTip(const CompareRow& row) {
  std::string text = NativePath(row.Path);
  // The line end goes in front of each addition, so the tool tip never ends in an empty line.
  const auto line = [&text](const std::string& s) { text += '\n' + s; };
  if (row.File) {
    const FileReport& r = row.File->Report;
    if (r.metadata.Name) line("Measurement: " + *r.metadata.Name);
    if (const auto error = RowError(*row.File)) line(*error);
    if (r.hint) line("Hint: " + *r.hint);
    for (const std::string& warning : r.warnings) line("Note: " + warning);
    if (const TargetFigures* t = TargetOf(*row.File); t && t->error) line("Target: " + *t->error);
  }
  return text;
}

// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact and the result does not
// depend on the locale.
std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

// Leaves out the target's columns; while a target is set, headers_ is longer by
// TargetColumnCount().
int CompareView::ColumnCount() { return FirstFigureColumn + static_cast<int>(Figures.size()); }

int CompareView::TargetColumnCount() { return static_cast<int>(TargetColumnList.size()); }

CompareView::CompareView() {
  ComputeHeaders();
  ComputeOrder();
  ComputePlot();
}

int CompareView::RowOf(std::uint64_t id) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Id == id) return static_cast<int>(i);
  return -1;
}

int CompareView::RowOfPath(const std::string& path) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Path == path) return static_cast<int>(i);
  return -1;
}

// The new serial makes any earlier load of this row stale. If serial 4 is still being read when a
// reload issues 5, Loaded drops the result carrying 4, whichever arrives first. The window and
// target serial go along so that Loaded can tell whether they changed meanwhile.
CompareLoad CompareView::StartLoad(CompareRow& row) {
  row.Loading = true;
  row.LoadSerial = nextSerial_++;
  ComputeCells(row);
  return CompareLoad{row.Id, row.LoadSerial, row.Path, low_, high_, targetSerial_, target_};
}

std::vector<CompareLoad> CompareView::Add(const std::vector<std::string>& paths) {
  std::vector<CompareLoad> loads;
  bool added = false;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    // A path already in the table is read again in its own row, keeping its id and colour. A path
    // given twice in one call yields two loads for one row, and only the later one is accepted.
    if (const int existing = RowOfPath(path); existing >= 0) {
      loads.push_back(StartLoad(rows_[static_cast<std::size_t>(existing)]));
      continue;
    }
    CompareRow row;
    row.Id = nextId_++;
    row.Path = path;
    row.Name = platform::FileNameOf(path);
    // Slots are counted up and not handed back by Remove, so the remaining curves keep their
    // colours.
    row.ColorSlot = nextColor_++;
    rows_.push_back(std::move(row));
    loads.push_back(StartLoad(rows_.back()));
    added = true;
  }
  if (loads.empty()) return loads;
  ComputeOrder();
  Tell({added, true, false, true, false});
  return loads;
}

std::optional<CompareLoad> CompareView::Reload(const std::string& path) {
  const int row = RowOfPath(path);
  if (row < 0) return std::nullopt;
  CompareLoad load = StartLoad(rows_[static_cast<std::size_t>(row)]);
  ComputeOrder();
  Tell({false, true, false, true, false});
  return load;
}

void CompareView::Loaded(const CompareLoad& load, ComparedFile file) {
  const int index = RowOf(load.Id);
  if (index < 0 || rows_[static_cast<std::size_t>(index)].LoadSerial != load.Serial) return;  // removed or stale
  CompareRow& row = rows_[static_cast<std::size_t>(index)];
  // The window or the target may have changed while the file was read.
  const bool retarget = load.TargetSerial != targetSerial_;
  // Brings a result computed for old settings up to date before it is stored. A file requested for
  // 20 to 20000 Hz that arrives after the limits moved to 100 to 10000 Hz is recomputed here; one
  // with matching settings is taken as it is.
  if (load.Low != low_ || load.High != high_ || retarget)
    ApplyWindow(file, low_, high_, target_ ? &*target_ : nullptr, retarget);
  row.Loading = false;
  // The file must be in place before the smoothing and the cells, which both read it.
  row.File = std::move(file);
  ComputeSmoothed(row);
  ComputeCells(row);
  ComputeOrder();
  ComputePlot();
  Tell({false, true, false, true, true});
}

void CompareView::Remove(const std::vector<std::uint64_t>& ids) {
  bool removed = false;
  for (std::uint64_t id : ids) {
    const int row = RowOf(id);
    // Also skips an id listed twice, since its row is gone by the second time.
    if (row < 0) continue;
    rows_.erase(rows_.begin() + row);
    highlighted_.erase(id);
    removed = true;
  }
  if (!removed) return;
  // order_ and rank_ hold row indices, which the erasing has shifted, so both are rebuilt before
  // listeners can use them.
  ComputeOrder();
  ComputePlot();
  Tell({true, false, false, true, true});
}

// Cells are rebuilt even without a file, because the number of columns may have changed. Order and
// plot are left to the caller, which then computes them once for all rows.
void CompareView::ApplyTo(CompareRow& row, bool force) {
  if (row.File) ApplyWindow(*row.File, low_, high_, target_ ? &*target_ : nullptr, force);
  ComputeCells(row);
}

// Smoothed levels depend on the points and the smoothing alone, so they are kept; the plot is
// rebuilt for its band and the mean levels.
void CompareView::SetWindow(std::int32_t low, std::int32_t high) {
  low_ = low;
  high_ = high;
  for (CompareRow& row : rows_) ApplyTo(row, false);
  ComputeOrder();
  ComputePlot();
  Tell({false, true, false, true, true});
}

void CompareView::SetTarget(const std::optional<TargetChoice>& target) {
  // Has to be compared before target_ is overwritten below.
  const bool columns = target.has_value() != target_.has_value();
  // The sort stays with its column as the target's columns come or go.
  if (columns && sortColumn_ >= FirstTargetColumn) {
    // With nine target columns, a sort on FirstTargetColumn + 2 moves to + 11 when a target
    // appears and back to + 2 when it goes. A sort on one of the target's own columns, such as +
    // 4, ends as -1, the order added.
    if (target) {
      sortColumn_ += TargetColumnCount();
    } else {
      sortColumn_ = sortColumn_ < FirstTargetColumn + TargetColumnCount() ? -1 : sortColumn_ - TargetColumnCount();
    }
  }
  target_ = target;
  // Loads still under way carry the old serial, so Loaded judges them against the new target.
  ++targetSerial_;
  // Must precede the loop: ComputeCells takes the cell count from headers_.
  ComputeHeaders();
  for (CompareRow& row : rows_) ApplyTo(row, true);
  ComputeOrder();
  Tell({false, true, true, true, false});
}

void CompareView::SetSmoothing(const std::optional<SmoothingChoice>& smoothing) {
  smoothing_ = smoothing;
  for (CompareRow& row : rows_) ComputeSmoothed(row);
  ComputePlot();
  Tell({false, false, false, false, true});
}

void CompareView::SetAlignLevels(bool align) {
  if (align == align_) return;
  align_ = align;
  ComputePlot();
  Tell({false, false, false, false, true});
}

void CompareView::SetHighlighted(const std::set<std::uint64_t>& ids) {
  if (ids == highlighted_) return;
  highlighted_ = ids;
  ComputePlot();
  Tell({false, false, false, false, true});
}

void CompareView::SetSort(int column, bool ascending) {
  // A negative column means unsorted, where direction has no meaning; fixing it lets a repeated
  // call count as no change.
  if (column < 0) ascending = true;
  if (column == sortColumn_ && ascending == ascending_) return;
  sortColumn_ = column;
  ascending_ = ascending;
  ComputeOrder();
  Tell({false, false, false, true, false});
}

void CompareView::ComputeHeaders() {
  headers_ = {"Name", "Points", "Window"};
  if (target_)
    for (const TargetColumn& column : TargetColumnList) headers_.emplace_back(column.header);
  for (const Figure& figure : Figures) headers_.emplace_back(figure.Header);
}

void CompareView::ComputeCells(CompareRow& row) {
  ++counts_.Cells;
  std::vector<CompareCell>& cells = row.Cells;
  // Blanks every cell first, so figures from an earlier file or target cannot linger where the new
  // one has none.
  cells.assign(headers_.size(), CompareCell{});
  const ComparedFile* file = row.File ? &*row.File : nullptr;
  cells[NameColumn] = {row.Name, std::nullopt, FoldCase ? FoldCase(row.Name) : AsciiLower(row.Name), false};
  if (file && file->Report.status != FileStatus::ImportError) {
    const std::size_t points = file->Report.pointCount;
    cells[PointsColumn] = {std::to_string(points), static_cast<double>(points), std::nullopt, true};
  }
  cells[WindowColumn].Text = WindowText(row);
  const BandReport* band = file ? WindowBand(*file) : nullptr;
  // The Window column sorts by its number of points, not by the frequencies it displays.
  if (band && !band->error) cells[WindowColumn].Number = static_cast<double>(band->points);
  row.Failed = file && RowError(*file);
  row.ToolTip = ToolTip(row);
  if (!file) return;
  const char sep = file->Report.decimalSeparator;
  if (target_) {
    const TargetFigures* target = TargetOf(*file);
    if (target && target->deviation) {
      for (int t = 0; t < TargetColumnCount(); ++t)
        cells[static_cast<std::size_t>(FirstTargetColumn + t)] =
            NumberCell((*target->deviation).*TargetColumnList[static_cast<std::size_t>(t)].figure, sep);
    }
  }
  const auto start = static_cast<std::size_t>(FiguresStart());
  for (std::size_t k = 0; k < Figures.size(); ++k) {
    if (const std::optional<double> v = FigureOf(*file, Figures[k])) cells[start + k] = NumberCell(*v, sep);
  }
}

void CompareView::ComputeSmoothed(CompareRow& row) {
  // Empty levels tell ComputePlot to draw the measured ones, so each early return below falls back
  // to those.
  row.Smoothed.clear();
  const Analysis* measured = row.File ? row.File->Measured() : nullptr;
  if (!smoothing_ || !measured || measured->Points().Size() < 2) return;
  ++counts_.Smoothing;
  // A curve the smoothing cannot take is drawn as measured.
  if (!measured->PointsProblem) row.Smoothed = SmoothedLevels(measured->Points(), *smoothing_);
}

void CompareView::ComputeOrder() {
  ++counts_.Order;
  // order_ maps a place in the table to a row index, and rank_ is its inverse. Values 3, empty, 7
  // sorted descending give order_ {2, 0, 1} and rank_ {1, 2, 0}.
  order_.resize(rows_.size());
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  if (sortColumn_ >= 0 && sortColumn_ < static_cast<int>(headers_.size())) {
    const auto column = static_cast<std::size_t>(sortColumn_);
    const bool ascending = ascending_;
    // Numbers by value, names without case; empty cells last whichever way;
    // ties in the order added.
    const auto less = [&](std::size_t left, std::size_t right) {
      // Descending swaps the operands instead of negating the result, so equal cells still compare
      // as neither less and the stable sort keeps them in the order added.
      const CompareCell& a = rows_[ascending ? left : right].Cells[column];
      const CompareCell& b = rows_[ascending ? right : left].Cells[column];
      const bool aSet = a.Number || a.Key, bSet = b.Number || b.Key;
      // The swap would also move empty cells to the front, which the test against `ascending`
      // undoes: descending, with left set and right empty, aSet is false and equals `ascending`,
      // so left still comes first.
      if (!aSet || !bSet) return aSet != bSet && aSet == ascending;
      if (a.Key && b.Key) return *a.Key < *b.Key;
      return a.Number.value_or(0.0) < b.Number.value_or(0.0);
    };
    std::stable_sort(order_.begin(), order_.end(), less);
  }
  rank_.assign(rows_.size(), 0);
  for (std::size_t place = 0; place < order_.size(); ++place) rank_[order_[place]] = place;
}

void CompareView::ComputePlot() {
  ++counts_.Plot;
  std::vector<std::string> names;  // the curves' names, alive while the input is made
  std::vector<ComparedCurve> curves;
  names.reserve(rows_.size());
  // Walks the rows in the order added, not the sorted one, which is why SetSort can leave the plot
  // alone.
  for (const CompareRow& row : rows_) {
    const Analysis* measured = row.File ? row.File->Measured() : nullptr;
    if (!measured || measured->Points().Size() < 2) continue;
    const BandReport* band = WindowBand(*row.File);
    std::optional<double> mean;
    if (band && band->results) mean = band->results->Flatness.MeanSpl;
    // Only a view into the row or its analysis, so rows_ must not change until ComparisonPlotInput
    // has run.
    const std::span<const double> levels =
        smoothing_ && !row.Smoothed.empty() ? std::span<const double>(row.Smoothed) : measured->Points().Spl;
    curves.push_back({PlotTitleText(row.Name), measured->Points().Freq, levels, ComparisonColor(row.ColorSlot), mean,
                      highlighted_.count(row.Id) > 0});
  }
  std::optional<FrequencyBand> band;
  // Equal or reversed limits, such as 500 and 500, give the plot no band.
  if (low_ < high_) band = FrequencyBand{double(low_), double(high_)};
  plot_ = ComparisonPlotInput(curves, band, align_);
  if (smoothing_) plot_.Note = "Smoothing: " + SmoothingName(*smoothing_);
}

// Rows come out in the sorted order; a null `only` means every row, and the header line is written
// in either case.
std::string CompareView::TableText(const std::set<std::uint64_t>* only) const {
  const auto line = [](std::string& text, const std::string& cell, bool first) {
    if (!first) text += '\t';
    // Tabs and line ends inside a cell (an error message) would break the grid.
    for (char c : cell) text += c == '\t' || c == '\n' ? ' ' : c;
  };
  std::string text;
  for (std::size_t c = 0; c < headers_.size(); ++c) line(text, headers_[c], c == 0);
  for (std::size_t index : order_) {
    const CompareRow& row = rows_[index];
    if (only && !only->count(row.Id)) continue;
    text += '\n';
    for (std::size_t c = 0; c < row.Cells.size(); ++c) line(text, row.Cells[c].Text, c == 0);
  }
  return text + '\n';
}

std::string CompareView::ReportText(OutputFormat format) const {
  FormatSettings settings;
  settings.target = target_.has_value();  // as kelvaran-report --target writes it
  settings.lenientNotes = true;           // the comparison reads leniently
  settings.windows = {WindowRequest{WindowRule::Band, low_, high_}};
  // Counts all rows, including those without a file yet, which the loop below leaves out.
  settings.headers = TextHeadings(rows_.size() > 1, settings.windows.size());
  const std::unique_ptr<FormatWriter> writer = MakeFormatWriter(format, settings);
  std::string text = writer->Begin();
  for (std::size_t index : order_) {
    if (rows_[index].File) text += writer->File(rows_[index].File->Report);
  }
  return text + writer->End();
}

int CompareView::AddListener(Listener listener) {
  listeners_.emplace(nextListener_, std::move(listener));
  return nextListener_++;
}

// The flags stand in a fixed order: the first is set when rows were added or removed, the second
// when cells were recomputed for existing rows, the third by SetTarget for the columns, the fourth
// after ComputeOrder and the fifth after ComputePlot. A new caller has to match them to the steps
// it ran.
void CompareView::Tell(const CompareChange& change) {
  // A copy: a listener may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(change);
}

}  // namespace kelvaran
