/*
 * Records a file's path, device, inode, size and content hash, so that later calls can tell
 * whether a path still names that file and whether bytes still match it.
 */
#include "files/FileFingerprint.h"

#include <functional>

#include "platform/FileIo.h"

namespace kelvaran {

FileFingerprint FingerprintOf(const std::string& path, std::string_view bytes) {
  FileFingerprint print;
  print.Path = path;
  platform::FileInfo info;
  if (platform::InfoOfPath(path, info)) {
    print.HaveIdentity = true;
    print.Device = info.device;
    print.Inode = info.inode;
  }
  print.Size = bytes.size();
  print.Hash = std::hash<std::string_view>{}(bytes);
  return print;
}

bool IsSameFile(const FileFingerprint& print, const std::string& path) {
  if (path == print.Path) return true;
  platform::FileInfo info;
  return print.HaveIdentity && platform::InfoOfPath(path, info) && info.device == print.Device &&
         info.inode == print.Inode;
}

bool HoldsTheSameBytes(const FileFingerprint& print, std::string_view bytes) {
  // std::hash promises equal results only within one run of the program, so a print is of no use
  // to a later run.
  return bytes.size() == print.Size && std::hash<std::string_view>{}(bytes) == print.Hash;
}

}  // namespace kelvaran
