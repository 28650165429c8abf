#pragma once
// Errors that end a command early and reach the user as a message: the
// kinds differ in what the user can do about them. Failures that only set
// Status (an empty file, too few points) are not errors. Messages carry no
// closing full stop; how a message is shown is up to the front end.

#include <new>
#include <optional>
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

// What went wrong, kept as a value with its kind from the reader to every
// front end, so a batch can tell an unreadable file from one too large or
// one whose numbers fault.
enum class FaultKind { File, Capacity, Arithmetic, Import };

struct Fault {
  FaultKind Kind = FaultKind::Import;
  std::string Message;  // without a closing full stop
};

inline Fault FaultOf(const Error& e) {
  if (dynamic_cast<const FileError*>(&e)) return {FaultKind::File, e.what()};
  if (dynamic_cast<const CapacityError*>(&e)) return {FaultKind::Capacity, e.what()};
  if (dynamic_cast<const ArithmeticFault*>(&e)) return {FaultKind::Arithmetic, e.what()};
  return {FaultKind::Import, e.what()};
}

// Runs a step; an Error, or memory running out, comes back as its fault.
template <typename Step>
std::optional<Fault> CatchFault(Step&& step) {
  try {
    step();
  } catch (const Error& e) {
    return FaultOf(e);
  } catch (const std::bad_alloc&) {
    return Fault{FaultKind::Capacity, "Out of memory"};
  }
  return std::nullopt;
}

// Inside a catch: the exception in flight as a message for the user, with no
// closing full stop. What no reader foresaw says so, with the library's words,
// so that a front end ends the command with a message instead of aborting.
inline std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const Error& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return "Out of memory";
  } catch (const std::exception& e) {
    return std::string("Internal error: ") + e.what();
  } catch (...) {
  }
  return "Internal error of an unknown kind";
}

// "file", "capacity", "arithmetic", "import": the batch formats' error_kind.
inline const char* FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::File: return "file";
    case FaultKind::Capacity: return "capacity";
    case FaultKind::Arithmetic: return "arithmetic";
    case FaultKind::Import: break;
  }
  return "import";
}

}  // namespace kelvaran
