#include <gtest/gtest.h>

#include <string>

#include "Errors.h"
#include "TestSupport.h"
#include "TextLines.h"

namespace kelvaran {
namespace {

using test::ScratchDir;

struct SplitCase {
  const char* name;
  std::string bytes;
  TextList lines;
};

TEST(SplitTextLines, LineEndsAndNul) {
  using namespace std::string_literals;
  const SplitCase cases[] = {
      {"empty", "", {}},
      {"one line, no end", "a", {"a"}},
      {"final LF adds no line", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"lone LF, last line open", "a\nb", {"a", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"only a line end", "\n", {""}},
      {"blank lines kept", "\n\n", {"", ""}},
      {"trailing blank line", "a\n\n", {"a", ""}},
      {"mixed ends", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"NUL ends the text", "a\nb\0c\nd"s, {"a", "b"}},
      {"NUL first", "\0a\nb"s, {}},
      {"tabs and spaces kept", " a\tb \n", {" a\tb "}},
      {"high bytes kept", "\xE2\x88\x86\xFF\n", {"\xE2\x88\x86\xFF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitTextLines(c.bytes), c.lines);
  }
}

TEST(ReadTextFileLines, ReadsTheFileByteForByte) {
  ScratchDir dir;
  const auto path = dir.Write("m.txt", std::string("x\r\ny\rz\n\nw\0tail", 15));
  EXPECT_EQ(ReadTextFileLines(path), (TextList{"x", "y", "z", "", "w"}));
}

TEST(ReadTextFileLines, LargerThanOneReadBuffer) {
  ScratchDir dir;
  std::string bytes;
  for (int k = 0; k < 20000; ++k) bytes += "line " + std::to_string(k) + "\r\n";
  const auto lines = ReadTextFileLines(dir.Write("big.txt", bytes));
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines[12345], "line 12345");
  EXPECT_EQ(lines.back(), "line 19999");
}

TEST(ReadTextFileLines, ErrorNamesFileAndReason) {
  ScratchDir dir;
  struct Case {
    std::string path;
    const char* reason;
  } const cases[] = {
      {(dir.Path() / "missing.txt").string(), "No such file or directory"},
      {dir.Path().string(), "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      ReadTextFileLines(c.path);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.path), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace kelvaran
