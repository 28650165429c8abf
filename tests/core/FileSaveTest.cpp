// The Save writer with the file system really doing it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Errors.h"
#include "files/FileSave.h"
#include "SaveFixtures.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

namespace fs = std::filesystem;

// ReplaceFileContents saves over real files in a scratch folder, and a FileSaveIo swaps in failing
// writes or a refused temporary file where a test needs one. The tests set up content, mode or
// links, save, and then read the disk back. When no temporary file can be made, an existing target
// is rewritten in place, and the returned SaveMethod tells which way was taken. Failures arrive as
// FileError, whose message must agree with what is left on disk. Entries sorts its names because
// directory iteration has no fixed order, so a leftover file shows up as an extra name.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFileContents, ReplacesTheWholeFileAndKeepsItsMode) {
  test::ScratchDir dir;
  const std::string path = dir.Write("m.txt", "a much longer original content\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The new content is shorter than the old, so a save that overwrote without truncating would
  // leave a tail of the original.
  ReplaceFileContents(path, "new\r\n");
  EXPECT_EQ(test::ReadBytes(path), "new\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries, leaving the permissions to
  // compare.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"m.txt"});
  const std::string fresh = (dir.Path() / "new.txt").string();
  // Empty content is still a save: the file has to be created even though there is nothing to
  // write.
  ReplaceFileContents(fresh, "");
  EXPECT_TRUE(fs::is_regular_file(fresh));
}

TEST(ReplaceFileContents, FailuresNameThePathAndLeaveEverythingAsItWas) {
  test::ScratchDir dir;
  const std::string original = dir.Write("m.txt", "original\n");
  fs::create_directory(dir.Path() / "folder.txt");
  // A folder, a path whose parent folders do not exist, and a device node: none of them can be
  // replaced by a regular file.
  const std::string targets[] = {(dir.Path() / "folder.txt").string(),
                                 (dir.Path() / "no/such/dir/m.txt").string(), "/dev/null"};
  for (const auto& target : targets) {
    SCOPED_TRACE(target);
    try {
      ReplaceFileContents(target, "report\r\n");
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(test::ReadBytes(original), "original\n");
  // The full listing shows that the failed saves left no temporary file and did not create the
  // missing parent folders.
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"folder.txt", "m.txt"}));
}

TEST(ReplaceFileContents, WriteFailuresGiveTheSystemsReasonAndKeepTheFile) {
  // The error number and the bytes let through before the failure drive each row. A write that
  // makes no progress and sets no error has to be reported as a full device, so the second row
  // expects the same reason as ENOSPC.
  const struct {
    const char* name;
    int err;
    std::size_t allow;
    const char* reason;
  } cases[] = {
      {"device full after a few bytes", ENOSPC, 3, "No space left on device"},
      {"write takes nothing, says nothing", 0, 5, "No space left on device"},  // used to loop for ever
      {"device error at once", EIO, 0, "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir;
    const std::string path = dir.Write("m.txt", "original\n");
    try {
      ReplaceFileContents(path, "a longer replacement\r\n", test::FailingWrites(c.err, c.allow));
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      EXPECT_NE(message.find("unchanged"), std::string::npos) << message;
    }
    // The message has just promised that the file is unchanged; this holds it to that.
    EXPECT_EQ(test::ReadBytes(path), "original\n");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"m.txt"});
  }
}

TEST(ReplaceFileContents, WithoutATemporaryFileTheTargetIsRewrittenInPlace) {
  const std::string original = "a long original that the report replaces\n";
  const std::string report = "report\r\nand more report than the original had\r\n";
  // A null message means the save succeeds. With a message, a null expectBytes means the original
  // must be back, and otherwise only the first four bytes are compared. In the "fails for good"
  // row four bytes get through before the error, so the file starts with "repo".
  const struct {
    const char* name;
    FileSaveIo writes;
    const char* message;  // nullptr: success
    const char* expectBytes;
  } cases[] = {
      {"works", {}, nullptr, nullptr},
      {"fails once: old content back", test::FailingWrites(ENOSPC, 4, true), "Its old content was put back", nullptr},
      {"fails for good", test::FailingWrites(EIO, 4), "the file is damaged", "repo"},
      {"bytes arrive changed", test::CorruptingWrites(), "gave different bytes", "Report"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir;
    const std::string path = dir.Write("m.txt", original);
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    FileSaveIo io = c.writes;
    // Only MakeTemp is taken from the other fixture, after the copy, so the row's own write
    // behaviour stays in force during the in-place rewrite.
    io.MakeTemp = test::NoTemporaryFiles().MakeTemp;
    try {
      EXPECT_EQ(ReplaceFileContents(path, report, io), SaveMethod::InPlace);
      EXPECT_FALSE(c.message);
    } catch (const FileError& e) {
      // Stops here on an unexpected error, because the search below needs a message that is not
      // null.
      ASSERT_TRUE(c.message) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    const std::string now = test::ReadBytes(path);
    if (!c.message) {
      EXPECT_EQ(now, report);
    }
    if (c.message && !c.expectBytes) {
      EXPECT_EQ(now, original);
    }
    if (c.expectBytes) {
      EXPECT_EQ(now.substr(0, 4), std::string(c.expectBytes).substr(0, 4));
    }
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The same inode shows that the existing file was rewritten and no new one was renamed over
    // it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
  }
  // No file to rewrite: the folder's refusal is the answer.
  test::ScratchDir dir;
  const std::string fresh = (dir.Path() / "new.txt").string();
  try {
    // The in-place route needs an existing file, so here the failure to make a temporary file is
    // final and its reason reaches the caller.
    ReplaceFileContents(fresh, report, test::NoTemporaryFiles());
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + fresh + "\". Permission denied");
  }
  EXPECT_FALSE(fs::exists(fresh));
}

// A replacement used to put a regular file in the link's place.
TEST(ReplaceFileContents, ALinkKeepsPointingAtTheFileItNames) {
  test::ScratchDir dir;
  fs::create_directory(dir.Path() / "data");
  const std::string real = dir.Write("data/m.txt", "original\n");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  // The order of the rows matters: chain.txt points at rel.txt, which exists only because the row
  // before created it.
  const struct {
    const char* name;
    fs::path link;
    fs::path to;
  } cases[] = {
      {"absolute", dir.Path() / "abs.txt", real},
      {"relative", dir.Path() / "rel.txt", "data/m.txt"},
      {"link to a link", dir.Path() / "chain.txt", "rel.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_symlink(c.to, c.link);
    // The bytes differ from row to row, so the content left by an earlier save cannot satisfy a
    // later check.
    const std::string bytes = std::string("saved through ") + c.name + "\r\n";
    ReplaceFileContents(c.link.string(), bytes);
    EXPECT_TRUE(fs::is_symlink(c.link));
    // Compares the stored link text, so a relative link must stay relative and a chained one must
    // still name the next link.
    EXPECT_EQ(fs::read_symlink(c.link), c.to);
    EXPECT_EQ(test::ReadBytes(real), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  // The saves went through links in the parent folder, so a stray temporary file beside the real
  // file would appear here.
  EXPECT_EQ(Entries(dir.Path() / "data"), std::vector<std::string>{"m.txt"});
  // A link to nothing yet: the file it names is made, the link stays.
  fs::create_symlink("data/new.txt", dir.Path() / "dangling.txt");
  ReplaceFileContents((dir.Path() / "dangling.txt").string(), "new\r\n");
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "dangling.txt"));
  EXPECT_EQ(test::ReadBytes(dir.Path() / "data/new.txt"), "new\r\n");
  // Links in a loop name no file: an error, and the links stay.
  fs::create_symlink("loop-b.txt", dir.Path() / "loop-a.txt");
  // Each link names the other, so following them never reaches a file and the system gives up with
  // an error.
  fs::create_symlink("loop-a.txt", dir.Path() / "loop-b.txt");
  try {
    ReplaceFileContents((dir.Path() / "loop-a.txt").string(), "x");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("Too many levels of symbolic links"), std::string::npos) << e.what();
  }
  EXPECT_EQ(fs::read_symlink(dir.Path() / "loop-a.txt"), "loop-b.txt");
  EXPECT_EQ(fs::read_symlink(dir.Path() / "loop-b.txt"), "loop-a.txt");
}

// A replacement is the user's own file: it used to take the owner and group
// silently where it could not keep them.
TEST(ReplaceFileContents, AnOwnerAndGroupThatCannotBeKeptAreNotChangedSilently) {
  // The saving user is neither root nor in the file's group, so only the last octal digit of the
  // mode counts. With 0666 that digit allows writing, and the in-place route keeps the owner and
  // group; with 0664 it allows reading only, so the save must be refused.
  const struct {
    const char* name;
    mode_t mode;
    const char* expect;  // what nobody's save gives
  } cases[] = {
      {"writable: in place", 0666, "in place; root:users; 0666; report"},
      {"not writable: refused", 0664, "Cannot save; root:users; 0664; original"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir;
    const std::string path = dir.Write("m.txt", "original\n");
    // Giving a file to another owner needs root. Without it the setup is left out and the test
    // ends at the skip below.
    if (test::IsRoot()) {
      ASSERT_EQ(::chown(path.c_str(), 0, 100), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const auto seen = test::AsNobody(dir.Path(), [&path] {
      std::string outcome;
      try {
        outcome = ReplaceFileContents(path, "report\r\n") == SaveMethod::InPlace ? "in place" : "replaced";
      } catch (const FileError& e) {
        // Eleven characters are exactly "Cannot save", which keeps the path and the reason out of
        // the comparison.
        outcome = std::string(e.what()).substr(0, 11);
      }
      return outcome;
    });
    if (!seen) GTEST_SKIP() << "needs root, to run the save as user nobody in a folder nobody can reach";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
    const std::string owner = st.st_uid == 0 && st.st_gid == 100 ? "root:users" : "changed";
    const std::string now = test::ReadBytes(path) == "report\r\n" ? "report" : "original";
    // Outcome, owner, mode and content are joined into one string, so a single mismatch prints the
    // whole result.
    EXPECT_EQ(*seen + "; " + owner + "; " + mode + "; " + now, c.expect);
  }
}

}  // namespace
}  // namespace kelvaran
