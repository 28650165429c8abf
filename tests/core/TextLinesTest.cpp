/*
 * Pins down how text is cut into lines and how files are read into them. The split rules are
 * checked first on bytes in memory, and SplitTextLines then serves as the yardstick for
 * ReadTextFileLines on long lines. The remaining tests cover error messages, the byte and line
 * limits, and pipes, whose size cannot be known beforehand. Each file or pipe made here sits in a
 * ScratchDir of its own test.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/Errors.h"
#include "TestSupport.h"
#include "measure/read/TextLines.h"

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
  // CR LF counts as one end, while any other CR or LF ends a line by itself. In "a\r\r\nb" the
  // first CR ends "a" and the CR LF after it ends an empty line. Cases with a NUL need the s
  // suffix, since a plain literal would be cut at the NUL before reaching the splitter.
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
  // The explicit length carries the bytes after the embedded NUL into the file; without it the
  // string would stop at "w" and the test would not show that "tail" is dropped.
  const auto path = dir.Write("m.txt", std::string("x\r\ny\rz\n\nw\0tail", 15));
  EXPECT_EQ(ReadTextFileLines(path), (TextList{"x", "y", "z", "", "w"}));
}

TEST(ReadTextFileLines, LargerThanOneReadBuffer) {
  ScratchDir dir;
  std::string bytes;
  // Rows of 8 to 12 bytes add up to 228890 bytes, so line ends fall at shifting offsets and a CR
  // LF pair may straddle two reads.
  for (int k = 0; k < 20000; ++k) bytes += "line " + std::to_string(k) + "\r\n";
  const auto lines = ReadTextFileLines(dir.Write("big.txt", bytes));
  // ASSERT rather than EXPECT, because the indexing below needs the lines to be there.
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
      // Reached only when nothing was thrown; without it a silent success would pass.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.path), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

TEST(ReadTextFileLines, LinesAsSplitFromTheBytes) {
  // A line that is most of the file is handed its buffer, not copied.
  using namespace std::string_literals;
  const std::string longLine(3 << 20, 'x');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "a"},
      {"one line end", "\n"},
      {"NUL first", "\0abc"s},
      {"two halves", "abc\ndef"},
      {"alone", longLine},
      {"first, CR LF", longLine + "\r\nb\r\nc"},
      {"between lines, CR", "a\r" + longLine + "\rc\r"},
      {"last, after blank lines", "\n\n" + longLine + "\n"},
      {"before a NUL", "a\n" + longLine + "\0tail\nmore"s},
      {"with its own spaces and tabs", " \t" + longLine + "\t \n1 2 3"},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file is rewritten for each case, so a shorter case also shows that nothing of the
    // longer one before it remains.
    EXPECT_EQ(ReadTextFileLines(dir.Write("long.txt", c.bytes)), SplitTextLines(c.bytes));
  }
}

// What an over-large source must say: the file and the limit.
void ExpectTooLarge(const std::string& path, const std::string& limit) {
  // Only CapacityError is caught, so an error of another type escapes and fails the test. The path
  // must appear in double quotes.
  try {
    ReadTextFileLines(path);
    ADD_FAILURE() << "no error for " << path;
  } catch (const CapacityError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(limit), std::string::npos) << message;
  }
}

TEST(ReadTextFileLines, AFileAtTheLimitsReadsOneBeyondIsRefused) {
  ScratchDir dir;
  const auto sized = [&dir](const char* name, std::uintmax_t size) {
    const std::string path = dir.Write(name, "a\nb\n");
    std::filesystem::resize_file(path, size);  // sparse: the rest reads as NULs
    return path;
  };
  // The size limit counts the whole file, not just the text before the NUL: both files hold the
  // same four bytes of text, yet one byte more is refused.
  EXPECT_EQ(ReadTextFileLines(sized("at.txt", MaxTextFileBytes)), (TextList{"a", "b"}));
  ExpectTooLarge(sized("over.txt", MaxTextFileBytes + 1), "64 MiB");

  // Each '\n' ends one empty line, which makes exactly the limit. The "x" below opens one line
  // more, and it counts although no line end follows.
  EXPECT_EQ(ReadTextFileLines(dir.Write("lines.txt", std::string(MaxTextFileLines, '\n'))).size(), MaxTextFileLines);
  ExpectTooLarge(dir.Write("more.txt", std::string(MaxTextFileLines, '\n') + "x"), "1000000 lines");
}

// Named pipes are POSIX's.
#ifndef _WIN32
TEST(ReadTextFileLines, AnEndlessSourceStopsAtTheLimit) {
  if (std::filesystem::exists("/dev/zero")) ExpectTooLarge("/dev/zero", "64 MiB");

  // A pipe whose writer never stops: text, not NULs, so every byte is kept.
  ScratchDir dir;
  const std::string fifo = (dir.Path() / "endless").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process.
  // Ignored, it makes write return -1 instead, and that ends the writer's loop.
  const auto oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
  // Opening a pipe blocks until its other end is opened too, so the writer needs its own thread.
  std::thread writer([&fifo] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    const std::string block(1 << 16, '7');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);  // the reader has gone
  });
  ExpectTooLarge(fifo, "64 MiB");
  // Joined before the old handler returns, as the writer may still be in a write that would raise
  // the signal.
  writer.join();
  std::signal(SIGPIPE, oldPipeHandler);
}

TEST(ReadTextFileLines, APipeEndsItsTextAtANul) {
  ScratchDir dir;
  const std::string fifo = (dir.Path() / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&fifo] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    // The megabyte after the NUL is more than a pipe normally buffers, so the writer finishes only
    // if the reader keeps draining past the end of the text. SIGPIPE is not ignored here.
    const std::string bytes = std::string("x\r\ny") + '\0' + std::string(1 << 20, 'z');
    for (std::size_t done = 0; done < bytes.size();) {
      // write may take only part of the bytes, so the next call resumes at done.
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  EXPECT_EQ(ReadTextFileLines(fifo), (TextList{"x", "y"}));
  writer.join();
}
#endif

}  // namespace
}  // namespace kelvaran
