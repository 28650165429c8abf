/*
 * Writes generated exports into a scratch folder for the report tests and takes apart what the
 * tool prints. The readers throw on malformed text, so bad output fails a test instead of passing
 * as odd data. SchemaValidator relies on RunShell to find out whether its Python module can be
 * loaded.
 */
#include "BatchSupport.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <stdexcept>

#include "samplegen/RewSampleGenerator.h"

namespace kelvaran::test {

std::string GeneratedExport(unsigned seed, int points) {
  RewSampleOptions options;
  options.PointsPerOctave = 48;
  options.PointCount = points;
  options.Seed = seed;
  options.MeasurementName = "Generated " + std::to_string(seed);
  return MakeRewExport(options);
}

// Returns the paths in the order written: m00.txt with seed 1, m01.txt with seed 2 and so on. Two
// digits keep name order and number order the same up to 100 files.
std::vector<std::string> WriteExports(const ScratchDir& dir, int count, const std::string& subfolder) {
  std::vector<std::string> paths;
  if (!subfolder.empty()) std::filesystem::create_directories(dir.Path() / subfolder);
  for (int k = 0; k < count; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "m%02d.txt", k);
    const std::string rel = subfolder.empty() ? name : subfolder + "/" + name;
    paths.push_back(dir.Write(rel, GeneratedExport(static_cast<unsigned>(k + 1))));
  }
  return paths;
}

// Strict on purpose of checking form: each row, the last too, must end in CR LF, and empty text
// gives no rows. A quoted field followed by anything but a comma or CR LF throws as well.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= text.size()) throw std::runtime_error("unterminated quoted field");
        if (text[i] == '"') {
          // A doubled quote stands for one quote character, so "a""b" in the text reads as a"b.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') throw std::runtime_error("quote inside an unquoted field");
        field += text[i++];
      }
    }
    if (i < text.size() && text[i] == ',') {
      row.push_back(std::move(field));
      // A moved-from string has no defined content, so it is cleared before the next field is
      // added to it.
      field.clear();
      ++i;
      continue;
    }
    if (text.compare(i, 2, "\r\n") != 0) throw std::runtime_error("a row must end in CR LF");
    i += 2;
    row.push_back(std::move(field));
    field.clear();
    rows.push_back(std::move(row));
    row.clear();
  }
  return rows;
}

// Returns the start of a command to which the caller adds the document's path and then the
// schema's. It is empty when Python or jsonschema is not there.
std::string SchemaValidator() {
#ifdef KELVARAN_PYTHON3
  const std::string python = KELVARAN_PYTHON3;
  if (!python.empty() && RunShell(python + " -c 'import jsonschema' 2>/dev/null") == 0) {
    return python +
           " -c 'import json, sys, jsonschema; "
           "jsonschema.validate(json.load(open(sys.argv[1])), json.load(open(sys.argv[2])), "
           "cls=jsonschema.Draft202012Validator)'";
  }
#endif
  return {};
}

int RunShell(const std::string& script) {
  const int status = std::system(script.c_str());
#ifdef _WIN32
  return status;
#else
  // system gives a wait status, not the exit code itself; a shell ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

double Number(const std::string& text) {
  std::size_t used = 0;
  const double v = std::stod(text, &used);
  // stod stops at the first character it cannot use: "12 Hz" uses 2 of 5 and throws here.
  if (used != text.size()) throw std::runtime_error("not a number: " + text);
  return v;
}

}  // namespace kelvaran::test
