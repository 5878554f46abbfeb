// The game killed at any moment while it saves: afterwards the save and its
// backup are both whole documents, the preferences a whole file and the
// analytics lines whole and in order, and no saved progress is lost.
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "economy/resource.h"
#include "frame/components.h"
#include "persistence/component_registration.h"
#include "persistence/load_system.h"
#include "persistence/save_document.h"
#include "persistence/save_system.h"
#include "persistence_test_support.h"
#include "platform/services/analytics_log.h"
#include "platform/storage/preferences.h"
#include "platform/storage/storage.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

using test_support::ReadText;
using test_support::ScratchFolder;

constexpr const char* kCounterId = "Counter";
// Small, so that the kills also land around the analytics file's rotation.
constexpr size_t kAnalyticsCap = 16 * 1024;

// Enough other entities that a write takes a while and a kill lands inside it.
void AddFiller(World& world) {
  for (int i = 0; i < 300; ++i) {
    Entity e = world.NewEntity();
    world.Get<Serializable>(e);
    TowerSlotComponent& slot = world.Get<TowerSlotComponent>(e);
    slot.SlotId = "slot_" + std::to_string(i);
    slot.Index = i;
    world.Get<Resource>(e) = Resource{"Filler" + std::to_string(i), i * 1000, -1};
  }
}

Entity FindCounter(World& world) {
  for (Entity e : world.GetFilter(Include<Resource>{})) {
    if (world.Get<Resource>(e).Id == kCounterId) return e;
  }
  return NullEntity;
}

// The counter in a save document, or nothing when the text is not a whole save.
std::optional<int64_t> CounterIn(const std::string& text) {
  World world;
  if (!ReadDocument(text, world, SerializationContext{}).Readable) return std::nullopt;
  Entity counter = FindCounter(world);
  if (counter.IsNull()) return std::nullopt;
  return world.Get<Resource>(counter).Amount;
}

// The game as it runs: load, then step after step raise the counter, ask for
// a save and run the save system. Reports each value known to be on disk.
[[noreturn]] void RunGame(const std::filesystem::path& folder, std::atomic<int64_t>* saved) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // As the game starts: the folder held (the killed game before must not still hold it), and
  // what its cut writes left behind removed.
  DataFolderLock lock;
  if (!lock.TryLock(folder, nullptr)) ::_exit(3);
  RemoveStaleTemporaries(folder, GameSession::AtomicallyWrittenFiles());
  Preferences prefs(folder / "prefs.json");
  prefs.Load();
  AnalyticsLog analytics(AnalyticsLog::InFolder(folder), kAnalyticsCap);
  World world;
  BlueprintDictionary blueprints;
  LoadSystem load(world, folder, blueprints);
  load.Init();
  Entity counter = FindCounter(world);
  if (counter.IsNull()) {
    AddFiller(world);
    counter = world.NewEntity();
    world.Get<Serializable>(counter);
    world.Get<Resource>(counter) = Resource{kCounterId, 0, -1};
  }
  SaveSystem save(world, folder);
  Filter& requests = world.GetFilter(Include<NeedSave>{});
  for (int step = 0; step < 200000; ++step) {
    Resource& resource = world.Get<Resource>(counter);
    ++resource.Amount;
    world.Get<NeedSave>(world.NewEntity());
    save.Run();
    if (requests.Empty()) saved->store(resource.Amount);
    prefs.SetInt(kCounterId, static_cast<int32_t>(resource.Amount));
    analytics.Append({{"n", resource.Amount}});
  }
  ::_exit(0);
}

// The counter in the preferences, or nothing when the file is not a whole object.
std::optional<int64_t> CounterInPrefs(const std::filesystem::path& file) {
  const std::string text = ReadText(file);
  nlohmann::json prefs = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!prefs.is_object()) return std::nullopt;
  auto it = prefs.find(kCounterId);
  if (it == prefs.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

// The events of the analytics files, the previous one first; lines that are not whole events
// are counted in torn.
std::vector<int64_t> EventsIn(const std::filesystem::path& folder, int* torn) {
  AnalyticsLog log(AnalyticsLog::InFolder(folder));
  std::vector<int64_t> events;
  for (const auto& file : {log.PreviousFile(), log.File()}) {
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json event = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
      if (event.is_object() && event.contains("n") && event["n"].is_number_integer()) {
        events.push_back(event["n"].get<int64_t>());
      } else {
        ++*torn;
      }
    }
  }
  return events;
}

// The kills of one run of the test; more can be asked for (BULWARK_KILL_RUNS) for a long
// search, the committed default keeps the test short.
int KillRuns() {
  const char* runs = std::getenv("BULWARK_KILL_RUNS");
  const int asked = runs != nullptr ? std::atoi(runs) : 0;
  return asked > 0 ? asked : 100;
}

TEST(SaveCrashTest, KilledAtAnyMomentLeavesWholeSavesAndLosesNothingSaved) {
  ComponentRegistration::Register();
  ScratchFolder folder;
  void* shared = ::mmap(nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* saved = new (shared) std::atomic<int64_t>(-1);

  std::mt19937 random(20240611);
  int64_t onDisk = 0;  // the counter in the save after the previous kill
  int64_t inPrefs = 0;  // and in the preferences
  const int runs = KillRuns();
  for (int run = 0; run < runs; ++run) {
    saved->store(-1);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunGame(folder.Path(), saved);

    if (run % 5 == 0) {
      // Some kills land while the game is still starting and loading.
      ::usleep(random() % 2000);
    } else {
      // Most land somewhere in a stream of saves, after at least one of them.
      for (int waited = 0; saved->load() < onDisk + 1; ++waited) {
        ASSERT_LT(waited, 100000) << "run " << run << ": the game never saved";
        ::usleep(100);
      }
      ::usleep(random() % 5000);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the game ended by itself";

    const int64_t reported = saved->load();
    const std::string save = ReadText(folder / "Save.json");
    if (save.empty()) {
      // Only possible before the very first save completed.
      ASSERT_EQ(onDisk, 0) << "run " << run;
      ASSERT_EQ(reported, -1) << "run " << run;
      continue;
    }
    std::optional<int64_t> counter = CounterIn(save);
    ASSERT_TRUE(counter.has_value()) << "run " << run << ": the save is not whole";
    // Nothing saved earlier is lost, and the save holds a state the game reached:
    // the last one it knew to be written, or the one whose write the kill cut short.
    const int64_t floor = reported >= 0 ? reported : onDisk;
    EXPECT_GE(*counter, onDisk) << "run " << run;
    EXPECT_GE(*counter, floor) << "run " << run;
    EXPECT_LE(*counter, floor + 1) << "run " << run;

    const std::string backup = ReadText(folder / "Save.json.bak");
    if (!backup.empty()) {
      std::optional<int64_t> backed = CounterIn(backup);
      ASSERT_TRUE(backed.has_value()) << "run " << run << ": the backup is not whole";
      EXPECT_LE(*backed, *counter) << "run " << run;
    }

    // The preferences are written after the save of each step: whole, never behind what they
    // held before, and never ahead of the save.
    if (std::filesystem::exists(folder / "prefs.json")) {
      std::optional<int64_t> preferred = CounterInPrefs(folder / "prefs.json");
      ASSERT_TRUE(preferred.has_value()) << "run " << run << ": the preferences are not whole";
      EXPECT_GE(*preferred, inPrefs) << "run " << run;
      EXPECT_LE(*preferred, *counter) << "run " << run;
      inPrefs = *preferred;
    }
    onDisk = *counter;
  }
  // Every analytics line is a whole event but those a kill cut short, and the events follow
  // each other without repeats or reorderings.
  int torn = 0;
  const std::vector<int64_t> events = EventsIn(folder.Path(), &torn);
  EXPECT_LE(torn, runs);
  ASSERT_FALSE(events.empty());
  for (size_t i = 1; i < events.size(); ++i)
    ASSERT_LT(events[i - 1], events[i]) << "event " << i;
  EXPECT_LE(events.back(), onDisk);

  // The next start clears what cut writes left; nothing else is in the folder.
  RemoveStaleTemporaries(folder.Path(), GameSession::AtomicallyWrittenFiles());
  for (const auto& name :
       folder.OtherFiles({"Save.json", "Save.json.bak", "prefs.json", "analytics.jsonl",
                          "analytics.1.jsonl", DataFolderLock::FileName})) {
    ADD_FAILURE() << "left in the folder: " << name;
  }
  EXPECT_GE(onDisk, 80);
  ::munmap(shared, sizeof(std::atomic<int64_t>));
}

}  // namespace
}  // namespace bulwark
