#pragma once
// A band as people type it, "LO-HI" in whole Hz: --band on the command line
// and the web page's Bands field read it the same way and word its faults
// each in their own terms.

#include <cstdint>
#include <string>

#include "measure/Analysis.h"

namespace kelvaran {

// A whole number of Hz, all of the text, within int32.
bool ReadWholeHz(const std::string& text, std::int32_t& out);

enum class BandTextFault { None, NotLowHigh, Empty };

struct BandText {
  WindowRequest band{WindowRule::Band, 0, 0};
  BandTextFault fault = BandTextFault::None;
};

// LO up to HI; LO == HI is a band of the points at that frequency.
BandText ReadBandText(const std::string& text);

}  // namespace kelvaran
