#include "platform/Program.h"
#include "platform/PathText.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace kelvaran::platform {

#if defined(__EMSCRIPTEN__)
std::string ProgramFolder() { return "."; }
void* ModuleFunction(const std::string&, const char*) { return nullptr; }
#else
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  path.resize(static_cast<std::size_t>(n));
  return FolderOf(path);
}

void* ModuleFunction(const std::string& path, const char* name) {
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return module ? ::dlsym(module, name) : nullptr;
}
#endif

}  // namespace kelvaran::platform
