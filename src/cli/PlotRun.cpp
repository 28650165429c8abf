#include "cli/PlotRun.h"

#include "batch/Output.h"

namespace kelvaran {

namespace {

constexpr int ExitNotWritten = 4;

void Say(const std::string& text) { WriteError("kelvaran-report: " + text + ".\n"); }

}  // namespace

}  // namespace kelvaran

#ifdef _WIN32

namespace kelvaran {

// The plot helper needs Qt, which the Windows build of the report tool does not carry.
int RunPlots(const PlotOptions&, const std::vector<std::string>&, const AnalysisOptions&) {
  Say("plots are not written by this build: the Qt plot helper is not part of the Windows tool");
  return ExitNotWritten;
}

}  // namespace kelvaran

#else

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

extern char** environ;

namespace kelvaran {

namespace {

std::string OwnFolder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  path.resize(static_cast<std::size_t>(n));
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

int RunPlots(const PlotOptions& plot, const std::vector<std::string>& paths, const AnalysisOptions& analysis) {
  std::vector<std::string> args{PlotHelperName};
  if (plot.size) args.insert(args.end(), {"--size", std::to_string(plot.size->first) + "x" + std::to_string(plot.size->second)});
  if (plot.title) args.push_back("--title");
  const auto low = analysis.bands.empty() ? analysis.low : std::optional(analysis.bands.front().first);
  const auto high = analysis.bands.empty() ? analysis.high : std::optional(analysis.bands.front().second);
  if (low) args.insert(args.end(), {"--low", std::to_string(*low)});
  if (high) args.insert(args.end(), {"--high", std::to_string(*high)});
  if (analysis.lenient) args.push_back("--lenient");
  if (analysis.decimalSeparator) args.insert(args.end(), {"--decimal-separator", std::string(1, *analysis.decimalSeparator)});

  args.push_back("--");  // file names as they are, even one starting with '-'
  int code = 0;
  const std::size_t fixed = args.size();
  if (!plot.file.empty()) {
    args.insert(args.end(), {paths.front(), plot.file});
  } else {
    struct stat st {};
    if (::stat(plot.dir.c_str(), &st) != 0) {
      Say("cannot write plots into \"" + plot.dir + "\". " + std::strerror(errno));
      return ExitNotWritten;
    }
    if (!S_ISDIR(st.st_mode)) {
      Say("cannot write plots into \"" + plot.dir + "\". It is not a folder");
      return ExitNotWritten;
    }
    std::set<std::string> taken;
    for (const std::string& path : paths) {
      const std::string out = plot.dir + "/" + NameOf(path) + "." + plot.format;
      if (!taken.insert(out).second) {
        Say(path + ": no plot, since another file already gives \"" + out + "\"");
        code = ExitNotWritten;
        continue;
      }
      args.insert(args.end(), {path, out});
    }
  }
  if (args.size() == fixed) return code;

  const std::string helper = OwnFolder() + "/" + PlotHelperName;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    Say("cannot run the plot helper \"" + helper + "\". " + std::strerror(spawned));
    return ExitNotWritten;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      Say(std::string("lost the plot helper. ") + std::strerror(errno));
      return ExitNotWritten;
    }
  }
  if (!WIFEXITED(status)) {
    Say("the plot helper \"" + helper + "\" stopped (" + std::string(strsignal(WTERMSIG(status))) + ")");
    return ExitNotWritten;
  }
  const int helperCode = WEXITSTATUS(status);
  return std::max(code, helperCode == 2 ? ExitNotWritten : helperCode);
}

}  // namespace kelvaran

#endif
