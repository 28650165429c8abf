#pragma once
// Where the running program lies, and the modules it may load from beside
// it: the calls differ between systems, one implementation each.

#include <string>

namespace kelvaran::platform {

// The folder of the running program's file, links resolved; "." where the
// system does not say.
std::string ProgramFolder();

// The exported function `name` of the shared module at `path`, which stays
// loaded; null where the module or the function is missing, or where the
// system loads no modules (the web build).
void* ModuleFunction(const std::string& path, const char* name);

}  // namespace kelvaran::platform
