#include "platform/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
}

}  // namespace

int OpenToRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
int OpenToUpdate(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }
int MakeTempFile(char* pattern) { return ::mkstemp(pattern); }
std::ptrdiff_t ReadSome(int fd, char* into, std::size_t count) { return ::read(fd, into, count); }
std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t count) { return ::write(fd, data, count); }
int CloseFile(int fd) { return ::close(fd); }
int SeekToStart(int fd) { return ::lseek(fd, 0, SEEK_SET) < 0 ? -1 : 0; }
int Truncate(int fd, std::uint64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)); }
int FlushToDisk(int fd) { return ::fsync(fd); }
int RemoveFile(const std::string& path) { return ::unlink(path.c_str()); }
int MoveIntoPlace(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }

int ReserveSpace(int fd, std::uint64_t size) {
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return 0;
  // A file system without fallocate is no reason to stop: only a full one is.
  return errno == ENOSPC || errno == EDQUOT ? errno : 0;
}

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
    if (::fchown(fd, existing->owner, existing->group) != 0 && errno != EPERM) return errno;
    mode = existing->mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  return ::fchmod(fd, mode) != 0 ? errno : 0;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int readError = errno;
  ::closedir(dir);
  errno = readError;
  return readError == 0;
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

void UseBinaryStandardStreams() {}

}  // namespace kelvaran::platform
