#pragma once
// Paths as text, one rule for every layer: a folder ends at the last of the
// system's separators (FolderSeparators: '/', and on Windows also '\' and a
// drive's ':'); what follows is the file name, and the file name's last dot
// starts its extension. Nothing here looks at the disk.

#include <string>
#include <string_view>

#include "platform/FileIo.h"

namespace kelvaran::platform {

inline bool IsFolderSeparator(char c) { return std::string_view(FolderSeparators).find(c) != std::string_view::npos; }

inline bool EndsInSeparator(std::string_view path) { return !path.empty() && IsFolderSeparator(path.back()); }

// Where the file name starts: after the last separator, 0 when there is none.
inline std::size_t FileNameStart(std::string_view path) {
  const auto cut = path.find_last_of(FolderSeparators);
  return cut == std::string_view::npos ? 0 : cut + 1;
}

// "/a/b.txt" -> "b.txt"; "/a/" -> "".
inline std::string FileNameOf(std::string_view path) { return std::string(path.substr(FileNameStart(path))); }

// The folder as written before the file name, its separator kept:
// "/a/b.txt" -> "/a/", "b.txt" -> "".
inline std::string FolderPrefixOf(std::string_view path) { return std::string(path.substr(0, FileNameStart(path))); }

// The folder holding the file, "." for a bare name; a root keeps its
// separator: "/", and on Windows "C:\" or "C:".
inline std::string FolderOf(std::string_view path) {
  const auto cut = path.find_last_of(FolderSeparators);
  if (cut == std::string_view::npos) return ".";
#ifdef _WIN32
  const bool root = cut == 0 || path[cut] == ':' || path[cut - 1] == ':';
#else
  const bool root = cut == 0;
#endif
  return std::string(path.substr(0, root ? cut + 1 : cut));
}

// The position in `path` of the dot that starts the file name's extension,
// npos when the name has no dot.
inline std::size_t ExtensionDot(std::string_view path) {
  const auto dot = path.find_last_of('.');
  return dot == std::string_view::npos || dot < FileNameStart(path) ? std::string_view::npos : dot;
}

// The extension without its dot, as written: "b.SVG" -> "SVG"; ".svg" -> "svg".
inline std::string ExtensionOf(std::string_view path) {
  const auto dot = ExtensionDot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

// The file name without its extension; a name that starts with its only dot
// (".txt") is kept whole.
inline std::string StemOf(std::string_view path) {
  const std::size_t start = FileNameStart(path);
  const auto dot = ExtensionDot(path);
  return std::string(path.substr(start, dot == std::string_view::npos || dot == start ? std::string_view::npos : dot - start));
}

// "folder" and "name" with one separator between them.
inline std::string JoinPath(const std::string& folder, const std::string& name) {
  return EndsInSeparator(folder) ? folder + name : folder + PreferredSeparator + name;
}

}  // namespace kelvaran::platform
