#pragma once
// What Save asks before it replaces a file that says "keep off": one marked
// read-only, or one whose owner and group a new file could not keep.

#include <optional>
#include <string>

#include "files/FileSave.h"

namespace kelvaran {

struct SaveQuestion {
  std::string text;        // ends in a question; No is the safe answer
  ReplaceOptions onYes;    // what the replace may then do
};

// Nothing when `path` (links followed) is missing or may simply be replaced.
std::optional<SaveQuestion> QuestionBeforeReplacing(const std::string& path);

}  // namespace kelvaran
