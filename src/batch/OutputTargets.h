#pragma once
// Where kelvaran-report may write: never over a file the run reads, never
// over a read-only file unless --force says so, and into folders it makes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/FileSave.h"

namespace kelvaran {

class OutputTargets {
 public:
  explicit OutputTargets(bool force) : force_(force) {}
  // A file the run reads. Compared by identity, not name, so that a link
  // or another spelling of it is caught too; "-" and missing files add nothing.
  void AddInput(const std::string& path);
  // Nothing when `path` may be written, with what the replace may then do;
  // otherwise why not, for standard error.
  std::optional<std::string> Refusal(const std::string& path, ReplaceOptions& options) const;

 private:
  struct Input {
    std::string path;
    std::uint64_t device, inode;
  };
  std::vector<Input> inputs_;
  bool force_;
};

// Makes the folder and the missing ones above it, as mkdir -p. Nothing when
// it is there; else what is wrong: "It is not a folder", or the folder that
// could not be made and why.
std::optional<std::string> MakeFolders(const std::string& path);

// "kelvaran-report: MESSAGE." and a line end, with the full stop only where
// the message does not end a sentence already.
std::string ToolErrorLine(const std::string& message);
// Writes that line to standard error.
void SayError(const std::string& message);

}  // namespace kelvaran
