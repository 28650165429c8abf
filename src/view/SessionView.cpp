#include "view/SessionView.h"

#include <algorithm>

#include "measure/compute/BandTable.h"
#include "measure/compute/FieldMetrics.h"
#include "measure/render/ErrorText.h"
#include "plot/MeasurementPlot.h"

namespace kelvaran {

SessionView::SessionView(MeasurementSession& session) : session_(session) {
  sessionListener_ = session_.AddChangeListener([this](SessionChange change) { SessionChanged(change); });
  ComputeMetadata();
  Update({true, true, true, true, true});
}

SessionView::~SessionView() { session_.RemoveChangeListener(sessionListener_); }

void SessionView::SessionChanged(SessionChange change) {
  if (change == SessionChange::Measurement) {
    ComputeMetadata();
    Update({true, true, false, false});
  } else {
    Update({false, true, false, false});
  }
}

void SessionView::SetTarget(std::optional<TargetChoice> target) {
  target_ = std::move(target);
  Update({false, false, true, false});
}

void SessionView::SetSmoothing(std::optional<SmoothingChoice> smoothing) {
  smoothing_ = smoothing;
  Update({false, false, false, true});
}

void SessionView::SetBandsPerOctave(int bands) {
  bandsPerOctave_ = bands;
  Update({false, false, false, false, true});
}

std::optional<TargetChoice> SessionView::TargetAsShown() const {
  std::optional<TargetChoice> shown = target_;
  if (shown) shown->smoothing = smoothing_;
  return shown;
}

// Each value again only when what it is made of changed.
void SessionView::Update(const ViewChange& change) {
  if (change.Measurement || change.Smoothing) ComputeSmoothing();
  if (change.Measurement || change.Figures || change.Target || change.Smoothing) ComputeTarget();
  // The stats list does not show the smoothing: only through the target.
  if (change.Measurement || change.Figures || change.Target || (change.Smoothing && target_)) ComputeStats();
  if (change.Measurement || change.Figures) ComputeFieldMetrics(change.Measurement);
  if (change.Measurement || change.Figures || change.Bands) ComputeBands();
  if (change.Measurement || change.Figures || change.Target || change.Smoothing) ComputePlot();
  // A copy: a listener may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(change);
}

int SessionView::AddListener(Listener listener) {
  listeners_.emplace(nextListener_, std::move(listener));
  return nextListener_++;
}

void SessionView::RemoveListener(int id) { listeners_.erase(id); }

void SessionView::ComputeMetadata() {
  ++counts_.Metadata;
  // Read with the lines, once: the view only takes them.
  metadata_ = session_.Current().Metadata;
  warnings_ = session_.Current().Warnings;
}

void SessionView::ComputeSmoothing() {
  smoothedLevels_.clear();
  targetInput_ = TargetInput{};
  if (!session_.HasResults()) return;
  if (smoothing_) ++counts_.Smoothing;
  // Smoothed once for the plot and the target alike; a curve the smoothing
  // cannot take is drawn as measured.
  const Analysis& measured = session_.Current();
  targetInput_ = PrepareTargetInput(smoothing_, measured.Points(), measured.PointsProblem);
  if (targetInput_.Smoothed) smoothedLevels_ = targetInput_.Smoothed->Spl;
}

void SessionView::ComputeTarget() {
  targetView_.reset();
  if (!target_) return;
  ++counts_.Target;
  targetView_ = CompareSessionWithTarget(session_, *TargetAsShown(), targetInput_);
}

void SessionView::ComputeStats() {
  ++counts_.Stats;
  statsShown_ = session_.StatsLines();
  if (targetView_ && session_.HasResults()) {
    statsShown_.emplace_back();
    statsShown_.insert(statsShown_.end(), targetView_->lines.begin(), targetView_->lines.end());
  }
  std::vector<std::string> notes;
  if (session_.Hint() && session_.Status() != StatusReset) {
    notes.push_back("Hint: " + SentenceText(*session_.Hint()));
  } else if (session_.HasResults()) {
    // How the file was read, then what its header says about the figures.
    for (const std::string& note : session_.LenientNotes()) notes.push_back("Note: " + SentenceText(note));
    for (const std::string& warning : warnings_) notes.push_back("Note: " + SentenceText(warning));
  }
  if (notes.empty()) return;
  statsShown_.emplace_back();
  statsShown_.insert(statsShown_.end(), notes.begin(), notes.end());
}

void SessionView::ComputePlot() {
  ++counts_.Plot;
  plot_ = {};
  if (!session_.HasResults()) return;
  const Analysis& a = session_.Current();
  PlotChoices choices;
  if (smoothing_ && !smoothedLevels_.empty()) {
    choices.Shown = smoothedLevels_;
    choices.ShownNote = "Smoothing: " + SmoothingName(*smoothing_);
  }
  if (targetView_) choices.Target = targetView_->levels;
  plot_ = PlotInputFor(a.Points(), a.Reference, session_.Figures(), choices);
}

}  // namespace kelvaran

namespace kelvaran {

void SessionView::ComputeFieldMetrics(bool measurement) {
  // Over every point, so the same for any limits: made again for another
  // file, or when the figures come back after a window without them.
  if (measurement || !session_.HasResults()) fieldFigures_.reset();
  if (!session_.HasResults()) {
    fieldFigures_.reset();
    return;
  }
  if (fieldFigures_) return;
  ++counts_.FieldMetrics;
  const Curve& points = session_.Current().Points();
  fieldFigures_ = kelvaran::ComputeFieldMetrics(points.Frequencies(), points.Levels());
}

void SessionView::ComputeBands() {
  fieldBands_.reset();
  const auto results = session_.Results();
  if (!results) return;
  const double low = std::min(results->FirstHz, results->LastHz);
  const double high = std::max(results->FirstHz, results->LastHz);
  if (!(low > 0.0)) return;  // no bands below 0 Hz
  ++counts_.Bands;
  const Curve& points = session_.Current().Points();
  try {
    fieldBands_ = ComputeBandTable(points.Frequencies(), points.Levels(), bandsPerOctave_, low, high);
  } catch (const ArgumentError&) {
    // a window the bands cannot be laid on: no table
  }
}

}  // namespace kelvaran
