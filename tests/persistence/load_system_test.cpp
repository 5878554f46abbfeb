// Reading the save at start: a fresh start without a file, and recovery
// from an unreadable one that never loses its bytes.
#include "persistence/load_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "frame/components.h"
#include "frame/singleton_components.h"
#include "persistence/save_document.h"
#include "persistence/save_system.h"
#include "persistence_test_support.h"
#include "platform/log/log.h"

namespace bulwark {
namespace {

using test_support::ReadText;
using test_support::RecordingStorage;
using test_support::ScratchFolder;
using test_support::TestBlueprints;
using test_support::WriteText;
using ::testing::HasSubstr;

// Wave 6 here against wave 5 in kOlder tells which file was loaded. Both texts are exactly what
// WriteDocument produces, so they can be compared directly with Loaded().
constexpr const char* kGood =
    R"([{"IsSingleton":null,"Wave":6},{"TowerSettings":{"BlueprintId":"Mage"}}])";
constexpr const char* kOlder = R"([{"IsSingleton":null,"Wave":5}])";
// A save cut off in the middle of a name, followed by a zero byte and ff. It is an array, not a
// pointer, so that sizeof gives its full length.
constexpr char kCorrupt[] = "[{\"IsSingleton\":null,\"Wave\":6},{\"Tower\x00\xff";

class LoadSystemTest : public ::testing::Test {
 protected:
  // Capture starts before the test body, so the messages checked are those of this test alone.
  LoadSystemTest() { Log::StartCapture(); }
  ~LoadSystemTest() override { Log::StopCapture(); }

  // Files have to be written before this call. The returned report belongs to _load and stays
  // valid until the test ends or Load is called again, which replaces the system.
  const LoadReport& Load() {
    _load = std::make_unique<LoadSystem>(_world, _folder.Path(), _blueprints.Dictionary, _storage);
    _load->Init();
    return _load->Report();
  }
  std::string Loaded() { return WriteDocument(_world); }
  // Lists whatever is in the folder apart from the save and its backup, which is where files moved
  // aside turn up.
  std::vector<std::string> Moved() { return _folder.OtherFiles({"Save.json", "Save.json.bak"}); }
  // The length is given explicitly because a string built from the bare pointer would stop at the
  // embedded zero. The 1 taken off is the terminating zero of the literal.
  static std::string CorruptBytes() { return std::string(kCorrupt, sizeof(kCorrupt) - 1); }

  ScratchFolder _folder;
  RecordingStorage _storage;
  TestBlueprints _blueprints;
  World _world;
  // Declared last so that it is destroyed first, before the world, storage and blueprints it was
  // built with.
  std::unique_ptr<LoadSystem> _load;
};

TEST_F(LoadSystemTest, NoFileIsASilentFreshStart) {
  EXPECT_EQ(Load().Outcome, LoadOutcome::FreshStart);
  EXPECT_EQ(_world.EntityCount(), 0u);
  EXPECT_TRUE(Moved().empty());
  EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(LoadSystemTest, EmptyFileIsASilentFreshStartAndStaysInPlace) {
  WriteText(_folder / "Save.json", "");
  // A readable backup is present, yet it is not used: an empty save counts as no save, not as a
  // damaged one.
  WriteText(_folder / "Save.json.bak", kOlder);
  EXPECT_EQ(Load().Outcome, LoadOutcome::FreshStart);
  EXPECT_EQ(_world.EntityCount(), 0u);
  EXPECT_TRUE(Moved().empty());
  EXPECT_TRUE(std::filesystem::exists(_folder / "Save.json"));
  EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(LoadSystemTest, ReadableSaveIsLoadedAndNothingMoves) {
  WriteText(_folder / "Save.json", kGood);
  WriteText(_folder / "Save.json.bak", kOlder);
  const LoadReport& report = Load();
  EXPECT_EQ(report.Outcome, LoadOutcome::Loaded);
  EXPECT_EQ(report.EntitiesRead, 2u);
  EXPECT_EQ(Loaded(), kGood);
  EXPECT_TRUE(Moved().empty());
  // Loading a good save must not write to the storage.
  EXPECT_TRUE(_storage.Writes.empty());
}

TEST_F(LoadSystemTest, CorruptSaveIsMovedAsideAndTheBackupLoaded) {
  WriteText(_folder / "Save.json", CorruptBytes());
  WriteText(_folder / "Save.json.bak", kOlder);
  const LoadReport& report = Load();
  // The damaged save is renamed, the backup with wave 5 is read, and its text is put back as
  // Save.json.
  EXPECT_EQ(report.Outcome, LoadOutcome::LoadedBackup);
  EXPECT_EQ(Loaded(), kOlder);
  ASSERT_TRUE(report.MovedAside.has_value());
  EXPECT_THAT(report.MovedAside->filename().string(), HasSubstr("Save.json.corrupt-"));
  EXPECT_EQ(ReadText(*report.MovedAside), CorruptBytes());
  // A whole save is back in place at once; the backup is untouched.
  EXPECT_EQ(ReadText(_folder / "Save.json"), kOlder);
  EXPECT_EQ(ReadText(_folder / "Save.json.bak"), kOlder);
  auto log = Log::Captured();
  // Guards the access to log[0] below.
  ASSERT_FALSE(log.empty());
  EXPECT_THAT(log[0], HasSubstr("cannot be read"));
  EXPECT_THAT(log[0], HasSubstr(report.MovedAside->string()));
}

TEST_F(LoadSystemTest, CorruptSaveWithoutBackupIsAFreshStartThatKeepsTheBytes) {
  WriteText(_folder / "Save.json", CorruptBytes());
  const LoadReport& report = Load();
  EXPECT_EQ(report.Outcome, LoadOutcome::FreshStartUnreadable);
  EXPECT_EQ(_world.EntityCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json"));
  auto moved = Moved();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadText(_folder / moved[0]), CorruptBytes());
}

// Reuses the fixture and its helpers. Since LoadSystemTest already derives from Test, only the
// parameter interface is added.
class UnreadableSaveTest : public LoadSystemTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(UnreadableSaveTest, IsMovedAsideAndTheBackupLoaded) {
  WriteText(_folder / "Save.json", GetParam());
  WriteText(_folder / "Save.json.bak", kOlder);
  EXPECT_EQ(Load().Outcome, LoadOutcome::LoadedBackup);
  EXPECT_EQ(Loaded(), kOlder);
  auto moved = Moved();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadText(_folder / moved[0]), GetParam());
}

// Valid JSON is not enough: "{}" and null are rejected because a document must be an array. Texts
// with zero bytes need an explicit length. In the last one, 16 is the 12 characters of the save
// plus four zeros, so a complete array with anything but an end after it is unreadable too.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadableSaveTest,
                         ::testing::Values("{}", R"({"Wave":3})", "null", " ", "[", "[]]",
                                           std::string("\0\0\0\0", 4),
                                           // A whole save followed by the zeros a crash can leave.
                                           std::string("[{\"Wave\":3}]\0\0\0\0", 16)),
                         test_support::CaseIndex<std::string>);

TEST_F(LoadSystemTest, SaveThatIsAFolderIsMovedAside) {
  // The subfolder makes Save.json a non-empty directory, so it has to be moved as a whole with its
  // contents.
  std::filesystem::create_directories(_folder / "Save.json" / "inside");
  WriteText(_folder / "Save.json.bak", kOlder);
  EXPECT_EQ(Load().Outcome, LoadOutcome::LoadedBackup);
  EXPECT_EQ(Loaded(), kOlder);
  auto moved = Moved();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(_folder / moved[0] / "inside"));
}

TEST_F(LoadSystemTest, UnreadableBackupIsKeptAsideToo) {
  WriteText(_folder / "Save.json", "garbage one");
  WriteText(_folder / "Save.json.bak", "garbage two");
  const LoadReport& report = Load();
  EXPECT_EQ(report.Outcome, LoadOutcome::FreshStartUnreadable);
  // Both files were unreadable, so both paths must be set before they are dereferenced below.
  ASSERT_TRUE(report.MovedAside && report.BackupMovedAside);
  EXPECT_EQ(ReadText(*report.MovedAside), "garbage one");
  EXPECT_EQ(ReadText(*report.BackupMovedAside), "garbage two");
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json.bak"));
}

TEST_F(LoadSystemTest, SaveThatCannotBeMovedIsNeverOverwritten) {
  _storage.FailMoves = true;
  WriteText(_folder / "Save.json", CorruptBytes());
  WriteText(_folder / "Save.json.bak", kOlder);
  EXPECT_EQ(Load().Outcome, LoadOutcome::LoadedBackup);
  EXPECT_EQ(Loaded(), kOlder);
  EXPECT_THAT(Log::Captured()[0], HasSubstr("will not be overwritten"));

  // Uses the same storage, whose moves still fail. The save requested here must leave both the
  // damaged file and the backup as they were.
  SaveSystem save(_world, _folder.Path(), _storage);
  _world.Get<NeedSave>(_world.NewEntity());
  save.Run();
  EXPECT_EQ(ReadText(_folder / "Save.json"), CorruptBytes());
  EXPECT_EQ(ReadText(_folder / "Save.json.bak"), kOlder);
}

// Start with a damaged save, play, save twice: the damaged bytes stay aside,
// the backup is only ever a readable save.
TEST_F(LoadSystemTest, SavesAfterRecoveryNeverWriteTheDamagedBytes) {
  WriteText(_folder / "Save.json", CorruptBytes());
  WriteText(_folder / "Save.json.bak", kOlder);
  Load();
  SaveSystem save(_world, _folder.Path(), _storage);
  // After recovery the world holds the backup's singleton with wave 5, and the loop then changes
  // its wave.
  Entity singleton = _world.GetFilter(Include<IsSingleton>{}).First();
  for (int32_t wave : {7, 8}) {
    _world.Get<Wave>(singleton).Value = wave;
    // The new entity only carries the request to save. It has no Serializable, so it does not
    // appear in the written documents.
    _world.Get<NeedSave>(_world.NewEntity());
    save.Run();
  }
  // Recovery leaves wave 5 in Save.json. The first save writes 7, and the second writes 8 and
  // leaves 7 as the backup, so the damaged bytes remain only in the file moved aside.
  EXPECT_EQ(ReadText(_folder / "Save.json"), R"([{"IsSingleton":null,"Wave":8}])");
  EXPECT_EQ(ReadText(_folder / "Save.json.bak"), R"([{"IsSingleton":null,"Wave":7}])");
  auto moved = Moved();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadText(_folder / moved[0]), CorruptBytes());
}

}  // namespace
}  // namespace bulwark
