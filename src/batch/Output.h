#pragma once
// Standard output for whole pieces of text: gathered in a buffer and written
// out whole, so that a reader never sees part of a line; a closed pipe ends
// the writing quietly instead of killing the program.

#include <string>
#include <string_view>

namespace kelvaran {

class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  // False once writing has failed; later calls write nothing.
  bool Add(std::string_view piece);
  bool Flush();
  // errno of the failure (EPIPE for a reader that went away); 0 while fine.
  int Failure() const { return failure_; }

 private:
  int fd_;
  std::string buffer_;
  int failure_ = 0;
};

// Writes text to standard error, whole.
void WriteError(std::string_view text);

}  // namespace kelvaran
