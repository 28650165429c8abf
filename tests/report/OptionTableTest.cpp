// The option table against what reads it: the report tool takes every value
// the table lists, the man pages name exactly the table's options, and the
// completion scripts it makes work in bash, zsh and fish.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "BatchSupport.h"
#include "ReportToolRun.h"
#include "batch/OptionTable.h"

namespace kelvaran {
namespace {

using test::RunReportTool;

// Standard output of `sh -c command`.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

bool Installed(const std::string& program) { return test::RunShell("command -v " + program + " >/dev/null") == 0; }

std::string Quoted(const std::string& text) {  // for sh, in single quotes
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Each closed list's values pass the tool's parser; another value is refused
// with the message the table makes.
TEST(OptionTable, TheReportToolTakesEveryValueTheTableLists) {
  test::ScratchDir dir;
  const std::string file = dir.Write("m.txt", test::GeneratedExport(1));
  const std::string house = dir.Write("house.txt", "20 0\n20000 0\n");
  const std::string out = (dir.Path() / "out.txt").string();
  const struct {
    const char* option;
    std::vector<std::string> before, after;  // what the option goes with
    bool tableMessage;                       // refused with ChoiceProblem's words
  } cases[] = {
      {"--format", {}, {file}, true},
      {"--band-table", {"--format", "json"}, {file}, false},  // CLI11 checks the number
      {"--plot-format", {"--plot-dir", (dir.Path() / "plots").string()}, {file}, true},
      {"--early-reflections", {"--spin"}, {dir.Path().string()}, true},
      {"--average", {"-o", out}, {file, file}, true},
      {"--target-interpolation", {"--target", house}, {file}, true},
      {"--smooth", {"--export-curve", out}, {file}, true},
      {"--smooth-domain", {"--export-curve", out, "--smooth", "1/3"}, {file}, false},
      {"--completions", {}, {}, true},
  };
  for (const auto& c : cases) {
    const OptionSpec* option = FindOption(c.option);
    ASSERT_TRUE(option);
    ASSERT_FALSE(option->choices.empty());
    for (const OptionChoice& choice : option->choices) {
      std::vector<std::string> args = c.before;
      if (choice.value == "cubic") args.back() = "psy";  // the one pairing rule among the values
      args.push_back(c.option);
      args.emplace_back(choice.value);
      args.insert(args.end(), c.after.begin(), c.after.end());
      SCOPED_TRACE(std::string(c.option) + " " + std::string(choice.value));
      const auto run = RunReportTool(args);
      EXPECT_NE(run.exitCode, 2) << run.err;
    }
    std::vector<std::string> args = c.before;
    args.insert(args.end(), {c.option, "bogus"});
    args.insert(args.end(), c.after.begin(), c.after.end());
    const auto refused = RunReportTool(args);
    EXPECT_EQ(refused.exitCode, 2) << c.option;
    if (c.tableMessage) {
      EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')), "kelvaran-report: " + ChoiceProblem(*option, "bogus"));
    }
  }
}

// Folder's files and their bytes, by name.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = test::ReadBytes(entry.path());
  return files;
}

// The default the table gives (which the web page starts its control with)
// is what the tool does without the option: the same output, files and
// exit status either way.
TEST(OptionTable, EachDefaultIsWhatTheToolDoesWithoutTheOption) {
  test::ScratchDir dir;
  const std::string file = dir.Write("m.txt", test::GeneratedExport(2));
  const std::string house = dir.Write("house.txt", "20 0\n1000 2\n20000 -3\n");
  std::filesystem::create_directory(dir.Path() / "set");
  const auto freqs = test::LogSpaced(20.0, 20000.0, 30);
  for (const char* plane : {"H", "V"}) {
    for (int a = -170; a <= 180; a += 10) {
      dir.Write("set/Speaker _" + std::string(plane) + " " + std::to_string(a) + ".txt",
                test::ExportText(test::PointsOf(freqs, std::vector<double>(30, 80.0 - std::abs(a) / 10.0 - a / 60.0))));
    }
  }
  const std::string set = (dir.Path() / "set").string();
  // What each option goes with; OUT is a fresh folder for the files it writes.
  const std::map<std::string, std::vector<std::string>> with = {
      {"--format", {file}},
      {"--band", {file}},
      {"--low", {file}},
      {"--high", {file}},
      {"--plot-format", {"--plot-dir", "OUT", file}},
      {"--early-reflections", {"--spin", "--format", "json", set}},
      {"--target-interpolation", {"--target", house, file}},
  };
  int out = 0;
  for (const OptionSpec& option : OptionTable()) {
    if (option.defaultValue.empty()) continue;
    SCOPED_TRACE(std::string(option.name) + " " + std::string(option.defaultValue));
    ASSERT_TRUE(with.count(std::string(option.name))) << "a default without a case here";
    if (!option.choices.empty() && !option.open) {
      EXPECT_TRUE(Allows(option, option.defaultValue));
    }
    // Without the option, with its default and, where it has choices, with
    // another: which must tell, or the case would pass whatever the default.
    std::vector<std::string> values = {"", std::string(option.defaultValue)};
    for (const OptionChoice& choice : option.choices) {
      if (choice.value != option.defaultValue && values.size() < 3) values.emplace_back(choice.value);
    }
    std::vector<test::ToolRun> runs;
    std::vector<std::map<std::string, std::string>> written;
    for (const std::string& value : values) {
      const std::filesystem::path folder = dir.Path() / ("out" + std::to_string(out++));
      std::vector<std::string> args = {"--decimal-separator", "."};
      if (!value.empty()) args.insert(args.end(), {std::string(option.name), value});
      for (const std::string& arg : with.at(std::string(option.name))) args.push_back(arg == "OUT" ? folder.string() : arg);
      runs.push_back(RunReportTool(args));
      written.push_back(Contents(folder));
    }
    // Where no other value tells, the run must at least succeed (a PNG plot
    // may fail in a build without the Qt painter: alike either way).
    if (values.size() == 2) {
      EXPECT_EQ(runs[0].exitCode, 0) << runs[0].err;
    }
    EXPECT_EQ(runs[1].exitCode, runs[0].exitCode) << runs[1].err;
    EXPECT_EQ(runs[1].out, runs[0].out);
    EXPECT_EQ(runs[1].err, runs[0].err);
    EXPECT_EQ(written[1], written[0]);
    if (values.size() > 2) {
      EXPECT_TRUE(runs[2].exitCode != runs[0].exitCode || runs[2].out != runs[0].out || written[2] != written[0])
          << values[2] << " changed nothing";
    }
  }
}

// The OPTIONS section of a man page: each entry's header line and its text,
// with the page's '\-' read as '-'.
std::vector<std::pair<std::string, std::string>> ManEntries(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::pair<std::string, std::string>> entries;
  bool inOptions = false, header = false;
  for (std::string line; std::getline(in, line);) {
    for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (line == ".TP") {
      entries.emplace_back();
      header = true;
    } else if (!entries.empty()) {
      (header ? entries.back().first : entries.back().second).append(line).append("\n");
      header = false;
    }
  }
  return entries;
}

TEST(OptionTable, EachManPageNamesExactlyItsProgramsOptionsAndTheirValues) {
  for (const auto& [page, program] : {std::pair{"kelvaran-report.1", ForReport}, std::pair{"kelvaran.1", ForWindow}}) {
    SCOPED_TRACE(page);
    const auto entries = ManEntries(std::string(KELVARAN_MAN_DIR) + "/" + page);
    ASSERT_FALSE(entries.empty());
    std::set<std::string> named, table;
    const std::regex optionName("(^|[^A-Za-z0-9-])(--?[a-z][a-z-]*)");
    for (const auto& [header, text] : entries) {
      for (std::sregex_iterator m(header.begin(), header.end(), optionName), end; m != end; ++m) named.insert((*m)[2]);
    }
    for (const OptionSpec& option : OptionTable()) {
      if ((option.programs & program) == 0) continue;
      table.insert(std::string(option.name));
      if (!option.shortName.empty()) table.insert(std::string(option.shortName));
      if (option.open) continue;
      // Each value the option allows is written in its entry.
      const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
        return std::regex_search(e.first, std::regex("(^|[^a-z-])" + std::string(option.name) + "([^a-z-]|$)"));
      });
      ASSERT_NE(entry, entries.end()) << option.name;
      for (const OptionChoice& choice : option.choices) {
        EXPECT_NE((entry->first + entry->second).find(choice.value), std::string::npos)
            << option.name << " " << choice.value;
      }
    }
    EXPECT_EQ(named, table);
  }
}

TEST(OptionTable, AnUnknownShellIsAUsageError) {
  const auto run = RunReportTool({"--completions", "tcsh"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "kelvaran-report: --completions takes bash, zsh or fish, not \"tcsh\"");
}

// A folder to complete in: a measurement, a folder and a house curve.
class Completions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("m1.txt", "");
    dir.Write("flat-house.txt", "");
    dir.Write("plots.txt", "");
    std::filesystem::create_directory(dir.Path() / "plots");
  }
  std::string Script(const char* shell) const {
    const auto run = RunReportTool({"--completions", shell});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return dir.Write(std::string("completion.") + shell, run.out);
  }
  std::string Cd() const { return "cd " + Quoted(dir.Path().string()) + " && "; }

  // What is typed (the last word is the one completed) and what is offered.
  struct Case {
    std::vector<std::string> words;
    std::set<std::string> offered;
  };
  const std::vector<Case> cases = {
      {{"--form"}, {"--format"}},
      {{"--fo"}, {"--force", "--format"}},
      {{"--smooth-d"}, {"--smooth-domain"}},
      {{"--format", ""}, {"text", "csv", "json", "markdown"}},
      {{"--smooth", "1/1"}, {"1/1", "1/12"}},
      {{"--early-reflections", "p"}, {"pooled"}},
      {{"--plot-dir", "plo"}, {"plots"}},      // folders only
      {{"--target", "fl"}, {"flat", "flat-house.txt"}},  // the built-in targets and files
      {{"--plot", "plots."}, {"plots.txt"}},
      {{"--low", ""}, {}},                     // a number of the user's own
      {{"--band", "1"}, {}},
      {{"m"}, {"m1.txt"}},                     // a PATH
  };

  static std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      line = line.substr(0, line.find('\t'));  // fish adds the description
      if (!line.empty() && line.back() == '/') line.pop_back();
      if (!line.empty()) lines.insert(line);
    }
    return lines;
  }

  test::ScratchDir dir;
};

TEST_F(Completions, Bash) {
  const std::string script = Script("bash");
  EXPECT_EQ(Output("bash -c " + Quoted("source " + Quoted(script) + " && complete -p kelvaran-report")),
            "complete -F _kelvaran_report kelvaran-report\n");
  for (const Case& c : cases) {
    std::string words = "kelvaran-report";
    for (const std::string& w : c.words) words.append(" ").append(Quoted(w));
    SCOPED_TRACE(words);
    const std::string call = "source " + Quoted(script) + " && COMP_WORDS=(" + words + ") && COMP_CWORD=" +
                             std::to_string(c.words.size()) +
                             " && _kelvaran_report && printf '%s\\n' \"${COMPREPLY[@]}\"";
    EXPECT_EQ(Lines(Output(Cd() + "bash -c " + Quoted(call))), c.offered);
  }
}

// Readline hands bash the words split at spaces the user escaped and at
// colons: a name with spaces (as directivity folders have) stays one reply,
// and a value typed with its colon (tilt:, mean:) is read whole.
TEST_F(Completions, BashKeepsSpacesAndColons) {
  std::filesystem::create_directory(dir.Path() / "sp dir");
  dir.Write("sp dir/a b.txt", "");
  const std::string script = Script("bash");
  const struct {
    std::string words;  // COMP_WORDS after the program's name, as bash splits them
    std::vector<std::string> offered;
  } cases[] = {
      {"sp", {"sp dir"}},
      {"'sp dir/'", {"sp dir/a b.txt"}},
      {"--plot-dir sp", {"sp dir"}},
      {"--align m", {"mean", "mean:"}},
      {"--align at :", {}},     // the value goes on after the colon: nothing to add yet
      {"--target tilt :", {}},
      {"--target ti", {"tilt:"}},
      {"--align me :", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    const std::string call = "source " + Quoted(script) + " && COMP_WORDS=(kelvaran-report " + c.words +
                             ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _kelvaran_report && "
                             "for r in \"${COMPREPLY[@]}\"; do printf '<%s>' \"$r\"; done";
    std::string expected;
    for (const std::string& o : c.offered) expected += "<" + o + ">";
    EXPECT_EQ(Output(Cd() + "bash -c " + Quoted(call)), expected);
  }
}

TEST_F(Completions, Fish) {
  if (!Installed("fish")) GTEST_SKIP() << "fish is not installed";
  const std::string script = Script("fish");
  for (const Case& c : cases) {
    std::string line = "kelvaran-report";
    for (const std::string& w : c.words) line += " " + w;
    SCOPED_TRACE(line);
    const std::string call = "source " + Quoted(script) + "; complete -C " + Quoted(line);
    EXPECT_EQ(Lines(Output(Cd() + "HOME=" + Quoted(dir.Path().string()) + " fish --no-config -c " + Quoted(call))),
              c.offered);
  }
}

// zsh completes only inside its line editor: one runs in a pseudo-terminal,
// the script found through fpath and compinit as the package installs it,
// and each line is typed with two tabs. What it lists, or puts on the line,
// must hold the values offered, and no file name where none belongs.
constexpr const char* ZshDriver = R"(zmodload zsh/zpty
zpty -b z "HOME=$PWD zsh -f -i"
zpty -w z "fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -d $PWD/zcompdump; PS1='> '"
shift
drain() {
  local chunk all=
  while sleep 0.1; zpty -r -t z chunk; do
    all+=$chunk
    while zpty -r -t z chunk; do all+=$chunk; done
  done
  print -r -- "$all"
}
drain >/dev/null
for line in "$@"; do
  zpty -w -n z "$line"$'\t\t'
  print -r -- "=== $line"
  drain
  zpty -w -n z $'\C-u'
  drain >/dev/null
done
zpty -d z
)";

TEST_F(Completions, Zsh) {
  if (!Installed("zsh")) GTEST_SKIP() << "zsh is not installed";
  const std::string script = Script("zsh");
  EXPECT_EQ(test::RunShell("zsh -n " + Quoted(script)), 0);
  std::filesystem::create_directory(dir.Path() / "fpath");
  std::filesystem::rename(script, dir.Path() / "fpath" / "_kelvaran-report");
  const std::string driver = dir.Write("driver.zsh", ZshDriver);
  // A first line that loads the completion, so that no case waits for it.
  std::string command = Cd() + "zsh -f " + Quoted(driver) + " " + Quoted((dir.Path() / "fpath").string()) +
                        " 'kelvaran-report --pl'";
  for (const Case& c : cases) {
    std::string line = "kelvaran-report";
    for (const std::string& w : c.words) line.append(" ").append(w);
    command.append(" ").append(Quoted(line));
  }
  const std::string shown = std::regex_replace(Output(command), std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
  for (const Case& c : cases) {
    std::string line = "kelvaran-report";
    for (const std::string& w : c.words) line.append(" ").append(w);
    SCOPED_TRACE(line);
    const std::size_t from = shown.find("=== " + line + "\n");
    ASSERT_NE(from, std::string::npos) << shown;
    const std::size_t end = shown.find("=== ", from + 4);
    const std::string answer = shown.substr(from + line.size() + 5, end == std::string::npos ? end : end - from - line.size() - 5);
    for (const std::string& value : c.offered) EXPECT_NE(answer.find(value), std::string::npos) << answer;
    if (c.offered.empty()) {
      EXPECT_EQ(answer.find("m1.txt"), std::string::npos) << answer;
    }
  }
}

}  // namespace
}  // namespace kelvaran
