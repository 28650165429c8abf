#pragma once
// The file calls that differ between POSIX and Windows, and nothing else.
// Descriptors are the C runtime's (Windows' _wopen hands them out too). Paths
// are UTF-8 on every system. A failure returns -1 (or false) with errno set,
// as the POSIX calls do.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvaran::platform {

int OpenToRead(const std::string& path);
// As OpenToRead, but a named pipe without a writer does not make it wait:
// for looking at what the path is before reading it.
int OpenToLook(const std::string& path);
int OpenToUpdate(const std::string& path);  // an existing file, read and written
// As mkstemp: fills in the trailing "XXXXXX" and creates a new file there.
int MakeTempFile(char* pattern);
std::ptrdiff_t ReadSome(int fd, char* into, std::size_t count);
std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t count);
int CloseFile(int fd);
int SeekToStart(int fd);
int Truncate(int fd, std::uint64_t size);
int FlushToDisk(int fd);
int RemoveFile(const std::string& path);
// Puts `from` in place of `to`, which may exist; as rename.
int MoveIntoPlace(const std::string& from, const std::string& to);
// Creates one folder, whose parent is there; as mkdir.
int MakeFolder(const std::string& path);

// 0, or the errno of a failure to claim `size` bytes for the file without
// changing its length. Where the system cannot claim space ahead, 0.
int ReserveSpace(int fd, std::uint64_t size);

struct FileInfo {
  bool regular = false;
  bool folder = false;
  std::uint64_t size = 0;
  std::uint64_t device = 0;  // with `inode`, the file's identity whatever its name
  std::uint64_t inode = 0;
  std::uint32_t owner = 0, group = 0, mode = 0;  // POSIX only
  // What a path that is neither a regular file nor a folder is, for messages.
  const char* kind = "a regular file";
  bool readOnly = false;  // Windows' attribute; POSIX says it in `mode`
};
bool InfoOfPath(const std::string& path, FileInfo& info);  // follows links
bool InfoOfOpen(int fd, FileInfo& info);
bool PathExists(const std::string& path);

// 0, or the errno: a new file `fd` takes the owner, group and permission bits
// of the file it will replace (`existing`), or a created file's mode. Windows
// keeps the replaced file's attributes when it swaps the files.
int TakeAttributes(int fd, const FileInfo* existing);

// The file a path finally names, symbolic links followed (relative ones from
// the link's folder); a link to nothing gives the path it points to. The
// path itself where there are no links, or on Windows.
std::string FinalPath(const std::string& path);
// Whether the file's own permission bits deny the user writing it (whatever
// root may do anyway): a file marked read-only.
bool MarkedReadOnly(const FileInfo& info);
// Whether a new file of the user's can be given this file's owner and group.
bool CanKeepOwnership(const FileInfo& info);
// Whether the user may open the file for writing.
bool MayWrite(const std::string& path);
// The file's owner and group as "owner:group" by name where the system knows
// it; empty where files have no such owner.
std::string OwnershipText(const FileInfo& info);
// The same for a file the user would create.
std::string OwnOwnershipText();

// The names in a folder, without "." and "..", in no order.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// Characters that end a folder in a path: where a file name starts.
#ifdef _WIN32
inline constexpr const char* FolderSeparators = "\\/:";
inline constexpr char PreferredSeparator = '\\';
#else
inline constexpr const char* FolderSeparators = "/";
inline constexpr char PreferredSeparator = '/';
#endif

bool IsTerminal(int fd);
// Windows' C runtime would add a CR to each LF written and drop it on reading:
// the program's bytes are the same on every system.
void UseBinaryStandardStreams();

#ifdef _WIN32
std::wstring WideOf(const std::string& utf8);
std::string Utf8Of(const std::wstring& wide);
#endif

}  // namespace kelvaran::platform
