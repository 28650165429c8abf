#include "platform/Program.h"
#include "platform/PathText.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

namespace kelvaran::platform {

namespace {

std::string Utf8Of(const wchar_t* wide, int length) {
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::wstring WideOf(const std::string& utf8) {
  const int length = static_cast<int>(utf8.size());
  const int chars = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(chars > 0 ? chars : 0), L'\0');
  if (chars > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), chars);
  return wide;
}

}  // namespace

std::string ProgramFolder() {
  std::vector<wchar_t> path(32768);
  const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return ".";
  return FolderOf(Utf8Of(path.data(), static_cast<int>(n)));
}

void* ModuleFunction(const std::string& path, const char* name) {
  HMODULE module = ::LoadLibraryW(WideOf(path).c_str());
  return module ? reinterpret_cast<void*>(::GetProcAddress(module, name)) : nullptr;
}

}  // namespace kelvaran::platform
