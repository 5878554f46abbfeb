// The data folder at start: held by one game at a time, and cleared of what killed writes left.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "../platform/storage/temp_folder.h"
#include "console_test_support.h"
#include "platform/storage/storage.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Both would write the one save, and the last to write would win.
TEST(DataFolderTest, ASecondGameOnTheSameFolderIsRefusedWhileTheFirstRuns) {
  test_support::TempFolder temp;
  SessionError error;
  auto first = console_test::StartSession(temp.Path(), 1, &error);
  ASSERT_NE(first, nullptr) << error.Message;

  SessionError refused;
  auto second = console_test::StartSession(temp.Path(), 2, &refused);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Message.find("in use"), std::string::npos) << refused.Message;

  // Once the first one has ended the folder is free again.
  first.reset();
  auto third = console_test::StartSession(temp.Path(), 3, &error);
  EXPECT_NE(third, nullptr) << error.Message;
}

TEST(DataFolderTest, TemporaryFilesOfKilledWritesAreRemovedAtStart) {
  test_support::TempFolder temp;
  const fs::path data = temp.Path() / "data";
  fs::create_directories(data);
  const std::set<std::string> stale{".Save.json.tmp-4242-0-1a2b", ".Save.json.bak.tmp-4242-1-ff",
                                     ".prefs.json.tmp-77-3-0"};
  for (const std::string& name : stale)
    test_support::WriteText(data / name, "cut short");
  // Not ours to remove: other files, and a folder that only looks like a temporary file.
  test_support::WriteText(data / "notes.txt", "mine");
  test_support::WriteText(data / ".Save.json.tmp", "no suffix");
  fs::create_directory(data / ".Save.json.tmp-1-2-3");

  SessionError error;
  auto session = console_test::StartSession(temp.Path(), 1, &error);
  ASSERT_NE(session, nullptr) << error.Message;
  std::set<std::string> names = Names(data);
  for (const std::string& name : stale)
    EXPECT_EQ(names.count(name), 0u) << name;
  EXPECT_TRUE(names.count("notes.txt"));
  EXPECT_TRUE(names.count(".Save.json.tmp"));
  EXPECT_TRUE(names.count(".Save.json.tmp-1-2-3"));
}

}  // namespace
}  // namespace bulwark
