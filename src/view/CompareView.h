#pragma once
// What the comparison window shows, without the window: the compared files
// as analysed and described (each once), the display choices (common
// window, target, smoothing, aligned levels, highlighted rows, sort), and
// what is derived from them: each row's cells, the smoothed levels, the
// order and the plot, computed once per change. The window reads files off
// its thread and presents what the view holds when it tells it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "batch/TargetChoice.h"
#include "formats/FormatWriter.h"
#include "measure/compute/Smoothing.h"
#include "plot/PlotInput.h"
#include "view/ComparedFile.h"

namespace kelvaran {

// One cell as the table shows it.
struct CompareCell {
  std::string Text;  // UTF-8; empty for an empty cell
  // What the cell sorts by: a number, or (the name) its text without case;
  // neither for an empty cell, which sorts last whichever way.
  std::optional<double> Number;
  std::optional<std::string> Key;
  bool Count = false;  // a whole count (the points): shown as such
};

struct CompareRow {
  std::uint64_t Id = 0;
  std::string Path;  // absolute, UTF-8
  std::string Name;  // the file name, UTF-8
  std::size_t ColorSlot = 0;
  bool Loading = true;
  std::uint64_t LoadSerial = 0;  // the latest load asked for; older results are dropped
  std::optional<ComparedFile> File;

  // Derived when the row or a choice it depends on changes.
  std::vector<CompareCell> Cells;  // one per column of CompareView::Headers
  std::string ToolTip;             // UTF-8, lines joined by '\n'
  bool Failed = false;             // the window cell holds why there are no figures
  std::vector<double> Smoothed;    // the levels drawn with smoothing; empty: as measured
};

// A file to read for a row, as the view asked for it; handed back with the
// result to Loaded. Values only: a load may end after the row is gone.
struct CompareLoad {
  std::uint64_t Id = 0;
  std::uint64_t Serial = 0;
  std::string Path;  // UTF-8
  std::int32_t Low = 0;
  std::int32_t High = 0;
  std::uint64_t TargetSerial = 0;
  std::optional<TargetChoice> Target;
};

// What a change touched, for a presenter that follows only part of it.
struct CompareChange {
  bool Rows = false;     // rows added or removed
  bool Cells = false;    // some row's cells (or the headers)
  bool Headers = false;  // the headers made again: the target changed
  bool Order = false;    // the rows' order
  bool Plot = false;     // the plot input
};

class CompareView {
 public:
  CompareView();
  CompareView(const CompareView&) = delete;
  CompareView& operator=(const CompareView&) = delete;

  // Columns before the figures; a target puts its columns right after the
  // window, where they are seen without scrolling, and the figures move along.
  enum Column { NameColumn, PointsColumn, WindowColumn, FirstFigureColumn };
  static constexpr int FirstTargetColumn = FirstFigureColumn;
  // Without a target.
  static int ColumnCount();
  static int TargetColumnCount();
  int FiguresStart() const { return FirstFigureColumn + (target_ ? TargetColumnCount() : 0); }
  const std::vector<std::string>& Headers() const { return headers_; }

  // The name column sorts by this, the name without case; the window gives
  // its platform's rule, the default folds ASCII.
  std::function<std::string(std::string_view utf8)> FoldCase;

  // Rows for paths not yet listed (UTF-8, absolute); a path already listed is
  // read again. The loads to start, one per path.
  std::vector<CompareLoad> Add(const std::vector<std::string>& paths);
  // A listed row read again; nothing for a path not listed.
  std::optional<CompareLoad> Reload(const std::string& path);
  // A load's result; dropped when its row is gone or a later load was asked
  // for. Brought to the window and target of now when they changed meanwhile.
  void Loaded(const CompareLoad& load, ComparedFile file);
  void Remove(const std::vector<std::uint64_t>& ids);

  // The common window, whole Hz, for every row.
  void SetWindow(std::int32_t low, std::int32_t high);
  std::int32_t Low() const { return low_; }
  std::int32_t High() const { return high_; }
  // Each row compared with it over the common window, in columns of its own.
  void SetTarget(const std::optional<TargetChoice>& target);
  const std::optional<TargetChoice>& Target() const { return target_; }
  // For the plot alone.
  void SetSmoothing(const std::optional<SmoothingChoice>& smoothing);
  const std::optional<SmoothingChoice>& Smoothing() const { return smoothing_; }
  void SetAlignLevels(bool align);
  bool AlignLevels() const { return align_; }
  // The selected rows: their curves stand out and head the legend.
  void SetHighlighted(const std::set<std::uint64_t>& ids);
  const std::set<std::uint64_t>& Highlighted() const { return highlighted_; }
  // The column the rows sort by, -1 for the order added.
  void SetSort(int column, bool ascending);
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return ascending_; }

  const std::vector<CompareRow>& Rows() const { return rows_; }
  int RowOf(std::uint64_t id) const;  // -1 when gone
  int RowOfPath(const std::string& path) const;
  // Indices into Rows in the order shown, and each row's place in it.
  const std::vector<std::size_t>& Order() const { return order_; }
  std::size_t RankOf(std::size_t row) const { return rank_[row]; }
  const PlotInput& Plot() const { return plot_; }

  // The header line, then the rows in order (those in `only`, when given),
  // cells separated by tabs, as Copy Table and Ctrl+C give them.
  std::string TableText(const std::set<std::uint64_t>* only = nullptr) const;
  // The rows in order as kelvaran-report --format F writes them, from the one
  // report each file was described into; rows still loading are left out.
  std::string ReportText(OutputFormat format) const;

  // Told after every change, with what it touched; the id removes it.
  using Listener = std::function<void(const CompareChange&)>;
  int AddListener(Listener listener);
  void RemoveListener(int id) { listeners_.erase(id); }

  // How often each value was computed since the view was made.
  struct Counts {
    int Cells = 0;      // rows whose cells were made
    int Smoothing = 0;  // rows smoothed
    int Order = 0;
    int Plot = 0;
  };
  const Counts& Computed() const { return counts_; }

 private:
  CompareLoad StartLoad(CompareRow& row);
  void ApplyTo(CompareRow& row, bool force);
  void ComputeHeaders();
  void ComputeCells(CompareRow& row);
  void ComputeSmoothed(CompareRow& row);
  void ComputeOrder();
  void ComputePlot();
  void Tell(const CompareChange& change);

  std::vector<CompareRow> rows_;
  std::vector<std::string> headers_;
  std::vector<std::size_t> order_;
  std::vector<std::size_t> rank_;
  PlotInput plot_;
  std::int32_t low_ = DefaultWindow.Low;
  std::int32_t high_ = DefaultWindow.High;
  std::optional<TargetChoice> target_;
  std::uint64_t targetSerial_ = 0;  // counts target changes, so that late loads catch up
  std::optional<SmoothingChoice> smoothing_;
  bool align_ = false;
  std::set<std::uint64_t> highlighted_;
  int sortColumn_ = -1;
  bool ascending_ = true;
  std::uint64_t nextId_ = 1;
  std::uint64_t nextSerial_ = 1;
  std::size_t nextColor_ = 0;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
  Counts counts_;
};

}  // namespace kelvaran
