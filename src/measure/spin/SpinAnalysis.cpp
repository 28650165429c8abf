/*
 * Gathers all results for one set of angle curves in a single SpinAnalysis. AnalyseSpin assembles
 * the set from loose curves and hands it to AnalyseSpinSet, which does the work for both entry
 * points.
 */
#include "measure/spin/SpinAnalysis.h"

namespace kelvaran {

SpinAnalysis AnalyseSpin(std::vector<AngleCurve> curves, EarlyReflectionsConvention convention,
                         SpinExtrasRequest extras) {
  return AnalyseSpinSet(SpinSet::Assemble(std::move(curves)), convention, extras);
}

SpinAnalysis AnalyseSpinSet(const SpinSet& set, EarlyReflectionsConvention convention, SpinExtrasRequest extras) {
  SpinAnalysis a;
  a.convention = convention;
  a.freqHz = set.FreqHz();
  a.horizontalRead = set.Read(Plane::Horizontal);
  a.verticalRead = set.Read(Plane::Vertical);
  a.horizontalMissing = set.Missing(Plane::Horizontal);
  a.verticalMissing = set.Missing(Plane::Vertical);
  a.warnings = set.Warnings();
  a.curves = ComputeSpinCurves(set, convention);
  // Needs a.curves filled above; a curve that is empty leaves its metrics unset.
  if (extras.FieldMetrics) {
    if (!a.curves.onAxis.empty()) a.onAxisMetrics = ComputeFieldMetrics(a.freqHz, a.curves.onAxis);
    if (!a.curves.listeningWindow.empty())
      a.listeningWindowMetrics = ComputeFieldMetrics(a.freqHz, a.curves.listeningWindow);
  }
  // An incomplete set keeps its averaged curves, metrics and warnings; only the two directivity
  // curves are emptied and the score is not computed.
  if (!a.ScoreComplete()) {
    // A score from some angles looks like any other, and it can be far off.
    a.curves.earlyReflectionsDi.clear();
    a.curves.soundPowerDi.clear();
    return a;
  }
  a.score = ComputePreferenceScore(a.freqHz, a.curves);
  return a;
}

}  // namespace kelvaran
