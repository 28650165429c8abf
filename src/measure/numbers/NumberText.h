#pragma once
// Numbers as the user's regional settings read and write them.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Extended.h"

namespace kelvaran {

// Reads [spaces][+|-]digits[sep digits][(E|e)[+|-]digits][spaces], with at
// least one digit or the separator before the exponent. Digits are
// accumulated and scaled in extended precision; the caller rounds to double.
// Returns nothing when the text is not a number.
std::optional<Extended> TextToNumber(std::string_view text, char decimalSeparator);
// The same reading in the software type, whatever Extended is (its cost is
// measured beside the native one).
std::optional<SoftExtended> TextToSoftNumber(std::string_view text, char decimalSeparator);

// The report's number format: five significant digits taken from the 18-digit
// decimal expansion, halfway cases away from zero; fixed notation for decimal
// exponents -4..4, otherwise d.dddE[-]x.
std::string FormatReportNumber(double value, char decimalSeparator);

}  // namespace kelvaran
