#pragma once
// Errors that end a command early and reach the user through the error box:
// unreadable files, arithmetic faults, measurements the program cannot hold.
// Failures that only set Status are not errors.

#include <stdexcept>
#include <string>

namespace kelvaran {

class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* DivisionByZeroMessage = "Floating point division by zero";
inline constexpr const char* InvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* OverflowMessage = "Floating point overflow";

// The error box's text: a full stop is added when the last character sorts after ".".
std::string ErrorBoxText(const std::string& message);

}  // namespace kelvaran
