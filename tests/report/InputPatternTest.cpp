// Patterns the tool expands itself where the shell leaves them (Windows),
// exercised on every system.

#include <gtest/gtest.h>

#include "batch/Inputs.h"
#include "batch/NamePattern.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

TEST(NamePattern, StarsQuestionMarksAndCase) {
  struct Case {
    std::string pattern;
    std::string name;
    bool matches;
  };
  const Case cases[] = {
      {"*.txt", "left.txt", true},
      {"*.txt", "LEFT.TXT", true},
      {"*.txt", "left.txt.bak", false},
      {"*.txt", ".txt", true},
      {"left*", "left", true},
      {"l?ft.txt", "left.txt", true},
      {"l?ft.txt", "lft.txt", false},
      {"?.txt", "\xC3\xA9.txt", true},  // one character, two bytes
      {"??.txt", "\xC3\xA9.txt", false},
      {"*a*b*c", "xaxbxbxc", true},
      {"*a*b*c", "xaxcxb", false},
      {"**", "", true},
      {"*", "anything at all", true},
      {"room.txt", "room.txt", true},
      {"room.txt", "room.tx", false},
      {"*\xE6\xB8\xAC*", "a\xE6\xB8\xAC\xE5\xAE\x9A.txt", true},
      {std::string(40, '*') + "x", std::string(200, 'a'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameMatches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
  EXPECT_TRUE(HasWildcard("a*"));
  EXPECT_TRUE(HasWildcard("a?"));
  EXPECT_FALSE(HasWildcard("plain.txt"));
}

TEST(ExpandInputs, APatternStandsForItsMatchesSortedOrSaysNoneMatch) {
  test::ScratchDir dir;
  for (const char* name : {"b.txt", "a.TXT", "c.csv", ".hidden.txt", "sub/d.txt"}) {
    std::filesystem::create_directories((dir.Path() / name).parent_path());
    dir.Write(name, "x");
  }
  const std::string folder = test::Utf8Of(dir.Path());
  const std::string sep(1, folder.find('\\') != std::string::npos ? '\\' : '/');
  const InputList list = ExpandInputs({folder + sep + "*.txt", folder + sep + "*.wav"}, false, true);
  EXPECT_EQ(list.paths, (std::vector<std::string>{folder + sep + "a.TXT", folder + sep + "b.txt"}));
  EXPECT_EQ(list.problems, std::vector<std::string>{"No file matches \"" + folder + sep + "*.wav\""});

  // A folder a pattern picks is listed as a folder named outright would be.
  const InputList folders = ExpandInputs({folder + sep + "s*"}, false, true);
  EXPECT_EQ(folders.paths.size(), 1u);
  EXPECT_TRUE(folders.problems.empty());

  // Left to the shell, a pattern is a name like any other.
  EXPECT_EQ(ExpandInputs({folder + sep + "*.txt"}, false, false).paths,
            std::vector<std::string>{folder + sep + "*.txt"});
}

}  // namespace
}  // namespace kelvaran
