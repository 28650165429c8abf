#include "view/DirectivityView.h"

#include <new>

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
  std::optional<SpinSet> previous = std::move(set_);
  set_.reset();  // one set in memory at a time
  try {
    SpinInput input = ReadSpinFolder(folder, options);
    if (input.error) {
      set_ = std::move(previous);
      return SentenceText(*input.error);
    }
    set_ = SpinSet::Assemble(std::move(input.curves));
    readWarnings_ = std::move(input.warnings);
  } catch (const Error&) {
    set_ = std::move(previous);
    return SentenceText(CurrentFault().Message);
  } catch (const std::bad_alloc&) {
    set_ = std::move(previous);
    return SentenceText(CurrentFault().Message);
  }
  return std::nullopt;
}

std::optional<std::string> DirectivityView::Recompute() {
  if (!set_) return std::nullopt;
  try {
    ++computed_;
    analysis_ = AnalyseSpinSet(*set_, convention_, SpinExtrasRequest{.FieldMetrics = true});
    analysis_->warnings.insert(analysis_->warnings.begin(), readWarnings_.begin(), readWarnings_.end());
    chart_ = DirectivityChartFor(analysis_->freqHz, analysis_->curves);
    horizontal_ = DirectivityMapFor(*set_, Plane::Horizontal, "Horizontal");
    vertical_ = DirectivityMapFor(*set_, Plane::Vertical, "Vertical");
  } catch (const std::bad_alloc&) {
    return SentenceText(CurrentFault().Message);
  }
  const auto listeners = listeners_;  // a listener may add or remove listeners
  for (const auto& [id, listener] : listeners) listener();
  return std::nullopt;
}

DirectivityView::Outcome DirectivityView::ReadAndCompute(const std::string& folder, int jobs) {
  if (auto error = Read(folder, jobs)) return {std::move(error), std::nullopt};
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
  listeners_.emplace(nextListener_, std::move(listener));
  return nextListener_++;
}

}  // namespace kelvaran
