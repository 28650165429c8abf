#pragma once
// What Save asks before it replaces a file that says "keep off": one marked
// read-only, or one whose owner and group a new file could not keep. The
// other writers ask the same, and also before replacing any file at all.

#include <optional>
#include <string>

#include "files/FileSave.h"

namespace kelvaran {

struct SaveQuestion {
  enum class Concern { Exists, ReadOnly, Owner };
  std::string text;        // ends in a question; No is the safe answer
  ReplaceOptions onYes;    // what the replace may then do
  Concern concern = Concern::Exists;
};

// How the question names the writing and what it puts in the file.
struct ReplaceWording {
  std::string doing = "Saving";
  std::string content = "the report above its lines";
  // Ask before replacing any existing file, and say when the name is a link:
  // an export, where Save's replacing the opened file is the point.
  bool anyFile = false;
};

// Nothing when `path` (links followed) is missing or may simply be replaced.
std::optional<SaveQuestion> QuestionBeforeReplacing(const std::string& path, const ReplaceWording& wording = {});

}  // namespace kelvaran
