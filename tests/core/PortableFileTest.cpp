// The file calls every system must get right, Windows included: names
// outside ASCII, replacing and creating through Save, and telling two names
// of one file apart from two files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "files/FileBytes.h"
#include "files/FileFingerprint.h"
#include "files/FileSave.h"
#include "TestSupport.h"
#include "measure/read/TextLines.h"

namespace kelvaran {
namespace {

using test::ScratchDir;

// Lists the direct entries of the folder by file name alone. directory_iterator gives no fixed
// order, so the names are sorted to make the result the same on every system.
std::vector<std::string> NamesIn(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(test::Utf8Of(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// Latin-1, beyond Windows-1252, beyond the Basic Multilingual Plane.
const char* const UnicodeNames[] = {"mesure-\xC3\xA9t\xC3\xA9.txt", "\xE6\xB8\xAC\xE5\xAE\x9A.txt",
                                    "\xF0\x9F\x8E\xB5 left.txt"};

TEST(PortableFiles, NamesOutsideAsciiAreReadAndSaved) {
  for (const char* name : UnicodeNames) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    // Two tab-separated lines are enough to check both readers: one must split them at the line
    // feeds, the other must give back the very same bytes.
    const std::string path = dir.Write(name, "20\t70\n30\t71\n");
    EXPECT_EQ(ReadTextFileLines(path), (TextList{"20\t70", "30\t71"}));
    EXPECT_EQ(ReadFileBytes(path), "20\t70\n30\t71\n");

    // The contents end in a carriage return and line feed on purpose: a write that translated line
    // ends would change them. They are read back with the test helper, so this check does not lean
    // on ReadFileBytes.
    EXPECT_EQ(ReplaceFileContents(path, "replaced\r\n"), SaveMethod::Replaced);
    EXPECT_EQ(test::ReadBytes(test::Utf8Path(path)), "replaced\r\n");
    // The prefixed name is not in the folder yet, so this save has to create its target instead of
    // replacing one. The std::string is needed because two character pointers cannot be added.
    const std::string created = test::Utf8Of(dir.Path() / test::Utf8Path(std::string("new ") + name));
    ReplaceFileContents(created, "new");
    EXPECT_EQ(ReadFileBytes(created), "new");
    // Nothing left beside them: the temporary file became the target.
    EXPECT_EQ(NamesIn(dir).size(), 2u);
  }
}

TEST(PortableFiles, SaveFailuresNameThePathAndKeepTheFolderClean) {
  ScratchDir dir;
  struct Case {
    const char* what;
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {"a folder that does not exist", test::Utf8Of(dir.Path() / "absent" / "x.txt"), "Cannot create file"},
      {"a folder in the target's place", test::Utf8Of(dir.Path()), "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each save must throw. Returning normally reaches ADD_FAILURE, and an exception other than
    // FileError passes the handler and fails the test as well.
    try {
      ReplaceFileContents(c.path, "bytes");
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      EXPECT_NE(message.find("\"" + c.path + "\""), std::string::npos) << message;
    }
  }
  // An empty folder proves two things: no temporary file stayed behind, and the missing folder
  // "absent" was not made along the way, since it would be listed here too.
  EXPECT_TRUE(NamesIn(dir).empty());
}

TEST(PortableFiles, ReadFailuresNameThePathAndTheReason) {
  ScratchDir dir;
  const std::string absent = test::Utf8Of(dir.Path() / test::Utf8Path(UnicodeNames[0]));
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not share one braced list.
  for (auto read : {+[](const std::string& p) { ReadTextFileLines(p); }, +[](const std::string& p) { ReadFileBytes(p); }}) {
    try {
      read(absent);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + absent + "\". No such file or directory");
    }
  }
}

TEST(PortableFiles, AFingerprintKnowsItsFileUnderAnotherNameOnly) {
  ScratchDir dir;
  // Both files hold the same single byte, so equal contents cannot make them count as one file;
  // the answer has to come from the identity held in the fingerprint.
  const std::string path = dir.Write(UnicodeNames[1], "a");
  const std::string other = dir.Write("other.txt", "a");
  const FileFingerprint print = FingerprintOf(path, "a");
  EXPECT_TRUE(print.HaveIdentity);
  EXPECT_TRUE(IsSameFile(print, path));
  // The same file reached through its folder's own ".": another name for it.
  EXPECT_TRUE(IsSameFile(print, test::Utf8Of(dir.Path() / "." / test::Utf8Path(UnicodeNames[1]))));
  EXPECT_FALSE(IsSameFile(print, other));
  // A name with no file behind it must answer false, not throw.
  EXPECT_FALSE(IsSameFile(print, test::Utf8Of(dir.Path() / "absent.txt")));
}

}  // namespace
}  // namespace kelvaran
