// Writes the fuzzer's seed corpus: generated exports under both separators
// and each limit command, and the edge cases the readers must survive.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "samplegen/RewSampleGenerator.h"

using namespace kelvaran;
using namespace kelvaran::fuzz;
using namespace std::string_literals;

namespace {

std::string WithCommas(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

}  // namespace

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
  for (const RewSampleOptions& o : {small, crlf, gated}) {
    const std::string text = MakeRewExport(o);
    seeds.push_back(MakeFuzzInput(0, 40, 10000, 0, text));
    seeds.push_back(MakeFuzzInput(Formats, 100, 1000, 0, text));
    seeds.push_back(MakeFuzzInput(CommaSeparator, 100, 2000, 0, WithCommas(text)));
    seeds.push_back(MakeFuzzInput(LimitsFromLines, 10, 40, 25, text));
    seeds.push_back(MakeFuzzInput(Lenient | CommaSeparator, 20, 20000, 0, text));
  }
  const std::string tiny = MakeRewExport(gated);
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
  seeds.push_back(MakeFuzzInput(Lenient, 0, -1, 2147483647, tiny));
  // A limit command that overflows: the window must keep agreeing with its report.
  seeds.push_back(MakeFuzzInput(Lenient, 109, 57591, 0,
                                "109 8\r4 3\n2 4\r2 0\n1 7\r7 7\n2 7\n2\t5\n2 6\n0 2\r57591 2\r.4 1e308"));

  for (std::size_t k = 0; k < seeds.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/seed-%02zu", k);
    std::ofstream out(dir + name, std::ios::binary | std::ios::trunc);
    out << seeds[k];
    if (!out) {
      std::fprintf(stderr, "kelvaran-fuzz-seeds: cannot write %s%s\n", dir.c_str(), name);
      return 1;
    }
  }
  return 0;
}
