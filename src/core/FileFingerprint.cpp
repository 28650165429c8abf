/*
 * Records a file's path, device and inode, size and content hash, so that a later path or byte
 * sequence can be compared with it.
 */
#include "FileFingerprint.h"

#include <sys/stat.h>

#include <functional>

namespace kelvaran {

FileFingerprint FingerprintOf(const std::string& path, std::string_view bytes) {
  FileFingerprint print;
  print.Path = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    print.HaveIdentity = true;
    print.Device = st.st_dev;
    print.Inode = st.st_ino;
  }
  print.Size = bytes.size();
  print.Hash = std::hash<std::string_view>{}(bytes);
  return print;
}

bool IsSameFile(const FileFingerprint& print, const std::string& path) {
  if (path == print.Path) return true;
  // A differently spelled path, a symbolic link or a hard link still matches here, because stat
  // follows links to the same inode.
  struct stat st {};
  return print.HaveIdentity && ::stat(path.c_str(), &st) == 0 && st.st_dev == print.Device &&
         st.st_ino == print.Inode;
}

bool HoldsTheSameBytes(const FileFingerprint& print, std::string_view bytes) {
  // Size is compared first, so bytes of another length are never hashed.
  return bytes.size() == print.Size && std::hash<std::string_view>{}(bytes) == print.Hash;
}

}  // namespace kelvaran
