/*
 * Decides whether a path may be written, makes missing folders and words the error lines. The
 * inputs have to be added before Refusal is asked, because it compares the path's device and inode
 * with those gathered so far. Problems are handed back as text, and SayError is what puts such a
 * text on standard error.
 */
#include "batch/OutputTargets.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "batch/Output.h"
#include "files/SaveQuestion.h"
#include "measure/render/ErrorText.h"
#include "platform/FileIo.h"

namespace kelvaran {

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Where a path is cut into folders.
#ifdef _WIN32
constexpr const char* FolderCuts = "\\/";
#else
constexpr const char* FolderCuts = "/";
#endif

}  // namespace

void OutputTargets::AddInput(const std::string& path) {
  platform::FileInfo info;
  if (path == "-" || !platform::InfoOfPath(path, info)) return;
  inputs_.push_back({path, info.device, info.inode});
}

std::optional<std::string> OutputTargets::Refusal(const std::string& path, ReplaceOptions& options) const {
  platform::FileInfo info;
  if (!platform::InfoOfPath(path, info)) return std::nullopt;  // a new file: nothing to lose
  // The inputs are compared before force_ is looked at, so --force does not let a run overwrite a
  // file it reads.
  for (const Input& input : inputs_) {
    if (input.device != info.device || input.inode != info.inode) continue;
    const std::string what = input.path == path ? Quoted(path) + " is one of the inputs"
                                                : Quoted(path) + " is the input " + Quoted(input.path) + " by another name";
    return what + ", and is left as it is. Give another file to write to";
  }
  const auto question = QuestionBeforeReplacing(path);
  if (!question) return std::nullopt;
  if (force_) {
    // `options` changes only here; on the other returns it keeps what the caller put in.
    options = question->onYes;
    return std::nullopt;
  }
  if (question->concern == SaveQuestion::Concern::ReadOnly)
    return Quoted(path) + " is read-only, and is left as it is. Give --force to replace it";
  return Quoted(path) + " belongs to " + platform::OwnershipText(info) +
         " and you may not write it, so it is left as it is. Give --force to replace it with a file of your own (" +
         platform::OwnOwnershipText() + ")";
}

std::optional<std::string> MakeFolders(const std::string& path) {
  platform::FileInfo info;
  // This message leaves out the path, unlike the one for a folder further up, which has to say
  // which part is meant.
  if (platform::InfoOfPath(path, info)) return info.folder ? std::nullopt : std::optional<std::string>("It is not a folder");
  // Each folder from the top down: every cut at a separator past the root
  // ("/", "C:\\", "\\\\server\\"), which is never made.
  const std::size_t root = std::filesystem::path(path).root_path().native().size();
  std::vector<std::string> folders;
  // `at` is the length of a candidate prefix. "a/b//c" has no root and gives "a" at 1, "a/b" at 3
  // and the whole path at 6; at 4 the prefix would end in a separator and is skipped.
  for (std::size_t at = root + 1; at <= path.size(); ++at) {
    if (at < path.size() && !std::strchr(FolderCuts, path[at])) continue;
    if (std::strchr(FolderCuts, path[at - 1])) continue;  // "a//b", "a/"
    folders.push_back(path.substr(0, at));
  }
  for (const std::string& folder : folders) {
    if (platform::InfoOfPath(folder, info)) {
      if (!info.folder) return Quoted(folder) + " is not a folder";
      continue;
    }
    if (platform::MakeFolder(folder) != 0) {
      // errno is kept at once, since the InfoOfPath call below may change it before the message is
      // made.
      const int err = errno;
      // Someone else made it meanwhile: as good.
      if (err == EEXIST && platform::InfoOfPath(folder, info) && info.folder) continue;
      return "Cannot create folder " + Quoted(folder) + ". " + std::strerror(err);
    }
  }
  return std::nullopt;
}

std::string ToolErrorLine(const std::string& message) { return "kelvaran-report: " + SentenceText(message) + "\n"; }

void SayError(const std::string& message) { WriteError(ToolErrorLine(message)); }

}  // namespace kelvaran
