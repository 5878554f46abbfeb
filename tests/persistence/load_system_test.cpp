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

// The tests compare this text byte for byte with what WriteDocument gives, so it has no spaces and
// keeps the writer's form. Two entities and Wave 6 tell it apart from kOlder.
constexpr const char* kGood =
    R"([{"IsSingleton":null,"Wave":6},{"TowerSettings":{"BlueprintId":"Mage"}}])";
// One entity and Wave 5, so a test can tell from the loaded world alone that the backup was used
// and not kGood.
constexpr const char* kOlder = R"([{"IsSingleton":null,"Wave":5}])";
// An array, not a pointer, because the text holds a zero byte: sizeof still knows the full length,
// while a plain C string would end at the zero. The document breaks off inside a key.
constexpr char kCorrupt[] = "[{\"IsSingleton\":null,\"Wave\":6},{\"Tower\x00\xff";

// Gives each test its own folder, storage, blueprints and world, with the log captured from
// construction to destruction. Tests write their files first, then call Load(), then look at the
// report, the world, the folder and the log.
class LoadSystemTest : public ::testing::Test {
 protected:
  LoadSystemTest() { Log::StartCapture(); }
  ~LoadSystemTest() override { Log::StopCapture(); }

  // The report belongs to the system held in _load, so a reference to it lasts until the next
  // Load() or the end of the test.
  const LoadReport& Load() {
    _load = std::make_unique<LoadSystem>(_world, _folder.Path(), _blueprints.Dictionary, _storage);
    _load->Init();
    return _load->Report();
  }
  // Writing the world out again lets a test compare everything that was loaded with one expected
  // text, instead of looking at components one by one.
  std::string Loaded() { return WriteDocument(_world); }
  // Names of whatever lies in the folder besides the save and its backup. An empty result
  // therefore also shows that no stray file was left, and a size of 1 that exactly one thing was
  // kept aside.
  std::vector<std::string> Moved() { return _folder.OtherFiles({"Save.json", "Save.json.bak"}); }
  // The 1 taken off is the terminator the compiler adds, which sizeof counts; the zero byte inside
  // the text stays.
  static std::string CorruptBytes() { return std::string(kCorrupt, sizeof(kCorrupt) - 1); }

  ScratchFolder _folder;
  RecordingStorage _storage;
  TestBlueprints _blueprints;
  World _world;
  // Declared last so that it is destroyed first, while the world, storage and blueprints it was
  // built with still exist.
  std::unique_ptr<LoadSystem> _load;
};

TEST_F(LoadSystemTest, NoFileIsASilentFreshStart) {
  EXPECT_EQ(Load().Outcome, LoadOutcome::FreshStart);
  EXPECT_EQ(_world.EntityCount(), 0u);
  EXPECT_TRUE(Moved().empty());
  EXPECT_TRUE(Log::Captured().empty());
}

// An empty save counts as no save, not as a damaged one: it has no bytes worth keeping. A single
// space is already treated differently, see the Texts cases below.
TEST_F(LoadSystemTest, EmptyFileWithoutBackupIsASilentFreshStartAndStaysInPlace) {
  WriteText(_folder / "Save.json", "");
  EXPECT_EQ(Load().Outcome, LoadOutcome::FreshStart);
  EXPECT_EQ(_world.EntityCount(), 0u);
  EXPECT_TRUE(Moved().empty());
  EXPECT_TRUE(std::filesystem::exists(_folder / "Save.json"));
  EXPECT_TRUE(Log::Captured().empty());
}

// A crash between moving a bad save aside and restoring the backup leaves no
// save beside a good backup: the backup is the player's progress.
class MissingSaveTest : public LoadSystemTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingSaveTest, LoadsTheBackupAndPutsItBackAsTheSave) {
  // True leaves an empty Save.json beside the backup, false leaves none; both must end the same
  // way.
  const bool emptyFile = GetParam();
  if (emptyFile) WriteText(_folder / "Save.json", "");
  WriteText(_folder / "Save.json.bak", kOlder);
  const LoadReport& report = Load();
  // Not LoadedBackup, which is the outcome when a save was there but could not be read.
  EXPECT_EQ(report.Outcome, LoadOutcome::LoadedBackupOfMissing);
  EXPECT_EQ(Loaded(), kOlder);
  EXPECT_EQ(ReadText(_folder / "Save.json"), kOlder);
  // The backup must still be there as well, so putting it back has to be a copy and not a rename.
  EXPECT_EQ(ReadText(_folder / "Save.json.bak"), kOlder);
  auto log = Log::Captured();
  ASSERT_FALSE(log.empty());
  EXPECT_THAT(log[0], HasSubstr("loaded the previous save"));

  // Two saves later the backup still holds a state of this game, not a new one.
  SaveSystem save(_world, _folder.Path(), _storage);
  Entity singleton = _world.GetFilter(Include<IsSingleton>{}).First();
  // Trace: the restored save holds wave 5. The first run writes 6 and leaves 5 as the backup; the
  // second writes 7 and leaves 6, the value expected below. The entity carrying NeedSave has no
  // Serializable and does not show up in the document.
  for (int32_t wave : {6, 7}) {
    _world.Get<Wave>(singleton).Value = wave;
    _world.Get<NeedSave>(_world.NewEntity());
    save.Run();
  }
  EXPECT_EQ(ReadText(_folder / "Save.json.bak"), R"([{"IsSingleton":null,"Wave":6}])");
}

// Bool() yields false and true, so the two cases run under the names Missing and Empty.
INSTANTIATE_TEST_SUITE_P(MissingOrEmpty, MissingSaveTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Empty" : "Missing";
                         });

TEST_F(LoadSystemTest, MissingSaveBesideAnUnreadableBackupKeepsTheBackupAside) {
  WriteText(_folder / "Save.json.bak", "garbage");
  const LoadReport& report = Load();
  // The plain FreshStart, since it was the save that was missing; only BackupMovedAside tells that
  // something unreadable was found.
  EXPECT_EQ(report.Outcome, LoadOutcome::FreshStart);
  ASSERT_TRUE(report.BackupMovedAside.has_value());
  EXPECT_EQ(ReadText(*report.BackupMovedAside), "garbage");
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json.bak"));
}

TEST_F(LoadSystemTest, ReadableSaveIsLoadedAndNothingMoves) {
  WriteText(_folder / "Save.json", kGood);
  // A readable backup with other content lies beside the save, so the test would notice if the
  // wrong one of the two were loaded.
  WriteText(_folder / "Save.json.bak", kOlder);
  const LoadReport& report = Load();
  EXPECT_EQ(report.Outcome, LoadOutcome::Loaded);
  EXPECT_EQ(report.EntitiesRead, 2u);
  EXPECT_EQ(Loaded(), kGood);
  EXPECT_TRUE(Moved().empty());
  // Writes records the atomic writes asked of the storage; loading a good save must ask for none.
  EXPECT_TRUE(_storage.Writes.empty());
}

TEST_F(LoadSystemTest, CorruptSaveIsMovedAsideAndTheBackupLoaded) {
  WriteText(_folder / "Save.json", CorruptBytes());
  WriteText(_folder / "Save.json.bak", kOlder);
  const LoadReport& report = Load();
  EXPECT_EQ(report.Outcome, LoadOutcome::LoadedBackup);
  EXPECT_EQ(Loaded(), kOlder);
  ASSERT_TRUE(report.MovedAside.has_value());
  EXPECT_THAT(report.MovedAside->filename().string(), HasSubstr("Save.json.corrupt-"));
  // Compares std::string with std::string, so the zero byte and what follows it are checked too.
  EXPECT_EQ(ReadText(*report.MovedAside), CorruptBytes());
  // A whole save is back in place at once; the backup is untouched.
  EXPECT_EQ(ReadText(_folder / "Save.json"), kOlder);
  EXPECT_EQ(ReadText(_folder / "Save.json.bak"), kOlder);
  auto log = Log::Captured();
  ASSERT_FALSE(log.empty());
  EXPECT_THAT(log[0], HasSubstr("cannot be read"));
  // Both texts are looked for in the first entry, so the message about the unreadable save must
  // itself name where the bytes went.
  EXPECT_THAT(log[0], HasSubstr(report.MovedAside->string()));
}

TEST_F(LoadSystemTest, CorruptSaveWithoutBackupIsAFreshStartThatKeepsTheBytes) {
  WriteText(_folder / "Save.json", CorruptBytes());
  const LoadReport& report = Load();
  // Set apart from FreshStart, which the tests above expect when no save or an empty one was
  // found: here progress was there and could not be used.
  EXPECT_EQ(report.Outcome, LoadOutcome::FreshStartUnreadable);
  EXPECT_EQ(_world.EntityCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json"));
  auto moved = Moved();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadText(_folder / moved[0]), CorruptBytes());
}

// The parameter is a std::string because some of the texts contain zero bytes.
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

// Several of these are valid JSON but not an array, one is only a space, and others are cut off or
// go on after the end. The lengths are given because the texts hold zeros: the last is 12
// characters of document and 4 zeros, 16 in all.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadableSaveTest,
                         ::testing::Values("{}", R"({"Wave":3})", "null", " ", "[", "[]]",
                                           std::string("\0\0\0\0", 4),
                                           // A whole save followed by the zeros a crash can leave.
                                           std::string("[{\"Wave\":3}]\0\0\0\0", 16)),
                         test_support::CaseIndex<std::string>);

TEST_F(LoadSystemTest, SaveThatIsAFolderIsMovedAside) {
  // The folder is given content, so the test also shows that moving it takes along what is inside.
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
  // Both are checked before they are dereferenced below; each file must have a path of its own,
  // with its own bytes.
  ASSERT_TRUE(report.MovedAside && report.BackupMovedAside);
  EXPECT_EQ(ReadText(*report.MovedAside), "garbage one");
  EXPECT_EQ(ReadText(*report.BackupMovedAside), "garbage two");
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json.bak"));
}

TEST_F(LoadSystemTest, SaveThatCannotBeMovedIsNeverOverwritten) {
  // MoveAside now returns nothing and leaves the file where it is, so the damaged save keeps
  // occupying the save's path.
  _storage.FailMoves = true;
  WriteText(_folder / "Save.json", CorruptBytes());
  WriteText(_folder / "Save.json.bak", kOlder);
  EXPECT_EQ(Load().Outcome, LoadOutcome::LoadedBackup);
  EXPECT_EQ(Loaded(), kOlder);
  EXPECT_THAT(Log::Captured()[0], HasSubstr("will not be overwritten"));

  // This save system is given the folder and the storage, but nothing of what the load reported.
  // Moves still fail, so the request must leave both files as they were.
  SaveSystem save(_world, _folder.Path(), _storage);
  _world.Get<NeedSave>(_world.NewEntity());
  save.Run();
  EXPECT_EQ(ReadText(_folder / "Save.json"), CorruptBytes());
  EXPECT_EQ(ReadText(_folder / "Save.json.bak"), kOlder);
}

// Values the readers cannot use load as their defaults; the file as the
// player had it is kept first, and the log says what was replaced where.
struct RepairCase {
  // A whole JSON array, unlike the Texts cases, in which one value has the wrong type or lies out
  // of range.
  std::string Save;
  std::string Named;  // what the log must name: entity and property
  // The world written out after loading. It shows that only the bad value changed: with Amount
  // "900" the amount becomes 0, while Id "Soft" and Capacity -1 stay.
  std::string Loaded;
};

class RepairedSaveTest : public LoadSystemTest, public ::testing::WithParamInterface<RepairCase> {
};

TEST_P(RepairedSaveTest, LoadsDefaultsAndKeepsTheOriginalAside) {
  WriteText(_folder / "Save.json", GetParam().Save);
  WriteText(_folder / "Save.json.bak", kOlder);
  const LoadReport& report = Load();
  // A readable backup is present, yet the save itself counts as loaded: one bad value must not
  // cost the player the newer progress.
  EXPECT_EQ(report.Outcome, LoadOutcome::Loaded);
  EXPECT_EQ(Loaded(), GetParam().Loaded);
  EXPECT_GE(report.Repairs, 1u);
  ASSERT_TRUE(report.KeptRepaired.has_value());
  EXPECT_THAT(report.KeptRepaired->filename().string(), HasSubstr("Save.json.repaired-"));
  EXPECT_EQ(ReadText(*report.KeptRepaired), GetParam().Save);
  // Joined into one text because the replaced value and the path of the copy need not be in the
  // same log entry.
  std::string log;
  for (const std::string& line : Log::Captured())
    log += line + "\n";
  EXPECT_THAT(log, HasSubstr(GetParam().Named));
  EXPECT_THAT(log, HasSubstr(report.KeptRepaired->string()));

  // Playing on and saving twice replaces the save and its backup; the copy stays.
  SaveSystem save(_world, _folder.Path(), _storage);
  // Each round adds an entity with Serializable, so the document differs from the one before, and
  // a second entity that only asks for the save.
  for (int i = 0; i < 2; ++i) {
    _world.Get<Serializable>(_world.NewEntity());
    _world.Get<NeedSave>(_world.NewEntity());
    save.Run();
  }
  EXPECT_NE(ReadText(_folder / "Save.json"), GetParam().Save);
  EXPECT_EQ(ReadText(*report.KeptRepaired), GetParam().Save);
}

// Entities are numbered from 0 in the log, so a bad second element is "entity 1". An unusable
// element becomes an empty entity, as with 5, which keeps its place in the array. Talents are JSON
// inside a string, and the log still names the single talent.
INSTANTIATE_TEST_SUITE_P(
    Values, RepairedSaveTest,
    ::testing::Values(
        RepairCase{R"([{"IsSingleton":null,"Wave":"50"}])", "entity 0, Wave: \"50\" replaced by 1",
                   R"([{"IsSingleton":null,"Wave":1}])"},
        RepairCase{R"([{"Wave":3},{"Level":-4}])", "entity 1, Level: -4 replaced by 1",
                   R"([{"Wave":3},{"Level":1}])"},
        RepairCase{R"([{"Resource":{"Id":"Soft","Amount":"900","Capacity":-1}}])",
                   "entity 0, Resource.Amount: \"900\" replaced by 0",
                   R"([{"Resource":{"Id":"Soft","Amount":0,"Capacity":-1}}])"},
        RepairCase{R"([{"TowerSettings":{"BlueprintId":7}}])",
                   "entity 0, TowerSettings.BlueprintId: 7", R"([{"TowerSettings":{}}])"},
        RepairCase{R"([{"RestoreBuildingComponent":{"Level":-2,"Id":"Tent","MaxLevel":3}}])",
                   "entity 0, RestoreBuildingComponent.Level: -2 replaced by 1",
                   R"([{"RestoreBuildingComponent":{"Level":1,"Id":"Tent","MaxLevel":3}}])"},
        RepairCase{R"([{"Profile":[1,2]}])", "entity 0, Profile: [1,2] replaced by the defaults",
                   R"([{"Profile":{"Playtime":0.0}}])"},
        RepairCase{R"([{"Talents":"{\"HeroesDamage\":\"x\"}"}])", "entity 0, Talents.HeroesDamage",
                   R"([{"Talents":"{}"}])"},
        RepairCase{R"([{"Wave":2},5])", "entity 1: 5 replaced by an empty entity",
                   R"([{"Wave":2},{}])"}),
    test_support::CaseIndex<RepairCase>);

TEST_F(LoadSystemTest, RepairedSaveWhoseCopyCannotBeMadeIsNeverOverwritten) {
  const std::string original = R"([{"IsSingleton":null,"Wave":"50"}])";
  WriteText(_folder / "Save.json", original);
  // KeepCopy now returns nothing and sets an error, while ordinary writes keep working. Whatever
  // holds the save back is thus the missing copy and not a failing disk write.
  _storage.FailCopies = true;
  // Loading and saving share one file, as in the game.
  SaveFile file(_folder.Path(), "Save", _storage);
  LoadSystem load(_world, file, _blueprints.Dictionary);
  load.Init();
  const LoadReport& report = load.Report();
  EXPECT_EQ(report.Outcome, LoadOutcome::Loaded);
  EXPECT_FALSE(report.KeptRepaired.has_value());

  // Built on the same SaveFile as the load, not on the folder path as in the other tests.
  SaveSystem save(_world, file);
  _world.Get<NeedSave>(_world.NewEntity());
  save.Run();
  EXPECT_EQ(ReadText(_folder / "Save.json"), original);
  // The refused request is not dropped; it waits for a later run.
  EXPECT_TRUE(save.Pending());
  EXPECT_THAT(save.LastError(), HasSubstr("cannot be kept"));

  // Once the copy can be made, the save goes ahead, and the original is kept.
  _storage.FailCopies = false;
  // No new NeedSave is made: the request left from the failed run has to be enough.
  save.Run();
  EXPECT_FALSE(save.Pending());
  EXPECT_EQ(ReadText(_folder / "Save.json"), R"([{"IsSingleton":null,"Wave":1}])");
  auto moved = Moved();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadText(_folder / moved[0]), original);
}

// A few bytes per entity: parsed, a million of them would take gigabytes.
TEST_F(LoadSystemTest, SaveWithMoreEntitiesThanAGameMakesIsRefusedInLittleMemory) {
  std::string huge = "[{}";
  // One entity before the loop and 1000000 in it make 1000001, about ten times the limit of
  // 100000, in a text of only some 3 MB.
  for (int i = 0; i < 1000000; ++i)
    huge += ",{}";
  huge += "]";
  WriteText(_folder / "Save.json", huge);
  WriteText(_folder / "Save.json.bak", kOlder);
  // A copy of the report, filled inside the measured call and read after it.
  std::optional<LoadReport> report;
  std::optional<long> growth = test_support::PeakMemoryGrowthMb([&] { report = Load(); });
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->Outcome, LoadOutcome::LoadedBackup);
  // Compared whole, not printed: a failure would quote megabytes.
  EXPECT_TRUE(Loaded() == kOlder);
  ASSERT_TRUE(report->MovedAside.has_value());
  // Sizes only, so that a failure prints two numbers and not the whole text.
  EXPECT_EQ(ReadText(*report->MovedAside).size(), huge.size());
  EXPECT_THAT(Log::Captured()[0], HasSubstr("more than 100000 entities"));
  // Comes after the other checks, so that they count even where memory cannot be measured.
  if (!growth) GTEST_SKIP() << "the peak memory of the process cannot be measured here";
  EXPECT_LT(*growth, 100) << "MB";
}

TEST_F(LoadSystemTest, SaveWithMoreComponentsThanTheLimitIsRefused) {
  // Three components in two entities. Neither the 5 entities allowed are exceeded nor does one
  // entity hold more than 2 components, so the refusal shows that the limit counts over the whole
  // document.
  WriteText(_folder / "Save.json", R"([{"Wave":2,"Level":3},{"PlayerLevel":4}])");
  SaveFile file(_folder.Path(), "Save", _storage, SaveLimits{.MaxEntities = 5, .MaxComponents = 2});
  LoadSystem load(_world, file, _blueprints.Dictionary);
  load.Init();
  EXPECT_EQ(load.Report().Outcome, LoadOutcome::FreshStartUnreadable);
  // A refused document must leave nothing half loaded in the world.
  EXPECT_EQ(_world.EntityCount(), 0u);
  EXPECT_THAT(Log::Captured()[0], HasSubstr("more than 2 components"));
}

// A good save beside a damaged backup: the first save would replace the
// backup; it is kept aside first.
TEST_F(LoadSystemTest, UnreadableBackupBesideAGoodSaveIsKeptBeforeTheFirstBackUp) {
  WriteText(_folder / "Save.json", kGood);
  WriteText(_folder / "Save.json.bak", "garbage");
  Load();
  SaveSystem save(_world, _folder.Path(), _storage);
  // Makes the new document differ from kGood, so that the save and the backup can be told apart
  // after the run.
  _world.Get<Serializable>(_world.NewEntity());
  _world.Get<NeedSave>(_world.NewEntity());
  save.Run();
  EXPECT_EQ(ReadText(_folder / "Save.json.bak"), kGood);
  auto moved = Moved();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadText(_folder / moved[0]), "garbage");
}

// Start with a damaged save, play, save twice: the damaged bytes stay aside,
// the backup is only ever a readable save.
TEST_F(LoadSystemTest, SavesAfterRecoveryNeverWriteTheDamagedBytes) {
  WriteText(_folder / "Save.json", CorruptBytes());
  WriteText(_folder / "Save.json.bak", kOlder);
  Load();
  SaveSystem save(_world, _folder.Path(), _storage);
  Entity singleton = _world.GetFilter(Include<IsSingleton>{}).First();
  // Trace: recovery leaves wave 5 as the save. Saving 7 and then 8 ends with 8 in the save and 7
  // in the backup; the damaged bytes take no part in that exchange.
  for (int32_t wave : {7, 8}) {
    _world.Get<Wave>(singleton).Value = wave;
    _world.Get<NeedSave>(_world.NewEntity());
    save.Run();
  }
  EXPECT_EQ(ReadText(_folder / "Save.json"), R"([{"IsSingleton":null,"Wave":8}])");
  EXPECT_EQ(ReadText(_folder / "Save.json.bak"), R"([{"IsSingleton":null,"Wave":7}])");
  auto moved = Moved();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadText(_folder / moved[0]), CorruptBytes());
}

}  // namespace
}  // namespace bulwark
