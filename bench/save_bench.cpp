// Speed of the save on a late-game world: writing the document, reading it
// back, and a whole save step on disk with its backup.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/resource.h"
#include "frame/blueprint.h"
#include "frame/components.h"
#include "frame/singleton_components.h"
#include "frame/talents.h"
#include "persistence/component_registration.h"
#include "persistence/save_document.h"
#include "persistence/save_system.h"
#include "town/town_components.h"
#include "tutorial/tutorial_step.h"

namespace bulwark {
namespace {

// Fills a world with a fixed set of late-game entities, then times turning it into a save
// document, reading that document into an empty world, and running the save system against a
// folder on disk. The fixture owns the tower blueprints, and the filled components point at them
// through raw pointers, so it has to outlive any world it fills; each benchmark declares it first
// for that reason. Filling happens before the timed loops.
struct LateGame {
  LateGame() {
    ComponentRegistration::Register();
    for (int i = 0; i < 40; ++i) {
      // The type follows the index modulo 3, the same remainder that picks the tag in Fill: tower
      // 4 gets type 1 and a TurretTag.
      Towers.push_back(std::make_shared<TowerBlueprint>("Tower" + std::to_string(i),
                                                        static_cast<TowerType>(i % 3)));
      Blueprints.Add(Towers.back());
    }
  }

  // Get attaches a component that is not there yet, so this one call marks the entity for its
  // collection; the caller adds the rest.
  Entity Saved(World& world, const char* collection) {
    Entity e = world.NewEntity();
    world.Get<Serializable>(e).Collection = collection;
    return e;
  }

  // The singleton, the resources, 120 slots, 40 tower settings, 60
  // buildings and 10 tutorial steps: about 240 saved entities.
  void Fill(World& world) {
    Entity singleton = Saved(world, "Singleton");
    world.Get<IsSingleton>(singleton);
    world.Get<Wave>(singleton).Value = 412;
    world.Get<Level>(singleton).Value = 57;
    world.Get<CastleLevel>(singleton).Value = 23;
    world.Get<MaxWaveSoftEarned>(singleton).Value = 98765432100;
    world.Get<Profile>(singleton).PlayTime = 734512.4f;
    Talents& talents = world.Get<Talents>(singleton);
    for (TalentType type : AllTalentTypes)
      talents.SetLevel(type, 12);
    for (const char* id : {"Soft", "Hard", "Bolts", "Experience", "TalentPoint", "Mana", "Hp"}) {
      // The amount is beyond the 32-bit range, so long numbers are written and parsed as well.
      world.Get<Resource>(Saved(world, "Resources")) = Resource{id, 123456789012, -1};
    }
    for (int i = 0; i < 120; ++i) {
      Entity slot = Saved(world, "Slots");
      TowerSlotComponent& component = world.Get<TowerSlotComponent>(slot);
      // Every third slot stays empty, 40 of the 120. The others wrap around the 40 towers, so
      // slots 1 and 41 both hold tower 1.
      component.TowerBlueprint = i % 3 == 0 ? nullptr : Towers[i % Towers.size()].get();
      // Integer division unlocks six slots per level: slots 0 to 5 give 0, slot 119 gives 19.
      component.UnlockLevel = i / 6;
      component.Index = i;
      component.SlotId = "slot_" + std::to_string(i);
    }
    for (size_t i = 0; i < Towers.size(); ++i) {
      Entity settings = Saved(world, "Towers");
      world.Get<TowerSettings>(settings).TowerBlueprint = Towers[i].get();
      world.Get<CharacterProgressComponent>(settings).Progress =
          std::make_shared<CharacterProgress>(CharacterProgress{int32_t(30 + i), 2, 1, true});
      if (i % 3 == 0) world.Get<HeroTag>(settings);
      if (i % 3 == 1) world.Get<TurretTag>(settings);
      if (i % 3 == 2) world.Get<BackgroundTurretTag>(settings);
    }
    for (int i = 0; i < 60; ++i) {
      Entity building = Saved(world, "Buildings");
      world.Get<RestoreBuildingComponent>(building) =
          RestoreBuildingComponent{5, "building_" + std::to_string(i), 10, nullptr};
      // Level also sits on the singleton, so a filter on Level alone matches this building too.
      if (i == 0) {
        world.Get<PubTag>(building);
        world.Get<Level>(building).Value = 14;
      }
    }
    for (int i = 1; i <= 10; ++i) {
      Entity step = Saved(world, "tutorial");
      TutorialStep& component = world.Get<TutorialStep>(step);
      component.StepIndex = i;
      component.StepId = "step_" + std::to_string(i);
      world.Get<IsCompleted>(step);
    }
  }

  BlueprintDictionary Blueprints;
  std::vector<std::shared_ptr<TowerBlueprint>> Towers;
};

void BM_WriteDocument(benchmark::State& state) {
  LateGame game;
  World world;
  game.Fill(world);
  size_t bytes = 0;
  for (auto _ : state) {
    // The string is built and freed inside the loop, so its allocation is part of the measured
    // time.
    std::string document = WriteDocument(world);
    bytes = document.size();
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteDocument);

void BM_ReadDocument(benchmark::State& state) {
  LateGame game;
  World source;
  game.Fill(source);
  const std::string document = WriteDocument(source);
  // Holds only a pointer to the fixture's dictionary, the one that owns the blueprints the source
  // world was filled from.
  const SerializationContext context{&game.Blueprints};
  for (auto _ : state) {
    // A new world for each pass keeps entities from piling up; making and freeing it is timed too.
    World world;
    ReadDocumentResult result = ReadDocument(document, world, context);
    benchmark::DoNotOptimize(result.EntitiesRead);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_ReadDocument);

// One step with a save request: the document, the backup of the previous
// save and the new save, each written and synced to disk.
void BM_SaveStepOnDisk(benchmark::State& state) {
  LateGame game;
  World world;
  game.Fill(world);
  // The process id keeps two runs at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bulwark-save-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // The inner scope ends the save system's life before its folder is removed.
    SaveSystem save(world, folder);
    Entity singleton = world.GetFilter(Include<IsSingleton>{}).First();
    for (auto _ : state) {
      // Changes the saved state on each pass; a float near 734512 has steps of 0.0625, so adding 1
      // is not lost to rounding.
      world.Get<Profile>(singleton).PlayTime += 1.0f;
      // The request must exist before Run, and each pass makes a new one on its own entity.
      world.Get<NeedSave>(world.NewEntity());
      save.Run();
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveStepOnDisk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bulwark
