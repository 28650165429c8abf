#pragma once
// What a file held when it was read, so that a later write can tell whether
// someone else has changed it since.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvaran {

struct FileFingerprint {
  std::string Path;
  bool HaveIdentity = false;  // the file could be looked up after reading
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::size_t Size = 0;
  std::size_t Hash = 0;
};

FileFingerprint FingerprintOf(const std::string& path, std::string_view bytes);

// True when `path` names the fingerprinted file: the same path, or another
// name for the same file.
bool IsSameFile(const FileFingerprint& print, const std::string& path);

bool HoldsTheSameBytes(const FileFingerprint& print, std::string_view bytes);

}  // namespace kelvaran
