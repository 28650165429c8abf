/*
 * Implements the file calls on Windows so that callers see POSIX behaviour: paths are converted
 * from UTF-8 to UTF-16, and failures come back as -1 or false with errno set. Calls of the C
 * runtime set errno themselves, while Win32 calls report through GetLastError, which is translated
 * by ErrnoOf. Questions of owner and mode get fixed answers here, because swapping the files keeps
 * the replaced file's attributes and security.
 */
#include "platform/FileIo.h"
#include "platform/PathText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <direct.h>  // _wmkdir
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <random>

namespace kelvaran::platform {

namespace {

// The errno that says the same as a Windows error, for strerror's message.
int ErrnoOf(DWORD error) {
  // Several Windows errors share one errno, so the exact cause is lost. A file held open by
  // another program reads as EACCES, and codes not listed become EIO.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
      return EINVAL;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return EIO;
  }
}

// Lets a failing call set errno and return in one statement, with the result typed to suit the
// caller: -1 or false.
template <class T>
T FailWith(DWORD error, T result) {
  errno = ErrnoOf(error);
  return result;
}

// A handle that only looks at the file (or folder), for its identity.
bool InfoOfHandle(HANDLE handle, FileInfo& info) {
  // The handle stays the caller's to close. The result is true on both branches, as something that
  // is not a file still exists.
  BY_HANDLE_FILE_INFORMATION about{};
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &about)) {
    info.folder = (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.regular = !info.folder;
    info.kind = info.folder ? "a folder" : "a regular file";
    info.readOnly = (about.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    // Size and file index come as two 32-bit halves: a high part of 1 and a low part of 0 make
    // 4294967296.
    info.size = (std::uint64_t{about.nFileSizeHigh} << 32) | about.nFileSizeLow;
    info.device = about.dwVolumeSerialNumber;
    info.inode = (std::uint64_t{about.nFileIndexHigh} << 32) | about.nFileIndexLow;
  } else {
    // The reset clears what an earlier use may have left in info.
    info = FileInfo{};  // a console, a pipe, NUL: there, but not a file
    info.kind = "a device";
  }
  return true;
}

}  // namespace

std::wstring WideOf(const std::string& utf8) {
  // The conversion calls fail on a length of 0, so empty text is answered here.
  if (utf8.empty()) return {};
  // The first call only measures and the second fills. As the length is passed, the count includes
  // no terminator. The count differs from the byte count: "é" is two bytes but one wide character.
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), count);
  return wide;
}

std::string Utf8Of(const std::wstring& wide) {
  if (wide.empty()) return {};
  // Measured first as above, since one wide character can take up to three bytes in UTF-8.
  const int count =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), count, nullptr, nullptr);
  return utf8;
}

namespace {

// Windows refuses to open a folder as "access denied", which would send the
// user looking at permissions: say what POSIX says.
int OpenExisting(const std::string& path, int how) {
  const std::wstring wide = WideOf(path);
  // Binary mode stops the runtime from translating line ends, and the no-inherit flag keeps the
  // descriptor from child processes.
  const int fd = ::_wopen(wide.c_str(), how | _O_BINARY | _O_NOINHERIT);
  // Only a refusal is looked into further; if the path is no folder, or cannot be examined, EACCES
  // stands.
  if (fd < 0 && errno == EACCES) {
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) errno = EISDIR;
  }
  return fd;
}

}  // namespace

int OpenToRead(const std::string& path) { return OpenExisting(path, _O_RDONLY); }
// Opening waits for nothing here.
int OpenToLook(const std::string& path) { return OpenExisting(path, _O_RDONLY); }
int OpenToUpdate(const std::string& path) { return OpenExisting(path, _O_RDWR); }

// Writes the chosen name into the caller's buffer, which therefore must be writable and end in the
// six placeholders; another pattern gives EINVAL.
int MakeTempFile(char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    // sizeof counts the terminating zero, so the remainder is taken by 36, one for each letter and
    // digit.
    for (std::size_t k = length - 6; k < length; ++k) pattern[k] = Letters[random() % (sizeof Letters - 1)];
    // Exclusive creation makes the test for a free name and the claim on it one step. Without the
    // write permission the file would be created read-only.
    const int fd = ::_wopen(WideOf(pattern).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    // Only a name already taken is worth another try; any other error would most likely come back,
    // so it is returned at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::ptrdiff_t ReadSome(int fd, char* into, std::size_t count) {
  // The runtime takes an unsigned count and returns an int, so one call is capped at 1073741823
  // bytes. A larger request comes back short, and the caller has to ask for the rest.
  return ::_read(fd, into, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX / 2)));
}

std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t count) {
  // Capped like ReadSome, so a large block needs several calls, each starting where the last one
  // ended.
  return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX / 2)));
}

int CloseFile(int fd) { return ::_close(fd); }
int SeekToStart(int fd) { return ::_lseeki64(fd, 0, SEEK_SET) < 0 ? -1 : 0; }

int Truncate(int fd, std::uint64_t size) {
  // This call returns the error code itself, which is turned into -1 and errno like the others.
  const errno_t err = ::_chsize_s(fd, static_cast<long long>(size));
  if (err == 0) return 0;
  errno = err;
  return -1;
}

int FlushToDisk(int fd) { return ::_commit(fd); }
int RemoveFile(const std::string& path) { return ::_wunlink(WideOf(path).c_str()); }
int MakeFolder(const std::string& path) { return ::_wmkdir(WideOf(path).c_str()); }

int MoveIntoPlace(const std::string& from, const std::string& to) {
  const std::wstring source = WideOf(from), target = WideOf(to);
  // ReplaceFileW keeps the replaced file's attributes, security and streams;
  // it needs a target, so a new file is moved into place instead.
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
      ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return 0;
  // Also reached when ReplaceFileW fails on an existing target; the error reported is then that of
  // this second try. Without the flag that allows copying, a move to another volume fails.
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  return FailWith(GetLastError(), -1);
}

// Claims nothing, so a full disk shows up only when writing.
int ReserveSpace(int, std::uint64_t) { return 0; }

bool InfoOfPath(const std::string& path, FileInfo& info) {
  // Backup semantics open folders too; no access right is asked for.
  HANDLE handle = CreateFileW(WideOf(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailWith(GetLastError(), false);
  // The result can be ignored, as InfoOfHandle returns true in either case.
  InfoOfHandle(handle, info);
  CloseHandle(handle);
  return true;
}

bool InfoOfOpen(int fd, FileInfo& info) {
  // The handle still belongs to the descriptor, so it is not closed here, unlike the one
  // InfoOfPath opens.
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  return InfoOfHandle(handle, info);
}

bool PathExists(const std::string& path) {
  if (GetFileAttributesW(WideOf(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  // Win32 leaves errno alone, so it is set here for a caller that wants to say why.
  errno = ErrnoOf(GetLastError());
  return false;
}

// Nothing to copy: MoveIntoPlace keeps the attributes through ReplaceFileW.
int TakeAttributes(int, const FileInfo*) { return 0; }

// Links are left to the system, which writes through them.
std::string FinalPath(const std::string& path) { return path; }

bool MarkedReadOnly(const FileInfo& info) { return info.readOnly; }
bool CanKeepOwnership(const FileInfo&) { return true; }  // the swap keeps the file's security

bool MayWrite(const std::string& path) {
  // Finds out by opening the file, which neither creates nor truncates it. A file another program
  // has locked against writing counts as not writable too.
  const int fd = OpenExisting(path, _O_WRONLY);
  if (fd < 0) return false;
  ::_close(fd);
  return true;
}

std::string OwnershipText(const FileInfo&) { return {}; }
std::string OwnOwnershipText() { return {}; }

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  std::wstring pattern = WideOf(folder);
  // A search takes a pattern, not a folder: C:\data becomes C:\data\*. An empty folder name gets
  // no separator, so that * searches the current folder and not the root of the drive.
  if (!pattern.empty() && !EndsInSeparator(folder)) pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return FailWith(GetLastError(), false);
  // The opening call has already delivered the first entry, so it is used before asking for the
  // next.
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8Of(name));
  } while (FindNextFileW(search, &found));
  // Read before FindClose, which may overwrite it. FindNextFileW returns false at the end as well
  // as on failure, and this code tells which.
  const DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? true : FailWith(error, false);
}

// _isatty promises only a nonzero value, not 1, hence the comparison with 0.
bool IsTerminal(int fd) { return ::_isatty(fd) != 0; }

// Covers standard input, output and error, and has to run before the first byte passes through
// them.
void UseBinaryStandardStreams() {
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
  ::_setmode(2, _O_BINARY);
}

}  // namespace kelvaran::platform
