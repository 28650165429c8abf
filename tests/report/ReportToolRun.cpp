/*
 * Runs the report tool as a child process and hands back its exit status and everything it wrote.
 * Standard output and standard error go to two files in a scratch directory, which are read only
 * after the child has ended, so a large output cannot fill a pipe and block it. The wait is a
 * polling loop with a deadline.
 */
#include "ReportToolRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "TestSupport.h"

extern char** environ;

namespace kelvaran::test {

ToolRun RunReportTool(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env) {
  ScratchDir dir;
  const std::string outPath = (dir.Path() / "out").string();
  const std::string errPath = (dir.Path() / "err").string();

  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // A name that `env` sets is dropped here, so the child never sees two entries for it.
    if (name == "LC_ALL" || name == "LC_NUMERIC" || name == "LANG" || env.count(name)) continue;
    envText.push_back(entry);
  }
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);

  std::vector<std::string> argText{KELVARAN_REPORT_TOOL};
  argText.insert(argText.end(), args.begin(), args.end());
  // These pointers point into the strings of argText and envText, so neither vector may change
  // until posix_spawn has returned.
  std::vector<char*> argv, envp;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argText[0]);

  // A tool that hangs fails its test instead of stopping the whole suite.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int status = 0;
  bool killed = false;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (!killed && std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      // The loop goes on after the kill, because the child must still be reaped before its status
      // is known.
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ToolRun run;
  // A child ended by a signal gets the shell's convention: SIGKILL, 9, gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadBytes(outPath);
  run.err = ReadBytes(errPath);
  if (killed) run.err += "\n(the test stopped kelvaran-report: it had not ended after two minutes)\n";
  return run;
}

}  // namespace kelvaran::test
