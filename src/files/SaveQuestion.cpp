/*
 * Decides whether a replace needs the user's consent, from the ownership and read-only mark of the
 * file behind any links. The plain case is settled first, then read-only, then ownership, so each
 * later branch relies on the earlier ones having returned. Nothing is written here: a yes is
 * carried out by passing onYes to ReplaceFileContents.
 */
#include "files/SaveQuestion.h"

#include "platform/FileIo.h"

namespace kelvaran {

std::optional<SaveQuestion> QuestionBeforeReplacing(const std::string& path, const ReplaceWording& wording) {
  const std::string target = platform::FinalPath(path);
  platform::FileInfo info;
  // A folder or device gets no question either: ReplaceFileContents refuses it with its own error.
  if (!platform::InfoOfPath(target, info) || !info.regular) return std::nullopt;
  // One the user may write keeps its owner when rewritten in place.
  const bool keepsOwner = platform::CanKeepOwnership(info) || platform::MayWrite(target);
  const bool readOnly = platform::MarkedReadOnly(info);
  if (keepsOwner && !readOnly && !wording.anyFile) return std::nullopt;
  const std::string quoted = "\"" + path + "\"";
  // Through a link, the file replaced is the link's target: the user should see which.
  const bool link = wording.anyFile && target != path;
  const std::string linked = quoted + " is a link to \"" + target + "\"";
  if (keepsOwner && !readOnly) {
    if (link)
      return SaveQuestion{linked + ". " + wording.doing + " replaces \"" + target + "\" with " + wording.content +
                          "; the link stays. Replace it?",
                          {}};
    return SaveQuestion{quoted + " already exists. " + wording.doing + " replaces it with " + wording.content +
                        ". Replace it?",
                        {}};
  }
  const std::string subject = link ? linked + ", which" : quoted;
  // The read-only mark must be set here, since the branch above took the unmarked files.
  if (keepsOwner) {
    return SaveQuestion{subject + " is read-only. " + wording.doing + " replaces it with " + wording.content +
                            ", and it stays read-only. Replace it anyway?",
                        {},
                        SaveQuestion::Concern::ReadOnly};
  }
  // A read-only file that also fails keepsOwner gets this question alone. Without
  // mayChangeOwnership, ReplaceFileContents would throw for it.
  return SaveQuestion{subject + " belongs to " + platform::OwnershipText(info) + " and you may not write it. " +
                          wording.doing + " replaces it with a new file that belongs to you (" +
                          platform::OwnOwnershipText() + "). Replace it anyway?",
                      {.mayChangeOwnership = true},
                      SaveQuestion::Concern::Owner};
}

}  // namespace kelvaran
