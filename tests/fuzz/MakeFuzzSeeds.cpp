// Writes each fuzzer's seed corpus into OUTDIR/TARGET: generated exports
// under both separators and each limit command, directivity sets (scanner
// pairs and per-angle exports, whole and with angles missing), house curves
// against generated measurements, and the edge cases the readers must survive.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "samplegen/RewSampleGenerator.h"

using namespace kelvaran;
using namespace kelvaran::fuzz;
using namespace std::string_literals;

namespace {

// Changes every full stop, in header lines as well as in numbers.
std::string WithCommas(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// A loudspeaker that narrows with frequency: on axis the sample's level,
// off axis less the higher and the wider.
double OffAxisDb(double onAxisDb, double f, int angle) {
  // The loss grows with the square of the angle and is zero up to 300 Hz. At 90 degrees and 1200
  // Hz it is 1 * 3 * log2(4) = 6 dB; at 180 degrees a is 2, so it is four times that, 24 dB. The
  // sign of the angle makes no difference.
  const double a = std::abs(angle) / 90.0;
  return onAxisDb - a * a * 3.0 * std::max(0.0, std::log2(f / 300.0));
}

// The scanner's export of one plane: the curves' names, then one
// frequency/level pair per curve on each row, thousands with a comma.
std::string ScannerExport(const char* title, const std::vector<int>& angles, int points) {
  std::string text = std::string("\"") + title + "\"\t\t\t\r\n";
  for (std::size_t k = 0; k < angles.size(); ++k) {
    // Each curve takes two columns, so its name stands over the frequency column and two tabs lead
    // to the next.
    text += k ? "\t\t" : "";
    text += angles[k] == 0 ? std::string("\"On-Axis\"") : "\"" + std::to_string(angles[k]) + "\xC2\xB0\"";
  }
  text += "\r\n";
  for (std::size_t k = 0; k < angles.size(); ++k) text += std::string(k ? "\t" : "") + "\"Frequency [Hz]\"\t\"SPL [dB]\"";
  text += "\r\n";
  for (int i = 0; i < points; ++i) {
    // Runs from 20 Hz to 20 kHz in equal ratios. points must be at least 2, or the division is by
    // zero.
    const double f = 20.0 * std::pow(1000.0, i / (points - 1.0));
    char freq[32];
    std::snprintf(freq, sizeof freq, "%.6g", f);
    std::string shown = freq;
    if (f >= 1000.0) {
      // The remainder is padded to three digits before the point, so 1005.2 becomes "1,005.200"
      // and not "1,5.200".
      std::snprintf(freq, sizeof freq, "%d,%07.3f", static_cast<int>(f) / 1000, std::fmod(f, 1000.0));
      shown = freq;
    }
    for (std::size_t k = 0; k < angles.size(); ++k) {
      char level[32];
      std::snprintf(level, sizeof level, "%.6g", OffAxisDb(85.0 + 2.0 * std::sin(i * 0.7), f, angles[k]));
      text += (k ? "\t" : "") + shown + "\t" + level;
    }
    text += "\r\n";
  }
  return text;
}

std::vector<int> Angles(int from, int to) {
  std::vector<int> angles;
  // Steps of ten degrees with both ends included: -170 to 180 gives 36 angles, a full circle
  // without naming the rear twice as -180 and 180.
  for (int a = from; a <= to; a += 10) angles.push_back(a);
  return angles;
}

// Per-angle REW exports, each led by its file name: the levels are the
// generator's, lowered off axis as the scanner's are.
std::string AngleFiles(const std::vector<std::pair<char, int>>& planeAngles, int points) {
  std::string files;
  for (const auto& [plane, angle] : planeAngles) {
    RewSampleOptions o;
    o.PointCount = points;
    o.PointsPerOctave = 1.0;
    o.RoomModeCount = 0;
    o.MeasurementName = std::string(1, plane) + std::to_string(angle);
    std::vector<RewRow> rows = SampleRows(o);
    for (RewRow& row : rows) row.Spl = OffAxisDb(row.Spl, row.Freq, angle);
    const std::string out = RewExportText(rows, SampleTextOptions(o));
    // The break goes only between files; one at the front would make an empty first piece when the
    // input is split.
    if (!files.empty()) files.append(FuzzFileBreak);
    files += "speaker _" + std::string(1, plane) + " " + std::to_string(angle) + "\n" + out;
  }
  return files;
}

std::vector<std::pair<char, int>> Planes(const std::vector<int>& horizontal, const std::vector<int>& vertical) {
  std::vector<std::pair<char, int>> out;
  for (int a : horizontal) out.emplace_back('H', a);
  for (int a : vertical) out.emplace_back('V', a);
  return out;
}

// The numbers after the control byte reach the fuzzer as a, b and c. Together the seeds cover both
// ways in, the scanner pair and the named exports, with full circles, half circles and sets
// lacking the on-axis curve or a whole plane.
std::vector<std::string> SpinSeeds() {
  std::vector<std::string> seeds;
  const auto whole = Angles(-170, 180);
  const auto front = Angles(-90, 90);
  auto pair = [](const std::vector<int>& h, const std::vector<int>& v, int points) {
    return ScannerExport("SPL Horizontal", h, points) + std::string(FuzzFileBreak) +
           ScannerExport("SPL Vertical", v, points);
  };
  seeds.push_back(MakeFuzzInput(ScannerPairBit, 0, 0, 0, pair(whole, whole, 24)));
  seeds.push_back(MakeFuzzInput(ScannerPairBit | CommaSeparator, 1, 0, 0, pair(front, front, 10)));
  seeds.push_back(MakeFuzzInput(ScannerPairBit, 2, 0, 0, pair(Angles(0, 180), Angles(-40, 40), 8)));
  seeds.push_back(MakeFuzzInput(ScannerPairBit, 0, 0, 0, pair(Angles(10, 90), Angles(-30, 30), 6)));  // no 0 in H
  seeds.push_back(MakeFuzzInput(0, 0, 0, 0, AngleFiles(Planes(whole, whole), 8)));
  seeds.push_back(MakeFuzzInput(TwoJobs, 2, 0, 0, AngleFiles(Planes(Angles(0, 180), Angles(-60, 60)), 8)));
  seeds.push_back(MakeFuzzInput(Lenient, 1, 0, 0, AngleFiles(Planes(Angles(-30, 30), {0}), 6)));
  seeds.push_back(MakeFuzzInput(0, 0, 0, 0, AngleFiles(Planes({10, 20}, {}), 6)));
  // A scanner pair found by its names in a folder, and a name without an angle.
  seeds.push_back(MakeFuzzInput(0, 0, 0, 0,
                                "SPL Horizontal\n" + ScannerExport("SPL Horizontal", front, 6) +
                                    std::string(FuzzFileBreak) + "SPL Vertical\n" +
                                    ScannerExport("SPL Vertical", front, 6)));
  seeds.push_back(MakeFuzzInput(0, 0, 0, 0, "speaker\n* x\n20\t80\t0\n"));
  // The user's own names, read through --angle-pattern.
  std::string named = AngleFiles(Planes(Angles(-20, 20), {}), 6);
  // The search text is 11 characters long, and its replacement does not contain it, so the loop
  // moves on and ends. A leading line becomes "m hor -20", which fits the pattern "m {plane}
  // {angle}*".
  for (std::size_t at = 0; (at = named.find("speaker _H ", at)) != std::string::npos;) named.replace(at, 11, "m hor ");
  seeds.push_back(MakeFuzzInput(UsersNames, 0, 0, 0, named));
  return seeds;
}

// Pieces go in a fixed order: target, measurement, alignment text. The control bits from 16 up
// mean something else here than in SpinSeeds, so seeds cannot be moved between the two sets.
std::vector<std::string> TargetSeeds() {
  std::vector<std::string> seeds;
  RewSampleOptions o;
  o.PointCount = 60;
  o.PointsPerOctave = 6;
  const std::string measurement = MakeRewExport(o);
  // Mixes spaces, a comma, tabs and a trailing word on purpose, so one curve exercises several
  // ways of writing a row.
  const std::string house =
      "* Harman-like room curve\n20 8\n100, 4\n200\t2\n1000 0\n10000 -3 comment\n20000 -6\n";
  const std::string brk(FuzzFileBreak);
  seeds.push_back(MakeFuzzInput(0, 100, 10000, 0, house));
  seeds.push_back(MakeFuzzInput(LinearInterpolation | BandTables, 200, 2000, 1, house + brk + measurement));
  seeds.push_back(MakeFuzzInput(Smoothed, 40, 10000, 2, house + brk + measurement + brk + "mean:200-2000"));
  seeds.push_back(MakeFuzzInput(BuiltInTarget, 100, 10000, 0, "tilt:-1@1000"));
  seeds.push_back(MakeFuzzInput(BuiltInTarget | BandTables, 50, 5000, 0, "room:200-20@1,1000@0.5" + brk + measurement));
  seeds.push_back(MakeFuzzInput(BuiltInTarget | CommaSeparator, 40, 10000, 1, "flat" + brk + WithCommas(measurement) + brk + "at:1000"));
  // A byte order mark, then one line ended by CR LF and one by CR alone. The literal is split
  // because "\xBF1" would be read as one longer hex escape.
  seeds.push_back(MakeFuzzInput(0, 1, 2, 0, "\xEF\xBB\xBF" "1\t0\r\n2\t1\r"));
  // The same frequency twice with two levels, which cannot form a rising curve.
  seeds.push_back(MakeFuzzInput(0, 0, 0, 0, "10 0\n10 1\n"));
  return seeds;
}

bool WriteSeeds(const std::string& dir, const std::vector<std::string>& seeds) {
  std::filesystem::create_directories(dir);
  for (std::size_t k = 0; k < seeds.size(); ++k) {
    char name[32];
    // Names follow the position in the list, so inserting a seed renames those after it. Files
    // from an earlier, longer list are not removed.
    std::snprintf(name, sizeof name, "/seed-%02zu", k);
    // Binary mode keeps CR, LF and NUL bytes as built; text mode would alter line ends on Windows.
    std::ofstream out(dir + name, std::ios::binary | std::ios::trunc);
    out << seeds[k];
    if (!out) {
      std::fprintf(stderr, "kelvaran-fuzz-seeds: cannot write %s%s\n", dir.c_str(), name);
      return false;
    }
  }
  return true;
}

}  // namespace

// Exits with 2 for wrong usage, 1 when a seed cannot be written and 0 when all are.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: kelvaran-fuzz-seeds OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<std::string> seeds;

  RewSampleOptions small;
  small.PointCount = 60;
  small.PointsPerOctave = 6;
  RewSampleOptions crlf = small;
  crlf.CrLf = true;
  crlf.Separator = ' ';
  crlf.Seed = 7;
  RewSampleOptions gated = small;
  gated.RoomModeCount = 0;
  gated.PointCount = 12;
  gated.StartHz = 30;
  // Five seeds for each of the three exports, so these take seed-00 to seed-14.
  for (const RewSampleOptions& o : {small, crlf, gated}) {
    const std::string text = MakeRewExport(o);
    seeds.push_back(MakeFuzzInput(0, 40, 10000, 0, text));
    seeds.push_back(MakeFuzzInput(Formats, 100, 1000, 0, text));
    seeds.push_back(MakeFuzzInput(CommaSeparator, 100, 2000, 0, WithCommas(text)));
    // With this bit the numbers are lines, not Hz: 10 sets the low limit, 40 the high one, and 25
    // is the line to select.
    seeds.push_back(MakeFuzzInput(LimitsFromLines, 10, 40, 25, text));
    // The text keeps its '.' decimals while ',' is announced, so the lenient reader meets numbers
    // that contradict the separator.
    seeds.push_back(MakeFuzzInput(Lenient | CommaSeparator, 20, 20000, 0, text));
  }
  const std::string tiny = MakeRewExport(gated);
  // The s suffix on the third entry keeps what follows its NUL; a plain literal would be cut
  // there. Others hold a number too large for a double, ten identical rows at 0 Hz, commas between
  // fields, and negative, nan and inf values.
  const std::string edges[] = {
      "",
      "*\n",
      "* head\n20\t80\t0\n30\t81\0\t0\n"s,  // a NUL ends the text
      "\xEF\xBB\xBF" + tiny,
      "* a\r\n1e999\t1\t0\r\n",
      "* b\n0\t1\t0\n0\t1\t0\n0\t1\t0\n0\t1\t0\n0\t1\t0\n0\t1\t0\n0\t1\t0\n0\t1\t0\n0\t1\t0\n0\t1\t0\n",
      "* c\n20,80,0\n40,81,0\n",
      "* d\n-5\tnan\t0\n1e-300\tinf\t0\n",
  };
  for (const std::string& e : edges) seeds.push_back(MakeFuzzInput(0, 40, 10000, 0, e));
  // Limits in the wrong order, with the largest 32-bit value as the line to pick.
  seeds.push_back(MakeFuzzInput(Lenient, 0, -1, 2147483647, tiny));
  // A limit command that overflows: the window must keep agreeing with its report.
  seeds.push_back(MakeFuzzInput(Lenient, 109, 57591, 0,
                                "109 8\r4 3\n2 4\r2 0\n1 7\r7 7\n2 7\n2\t5\n2 6\n0 2\r57591 2\r.4 1e308"));

  // && stops at the first set that fails, so later folders are then not written.
  const bool written = WriteSeeds(dir + "/session_fuzzer", seeds) && WriteSeeds(dir + "/spin_fuzzer", SpinSeeds()) &&
                       WriteSeeds(dir + "/target_fuzzer", TargetSeeds());
  return written ? 0 : 1;
}
