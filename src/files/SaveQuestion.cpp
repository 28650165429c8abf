/*
 * Looks up the file behind a path and decides whether replacing it needs the user's consent; when
 * it would lose its owner and is also marked read-only, the ownership question is the one asked.
 */
#include "files/SaveQuestion.h"

#include "platform/FileIo.h"

namespace kelvaran {

std::optional<SaveQuestion> QuestionBeforeReplacing(const std::string& path) {
  const std::string target = platform::FinalPath(path);
  platform::FileInfo info;
  // A folder or device gets no question here, because ReplaceFileContents refuses it anyway.
  if (!platform::InfoOfPath(target, info) || !info.regular) return std::nullopt;
  // One the user may write keeps its owner when rewritten in place.
  const bool keepsOwner = platform::CanKeepOwnership(info) || platform::MayWrite(target);
  const bool readOnly = platform::MarkedReadOnly(info);
  if (keepsOwner && !readOnly) return std::nullopt;
  const std::string quoted = "\"" + path + "\"";
  // The empty options leave mayChangeOwnership false, so this yes covers the read-only mark alone.
  if (keepsOwner) {
    return SaveQuestion{quoted + " is read-only. Saving replaces it with the report above its lines, "
                                 "and it stays read-only. Replace it anyway?",
                        {}};
  }
  return SaveQuestion{quoted + " belongs to " + platform::OwnershipText(info) +
                          " and you may not write it. Saving replaces it with a new file that belongs to you (" +
                          platform::OwnOwnershipText() + "). Replace it anyway?",
                      {.mayChangeOwnership = true}};
}

}  // namespace kelvaran
