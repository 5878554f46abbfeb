// The data folder at start: held by one game at a time, cleared of what killed writes left, and
// written no more than the game's state needs.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "../platform/storage/temp_folder.h"
#include "console_test_support.h"
#include "platform/storage/storage.h"
#include "platform/storage/preferences.h"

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

// Counts the files put in place in a folder by a rename, as every atomic write puts its file.
class ReplacedFiles {
 public:
  explicit ReplacedFiles(const fs::path& folder)
      : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The temporary files' creations are watched too, only so that two renames in a row into
    // one name stay two events (the kernel merges an event into an identical last one).
    if (_fd >= 0) _watch = inotify_add_watch(_fd, folder.c_str(), IN_MOVED_TO | IN_CREATE);
  }
  ~ReplacedFiles() {
    if (_fd >= 0) ::close(_fd);
  }
  ReplacedFiles(const ReplacedFiles&) = delete;
  ReplacedFiles& operator=(const ReplacedFiles&) = delete;

  bool Watching() const { return _fd >= 0 && _watch >= 0; }

  // File name -> renames into it since the last call.
  std::map<std::string, int> Take() {
    std::map<std::string, int> counts;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(_fd, buffer, sizeof(buffer));
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0) ++counts[event->name];
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return counts;
  }

 private:
  int _fd;
  int _watch = -1;
};

// A first start stores the preferences once (its sound switches and its first launch together)
// and writes the save its first step asks for; the next start over that save asks for the same
// save and for the same preferences, and neither file is written again (each write waits for the
// disk twice, before the window's first frame).
TEST(DataFolderTest, AFreshStartWritesEachFileOnceAndARestartRewritesNothing) {
  test_support::TempFolder temp;
  const fs::path data = temp.Path() / "data";
  fs::create_directories(data);
  ReplacedFiles replaced(data);
  ASSERT_TRUE(replaced.Watching());

  SessionError error;
  auto first = console_test::StartSession(temp.Path(), 1, &error);
  ASSERT_NE(first, nullptr) << error.Message;
  EXPECT_EQ(replaced.Take(), (std::map<std::string, int>{{"prefs.json", 1}}));
  const Preferences& prefs = first->Prefs();
  EXPECT_EQ(prefs.All(), (std::map<std::string, int32_t>{
                             {"FirstLaunch", 1}, {"Music", 1}, {"Sound", 1}}));
  first->Step(1);
  first.reset();
  EXPECT_EQ(replaced.Take(), (std::map<std::string, int>{{"Save.json", 1}}));
  const std::string save = test_support::ReadText(data / "Save.json");
  const std::string preferences = test_support::ReadText(data / "prefs.json");

  auto second = console_test::StartSession(temp.Path(), 2, &error);
  ASSERT_NE(second, nullptr) << error.Message;
  second->Step(1);
  second.reset();
  EXPECT_EQ(replaced.Take(), (std::map<std::string, int>{}));
  EXPECT_EQ(test_support::ReadText(data / "Save.json"), save);
  EXPECT_EQ(test_support::ReadText(data / "prefs.json"), preferences);
}

}  // namespace
}  // namespace bulwark
