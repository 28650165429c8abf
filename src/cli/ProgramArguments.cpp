/*
 * Gathers the arguments into strings the caller owns, on Windows by splitting the wide command
 * line, with argv as the fallback if that split fails, and elsewhere by copying argv.
 */
#include "cli/ProgramArguments.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include "platform/FileIo.h"
#endif

namespace kelvaran {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    std::vector<std::string> arguments;
    for (int k = 0; k < count; ++k) arguments.push_back(platform::Utf8Of(wide[k]));
    LocalFree(wide);
    return arguments;
  }
#endif
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace kelvaran
