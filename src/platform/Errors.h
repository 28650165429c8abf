#pragma once
// Errors that end a command early and reach the user as a message: the
// kinds differ in what the user can do about them. Failures that only set
// Status (an empty file, too few points) are not errors. Messages carry no
// closing full stop; how a message is shown is up to the front end.

#include <stdexcept>
#include <string>

namespace kelvaran {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read or written; the message names the file
// and the system's reason.
class FileError : public Error {
 public:
  using Error::Error;
};

inline constexpr const char* DivisionByZeroMessage = "Floating point division by zero";
inline constexpr const char* InvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* OverflowMessage = "Floating point overflow";

// The arithmetic faults of the import and the statistics, detected from the
// operands rather than through the floating-point environment.
class ArithmeticFault : public Error {
 public:
  enum class Kind { DivisionByZero, InvalidOperation, Overflow };
  explicit ArithmeticFault(Kind kind) : Error(MessageOf(kind)), kind_(kind) {}
  Kind FaultKind() const { return kind_; }

  static const char* MessageOf(Kind kind) {
    switch (kind) {
      case Kind::DivisionByZero: return DivisionByZeroMessage;
      case Kind::InvalidOperation: return InvalidOperationMessage;
      case Kind::Overflow: break;
    }
    return OverflowMessage;
  }

 private:
  Kind kind_;
};

// Input the program will not hold: more points or lines than it can
// analyse, a file larger than the read limit, a span too narrow to smooth.
class CapacityError : public Error {
 public:
  using Error::Error;
};

}  // namespace kelvaran
