#pragma once
// Helpers for the batch tests: generated exports in a scratch folder, an
// RFC 4180 reader, the JSON Schema validator, and a shell for pipes.

#include <string>
#include <vector>

#include "TestSupport.h"

namespace kelvaran::test {

// A generated 2001-point-capable export (about 480 points from 20 Hz, 1/48
// octave); `seed` picks the response.
std::string GeneratedExport(unsigned seed, int points = 0);

// Writes `count` generated exports "mNN.txt" into `dir`; returns their paths.
std::vector<std::string> WriteExports(const ScratchDir& dir, int count, const std::string& subfolder = "");

// Rows of RFC 4180 text: fields split at commas, quoted fields with doubled
// quotes and line ends inside, rows ended by CR LF. Throws on text that does
// not follow the rules (a stray quote, a row without CR LF).
std::vector<std::vector<std::string>> ReadCsv(const std::string& text);

// The command that validates a JSON file against a schema file, or empty
// when no validator is installed.
std::string SchemaValidator();

// Exit status of `sh -c script`.
int RunShell(const std::string& script);

// The double the text reads back as ("" for none).
double Number(const std::string& text);

}  // namespace kelvaran::test
