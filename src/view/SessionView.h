#pragma once
// What the main window shows of a measurement session, without the window:
// the display choices (target, smoothing) and everything derived from them
// and from the session, computed once when either changes. The windows only
// present what it holds and refresh when it tells them.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/TargetChoice.h"
#include "batch/WindowTarget.h"
#include "measure/compute/BandTable.h"
#include "measure/compute/FieldMetrics.h"
#include "measure/compute/Smoothing.h"
#include "plot/PlotInput.h"
#include "session/Session.h"

namespace kelvaran {

// What a change touched, for listeners that follow only part of the view.
struct ViewChange {
  bool Measurement = false;  // a new file, or none (the session's lines)
  bool Figures = false;      // the report, the limits or the figures
  bool Target = false;       // the target chosen
  bool Smoothing = false;    // the display smoothing chosen
  bool Bands = false;        // the field metrics' bands per octave chosen
};

class SessionView {
 public:
  // Follows `session` from now on; the session must outlive the view.
  explicit SessionView(MeasurementSession& session);
  ~SessionView();
  SessionView(const SessionView&) = delete;
  SessionView& operator=(const SessionView&) = delete;

  const MeasurementSession& Session() const { return session_; }

  // View > Target...: the curve the measurement is compared with; none
  // takes it away. The plot draws it, the stats list shows the deviation.
  void SetTarget(std::optional<TargetChoice> target);
  const std::optional<TargetChoice>& Target() const { return target_; }
  // View > Smoothing: how the plot draws the measured curve; none draws it
  // as measured. The statistics stay as they are.
  void SetSmoothing(std::optional<SmoothingChoice> smoothing);
  const std::optional<SmoothingChoice>& Smoothing() const { return smoothing_; }
  // The chosen target with the smoothing applied to the measurement first,
  // as kelvaran-report --smooth S --target T compares them.
  std::optional<TargetChoice> TargetAsShown() const;

  // The target's figures, levels and lines; none without a target or figures.
  const std::optional<WindowTargetView>& TargetView() const { return targetView_; }
  // The measured levels smoothed; empty without smoothing, figures, or for a
  // curve the smoothing cannot take (drawn as measured then).
  const std::vector<double>& SmoothedLevels() const { return smoothedLevels_; }
  // The header's metadata and the warnings it (and a cut read) gives.
  const HeaderMetadata& Metadata() const { return metadata_; }
  const std::vector<std::string>& Warnings() const { return warnings_; }
  // The stats list: the session's lines, the target's below the report,
  // then why an open gave no report or what the header says about the
  // figures. Copy and Save take the session's lines alone.
  const TextList& StatsShown() const { return statsShown_; }
  // What the plot shows: the measurement with its figures, or a white box.
  const PlotInput& Plot() const { return plot_; }

  // View > Field Metrics: the bands of its per-band table, 1, 3 or 6 an octave.
  void SetBandsPerOctave(int bands);
  int BandsPerOctave() const { return bandsPerOctave_; }
  // The field's figures over every point; none without figures.
  const std::optional<FieldMetrics>& FieldFigures() const { return fieldFigures_; }
  // The per-band table over the statistics window; none without figures or
  // where the window takes no bands (from 0 Hz).
  const std::optional<BandTable>& FieldBands() const { return fieldBands_; }

  // Told after every change, with what it touched; the id removes it.
  using Listener = std::function<void(const ViewChange&)>;
  int AddListener(Listener listener);
  void RemoveListener(int id);

  // How often each value was computed since the view was made.
  struct Counts {
    int Metadata = 0;
    int Smoothing = 0;
    int Target = 0;
    int Stats = 0;
    int Plot = 0;
    int FieldMetrics = 0;
    int Bands = 0;
  };
  const Counts& Computed() const { return counts_; }

 private:
  void SessionChanged(SessionChange change);
  void Update(const ViewChange& change);
  void ComputeMetadata();
  void ComputeSmoothing();
  void ComputeTarget();
  void ComputeStats();
  void ComputePlot();
  void ComputeFieldMetrics(bool measurement);
  void ComputeBands();

  MeasurementSession& session_;
  int sessionListener_ = 0;
  std::optional<TargetChoice> target_;
  std::optional<SmoothingChoice> smoothing_;
  std::optional<WindowTargetView> targetView_;
  std::vector<double> smoothedLevels_;
  HeaderMetadata metadata_;
  std::vector<std::string> warnings_;
  TextList statsShown_;
  PlotInput plot_;
  int bandsPerOctave_ = 3;
  std::optional<FieldMetrics> fieldFigures_;
  std::optional<BandTable> fieldBands_;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
  Counts counts_;
};

}  // namespace kelvaran
