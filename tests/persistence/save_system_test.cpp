// Writing the save at the end of a step: once per step, never over a file
// that could not be read, and again on the next step when a write failed.
#include "persistence/save_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "frame/components.h"
#include "frame/entity_destroy_system.h"
#include "frame/singleton_components.h"
#include "persistence/save_document.h"
#include "persistence_test_support.h"
#include "platform/log/log.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

using test_support::ReadText;
using test_support::RecordingStorage;
using test_support::ScratchFolder;
using test_support::WriteText;
using ::testing::HasSubstr;

// Counts lines, not occurrences: a line that contains the part twice adds one.
int CountContaining(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const auto& line : lines)
    n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

class SaveSystemTest : public ::testing::Test {
 protected:
  // The order of the two systems matters: EntityDestroySystem runs first, so entities marked for
  // destruction are gone before SaveSystem writes. Log capture starts last, which keeps messages
  // from the setup out of the counted lines.
  SaveSystemTest() : _post(_world, "PostUpdate") {
    _post.Add<EntityDestroySystem>(_world);
    _save = &_post.Add<SaveSystem>(_world, _folder.Path(), _storage);
    _post.Init();
    _singleton = _world.NewEntity();
    _world.Get<Serializable>(_singleton);
    _world.Get<IsSingleton>(_singleton);
    Log::StartCapture();
  }
  ~SaveSystemTest() override { Log::StopCapture(); }

  // Each call makes its own entity, so two calls leave two requests. The entity has no
  // Serializable and therefore does not appear in the save.
  void RequestSave() { _world.Get<NeedSave>(_world.NewEntity()); }
  // Changing the wave asks for no save. Tests use this to show which state of the world a later
  // write contains.
  void SetWave(int32_t wave) { _world.Get<Wave>(_singleton).Value = wave; }
  size_t Requests() { return _world.GetFilter(Include<NeedSave>{}).Count(); }
  std::string Save() const { return ReadText(_folder / "Save.json"); }
  std::string Backup() const { return ReadText(_folder / "Save.json.bak"); }

  // The folder, storage and world are declared before the group whose systems use them. Members
  // are destroyed in reverse order, so the group goes first.
  ScratchFolder _folder;
  RecordingStorage _storage;
  World _world;
  SystemGroup _post;
  SaveSystem* _save = nullptr;
  Entity _singleton;
};

TEST_F(SaveSystemTest, NoRequestNoWrite) {
  _post.Run();
  EXPECT_TRUE(_storage.Writes.empty());
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json"));
}

// The second run shows that the write used up both requests: with none left, the count stays at 1.
TEST_F(SaveSystemTest, SeveralRequestsInAStepGiveOneWrite) {
  SetWave(4);
  RequestSave();
  RequestSave();
  _post.Run();
  EXPECT_EQ(_storage.WritesTo("Save.json"), 1);
  EXPECT_EQ(Requests(), 0u);
  // The request entities are gone with their requests.
  EXPECT_EQ(_world.EntityCount(), 1u);
  EXPECT_EQ(Save(), R"([{"IsSingleton":null,"Wave":4}])");
  EXPECT_EQ(_save->File().Path(), _folder / "Save.json");

  _post.Run();
  EXPECT_EQ(_storage.WritesTo("Save.json"), 1);
}

// The tower is complete and savable apart from its destroy request. It is missing from the file
// because the destroy system has already removed it in the same run.
TEST_F(SaveSystemTest, EntityDestroyedInTheSameStepIsNotSaved) {
  Entity tower = _world.NewEntity();
  _world.Get<Serializable>(tower).Collection = "Towers";
  _world.Get<HeroTag>(tower);
  _world.Get<IsDestroyEntityRequest>(tower);
  RequestSave();
  _post.Run();
  EXPECT_FALSE(_world.IsAlive(tower));
  EXPECT_EQ(Save(), R"([{"IsSingleton":null}])");
}

// WritesTo counts attempts, so two failed runs give 2 although no file exists. The kept request
// drives the retry without a new RequestSave, and the file then holds wave 3, the state at the
// time of the write, not wave 2 from the time of the request.
TEST_F(SaveSystemTest, FailedWriteKeepsTheRequestsUntilAWriteSucceeds) {
  _storage.FailWritesTo = "Save.json";
  SetWave(2);
  RequestSave();
  _post.Run();
  EXPECT_EQ(Requests(), 1u);
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json"));
  _post.Run();
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(_storage.WritesTo("Save.json"), 2);
  // A lasting failure is reported once, with its reason.
  EXPECT_EQ(CountContaining(Log::Captured(), "disk full (simulated)"), 1);

  _storage.FailWritesTo.clear();
  SetWave(3);
  _post.Run();
  EXPECT_EQ(Requests(), 0u);
  EXPECT_EQ(Save(), R"([{"IsSingleton":null,"Wave":3}])");
}

// Three requests over two steps become a single owed write. Releasing does not write by itself:
// the wave set to 4 after the release is in the file, so the text is made in the following run.
TEST_F(SaveSystemTest, HeldWritesEndTheirRequestsAndAreWrittenOnceWhenReleased) {
  _save->HoldWrites(true);
  SetWave(2);
  RequestSave();
  _post.Run();
  SetWave(3);
  RequestSave();
  RequestSave();
  _post.Run();
  // The requests end in their step, as they would with a write, and nothing is on disk yet.
  EXPECT_EQ(Requests(), 0u);
  EXPECT_EQ(_world.EntityCount(), 1u);
  EXPECT_EQ(_storage.WritesTo("Save.json"), 0);
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json"));

  _save->HoldWrites(false);
  SetWave(4);
  _post.Run();
  EXPECT_EQ(_storage.WritesTo("Save.json"), 1);
  EXPECT_EQ(Save(), R"([{"IsSingleton":null,"Wave":4}])");
  // Owed once, written once.
  _post.Run();
  EXPECT_EQ(_storage.WritesTo("Save.json"), 1);
}

// A hold by itself owes nothing. Only a request that arrives during it leaves a write to catch up
// on.
TEST_F(SaveSystemTest, HoldingWithNothingAskedWritesNothingOnRelease) {
  _save->HoldWrites(true);
  _post.Run();
  _save->HoldWrites(false);
  _post.Run();
  EXPECT_TRUE(_storage.Writes.empty());
}

// The request entity ended during the first hold, so the retry rests on the write SaveSystem still
// owes. That debt has to survive both the failed write and a second hold, during which nothing is
// written even though the storage works again.
TEST_F(SaveSystemTest, FailedWriteAfterAHoldIsTriedAgainAtTheNextRelease) {
  _save->HoldWrites(true);
  SetWave(5);
  RequestSave();
  _post.Run();
  _storage.FailWritesTo = "Save.json";
  _save->HoldWrites(false);
  _post.Run();
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json"));
  _save->HoldWrites(true);
  _storage.FailWritesTo.clear();
  _post.Run();
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json"));
  _save->HoldWrites(false);
  _post.Run();
  EXPECT_EQ(Save(), R"([{"IsSingleton":null,"Wave":5}])");
}

// The first save finds no earlier file and so makes no backup. The second copies wave 2 to the
// backup and then writes wave 3, giving three writes in all.
TEST_F(SaveSystemTest, PreviousSaveIsKeptAsTheBackup) {
  SetWave(2);
  RequestSave();
  _post.Run();
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json.bak"));
  SetWave(3);
  RequestSave();
  _post.Run();
  EXPECT_EQ(Save(), R"([{"IsSingleton":null,"Wave":3}])");
  EXPECT_EQ(Backup(), R"([{"IsSingleton":null,"Wave":2}])");
  // The backup is written before the save it protects.
  EXPECT_EQ(_storage.Writes, (std::vector<std::string>{"Save.json", "Save.json.bak", "Save.json"}));
}

// The file appears after SaveSystem was constructed, so the system has to look at the disk when it
// writes instead of relying on what it wrote itself. Wave 7 was not loaded into the world and
// therefore survives in the backup alone.
TEST_F(SaveSystemTest, SaveLeftByAnEarlierRunIsBackedUp) {
  WriteText(_folder / "Save.json", R"([{"Wave":7}])");
  RequestSave();
  _post.Run();
  EXPECT_EQ(Backup(), R"([{"Wave":7}])");
  EXPECT_EQ(Save(), R"([{"IsSingleton":null}])");
}

// The backup is a best effort: its failure is logged, but the save goes through and the request
// ends. The first save has nothing to back up, so one failure is logged.
TEST_F(SaveSystemTest, FailingBackupDoesNotStopTheSave) {
  _storage.FailWritesTo = "Save.json.bak";
  SetWave(2);
  RequestSave();
  _post.Run();
  SetWave(3);
  RequestSave();
  _post.Run();
  EXPECT_EQ(Requests(), 0u);
  EXPECT_EQ(Save(), R"([{"IsSingleton":null,"Wave":3}])");
  EXPECT_EQ(CountContaining(Log::Captured(), "Save.json.bak"), 1);
}

// Backing up the broken file would replace the last good copy, wave 5. It is renamed instead with
// its content intact, and the request is then served normally.
TEST_F(SaveSystemTest, UnreadableFileInTheWayIsMovedAsideNeverBackedUp) {
  WriteText(_folder / "Save.json.bak", R"([{"Wave":5}])");
  WriteText(_folder / "Save.json", "{not a save");
  RequestSave();
  _post.Run();
  EXPECT_EQ(Requests(), 0u);
  EXPECT_EQ(Save(), R"([{"IsSingleton":null}])");
  EXPECT_EQ(Backup(), R"([{"Wave":5}])");
  auto others = _folder.OtherFiles({"Save.json", "Save.json.bak"});
  // ASSERT rather than EXPECT, because the next lines index the first element.
  ASSERT_EQ(others.size(), 1u);
  EXPECT_THAT(others[0], HasSubstr("Save.json.corrupt-"));
  EXPECT_EQ(ReadText(_folder / others[0]), "{not a save");
}

// With the move failing, keeping the unreadable content takes precedence over saving. The request
// stays for a later attempt, and the second refusal adds no second log line.
TEST_F(SaveSystemTest, UnreadableFileThatCannotBeMovedIsNotOverwritten) {
  _storage.FailMoves = true;
  WriteText(_folder / "Save.json", "{not a save");
  RequestSave();
  _post.Run();
  _post.Run();
  EXPECT_EQ(Save(), "{not a save");
  EXPECT_FALSE(std::filesystem::exists(_folder / "Save.json.bak"));
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(CountContaining(Log::Captured(), "cannot be moved aside"), 1);
}

// An empty file has no content to protect, so it must not push the good backup out.
TEST_F(SaveSystemTest, EmptyFileInTheWayIsReplacedAndTheBackupKept) {
  WriteText(_folder / "Save.json.bak", R"([{"Wave":5}])");
  WriteText(_folder / "Save.json", "");
  RequestSave();
  _post.Run();
  EXPECT_EQ(Save(), R"([{"IsSingleton":null}])");
  EXPECT_EQ(Backup(), R"([{"Wave":5}])");
}

// The system runs here without a group and with its default storage. Two folder levels are
// missing, and the request entity does not show up in the written text.
TEST(SaveSystemFolderTest, MissingDataFolderIsCreated) {
  ScratchFolder folder;
  World world;
  SaveSystem save(world, folder / "nested/bulwark");
  Entity e = world.NewEntity();
  world.Get<Serializable>(e);
  world.Get<NeedSave>(world.NewEntity());
  save.Run();
  EXPECT_EQ(ReadText(folder / "nested/bulwark/Save.json"), "[{}]");
}

}  // namespace
}  // namespace bulwark
