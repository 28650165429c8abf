#pragma once
// A curve written as a REW text export, which REW imports and Kelvaran's
// strict reader opens with the same points.

#include <string>
#include <vector>

#include "measure/read/Curve.h"

namespace kelvaran {

// "* " + each header line (line breaks in it become spaces), "*", the column
// header, then "freq<TAB>spl<TAB>phase" per point as REW writes them: 6, 3
// and 4 decimals with `decimalSeparator`, phase 0 when the curve has none.
// Lines end in LF. The curve must pass CurveProblem; the caller keeps to the
// point count the reader takes.
std::string CurveExportText(const Curve& curve, const std::vector<std::string>& header, char decimalSeparator);

}  // namespace kelvaran
