// The Save writer with the file system really doing it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Errors.h"
#include "FileSave.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

namespace fs = std::filesystem;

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
  ReplaceFileContents(path, "new\r\n");
  EXPECT_EQ(test::ReadBytes(path), "new\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"m.txt"});
  const std::string fresh = (dir.Path() / "new.txt").string();
  ReplaceFileContents(fresh, "");
  EXPECT_TRUE(fs::is_regular_file(fresh));
}

TEST(ReplaceFileContents, FailuresNameThePathAndLeaveEverythingAsItWas) {
  test::ScratchDir dir;
  const std::string original = dir.Write("m.txt", "original\n");
  fs::create_directory(dir.Path() / "folder.txt");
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
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"folder.txt", "m.txt"}));
}

}  // namespace
}  // namespace kelvaran
