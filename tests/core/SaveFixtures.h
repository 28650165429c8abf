#pragma once
// File systems that misbehave on purpose, for the Save tests: a tiny tmpfs
// to fill up, a folder that takes no new file, and writes that fail.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "files/FileSave.h"

namespace kelvaran::test {

inline bool IsRoot() { return ::geteuid() == 0; }

// A tmpfs of a few KB mounted on `at` (which must exist); only root may.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::filesystem::path& at, const char* size) : at_(at) {
    mounted_ = IsRoot() && ::mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

// Fills the file system holding `dir` until about `leave` bytes are free.
inline void FillLeaving(const std::filesystem::path& dir, std::size_t leave) {
  struct statvfs vfs {};
  if (::statvfs(dir.c_str(), &vfs) != 0) return;
  const std::size_t free = static_cast<std::size_t>(vfs.f_bavail) * vfs.f_bsize;
  if (free <= leave) return;
  std::ofstream(dir / "filler", std::ios::binary) << std::string(free - leave, 'x');
}

// A folder that takes no new file while the files in it stay writable:
// immutable as root (who passes every permission check), mode 0555
// otherwise. Closed() tells whether it took; undone on destruction.
class ClosedFolder {
 public:
  explicit ClosedFolder(const std::filesystem::path& dir) : dir_(dir) {
    if (IsRoot()) {
      immutable_ = SetImmutable(true);
    } else {
      ::chmod(dir.c_str(), 0555);
    }
    // However it was done, only a failed create proves it.
    const std::string probe = (dir / "probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    closed_ = fd < 0;
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  ~ClosedFolder() {
    if (immutable_) SetImmutable(false);
    if (!IsRoot()) ::chmod(dir_.c_str(), 0755);
  }
  ClosedFolder(const ClosedFolder&) = delete;
  ClosedFolder& operator=(const ClosedFolder&) = delete;
  bool Closed() const { return closed_; }

 private:
  bool SetImmutable(bool on) {
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  }

  std::filesystem::path dir_;
  bool immutable_ = false;
  bool closed_ = false;
};

// The user nobody and its group, whom no file here belongs to.
inline constexpr uid_t NobodyUid = 65534;
inline constexpr gid_t NobodyGid = 65534;

// Runs `check` in a child process as user nobody (no other groups) and hands
// back what it returned: empty for all well, else what went wrong. Nothing
// when this process may not switch users (not root), or nobody cannot reach `dir`. `dir` is opened to all
// first, so that nobody can make files in it.
inline std::optional<std::string> AsNobody(const std::filesystem::path& dir,
                                           const std::function<std::string()>& check) {
  if (!IsRoot()) return std::nullopt;
  ::chmod(dir.c_str(), 0777);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string result = "(cannot switch users)";
    // A scratch folder under a private TMPDIR is out of nobody's reach: no test then.
    if (::setgroups(0, nullptr) == 0 && ::setgid(NobodyGid) == 0 && ::setuid(NobodyUid) == 0 &&
        ::access(dir.c_str(), W_OK | X_OK) == 0) {
      try {
        result = check();
      } catch (const std::exception& e) {
        result = std::string("threw: ") + e.what();
      }
    }
    for (std::size_t done = 0; done < result.size();) {
      const ssize_t n = ::write(pipeFds[1], result.data() + done, result.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) result.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (pid < 0 || result == "(cannot switch users)") return std::nullopt;
  return result;
}

// Writes that take `allow` bytes, then fail with `err` (0: take nothing and
// report no error, as a full network share may); with `once`, the writes
// after the failure work again.
inline FileSaveIo FailingWrites(int err, std::size_t allow, bool once = false) {
  auto left = std::make_shared<std::size_t>(allow);
  auto failed = std::make_shared<bool>(false);
  FileSaveIo io;
  io.Write = [err, left, failed, once](int fd, const char* data, std::size_t size) -> long {
    if (*left == 0 && !(once && *failed)) {
      *failed = true;
      errno = err;
      return err == 0 ? 0 : -1;
    }
    if (*failed) return ::write(fd, data, size);
    const long wrote = ::write(fd, data, std::min(size, *left));
    if (wrote > 0) *left -= static_cast<std::size_t>(wrote);
    return wrote;
  };
  return io;
}

// Writes whose bytes arrive changed, as from a failing disk.
inline FileSaveIo CorruptingWrites() {
  FileSaveIo io;
  io.Write = [](int fd, const char* data, std::size_t size) -> long {
    std::string changed(data, size);
    changed[0] ^= 0x20;
    return ::write(fd, changed.data(), size);
  };
  return io;
}

// A temporary file cannot be made: as in a folder the user may not write.
inline FileSaveIo NoTemporaryFiles(int err = EACCES) {
  FileSaveIo io;
  io.MakeTemp = [err](char*) {
    errno = err;
    return -1;
  };
  return io;
}

}  // namespace kelvaran::test
