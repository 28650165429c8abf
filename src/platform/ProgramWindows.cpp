#include "platform/Program.h"
#include "platform/PathText.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

namespace kelvaran::platform {

std::string ProgramFolder() {
  std::vector<wchar_t> path(32768);
  const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return ".";
  return FolderOf(Utf8Of(std::wstring(path.data(), n)));
}

void* ModuleFunction(const std::string& path, const char* name) {
  HMODULE module = ::LoadLibraryW(WideOf(path).c_str());
  return module ? reinterpret_cast<void*>(::GetProcAddress(module, name)) : nullptr;
}

}  // namespace kelvaran::platform
