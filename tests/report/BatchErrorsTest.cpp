// kelvaran-report on bad input: each case a clear message, a defined exit
// status, the other files still done, and never a partial line.

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "BatchSupport.h"
#include "ReportToolRun.h"

namespace kelvaran {
namespace {

using test::RunReportTool;
using test::ScratchDir;

// Each row must stop the run before it reports on anything: status 2, nothing on stdout, and on
// stderr both the row's message and the usage text. A fragment such as "not both" will do, as it
// is searched for.
TEST(BatchErrors, UsageErrors) {
  ScratchDir dir;
  const std::string file = test::WriteExports(dir, 1)[0];
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"-", "-"}, "standard input (-) can be read once only"},
      {{"--band", "500-400", file}, "--band 500-400 is empty"},
      {{"--band", "abc", file}, "--band needs LO-HI"},
      {{"--band", "100-2k", file}, "--band needs LO-HI"},
      {{"--band", "100", file}, "--band needs LO-HI"},
      {{"--band", "100-200", "--low", "50", file}, "not both"},
      {{"--format", "xml", file}, "--format takes text, csv, json or markdown"},
      {{"--jobs", "0", file}, "--jobs"},
      {{"--band-table", "2", "--format", "json", file}, "--band-table"},
      {{"--band-table", "3", file}, "--band-table goes with --format json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const auto run = RunReportTool(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Usage: kelvaran-report"), std::string::npos) << run.err;
  }
}

// The good files are reported, the empty one gets an error log under its heading, and the missing
// one appears on stderr alone. The exit status is the worst of them: 3 for the unreadable file
// wins over the 1 that an error log gives.
TEST(BatchErrors, ABadFileIsReportedAndTheRestGoOn) {
  ScratchDir dir;
  const auto files = test::WriteExports(dir, 2);
  const std::string missing = (dir.Path() / "gone.txt").string();
  const std::string empty = dir.Write("empty.txt", "");
  const auto run = RunReportTool({files[0], missing, empty, files[1]});
  EXPECT_EQ(run.exitCode, 3);  // the worst: a file that could not be read
  EXPECT_NE(run.out.find("==> " + files[0] + " <=="), std::string::npos);
  EXPECT_NE(run.out.find("==> " + empty + " <==\nError Log\n"), std::string::npos);
  EXPECT_NE(run.out.find("==> " + files[1] + " <=="), std::string::npos);
  EXPECT_EQ(run.out.find(missing), std::string::npos);
  // rfind(text, 0) looks at position 0 only, so a result of 0 means that stderr begins with this
  // message; what follows it is left open.
  EXPECT_EQ(run.err.rfind(missing + ": Cannot open file \"" + missing + "\". No such file or directory.\n", 0), 0u)
      << run.err;

  // Unlike the text format, CSV gives the missing file a row of its own: header, good file,
  // missing file.
  const auto csv = test::ReadCsv(RunReportTool({"--format", "csv", files[0], missing}).out);
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(csv[2][1], "import_error");
  EXPECT_NE(csv[2][2].find("No such file or directory."), std::string::npos);
}

TEST(BatchErrors, FoldersThatGiveNothing) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path() / "nothing");
  dir.Write("nothing/readme.md", "no exports");
  const auto run = RunReportTool({"--format", "json", (dir.Path() / "nothing").string()});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, "{\"schema\": \"kelvaran-report/1\", \"files\": [\n]}\n");
  EXPECT_NE(run.err.find("No *.txt exports in folder"), std::string::npos) << run.err;
}

// The link a/back leads to the folder that holds a, so following it would go on to a/back/a/back
// without end. The single export must be listed once, in two CSV rows with the header.
TEST(BatchErrors, ALinkLoopIsNotFollowed) {
  ScratchDir dir;
  test::WriteExports(dir, 1, "a");
  std::filesystem::create_directory_symlink(dir.Path(), dir.Path() / "a" / "back");
  const auto run = RunReportTool({"--format", "csv", "-r", dir.Path().string()});
  EXPECT_EQ(run.exitCode, 0);  // nothing is lost: every file was read once
  EXPECT_EQ(test::ReadCsv(run.out).size(), 2u);
  EXPECT_NE(run.err.find("a link back to a folder above it"), std::string::npos) << run.err;
}

// Opening a named pipe for reading waits for a writer that never comes.
TEST(BatchErrors, PipesSocketsAndDevicesAreNotReadAsExports) {
  ScratchDir dir;
  test::WriteExports(dir, 1);
  const std::string fifo = (dir.Path() / "pipe.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = (dir.Path() / "socket.txt").string();
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // copy() adds no terminator. The address was zeroed and its last byte is held back, so the path
  // still ends in a NUL.
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Only root makes device nodes: then one more kind is covered.
  const std::string device = (dir.Path() / "device.txt").string();
  const bool withDevice = ::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;

  // Met while scanning a folder, these entries are skipped with a note for each. The status stays
  // 0 because the one real export was read: header plus one row.
  const auto folder = RunReportTool({"--format", "csv", dir.Path().string()});
  EXPECT_EQ(folder.exitCode, 0) << folder.err;
  EXPECT_EQ(test::ReadCsv(folder.out).size(), 2u);
  EXPECT_NE(folder.err.find("Skipped \"" + fifo + "\", a named pipe, not a regular file.\n"), std::string::npos)
      << folder.err;
  EXPECT_NE(folder.err.find("Skipped \"" + socketPath + "\", a socket, not a regular file"), std::string::npos)
      << folder.err;
  if (withDevice) {
    EXPECT_NE(folder.err.find("\"" + device + "\", a device"), std::string::npos) << folder.err;
  }

  // Named outright, the same pipe is an error rather than a skip. The tool has to refuse it before
  // opening it, or this call could hang.
  const auto direct = RunReportTool({fifo});
  EXPECT_EQ(direct.exitCode, 3);
  EXPECT_EQ(direct.out, "");
  EXPECT_NE(direct.err.find("Cannot open file \"" + fifo + "\". It is a named pipe, not a regular file"),
            std::string::npos)
      << direct.err;
  ::close(sock);
}

// The report stops at a NUL byte; it used to say nothing of the points it left out.
TEST(BatchErrors, AFileCutShortByANulSaysSoInEveryFormat) {
  ScratchDir dir;
  std::string text = test::GeneratedExport(1);
  std::size_t at = 0;
  for (int line = 1; line < 201; ++line) at = text.find('\n', at) + 1;
  std::filesystem::create_directory(dir.Path() / "shown");
  // Same file name in another folder, because the report prints the file's name and the two
  // outputs are compared as a whole.
  const std::string whole = dir.Write("shown/cut.txt", text.substr(0, at + 3));
  // The NUL lands at index at + 3. The message counts bytes from one, so it says at + 4.
  text.insert(at + 3, 1, '\0');
  const std::string cut = dir.Write("cut.txt", text);
  const std::string warning = "The file was read only up to a NUL byte on line 201 (byte " + std::to_string(at + 4) +
                              " of " + std::to_string(text.size()) + "), so the figures leave out the " +
                              std::to_string(text.size() - at - 3) + " bytes after it.";

  const auto plain = RunReportTool({cut});
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.out, RunReportTool({whole}).out);  // the report as before
  EXPECT_EQ(plain.err, "Warning: " + warning + "\n");

  const auto csv = test::ReadCsv(RunReportTool({"--format", "csv", cut}).out);
  ASSERT_EQ(csv.size(), 2u);
  // Looked up by the header's name, so the column may move. Were it gone, at() would throw instead
  // of reading past the row's end.
  const auto column = std::find(csv[0].begin(), csv[0].end(), "warnings") - csv[0].begin();
  EXPECT_NE(csv[1].at(static_cast<std::size_t>(column)).find(warning), std::string::npos) << csv[1].at(static_cast<std::size_t>(column));
  for (const char* format : {"json", "markdown"}) {
    SCOPED_TRACE(format);
    const auto run = RunReportTool({"--format", format, cut});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(warning), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
  // The Note column holds every warning, the header's too.
  const auto markdown = RunReportTool({"--format", "markdown", whole}).out;
  EXPECT_NE(markdown.find("| REW smoothed this export (1/48 octave)"), std::string::npos) << markdown;
}

// A file that gives no figures used to be warned that its figures leave
// things out, and of what its header says of them.
TEST(BatchErrors, AFileWithoutFiguresGetsNoWarningAboutThem) {
  // The header mentions smoothing and a frequency step, which could raise remarks on the figures.
  // One point before the NUL is too few for figures, so just the cut itself is left to warn about.
  ScratchDir dir;
  std::string bytes = "* Smoothing: 1/3 octave\n* Frequency Step: 1 Hz\n* Freq(Hz) SPL(dB) Phase(degrees)\n100 80 0\n";
  // Appended as a char, because a std::string made from a literal ends at the literal's first NUL.
  bytes += '\0';
  bytes += "110 81 0\n";
  const std::string path = dir.Write("garbage.txt", bytes);
  const std::string warning = "The file was read only up to a NUL byte on line 5 (byte 91 of 100); the 10 bytes after it were not read.";
  ASSERT_EQ(bytes.find('\0'), 90u);

  const auto text = RunReportTool({path});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_NE(text.err.find("Warning: " + warning + "\n"), std::string::npos) << text.err;
  const auto csv = test::ReadCsv(RunReportTool({"--format", "csv", path}).out);
  ASSERT_EQ(csv.size(), 2u);
  const auto column = std::find(csv[0].begin(), csv[0].end(), "warnings") - csv[0].begin();
  EXPECT_EQ(csv[1].at(static_cast<std::size_t>(column)), warning);
  for (const char* format : {"json", "markdown"}) {
    SCOPED_TRACE(format);
    const auto run = RunReportTool({"--format", format, path});
    EXPECT_NE(run.out.find(warning), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("figures"), std::string::npos) << run.out;
  }
}

// With its tabs turned into commas, an export fails in the strict reader with a hint to try
// --lenient, and the lenient reader yields the same report as for the untouched file.
TEST(BatchErrors, HintsGoToStderrAndStdoutStaysTheLog) {
  ScratchDir dir;
  const std::string twoColumns = dir.Write("two.txt", test::GeneratedExport(1));
  std::string bytes = test::ReadBytes(twoColumns);
  // Commas between the fields: the strict reader gets no point.
  for (auto& c : bytes) {
    if (c == '\t') c = ',';
  }
  const std::string commas = dir.Write("commas.txt", bytes);
  const auto strict = RunReportTool({commas});
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_EQ(strict.out, "Error Log\n \nImport failed-- Unable to parse sufficient measurement data lines\n");
  EXPECT_EQ(strict.err.rfind("Hint: ", 0), 0u) << strict.err;
  EXPECT_NE(strict.err.find("--lenient"), std::string::npos);
  EXPECT_EQ(strict.err.back(), '\n');

  const auto lenient = RunReportTool({"--lenient", commas});
  EXPECT_EQ(lenient.exitCode, 0);
  EXPECT_EQ(lenient.err, "");
  const std::string tidy = RunReportTool({twoColumns}).out;
  // The first line holds the file name, which differs between the two, so the comparison starts at
  // the first line end.
  EXPECT_EQ(lenient.out.substr(lenient.out.find('\n')), tidy.substr(tidy.find('\n')));

  // Already lenient, a file it cannot read either gets no advice to be lenient.
  const std::string few = dir.Write("few.txt", "* five points\n20,70\n40,71\n80,72\n160,73\n320,74\n");
  const auto still = RunReportTool({"--lenient", few});
  EXPECT_EQ(still.exitCode, 1);
  EXPECT_EQ(still.err.rfind("Hint: ", 0), 0u) << still.err;
  EXPECT_EQ(still.err.find("--lenient"), std::string::npos) << still.err;
}

// Files may finish in a different order when eight jobs share them, so stdout, stderr and the
// status must all match the run with one job.
TEST(BatchErrors, OutputIsTheSameForAnyNumberOfJobs) {
  ScratchDir dir;
  test::WriteExports(dir, 24);
  // Two files without usable points sit in the middle of the order: m07b.txt sorts between m07.txt
  // and m08.txt, as '.' comes before 'b'. Their output has to keep that place too.
  dir.Write("m07b.txt", "");
  dir.Write("m11b.txt", "* h\n0 80 0\n" + std::string(20, '\n'));
  for (const char* format : {"text", "csv", "json", "markdown"}) {
    SCOPED_TRACE(format);
    const auto one = RunReportTool({"--format", format, "--jobs", "1", "--band", "100-1000", "--band", "20-40", dir.Path().string()});
    const auto eight = RunReportTool({"--format", format, "--jobs", "8", "--band", "100-1000", "--band", "20-40", dir.Path().string()});
    EXPECT_EQ(one.exitCode, eight.exitCode);
    EXPECT_EQ(one.out, eight.out);
    EXPECT_EQ(one.err, eight.err);
  }
}

// `head -c 1` takes one byte and exits, which closes the pipe under the tool. The tool must then
// leave with status 4 and a silent stderr, not die of SIGPIPE, which sh would report as 141.
TEST(BatchErrors, AReaderThatGoesAwayEndsTheRunQuietly) {
  ScratchDir dir;
  test::WriteExports(dir, 40);
  const std::string status = (dir.Path() / "status").string();
  const std::string err = (dir.Path() / "err").string();
  for (const char* format : {"text", "csv", "json"}) {
    SCOPED_TRACE(format);
    // Far more than a pipe holds, so that the writer meets the closed end.
    std::string bands;
    for (int low = 100; low < 1100; low += 100) bands += " --band " + std::to_string(low) + "-10000";
    // The status is written to a file from inside the parentheses, because a pipeline's own status
    // is that of its last command, here head.
    const std::string script = "( '" KELVARAN_REPORT_TOOL "' --format " + std::string(format) + bands + " '" +
                               dir.Path().string() + "' 2> '" + err + "'; echo $? > '" + status +
                               "' ) | head -c 1 > /dev/null";
    test::RunShell(script);
    EXPECT_EQ(test::ReadBytes(status), "4\n");
    EXPECT_EQ(test::ReadBytes(err), "");
  }
}

TEST(BatchErrors, VersionAndHelp) {
  const auto version = RunReportTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("kelvaran-report ", 0), 0u);
  const auto help = RunReportTool({"--help"});
  // The trailing space in "--band " keeps "--band-table" from standing in for it. "--format csv"
  // and its like ask for each of those formats to be written out in the help.
  for (const char* shown : {"--format", "--band ", "--band-table", "--metrics", "--lenient", "--jobs", "--quiet",
                            "--recursive", "--version", "--format csv", "--format json", "--format markdown"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace kelvaran
