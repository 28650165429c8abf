#include "files/FileSave.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/FileIo.h"

namespace kelvaran {

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

[[noreturn]] void Fail(const char* what, const std::string& path, int err, const char* after = nullptr) {
  std::string message = std::string(what) + " " + Quoted(path) + ". " + std::strerror(err);
  if (after) message += std::string(". ") + after;
  throw FileError(message);
}

// Where the temporary file goes: the target's own folder, so that the final
// rename stays on one device.
std::string TempPatternBeside(const std::string& path) {
  std::string folder = platform::FolderPrefixOf(path);
  if (folder.empty()) folder = "./";
  return folder + ".kelvaran-save-XXXXXX";
}

// Closes on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) platform::CloseFile(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  int Close() {
    const int rc = platform::CloseFile(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// Removes the temporary file unless it was renamed over the target.
class TempFile {
 public:
  TempFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~TempFile() {
    if (!kept_) platform::RemoveFile(name_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int Fd() const { return fd_.Get(); }
  const std::string& Name() const { return name_; }
  int Close() { return fd_.Close(); }
  void Keep() { kept_ = true; }

 private:
  class Fd fd_;
  std::string name_;
  bool kept_ = false;
};

// The errno of the failure, 0 when every byte was taken. A call that takes
// nothing yet reports no error means a full device: looping on it would hang.
int WriteAll(const FileSaveIo& io, int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    errno = 0;
    const long wrote = io.Write ? io.Write(fd, bytes.data() + done, bytes.size() - done)
                                : platform::WriteSome(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : EIO;
    }
    if (wrote == 0) return ENOSPC;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

int ReadAll(int fd, std::string& out) {
  out.clear();
  if (platform::SeekToStart(fd) != 0) return errno;
  char buffer[1 << 16];
  for (;;) {
    const std::ptrdiff_t got = platform::ReadSome(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

int RewriteFrom(const FileSaveIo& io, int fd, std::string_view bytes) {
  if (platform::SeekToStart(fd) != 0) return errno;
  if (const int err = WriteAll(io, fd, bytes)) return err;
  if (platform::Truncate(fd, bytes.size()) != 0) return errno;
  if (platform::FlushToDisk(fd) != 0) return errno;
  return 0;
}

// A new file cannot take the target's place (`why`), so the target is
// overwritten where it lies. Its old bytes are kept in memory to put back if
// the writing fails. `target` is the file itself, `path` what the user named.
void WriteInPlace(const std::string& path, const std::string& target, std::string_view bytes, const FileSaveIo& io,
                  const std::string& why) {
  const std::string how = "Cannot write file " + Quoted(path) + " in place (" + why + "). ";
  Fd fd(platform::OpenToUpdate(target));
  if (fd.Get() < 0) Fail("Cannot write file", path, errno);
  std::string original;
  if (const int err = ReadAll(fd.Get(), original)) {
    throw FileError(how + "Reading it first failed: " + std::strerror(err) + ". The file is unchanged");
  }
  // Claim the space first, so that a full device stops us before any byte changes.
  if (bytes.size() > original.size()) {
    if (const int err = platform::ReserveSpace(fd.Get(), bytes.size()))
      throw FileError(how + std::strerror(err) + ". The file is unchanged");
  }
  if (const int err = RewriteFrom(io, fd.Get(), bytes)) {
    const int restoreErr = RewriteFrom(io, fd.Get(), original);
    std::string message = how + std::strerror(err) + ". ";
    if (restoreErr == 0) {
      message += "Its old content was put back";
    } else {
      message += std::string("Putting its old content back failed too (") + std::strerror(restoreErr) +
                 "): the file is damaged. Save to a writable folder to keep the measurement";
    }
    throw FileError(message);
  }
  std::string readBack;
  const int err = ReadAll(fd.Get(), readBack);
  if (err != 0 || readBack != bytes) {
    throw FileError(Quoted(path) + " was written in place (" + why + "), but reading it back " +
                    (err != 0 ? std::string("failed: ") + std::strerror(err) : std::string("gave different bytes")) +
                    ". Save to a writable folder as well, and check the file");
  }
}

}  // namespace

SaveMethod ReplaceFileContents(const std::string& path, std::string_view bytes, const FileSaveIo& io,
                               const ReplaceOptions& options) {
  // Through a symbolic link the link's target is rewritten: the link stays.
  const std::string target = platform::FinalPath(path);
  platform::FileInfo existing;
  const bool exists = platform::InfoOfPath(target, existing);
  // Links in a loop name no file: replacing one of them would lose the loop, not fix it.
  if (!exists && errno == ELOOP) Fail("Cannot create file", path, ELOOP);
  if (exists && !existing.regular) {
    throw FileError("Cannot create file " + Quoted(path) + ". It is not a regular file");
  }
  if (exists && !platform::CanKeepOwnership(existing)) {
    const std::string why = "a new file could not keep its owner and group, " + platform::OwnershipText(existing);
    if (platform::MayWrite(target)) {
      WriteInPlace(path, target, bytes, io, why);
      return SaveMethod::InPlace;
    }
    if (!options.mayChangeOwnership) {
      throw FileError("Cannot save " + Quoted(path) + " without changing its owner and group (" +
                      platform::OwnershipText(existing) + "), and you may not write the file itself. The file is unchanged");
    }
  }
  const char* unchanged = exists ? "The file is unchanged" : nullptr;
  const std::string pattern = TempPatternBeside(target);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = io.MakeTemp ? io.MakeTemp(name.data()) : platform::MakeTempFile(name.data());
  if (fd < 0) {
    const int err = errno;
    if (exists && (err == EACCES || err == EPERM)) {
      WriteInPlace(path, target, bytes, io, std::string("its folder takes no new file: ") + std::strerror(err));
      return SaveMethod::InPlace;
    }
    Fail("Cannot create file", path, err);
  }
  TempFile temp(fd, name.data());

  if (const int err = WriteAll(io, temp.Fd(), bytes)) Fail("Cannot write file", path, err, unchanged);
  // A new file gets the mode an ordinary create would give it; a replaced
  // one keeps its own, and its owner and group where the user may set them.
  if (const int err = platform::TakeAttributes(temp.Fd(), exists ? &existing : nullptr))
    Fail("Cannot write file", path, err, unchanged);
  if (platform::FlushToDisk(temp.Fd()) != 0) Fail("Cannot write file", path, errno, unchanged);
  if (temp.Close() != 0) Fail("Cannot write file", path, errno, unchanged);
  if (platform::MoveIntoPlace(temp.Name(), target) != 0) Fail("Cannot write file", path, errno, unchanged);
  temp.Keep();
  return SaveMethod::Replaced;
}

}  // namespace kelvaran
