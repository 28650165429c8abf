/*
 * Turns command-line arguments into a flat list of paths to open, keeping the order of the
 * arguments. Each folder argument is walked depth first, and its export files take its place in
 * the list. Trouble with one folder is recorded as a message and the walk goes on with the rest.
 * Files are not opened here, so a path in the list may still fail later.
 */
#include "Inputs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace kelvaran {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// Case does not matter: "a.TXT" passes, ".txt" alone does not.
bool IsExportName(const std::string& name) {
  if (name.size() < 5) return false;  // a name, not just ".txt"
  std::string ending = name.substr(name.size() - 4);
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
  return ending == ".txt";
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

class Lister {
 public:
  Lister(InputList& out, bool recursive) : out_(out), recursive_(recursive) {}

  // `ancestors` holds the folders on the way down: meeting one again means a
  // symbolic link loops back, and it is not followed.
  void ListFolder(const std::string& folder, std::set<FolderId>& ancestors) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
      out_.problems.push_back("Cannot read folder \"" + folder + "\". " + std::strerror(errno));
      return;
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared first and saved before closedir can change it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
      out_.problems.push_back("Cannot read folder \"" + folder + "\". " + std::strerror(readError));
      return;
    }
    // Directory order is arbitrary, so sorting makes the result repeatable. It goes by bytes:
    // "B.txt" comes before "a.txt". A subfolder's files appear at the place of its name.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      const std::string path = Joined(folder, name);
      struct stat info {};
      if (::stat(path.c_str(), &info) != 0) {
        // A broken link or a file gone since: the open will say which.
        if (IsExportName(name)) out_.paths.push_back(path);
        continue;
      }
      if (S_ISDIR(info.st_mode)) {
        if (!recursive_) continue;
        // Device and inode identify a folder whatever path or link led to it.
        const FolderId id{info.st_dev, info.st_ino};
        if (ancestors.count(id)) {
          out_.notes.push_back("Skipped \"" + path + "\", a link back to a folder above it");
          continue;
        }
        ancestors.insert(id);
        ListFolder(path, ancestors);
        // Removed on the way up, so the set holds only the current chain. A folder reached by two
        // separate links is therefore listed twice, not mistaken for a loop.
        ancestors.erase(id);
      } else if (IsExportName(name)) {
        out_.paths.push_back(path);
      }
    }
  }

 private:
  InputList& out_;
  bool recursive_;
};

}  // namespace

InputList ExpandInputs(const std::vector<std::string>& arguments, bool recursive) {
  InputList out;
  Lister lister(out, recursive);
  for (const auto& argument : arguments) {
    struct stat info {};
    // "-" is tested first, so it means standard input even where a folder has that name.
    if (argument == "-" || ::stat(argument.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      out.paths.push_back(argument);  // a file, or nothing: the open says which
      continue;
    }
    const std::size_t before = out.paths.size();
    // The starting folder counts as an ancestor too, so a link back to it is caught.
    std::set<FolderId> ancestors{{info.st_dev, info.st_ino}};
    const std::size_t problemsBefore = out.problems.size();
    lister.ListFolder(argument, ancestors);
    // Compares counts from before and after, so the message depends on this folder alone and is
    // not added to one that already reported a problem.
    if (out.paths.size() == before && out.problems.size() == problemsBefore) {
      out.problems.push_back("No *.txt exports in folder \"" + argument + "\"" +
                             (recursive ? "" : "; -r also reads its subfolders"));
    }
  }
  return out;
}

}  // namespace kelvaran
