#pragma once
// Everything the directivity analysis says about one set, as a value: what a
// window or a report shows, computed once.

#include <vector>

#include "measure/compute/FieldMetrics.h"
#include "measure/spin/PreferenceScore.h"
#include "measure/spin/SpinCurves.h"
#include "measure/spin/SpinSet.h"

namespace kelvaran {

// What a directivity analysis computes beside the curves and the score when
// it is asked to.
struct SpinExtrasRequest {
  // The field metrics of the on-axis curve and the listening window (the
  // text summary shows them; the other formats do not).
  bool FieldMetrics = false;
};

struct SpinAnalysis {
  EarlyReflectionsConvention convention = EarlyReflectionsConvention::Standard;
  std::vector<double> freqHz;
  std::vector<int> horizontalRead, verticalRead;        // the angles read
  std::vector<int> horizontalMissing, verticalMissing;  // neither read nor mirrored
  std::vector<std::string> warnings;
  SpinCurves curves;
  PreferenceScore score;
  // With the request's field metrics; empty figures for a curve the set
  // cannot give (a set without H 0 and V 0 has no on-axis curve).
  FieldMetrics onAxisMetrics;
  FieldMetrics listeningWindowMetrics;
  // Sound Power uses every direction, so the score, its parts and the two
  // DIs are given only for a whole set (mirrored angles count as read);
  // otherwise they are empty, and the missing angles say why.
  bool ScoreComplete() const { return horizontalMissing.empty() && verticalMissing.empty(); }
};

// Throws SpinSetError when the curves do not form a set.
SpinAnalysis AnalyseSpin(std::vector<AngleCurve> curves, EarlyReflectionsConvention convention,
                         SpinExtrasRequest extras = {});
// The same from a set already assembled: a window keeps the set and
// recomputes when the convention changes, without reading it again.
SpinAnalysis AnalyseSpinSet(const SpinSet& set, EarlyReflectionsConvention convention,
                            SpinExtrasRequest extras = {});

}  // namespace kelvaran
