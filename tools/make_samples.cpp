// kelvaran-make-samples: writes the generated REW text exports we ship, or
// one export made to measure.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "samplegen/RewSampleGenerator.h"

namespace {

constexpr const char* Usage =
    "Usage: kelvaran-make-samples OUTDIR\n"
    "       kelvaran-make-samples --one FILE [options]\n"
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
    "  --name TEXT    the measurement's name in the header\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "kelvaran-make-samples: %s\n", message.c_str());
  return 1;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text, &end);
  return errno == 0 && end != text && *end == '\0';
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
  if (argc < 3 || std::strcmp(argv[1], "--one") != 0) {
    std::fputs(Usage, argc == 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr);
    return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }

  kelvaran::RewSampleOptions o;
  const std::string file = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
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
    if (!WriteFile(file, kelvaran::MakeRewExport(o))) return Fail("cannot write " + file + ": " + std::strerror(errno));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}
