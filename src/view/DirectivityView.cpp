/*
 * Reads a set of curves from a folder and turns it into an analysis, a chart and two maps. Open
 * and Reload run Read and then Recompute; SetConvention recomputes from the set already held. A
 * step that fails keeps what it would have replaced and returns its message, and listeners are
 * called only once new figures are in place.
 */
#include "view/DirectivityView.h"

#include "batch/SpinInputs.h"
#include "formats/SpinFormatWriters.h"
#include "formats/SpinFormats.h"
#include "measure/render/ErrorText.h"
#include "platform/Errors.h"

namespace kelvaran {

// The set's curves; on failure the message, and the set as it was.
std::optional<std::string> DirectivityView::Read(const std::string& folder, int jobs) {
  SpinInputOptions options;
  options.jobs = jobs;
  // Held here so that a failed read can put it back below; without an open set it is empty, and
  // set_ ends up empty again.
  std::optional<SpinSet> previous = std::move(set_);
  set_.reset();  // one set in memory at a time
  std::optional<std::string> refusal;
  // Failure comes two ways, as an error in the input or as an exception caught as a fault; both
  // end in `refusal`, which decides whether the old set returns.
  const auto fault = CatchFault([&] {
    SpinInput input = ReadSpinFolder(folder, options);
    if (input.error) {
      refusal = input.error;
      return;
    }
    // Assembled before the warnings are taken: if this throws, readWarnings_ still belongs to the
    // set that is put back.
    set_ = SpinSet::Assemble(std::move(input.curves));
    readWarnings_ = std::move(input.warnings);
  });
  if (fault) refusal = fault->Message;
  if (!refusal) return std::nullopt;
  set_ = std::move(previous);
  return SentenceText(*refusal);
}

// All of it or nothing: a fault halfway leaves the set's earlier figures and
// pictures together.
std::optional<std::string> DirectivityView::Recompute() {
  // Without a set this is no error: a convention chosen early is just stored, and the next Open
  // computes with it.
  if (!set_) return std::nullopt;
  ++computed_;
  std::optional<SpinAnalysis> analysis;
  DirectivityChartInput chart;
  DirectivityMapInput horizontal, vertical;
  if (const auto fault = CatchFault([&] {
        analysis = AnalyseSpinSet(*set_, convention_, SpinExtrasRequest{.FieldMetrics = true});
        // Copied, not moved, since each later change of convention makes a fresh analysis that
        // needs the read's warnings in front again.
        analysis->warnings.insert(analysis->warnings.begin(), readWarnings_.begin(), readWarnings_.end());
        chart = DirectivityChartFor(analysis->freqHz, analysis->curves);
        horizontal = DirectivityMapFor(*set_, Plane::Horizontal, "Horizontal");
        vertical = DirectivityMapFor(*set_, Plane::Vertical, "Vertical");
      }))
    return SentenceText(fault->Message);
  analysis_ = std::move(analysis);
  chart_ = std::move(chart);
  horizontal_ = std::move(horizontal);
  vertical_ = std::move(vertical);
  const auto listeners = listeners_;  // a listener may add or remove listeners
  for (const auto& [id, listener] : listeners) listener();
  return std::nullopt;
}

DirectivityView::Outcome DirectivityView::ReadAndCompute(const std::string& folder, int jobs) {
  if (auto error = Read(folder, jobs)) return {std::move(error), std::nullopt};
  // Set only after a successful read, so after a failed Open, Reload still reads the folder of the
  // set that was kept. It precedes Recompute so that listeners asking for Folder() get the new
  // one.
  folder_ = folder;
  return {std::nullopt, Recompute()};
}

DirectivityView::Outcome DirectivityView::Open(const std::string& folder, int jobs) {
  return ReadAndCompute(folder, jobs);
}

DirectivityView::Outcome DirectivityView::Reload(int jobs) {
  if (folder_.empty()) return {};
  return ReadAndCompute(folder_, jobs);
}

DirectivityView::Outcome DirectivityView::SetConvention(EarlyReflectionsConvention convention) {
  convention_ = convention;
  return {std::nullopt, Recompute()};
}

std::string DirectivityView::SummaryText(const std::string& shownPath, char decimalSeparator) const {
  if (!analysis_) return {};
  const SpinReport report = SpinReportOf(shownPath, *analysis_, decimalSeparator);
  auto writer = MakeSpinFormatWriter(OutputFormat::Text, SpinFormatSettings{});
  return writer->Begin() + writer->Set(report) + writer->End();
}

int DirectivityView::AddListener(Listener listener) {
  // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer listener; the
  // map's key order also calls them in the order added.
  listeners_.emplace(nextListener_, std::move(listener));
  return nextListener_++;
}

}  // namespace kelvaran
