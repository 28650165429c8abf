#pragma once
// How a fuzz input is laid out, shared by the target and the seed writer:
// a control byte, three little-endian 32-bit numbers, then the file's bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaran::fuzz {

inline constexpr std::size_t ParamBytes = 1 + 3 * 4;

enum ControlBits : std::uint8_t {
  CommaSeparator = 1,    // read and write numbers with ',' instead of '.'
  Lenient = 2,           // normalise the bytes first, as --lenient does
  LimitsFromLines = 4,   // pick the limits by line instead of setting them
  Formats = 8,           // also write every report format of kelvaran-report
};

// The directivity fuzzer: the set's files follow one another, split at
// FuzzFileBreak; a scanner pair (horizontal, then vertical) or per-angle
// exports, each led by a line with its file name.
inline constexpr std::uint8_t ScannerPairBit = 16;  // the first two files are a scanner pair, read in memory
inline constexpr std::uint8_t UsersNames = 32;      // --angle-pattern "m {plane} {angle}*" tried first
inline constexpr std::uint8_t TwoJobs = 64;         // the folder's exports read on two threads
// The target fuzzer: the target (a house curve, or a built-in's text), then
// optionally the measurement and the alignment's text, split the same way.
inline constexpr std::uint8_t BuiltInTarget = 16;        // the text may name a built-in ("tilt:-1")
inline constexpr std::uint8_t LinearInterpolation = 32;  // the house curve between its points on linear frequency
inline constexpr std::uint8_t Smoothed = 64;             // the measurement smoothed before the comparison
inline constexpr std::uint8_t BandTables = 128;          // each band's table of mean errors too
inline constexpr std::string_view FuzzFileBreak = "\n@@@@\n";
inline constexpr std::size_t MaxFuzzFiles = 90;

struct FuzzInput {
  std::uint8_t control = 0;
  std::int32_t a = 0, b = 0, c = 0;  // limits in Hz, or lines to pick
  std::string_view file;
};

// Short inputs read as if zero-padded: every input is a valid one.
inline FuzzInput ParseFuzzInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[ParamBytes] = {};
  std::memcpy(head, data, size < ParamBytes ? size : ParamBytes);
  FuzzInput in;
  in.control = head[0];
  auto word = [&](int k) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | head[1 + 4 * k + i];
    return static_cast<std::int32_t>(v);
  };
  in.a = word(0);
  in.b = word(1);
  in.c = word(2);
  if (size > ParamBytes) in.file = std::string_view(reinterpret_cast<const char*>(data) + ParamBytes, size - ParamBytes);
  return in;
}

inline std::string MakeFuzzInput(std::uint8_t control, std::int32_t a, std::int32_t b, std::int32_t c,
                                 std::string_view file) {
  std::string out(1, static_cast<char>(control));
  for (std::int32_t v : {a, b, c}) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  out.append(file);
  return out;
}

// A promise the fuzzed code broke: said, then an abort libFuzzer keeps.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

inline void Check(bool ok, const char* what) {
  if (!ok) Broken(what);
}

// The files of one input, split at FuzzFileBreak: the first MOST, what
// follows them left out.
// A writer's pieces (begin, each file or set, end) joined; each must end its
// last line, or the next piece would run on into it.
inline std::string Written(std::initializer_list<std::string> pieces, const char* what) {
  std::string out;
  for (const std::string& piece : pieces) {
    Check(piece.empty() || piece.back() == '\n', what);
    out += piece;
  }
  return out;
}

inline std::vector<std::string_view> Pieces(std::string_view bytes, std::size_t most) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const auto cut = bytes.find(FuzzFileBreak);
    pieces.push_back(bytes.substr(0, cut));
    if (cut == std::string_view::npos || pieces.size() == most) return pieces;
    bytes.remove_prefix(cut + FuzzFileBreak.size());
  }
}

}  // namespace kelvaran::fuzz
