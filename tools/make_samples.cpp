// kelvaran-make-samples: writes the generated REW text exports we ship, or
// one export made to measure.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "samplegen/RewSampleGenerator.h"

namespace {

// Turns the command line into REW text exports on disk. main chooses between the standard set, a
// directivity set and a single export shaped by options; the text comes from MakeRewExport and
// reaches the disk through WriteFile. The directivity set makes one on-axis export and rewrites
// its levels for each plane and angle. The exit status is 0 on success, 1 for a failure reported
// through Fail and 2 for arguments that fit none of the forms.
constexpr const char* Usage =
    "Usage: kelvaran-make-samples OUTDIR\n"
    "       kelvaran-make-samples --one FILE [options]\n"
    "       kelvaran-make-samples --directivity DIR\n"
    "\n"
    "The first form writes the standard set of generated REW text exports into\n"
    "OUTDIR, which must exist. The second writes one export, shaped by:\n"
    "\n"
    "  --ppo N        points per octave (default 96)\n"
    "  --start HZ     first frequency (default 20)\n"
    "  --stop HZ      last frequency allowed (default 20000)\n"
    "  --points N     exactly N points from the first frequency on\n"
    "  --space        separate the fields by a space instead of a tab\n"
    "  --crlf         end lines with CR LF instead of LF\n"
    "  --modes N      room modes below 300 Hz (default 4)\n"
    "  --seed N       picks the response (default 1)\n"
    "  --name TEXT    the measurement's name in the header\n"
    "\n"
    "The third writes a directivity set into DIR, which must exist: 72 exports\n"
    "\"Generated _H 30.txt\" ... of a modelled two-way speaker, every 10 degrees\n"
    "around both planes (a picture of the idea, not of any real speaker).\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "kelvaran-make-samples: %s\n", message.c_str());
  return 1;
}

// Binary mode keeps the line ends exactly as generated, so LF and CR LF output is the same on
// every platform. An existing file is replaced.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only at that point still shows in the stream
  // state tested next.
  out.close();
  return static_cast<bool>(out);
}

bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  // strtod sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  out = std::strtod(text, &end);
  // The whole text must be a number: "" leaves end at text, "96x" leaves end at the x, and "1e999"
  // sets errno.
  return errno == 0 && end != text && *end == '\0';
}

// Level at an angle relative to on axis: a piston of radius r metres in a
// baffle, the woofer below 1.8 kHz and the tweeter above, faded across an
// octave; behind the baffle the loss deepens, less so in the bass. The
// vertical plane narrows a little more near the crossover.
double OffAxisLoss(bool vertical, int angle, double f) {
  // The piston term stops growing at 90 degrees; angles behind the baffle get their extra loss
  // further down.
  const double theta = std::min(std::abs(angle), 90) * 3.14159265358979 / 180.0;
  auto piston = [&](double radius) {
    const double x = 2.0 * 3.14159265358979 * f / 343.0 * radius * std::sin(theta);
    // 2 J1(x) / x tends to 1 as x nears 0, so the loss is 0 dB; returning early avoids 0 / 0 on
    // axis.
    if (x < 1e-6) return 0.0;
    // The floor of 0.03 holds the loss at about -30.5 dB where the Bessel function passes through
    // zero.
    return 20.0 * std::log10(std::max(std::abs(2.0 * std::cyl_bessel_j(1.0, x) / x), 0.03));
  };
  // 0 up to 1270 Hz, 1 from 2540 Hz, and half way near 1.8 kHz.
  const double blend = std::clamp(std::log2(f / 1270.0), 0.0, 1.0);
  // A larger radius narrows the beam: the factor is 1.5 at 1800 Hz and about 1.18 an octave to
  // either side.
  const double xover = vertical ? 1.0 + 0.5 * std::exp(-std::pow(std::log2(f / 1800.0), 2.0)) : 1.0;
  double loss = (1.0 - blend) * piston(0.085 * xover) + blend * piston(0.014 * xover);
  // At 135 degrees and 200 Hz this takes off 0.5 * 12 * 0.5 = 3 dB; straight behind, from 400 Hz
  // up, it is the full 12 dB.
  if (std::abs(angle) > 90) loss -= (std::abs(angle) - 90) / 90.0 * 12.0 * std::min(1.0, f / 400.0);
  return loss;
}

// The on-axis export with each level less the angle's loss, the lines
// otherwise as they were.
std::string OffAxisExport(const std::string& onAxis, bool vertical, int angle) {
  std::string out;
  std::size_t at = 0;
  while (at < onAxis.size()) {
    std::size_t end = onAxis.find('\n', at);
    // A last line without a line feed runs to the end of the text, and the step past it then ends
    // the loop.
    if (end == std::string::npos) end = onAxis.size();
    const std::string line = onAxis.substr(at, end - at);
    at = end + 1;
    double f = 0, spl = 0, phase = 0;
    // Header lines, empty lines and lines without three numbers are copied unchanged.
    if (line.empty() || line[0] == '*' || std::sscanf(line.c_str(), "%lf\t%lf\t%lf", &f, &spl, &phase) != 3) {
      out += line + "\n";
      continue;
    }
    char text[96];
    // The loss is zero or negative, so it is added.
    std::snprintf(text, sizeof text, "%.6f\t%.3f\t%.3f\n", f, spl + OffAxisLoss(vertical, angle, f), phase);
    out += text;
  }
  return out;
}

int WriteDirectivitySet(const std::string& dir) {
  kelvaran::RewSampleOptions o;
  o.PointsPerOctave = 48;
  o.RoomModeCount = 0;
  o.Seed = 7;
  o.MeasurementName = "Generated";
  const std::string onAxis = kelvaran::MakeRewExport(o);
  for (const bool vertical : {false, true}) {
    // 36 angles in each of two planes make the 72 files; -180 is left out because it is the same
    // direction as 180.
    for (int angle = -170; angle <= 180; angle += 10) {
      const std::string path = dir + "/Generated _" + (vertical ? "V " : "H ") + std::to_string(angle) + ".txt";
      // The first failure ends the run and leaves the files already written in place.
      if (!WriteFile(path, OffAxisExport(onAxis, vertical, angle)))
        return Fail("cannot write " + path + ": " + std::strerror(errno));
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") != 0 && argv[1][0] != '-') {
    std::string dir = argv[1];
    for (const auto& sample : kelvaran::StandardSamples()) {
      const std::string path = dir + "/" + sample.FileName;
      if (!WriteFile(path, kelvaran::MakeRewExport(sample.Options)))
        return Fail("cannot write " + path + ": " + std::strerror(errno));
    }
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--directivity") == 0) return WriteDirectivitySet(argv[2]);
  if (argc < 3 || std::strcmp(argv[1], "--one") != 0) {
    std::fputs(Usage, argc == 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr);
    return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }

  kelvaran::RewSampleOptions o;
  const std::string file = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    // The two switches take no value, so they are handled before the next argument is consumed as
    // one.
    if (arg == "--space") {
      o.Separator = ' ';
      continue;
    }
    if (arg == "--crlf") {
      o.CrLf = true;
      continue;
    }
    if (i + 1 >= argc) return Fail(arg + " needs a value");
    const char* value = argv[++i];
    double v = 0;
    // The name may be any text, so it is taken before the number check.
    if (arg == "--name") {
      o.MeasurementName = value;
    } else if (!ParseNumber(value, v)) {
      return Fail(arg + " needs a number");
    } else if (arg == "--ppo") {
      o.PointsPerOctave = v;
    } else if (arg == "--start") {
      o.StartHz = v;
    } else if (arg == "--stop") {
      o.StopHz = v;
    } else if (arg == "--points") {
      // The cast drops a fraction: 12.7 gives 12 points.
      o.PointCount = static_cast<int>(v);
    } else if (arg == "--modes") {
      o.RoomModeCount = static_cast<int>(v);
    } else if (arg == "--seed") {
      o.Seed = static_cast<std::uint32_t>(v);
    } else {
      return Fail("unknown option " + arg);
    }
  }
  try {
    // The export is made before WriteFile opens the file, so an exception from making it leaves an
    // existing file untouched.
    if (!WriteFile(file, kelvaran::MakeRewExport(o))) return Fail("cannot write " + file + ": " + std::strerror(errno));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}
