/*
 * Builds sessions whose separator is set before the caller can open a file.
 */
#include "SessionSupport.h"

namespace kelvaran::test {

std::unique_ptr<MeasurementSession> NewSession(char decimalSeparator) {
  auto session = std::make_unique<MeasurementSession>();
  session->OverrideDecimalSeparator(decimalSeparator);
  return session;
}

}  // namespace kelvaran::test
