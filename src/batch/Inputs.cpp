#include "batch/Inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "batch/NamePattern.h"
#include "platform/FileIo.h"
#include "platform/PathText.h"

namespace kelvaran {

namespace {

using FolderId = std::pair<std::uint64_t, std::uint64_t>;

bool IsExportName(const std::string& name) {
  if (name.size() < 5) return false;  // a name, not just ".txt"
  std::string ending = name.substr(name.size() - 4);
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
  return ending == ".txt";
}

std::string Joined(const std::string& folder, const std::string& name) { return platform::JoinPath(folder, name); }

class Lister {
 public:
  Lister(InputList& out, bool recursive) : out_(out), recursive_(recursive) {}

  // `ancestors` holds the folders on the way down: meeting one again means a
  // symbolic link loops back, and it is not followed.
  void ListFolder(const std::string& folder, std::set<FolderId>& ancestors) {
    std::vector<std::string> names;
    if (!platform::ListFolder(folder, names)) {
      out_.problems.push_back("Cannot read folder \"" + folder + "\". " + std::strerror(errno));
      return;
    }
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      const std::string path = Joined(folder, name);
      platform::FileInfo info;
      if (!platform::InfoOfPath(path, info)) {
        // A broken link or a file gone since: the open will say which.
        if (IsExportName(name)) out_.paths.push_back(path);
        continue;
      }
      if (info.folder) {
        if (!recursive_) continue;
        const FolderId id{info.device, info.inode};
        if (ancestors.count(id)) {
          out_.notes.push_back("Skipped \"" + path + "\", a link back to a folder above it");
          continue;
        }
        ancestors.insert(id);
        ListFolder(path, ancestors);
        ancestors.erase(id);
      } else if (!IsExportName(name)) {
        continue;
      } else if (info.regular) {
        out_.paths.push_back(path);
      } else {
        // Reading a pipe or a device named like an export could wait for ever.
        out_.notes.push_back("Skipped \"" + path + "\", " + info.kind + ", not a regular file");
      }
    }
  }

 private:
  InputList& out_;
  bool recursive_;
};

// The names in the pattern's folder that it matches, sorted, joined to the
// folder as the pattern gave it. An empty list when nothing matches.
std::vector<std::string> MatchingPaths(const std::string& pattern, std::string& problem) {
  const std::string folder = platform::FolderPrefixOf(pattern);
  const std::string namePattern = pattern.substr(folder.size());
  std::vector<std::string> names;
  if (!platform::ListFolder(folder.empty() ? "." : folder, names)) {
    problem = "Cannot read folder \"" + (folder.empty() ? std::string(".") : folder) + "\". " + std::strerror(errno);
    return {};
  }
  std::vector<std::string> paths;
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    // As a shell would: "*" does not pick hidden names.
    if (name.starts_with('.') && !namePattern.starts_with('.')) continue;
    if (NameMatches(namePattern, name)) paths.push_back(folder + name);
  }
  if (paths.empty()) problem = "No file matches \"" + pattern + "\"";
  return paths;
}

}  // namespace

InputList ExpandInputs(const std::vector<std::string>& arguments, bool recursive, bool expandPatterns) {
  InputList out;
  Lister lister(out, recursive);
  std::vector<std::string> expanded;
  for (const auto& argument : arguments) {
    const std::string_view last = std::string_view(argument).substr(platform::FileNameStart(argument));
    if (!expandPatterns || !HasWildcard(last) || platform::PathExists(argument)) {
      expanded.push_back(argument);
      continue;
    }
    std::string problem;
    for (auto& path : MatchingPaths(argument, problem)) expanded.push_back(std::move(path));
    if (!problem.empty()) out.problems.push_back(problem);
  }
  for (const auto& argument : expanded) {
    platform::FileInfo info;
    if (argument == "-" || !platform::InfoOfPath(argument, info) || !info.folder) {
      out.paths.push_back(argument);  // a file, or nothing: the open says which
      continue;
    }
    const std::size_t before = out.paths.size();
    std::set<FolderId> ancestors{{info.device, info.inode}};
    const std::size_t problemsBefore = out.problems.size();
    lister.ListFolder(argument, ancestors);
    if (out.paths.size() == before && out.problems.size() == problemsBefore) {
      out.problems.push_back("No *.txt exports in folder \"" + argument + "\"" +
                             (recursive ? "" : "; -r also reads its subfolders"));
    }
  }
  return out;
}

}  // namespace kelvaran
