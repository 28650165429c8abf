// The one path rule every layer splits paths by (platform/PathText.h).

#include <gtest/gtest.h>

#include "platform/PathText.h"

namespace kelvaran {
namespace {

// In each row the prefix and the name joined give back the whole path, so no character is lost
// between them, even when one of the two is empty.
TEST(PathText, SplitsAtTheSystemsSeparators) {
  const struct {
    const char* path;
    const char* name;
    const char* prefix;
    // The prefix less its last separator, except that a root keeps it ("/" stays "/") and an empty
    // prefix turns into ".".
    const char* folder;
    // Taken after the last dot of the name, so "b.tar.gz" splits into "gz" and the stem "b.tar". A
    // name whose one dot comes first, ".txt", has the extension "txt" but keeps itself whole as
    // the stem.
    const char* extension;
    const char* stem;
  } cases[] = {
      {"/a/b/c.txt", "c.txt", "/a/b/", "/a/b", "txt", "c"},
      {"c.txt", "c.txt", "", ".", "txt", "c"},
      {"/c.txt", "c.txt", "/", "/", "txt", "c"},
      {"/a/b/", "", "/a/b/", "/a/b", "", ""},
      {"", "", "", ".", "", ""},
      {"dir.v2/plot", "plot", "dir.v2/", "dir.v2", "", "plot"},  // a dot in a folder is no extension
      {"a/.txt", ".txt", "a/", "a", "txt", ".txt"},
      {"a/b.tar.gz", "b.tar.gz", "a/", "a", "gz", "b.tar"},
#ifdef _WIN32
      {"C:\\a\\m.frd", "m.frd", "C:\\a\\", "C:\\a", "frd", "m"},
      {"C:/a/m.txt", "m.txt", "C:/a/", "C:/a", "txt", "m"},
      {"D:m.txt", "m.txt", "D:", "D:", "txt", "m"},
      {"C:\\m.txt", "m.txt", "C:\\", "C:\\", "txt", "m"},
      {"out.d\\plot", "plot", "out.d\\", "out.d", "", "plot"},
#else
      {"/a/back\\slash:colon.txt", "back\\slash:colon.txt", "/a/", "/a", "txt", "back\\slash:colon"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::FileNameOf(c.path), c.name);
    EXPECT_EQ(platform::FolderPrefixOf(c.path), c.prefix);
    EXPECT_EQ(platform::FolderOf(c.path), c.folder);
    EXPECT_EQ(platform::ExtensionOf(c.path), c.extension);
    EXPECT_EQ(platform::StemOf(c.path), c.stem);
  }
}

TEST(PathText, JoinsWithOneSeparator) {
  const char sep = platform::PreferredSeparator;
  // The preferred separator goes in just where the folder does not end in one; "out/" and "/" keep
  // their own slash on every system.
  EXPECT_EQ(platform::JoinPath("out", "m.csv"), std::string("out") + sep + "m.csv");
  EXPECT_EQ(platform::JoinPath("out/", "m.csv"), "out/m.csv");
  EXPECT_EQ(platform::JoinPath("/", "m.csv"), "/m.csv");
}

}  // namespace
}  // namespace kelvaran
