/*
 * Implements the file calls on POSIX, mostly as thin wrappers that leave errno as the system set
 * it. The rest answers what replacing a file needs to know: where a path finally leads, whether
 * the user may write there, and whether the new file can carry the old one's owner, group and
 * mode. Those answers come from a FileInfo, which one helper fills for paths and open descriptors
 * alike. They hold for the moment of asking only, so the later call can still fail.
 */
#include "platform/FileIo.h"
#include "platform/PathText.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kelvaran::platform {

namespace {

void Fill(const struct stat& st, FileInfo& info) {
  info.regular = S_ISREG(st.st_mode);
  info.folder = S_ISDIR(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.device = st.st_dev;
  info.inode = st.st_ino;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.mode = st.st_mode;
  info.kind = S_ISREG(st.st_mode)    ? "a regular file"
              : S_ISDIR(st.st_mode)  ? "a folder"
              : S_ISFIFO(st.st_mode) ? "a named pipe"
              : S_ISSOCK(st.st_mode) ? "a socket"
              : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                             : "not a file";
}

}  // namespace

// Close-on-exec keeps the descriptor from leaking into programs this process starts.
int OpenToRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
int OpenToLook(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
int OpenToUpdate(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }
int MakeTempFile(char* pattern) { return ::mkstemp(pattern); }
// May return fewer bytes than asked for, and 0 at the end of the file, so a caller that needs them
// all has to loop.
std::ptrdiff_t ReadSome(int fd, char* into, std::size_t count) { return ::read(fd, into, count); }
std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t count) { return ::write(fd, data, count); }
int CloseFile(int fd) { return ::close(fd); }
// lseek returns the new offset, which is folded into the 0 or -1 of the other calls.
int SeekToStart(int fd) { return ::lseek(fd, 0, SEEK_SET) < 0 ? -1 : 0; }
int Truncate(int fd, std::uint64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)); }
int FlushToDisk(int fd) { return ::fsync(fd); }
int RemoveFile(const std::string& path) { return ::unlink(path.c_str()); }
// The swap is atomic within one file system; across two it fails with EXDEV, so the new file
// belongs on the target's file system.
int MoveIntoPlace(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777); }

// Keeping the size means that reading the file still ends at the data written, not at the space
// claimed.
int ReserveSpace(int fd, std::uint64_t size) {
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return 0;
  // A file system without fallocate is no reason to stop: only a full one is.
  return errno == ENOSPC || errno == EDQUOT ? errno : 0;
}

// Leaves info untouched on failure.
bool InfoOfPath(const std::string& path, FileInfo& info) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  Fill(st, info);
  return true;
}

bool InfoOfOpen(int fd, FileInfo& info) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  Fill(st, info);
  return true;
}

bool PathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

int TakeAttributes(int fd, const FileInfo* existing) {
  // The owner goes first: changing it clears set-id bits.
  mode_t mode = 0;
  if (existing) {
    // EPERM is let pass: a user who may not hand the file over keeps it as their own, and the mode
    // is still set below.
    if (::fchown(fd, existing->owner, existing->group) != 0 && errno != EPERM) return errno;
    mode = existing->mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // 0644, in place of the 0600 that mkstemp creates with.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  return ::fchmod(fd, mode) != 0 ? errno : 0;
}

std::string FinalPath(const std::string& path) {
  std::string current = path;
  // As the system does: a chain this long is a loop, and the write fails there.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    // A path that does not exist ends the walk as well, which is how a dangling link yields its
    // target.
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // Some file systems report a link's size as 0, hence PATH_MAX. The spare byte shows
    // truncation: a target that fills the whole buffer may have been cut off, and the walk stops
    // at the link.
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return current;
    const std::string to(target.data(), static_cast<std::size_t>(length));
    current = to.starts_with('/') ? to : FolderPrefixOf(current) + to;
  }
  return current;
}

namespace {

// The effective group is tested by itself because getgroups need not list it. The first getgroups
// call only asks for the count.
bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// The entry lives in storage the library reuses, so the name is copied out before returning. An id
// without an entry is shown as its number.
std::string NameOfUser(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry ? entry->pw_name : std::to_string(uid);
}

std::string NameOfGroup(gid_t gid) {
  const group* entry = ::getgrgid(gid);
  return entry ? entry->gr_name : std::to_string(gid);
}

}  // namespace

bool MarkedReadOnly(const FileInfo& info) {
  // Root may write anything: only a file nobody may write is read-only to it.
  if (::geteuid() == 0 && info.owner != 0) return (info.mode & 0222) == 0;
  // Only the first class that fits counts, as in the system's own check: the owner of a file with
  // mode 0464 may not write it, though its group may.
  const mode_t bit = info.owner == ::geteuid() ? S_IWUSR : InGroup(info.group) ? S_IWGRP : S_IWOTH;
  return (info.mode & bit) == 0;
}

// Other users than root can give a file only to themselves and to a group they are in.
bool CanKeepOwnership(const FileInfo& info) {
  if (::geteuid() == 0) return true;
  return info.owner == ::geteuid() && InGroup(info.group);
}

// AT_EACCESS asks for the effective ids, which an open would use; plain access tests the real
// ones.
bool MayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

std::string OwnershipText(const FileInfo& info) { return NameOfUser(info.owner) + ":" + NameOfGroup(info.group); }

std::string OwnOwnershipText() { return NameOfUser(::geteuid()) + ":" + NameOfGroup(::getegid()); }

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  // readdir returns null both at the end and on failure, and only errno tells them apart. Names
  // read before a failure stay in the list.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Saved first because closedir may change errno.
  const int readError = errno;
  ::closedir(dir);
  errno = readError;
  return readError == 0;
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

void UseBinaryStandardStreams() {}

}  // namespace kelvaran::platform
