#include "platform/Program.h"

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
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void* ModuleFunction(const std::string& path, const char* name) {
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return module ? ::dlsym(module, name) : nullptr;
}
#endif

}  // namespace kelvaran::platform
