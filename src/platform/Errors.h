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

// What went wrong, kept with the message from where it happened to every
// front end, so a batch can tell an unreadable file from one too large or
// one whose numbers fault. Each kind prints as one word (FaultKindName), the
// same in every format and in the directivity output.
enum class FaultKind {
  File,           // "file": a file or folder that cannot be opened, listed, read or written
  Capacity,       // "capacity": more than the program holds, memory included
  Arithmetic,     // "arithmetic": a division by zero, invalid operation or overflow in the figures
  Import,         // "import": any other refusal of a file's content, and faults of ours
  ScannerFormat,  // "scanner_format": a scanner file without the scanner's layout
  FileNames,      // "file_names": a directivity export whose name holds no plane and angle
  NoExports,      // "no_exports": a set's folder holds no export
  Set,            // "set": inputs that do not make one whole (a directivity set, an average)
  Target,         // "target": a target that cannot be made, or does not fit the measurement
  Usage,          // "usage": a request the program cannot carry out as asked
  Output,         // "output": what was asked could not be written or drawn
};

// The word error_kind prints for KIND.
inline const char* FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::File: return "file";
    case FaultKind::Capacity: return "capacity";
    case FaultKind::Arithmetic: return "arithmetic";
    case FaultKind::Import: break;
    case FaultKind::ScannerFormat: return "scanner_format";
    case FaultKind::FileNames: return "file_names";
    case FaultKind::NoExports: return "no_exports";
    case FaultKind::Set: return "set";
    case FaultKind::Target: return "target";
    case FaultKind::Usage: return "usage";
    case FaultKind::Output: return "output";
  }
  return "import";
}

// Every error the program throws: a message and its kind.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, FaultKind kind = FaultKind::Import)
      : std::runtime_error(message), kind_(kind) {}
  FaultKind Kind() const { return kind_; }

 private:
  FaultKind kind_;
};

// A file that cannot be opened, read or written; the message names the file
// and the system's reason.
class FileError : public Error {
 public:
  explicit FileError(const std::string& message) : Error(message, FaultKind::File) {}
};

inline constexpr const char* DivisionByZeroMessage = "Floating point division by zero";
inline constexpr const char* InvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* OverflowMessage = "Floating point overflow";

// The arithmetic faults of the import and the statistics, detected from the
// operands rather than through the floating-point environment.
class ArithmeticFault : public Error {
 public:
  enum class Operation { DivisionByZero, InvalidOperation, Overflow };
  explicit ArithmeticFault(Operation what) : Error(MessageOf(what), FaultKind::Arithmetic), what_(what) {}
  Operation What() const { return what_; }

  static const char* MessageOf(Operation what) {
    switch (what) {
      case Operation::DivisionByZero: return DivisionByZeroMessage;
      case Operation::InvalidOperation: return InvalidOperationMessage;
      case Operation::Overflow: break;
    }
    return OverflowMessage;
  }

 private:
  Operation what_;
};

// Input the program will not hold: more points or lines than it can
// analyse, a file larger than the read limit, a span too narrow to smooth.
class CapacityError : public Error {
 public:
  explicit CapacityError(const std::string& message) : Error(message, FaultKind::Capacity) {}
};

// A target that cannot be read or built, or that does not fit the
// measurement it is compared with.
class TargetError : public Error {
 public:
  explicit TargetError(const std::string& message) : Error(message, FaultKind::Target) {}
};

// A request the code cannot carry out as asked: a value outside what a
// function takes. The front ends check the user's options first.
class ArgumentError : public Error {
 public:
  explicit ArgumentError(const std::string& message) : Error(message, FaultKind::Usage) {}
};

// Measurements that cannot be averaged into one curve.
class AverageError : public Error {
 public:
  explicit AverageError(const std::string& message) : Error(message, FaultKind::Set) {}
};

struct Fault {
  FaultKind Kind = FaultKind::Import;
  std::string Message;  // without a closing full stop
};

inline Fault FaultOf(const Error& e) { return {e.Kind(), e.what()}; }

// Inside a catch: the exception in flight as a fault. What no reader
// foresaw says so, with the library's words, as an import fault, so that a
// front end ends the command with a message instead of aborting. The one
// place an exception becomes what the user is told.
inline Fault CurrentFault() {
  try {
    throw;
  } catch (const Error& e) {
    return FaultOf(e);
  } catch (const std::bad_alloc&) {
    return {FaultKind::Capacity, "Out of memory"};
  } catch (const std::exception& e) {
    return {FaultKind::Import, std::string("Internal error: ") + e.what()};
  } catch (...) {
  }
  return {FaultKind::Import, "Internal error of an unknown kind"};
}

// Runs a step; whatever it throws comes back as its fault.
template <typename Step>
std::optional<Fault> CatchFault(Step&& step) {
  try {
    step();
  } catch (...) {
    return CurrentFault();
  }
  return std::nullopt;
}

// Inside a catch: the message of CurrentFault().
inline std::string CurrentExceptionMessage() { return CurrentFault().Message; }

}  // namespace kelvaran
