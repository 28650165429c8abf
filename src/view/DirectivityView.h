#pragma once
// What the directivity window shows of a set, without the window: the set
// read from its folder, the early-reflections convention chosen, and the
// analysis, the chart and the two maps computed once per change. The window
// presents them when the view tells it.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "measure/spin/SpinAnalysis.h"
#include "measure/spin/SpinSet.h"
#include "plot/DirectivityMap.h"
#include "plot/DirectivityPlot.h"

namespace kelvaran {

class DirectivityView {
 public:
  // What a command left: why the set could not be read, or why the figures
  // could not be computed (the view then keeps what it held). Sentences.
  struct Outcome {
    std::optional<std::string> ReadError;
    std::optional<std::string> ComputeError;
  };

  // Reads the set in the folder, `jobs` exports at once.
  Outcome Open(const std::string& folder, int jobs);
  // Reads the open set's folder again.
  Outcome Reload(int jobs);
  Outcome SetConvention(EarlyReflectionsConvention convention);
  EarlyReflectionsConvention Convention() const { return convention_; }

  const std::string& Folder() const { return folder_; }
  bool HasSet() const { return analysis_.has_value(); }
  const SpinAnalysis& Analysis() const { return *analysis_; }
  const DirectivityChartInput& Chart() const { return chart_; }
  const DirectivityMapInput& HorizontalMap() const { return horizontal_; }
  const DirectivityMapInput& VerticalMap() const { return vertical_; }
  // The set's summary as kelvaran-report --spin --format text prints it,
  // under `shownPath`; empty without a set.
  std::string SummaryText(const std::string& shownPath, char decimalSeparator) const;

  // Told after the figures were computed again; the id removes it.
  using Listener = std::function<void()>;
  int AddListener(Listener listener);
  void RemoveListener(int id) { listeners_.erase(id); }
  // How often the figures were computed.
  int Computed() const { return computed_; }

 private:
  std::optional<std::string> Read(const std::string& folder, int jobs);
  std::optional<std::string> Recompute();
  Outcome ReadAndCompute(const std::string& folder, int jobs);

  std::string folder_;
  EarlyReflectionsConvention convention_ = EarlyReflectionsConvention::Standard;
  std::optional<SpinSet> set_;
  std::vector<std::string> readWarnings_;  // what the read of set_ left out
  std::optional<SpinAnalysis> analysis_;
  DirectivityChartInput chart_;
  DirectivityMapInput horizontal_;
  DirectivityMapInput vertical_;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
  int computed_ = 0;
};

}  // namespace kelvaran
