/*
 * Saves a file by writing a temporary one in the target's folder, giving it its mode, syncing and
 * closing it, then renaming it over the target. TempFile owns the descriptor and the name, so an
 * exception at any step before the rename closes and removes the temporary file. Failed system
 * calls in the sequence surface as FileError with the errno text.
 */
#include "FileSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Errors.h"

namespace kelvaran {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
  throw FileError(std::string(what) + " \"" + path + "\". " + std::strerror(err));
}

// The temporary file must share the target's file system, as rename cannot cross one. "a.txt"
// gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path) {
  const auto cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

// Removes the temporary file unless it was renamed over the target.
class TempFile {
 public:
  explicit TempFile(std::string pattern) : name_(std::move(pattern)) {
    // mkstemp writes the chosen name over the X's, so it needs a writable, NUL-terminated buffer.
    std::vector<char> buf(name_.begin(), name_.end());
    buf.push_back('\0');
    fd_ = ::mkstemp(buf.data());
    name_ = buf.data();
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  int Close() {
    const int rc = ::close(fd_);
    // Cleared even when close fails, so the destructor does not close the same descriptor number
    // again.
    fd_ = -1;
    return rc;
  }
  void Keep() { kept_ = true; }

 private:
  std::string name_;
  int fd_ = -1;
  bool kept_ = false;
};

}  // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    throw FileError("Cannot create file \"" + path + "\". It is not a regular file");
  }
  const std::string folder = FolderOf(path);
  TempFile temp(folder + "/.kelvaran-save-XXXXXX");
  if (temp.Fd() < 0) Fail("Cannot create file", path, errno);

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(temp.Fd(), bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      Fail("Stream write error:", path, errno);
    }
    // write may accept only part of the bytes; the next round continues after them.
    done += static_cast<std::size_t>(wrote);
  }
  // A new file gets the mode an ordinary create would give it; a replaced
  // one keeps its own.
  mode_t mode = 0;
  if (exists) {
    mode = existing.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, hence the second call to restore it. A mask of 022
    // yields mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // mkstemp creates the file readable and writable by its owner only, so the mode has to be set
  // explicitly.
  if (::fchmod(temp.Fd(), mode) != 0) Fail("Cannot write file", path, errno);
  // Synced before the rename, so the target's name does not come to refer to data that has not
  // been written out.
  if (::fsync(temp.Fd()) != 0) Fail("Stream write error:", path, errno);
  if (temp.Close() != 0) Fail("Stream write error:", path, errno);
  if (::rename(temp.Name().c_str(), path.c_str()) != 0) Fail("Cannot write file", path, errno);
  temp.Keep();
}

}  // namespace kelvaran
