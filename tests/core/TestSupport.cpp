/*
 * Builds measurement data for tests in memory or on disk, so that a case can start at the layer it
 * checks. Points become export text through the sample generator's writer, lists of lines go
 * through the real analysis, and WithPoints skips parsing by filling in an Analysis directly.
 * ScratchDir owns a folder for as long as the object lives, and its Write hands back a UTF-8 path.
 * The path helpers convert at the edges, so tests can pass plain strings on every system.
 */
#include "TestSupport.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "samplegen/RewExportText.h"


namespace kelvaran::test {

std::string ExportText(const std::vector<Point>& points, const std::string& fieldSep,
                       const std::string& eol) {
  std::vector<RewRow> rows;
  for (const auto& p : points) rows.push_back({p.freq, p.spl, p.phase});
  RewTextOptions text;
  text.Header.push_back("* Smoothing: 1/48 octave");
  text.Separator = fieldSep;
  text.LineEnd = eol;
  return RewExportText(rows, text);
}

std::vector<double> LogSpaced(double first, double last, int n) {
  std::vector<double> f(static_cast<std::size_t>(n));
  // The exponent runs from 0 to 1, so each step multiplies by the same ratio: 100 to 10000 with n
  // = 3 gives 100, 1000, 10000.
  for (int k = 0; k < n; ++k) f[k] = first * std::pow(last / first, static_cast<double>(k) / (n - 1));
  // pow may round, so both ends are set exactly; tests can then compare them with ==.
  f.front() = first;
  f.back() = last;
  return f;
}

std::vector<Point> PointsOf(const std::vector<double>& freqs, const std::vector<double>& spls) {
  std::vector<Point> points;
  // The phase falls 10 degrees per point (0, -10, -20), so a swapped or lost row shows in the
  // phase too.
  for (std::size_t k = 0; k < freqs.size(); ++k) points.push_back({freqs[k], spls[k], -10.0 * k});
  return points;
}

Analysis AnalysedLines(const TextList& lines, char decimalSeparator) {
  AnalysisOptions options;
  options.DecimalSeparator = decimalSeparator;
  return AnalyseLines("m.txt", lines, lines, options);
}

TextList Lines(const std::string& text) {
  TextList lines;
  std::istringstream in(text);
  // A final '\n' adds no empty line, but blank lines inside stay: "a\n\nb\n" gives "a", "", "b". A
  // '\r' stays on its line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Analysis WithPoints(const std::vector<double>& freqs, const std::vector<double>& spls,
                    const std::vector<double>& smooth) {
  Analysis a;
  a.Parsed.Points.Freq = freqs;
  a.Parsed.Points.Spl = spls;
  a.Parsed.Points.Phase.emplace(freqs.size(), 0.0);
  a.Parsed.Outcome = ParseOutcome::Points;
  a.Reference = smooth.empty() ? spls : smooth;
  return a;
}

ScratchDir::ScratchDir() {
#ifndef _WIN32
  // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvaran-core-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
#else
  // A random name that nobody else holds: create_directory says whether it was new.
  std::random_device seed;
  std::mt19937_64 random(seed());
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("kelvaran-core-" + std::to_string(random() % 1000000000000));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder");
#endif
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  const auto file = path_ / Utf8Path(name);
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return Utf8Of(file);
}

std::filesystem::path Utf8Path(const std::string& utf8) {
  // The char8_t string marks the bytes as UTF-8; a plain std::string would be read in the system's
  // code page on Windows.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string NativePath(std::string posixPath) {
#ifdef _WIN32
  for (auto& c : posixPath) {
    if (c == '/') c = '\\';
  }
  // Only rooted paths get a drive, and the test relies on the slashes having been turned already.
  if (posixPath.starts_with('\\')) posixPath.insert(0, "C:");
#endif
  return posixPath;
}

std::filesystem::path SamplesDir() { return KELVARAN_SHARED_SAMPLES; }

bool HaveSamples() {
  std::error_code ec;
  return std::filesystem::is_directory(SamplesDir(), ec);
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


}  // namespace kelvaran::test
