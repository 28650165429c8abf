#pragma once
// The session for the tests of the layers above the measurement.

#include <memory>

#include "session/Session.h"

namespace kelvaran::test {

// A session that reads and writes numbers with this separator, whatever
// the user's region says.
std::unique_ptr<MeasurementSession> NewSession(char decimalSeparator = '.');

}  // namespace kelvaran::test
