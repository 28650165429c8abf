#include "view/SessionView.h"

#include "measure/render/ErrorText.h"
#include "plot/MeasurementPlot.h"

namespace kelvaran {

SessionView::SessionView(MeasurementSession& session) : session_(session) {
  sessionListener_ = session_.AddChangeListener([this](SessionChange change) { SessionChanged(change); });
  ComputeMetadata();
  Update({true, true, true, true});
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
  ComputePlot();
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
  metadata_ = MetadataOf(session_.Current());
  warnings_ = WarningsOf(session_.Current(), metadata_);
}

void SessionView::ComputeSmoothing() {
  smoothedLevels_.clear();
  if (!smoothing_ || !session_.HasResults()) return;
  ++counts_.Smoothing;
  const Analysis& measured = session_.Current();
  // A curve the smoothing cannot take is drawn as measured.
  if (!measured.PointsProblem) smoothedLevels_ = kelvaran::SmoothedLevels(measured.Points(), *smoothing_);
}

void SessionView::ComputeTarget() {
  targetView_.reset();
  if (!target_) return;
  ++counts_.Target;
  targetView_ = CompareSessionWithTarget(session_, *TargetAsShown());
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
