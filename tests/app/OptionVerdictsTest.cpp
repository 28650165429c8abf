// The options the window and kelvaran-report share get one verdict: each
// combination below is read by the window's command line and by the report
// tool, and both accept it or both refuse it with the same message.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace kelvaran {
namespace {

struct Verdict {
  bool accepted = false;
  std::string message;  // the usage error, without the program's name
};

class OptionVerdicts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    std::string measurement = "* Freq(Hz) SPL(dB) Phase(degrees)\n";
    for (int k = 0; k < 200; ++k) measurement += std::to_string(20 + 100 * k) + " 80 0\n";
    file = Write("m.txt", measurement);
    house = Write("house.txt", "20 3\n1000 0\n20000 -3\n");
  }

  std::string Write(const char* name, const std::string& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return QFile::encodeName(f.fileName()).toStdString();
  }

  Verdict Window(std::vector<std::string> args) const {
    args.push_back(file);
    const WindowCommandLine line = ParseWindowCommandLine(args);
    return {line.Error.empty(), line.Error};
  }

  Verdict Report(const std::vector<std::string>& args) const {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    list << QString::fromStdString(file);
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    tool.setProcessEnvironment(env);
    tool.start(KELVARAN_REPORT_TOOL, list);
    EXPECT_TRUE(tool.waitForFinished(30000));
    if (tool.exitCode() != 2) return {true, ""};
    std::string first = tool.readAllStandardError().toStdString();
    first = first.substr(0, first.find('\n'));
    const std::string prefix = "kelvaran-report: ";
    EXPECT_EQ(first.rfind(prefix, 0), 0u) << first;
    return {false, first.substr(prefix.size())};
  }

  QTemporaryDir dir;
  std::string file, house;
};

TEST_F(OptionVerdicts, BothProgramsGiveTheSameVerdictOnTheSharedOptions) {
  const std::string missing = QFile::encodeName(dir.filePath("none.txt")).toStdString();
  struct Case {
    std::vector<std::string> args;
    const char* refusal;  // a part of the message; nullptr: accepted
  };
  const Case cases[] = {
      {{}, nullptr},
      {{"--target", "flat"}, nullptr},
      {{"--target", "tilt:-1", "--align", "at:1000"}, nullptr},
      {{"--target", "room:200-20@1,1000@0.5", "--align", "none", "--smooth", "1/6"}, nullptr},
      {{"--target", house, "--target-interpolation", "linear"}, nullptr},
      {{"--target", house, "--target-interpolation", "log", "--smooth", "psy", "--smooth-domain", "cubic"}, nullptr},
      {{"--target", "flat", "--smooth", "1/3", "--smooth-domain", "db"}, nullptr},
      {{"--target", "flat", "--smooth", "var", "--smooth", "erb"}, nullptr},  // the last one wins
      // A built-in target has no points to join (the window took it).
      {{"--target", "flat", "--target-interpolation", "linear"}, "applies to a house-curve file, not to flat"},
      {{"--target", "tilt:-1", "--target-interpolation", "log"}, "applies to a house-curve file"},
      {{"--target", house, "--target-interpolation", "cubic"}, "--target-interpolation takes log or linear, not"},
      {{"--align", "none"}, "--align and --target-interpolation go with --target"},
      {{"--target-interpolation", "log"}, "go with --target"},
      {{"--target", missing}, "--target "},
      {{"--target", "tilt:x"}, "--target tilt:x: "},
      {{"--target", "flat", "--align", "sideways"}, "--align takes mean, mean:LO-HI, at:F or none"},
      {{"--smooth-domain", "db"}, "--smooth-domain goes with --smooth"},
      {{"--target", "flat", "--smooth-domain", "db"}, "--smooth-domain goes with --smooth"},
      {{"--target", "flat", "--smooth", "1/5"}, "--smooth takes 1/1, 1/2, 1/3, 1/6, 1/12, 1/24, 1/48, var, psy or erb"},
      {{"--target", "flat", "--smooth", "psy", "--smooth-domain", "db"}, "--smooth psy takes the cubic mean"},
      {{"--target", "flat", "--smooth", "1/3", "--smooth-domain", "cubic"}, "the mean of --smooth psy alone"},
      {{"--target", "flat", "--smooth", "1/3", "--smooth-domain", "rms"}, "power, amplitude, db or (with psy) cubic"},
      // Two problems: the smoothing is told first, then the target.
      {{"--target", "flat", "--align", "bad", "--smooth", "1/5"}, "--smooth takes"},
      {{"--target", "flat", "--align", "bad", "--target-interpolation", "bad"}, "--align takes"},
      {{"--target", missing, "--target-interpolation", "bad"}, "--target-interpolation takes"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const Verdict window = Window(c.args), report = Report(c.args);
    EXPECT_EQ(window.accepted, report.accepted) << window.message << " | " << report.message;
    EXPECT_EQ(window.message, report.message);
    EXPECT_EQ(window.accepted, c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_NE(window.message.find(c.refusal), std::string::npos) << window.message;
    }
  }
}

// --smooth alone smooths the window's plot; the report has nothing to smooth
// and says so. The one shared option whose verdict rests on what else the
// program is asked to do.
TEST_F(OptionVerdicts, SmoothingAloneIsThePlotsInTheWindowAndRefusedByTheReport) {
  EXPECT_TRUE(Window({"--smooth", "1/3"}).accepted);
  EXPECT_EQ(Report({"--smooth", "1/3"}).message,
            "--smooth goes with --average, --export-curve or --target; the report keeps its own smoothing");
}

}  // namespace
}  // namespace kelvaran
