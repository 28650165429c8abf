/*
 * Collects a set's angle lists, warnings, curves and scores into one value, from loose curves or
 * from a set already assembled.
 */
#include "measure/spin/SpinAnalysis.h"

namespace kelvaran {

SpinAnalysis AnalyseSpin(std::vector<AngleCurve> curves, EarlyReflectionsConvention convention) {
  return AnalyseSpinSet(SpinSet::Assemble(std::move(curves)), convention);
}

SpinAnalysis AnalyseSpinSet(const SpinSet& set, EarlyReflectionsConvention convention) {
  SpinAnalysis a;
  a.convention = convention;
  a.freqHz = set.FreqHz();
  a.horizontalRead = set.Read(Plane::Horizontal);
  a.verticalRead = set.Read(Plane::Vertical);
  a.horizontalMissing = set.Missing(Plane::Horizontal);
  a.verticalMissing = set.Missing(Plane::Vertical);
  a.warnings = set.Warnings();
  a.curves = ComputeSpinCurves(set, convention);
  // Reads the frequencies and curves stored just above, so it has to stay after both assignments.
  a.score = ComputePreferenceScore(a.freqHz, a.curves);
  return a;
}

}  // namespace kelvaran
