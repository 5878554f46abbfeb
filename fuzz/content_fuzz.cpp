// Feeds arbitrary bytes to the readers of every file of the content pack: the first byte picks
// the file, the rest is its text. Whatever a file names in the others (views, units, bullets) is
// taken from the built-in pack, read once.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "abilities/ability_content_loader.h"
#include "battle/battle_behaviours.h"
#include "battle/battle_content_loader.h"
#include "battle/bullet_blueprint_loader.h"
#include "debug/cheat_panel.h"
#include "frame/blueprint.h"
#include "frame/content_loader.h"
#include "frame/scene_loader.h"
#include "platform/log/log.h"
#include "platform/nav/navigation_system.h"
#include "town/tower_blueprint_loader.h"
#include "town/town_behaviours.h"
#include "ui/gdpr_panel.h"
#include "ui/term_table.h"

namespace {

namespace fs = std::filesystem;

// Traps rather than asserts, so a failed condition still stops the run in a build where NDEBUG
// removes assert.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// What the files of the pack refer to, read from the built-in pack once.
struct Pack {
  fs::path Folder = BULWARK_CONTENT_DIR;
  bulwark::NavigationSystem Navigation;
  bulwark::BehaviourRegistry Behaviours;
  // The view files in name order, and the library of the ones before each.
  std::vector<fs::path> ViewFiles;
  // Shares its index with ViewFiles: with files a, b and c, entry 0 is empty and entry 2 holds the
  // views of a and b. FuzzViews starts from the entry of the file it stands in for.
  std::vector<bulwark::ViewLibrary> ViewsBefore;
  bulwark::ViewLibrary Views;
  bulwark::BlueprintDictionary Blueprints;
  bulwark::GameConfiguration Configuration;
  // Where the privacy file, read only from a path, is written.
  fs::path Scratch;

  // The order matters: the behaviours are registered before the view files are parsed against
  // them, and the views and the configuration are read before the blueprint loaders that take
  // them.
  Pack() {
    bulwark::Log::Init(bulwark::LogOptions{.Folder = {}, .ToStderr = false});
    bulwark::RegisterFrameBehaviours(Behaviours);
    bulwark::RegisterTownBehaviours(Behaviours);
    bulwark::RegisterBattleBehaviours(Behaviours, Navigation);
    bulwark::RegisterDebugBehaviours(Behaviours);
    for (const auto& entry : fs::directory_iterator(Folder / "views")) {
      if (entry.path().extension() == ".json") ViewFiles.push_back(entry.path());
    }
    // A directory is listed in no particular order. Sorting lets the same first byte pick the same
    // view file on another run, and puts each file after the ones it may refer to.
    std::sort(ViewFiles.begin(), ViewFiles.end());
    for (const auto& file : ViewFiles) {
      // The snapshot is taken before the parse, so it leaves out this file's own views.
      ViewsBefore.push_back(Views);
      std::ifstream in(file, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The parser returns an error or nothing, so the built-in pack itself must be accepted
      // before any input is tried.
      Check(!bulwark::ParseViews(text, file.string(), Behaviours, Views));
    }
    bulwark::ContentLoadResult configuration = bulwark::LoadGameConfiguration(Folder);
    Check(configuration.Configuration.has_value());
    Configuration = *configuration.Configuration;
    Check(!bulwark::LoadTowerBlueprints(Folder, Blueprints, &Configuration));
    Check(!bulwark::LoadBulletBlueprints(Folder, &Views, Blueprints));
    Check(!bulwark::LoadUnitBlueprints(Folder, &Views, Blueprints));
    const char* tmp = std::getenv("TMPDIR");
    // Memory is preferred to disk because the privacy case rewrites the scratch file for every
    // input that picks it.
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                 : fs::path(tmp != nullptr ? tmp : "/tmp");
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    Scratch = base / ("bulwark-content-fuzz-" + std::to_string(::getpid()) + ".json");
  }
  ~Pack() {
    std::error_code ec;
    fs::remove(Scratch, ec);
  }
};

Pack& ThePack() {
  // Built on the first call and reused afterwards. Being static, the pointer can be used by the
  // lambda below without a capture, which lets that lambda convert to the plain function pointer
  // atexit takes.
  static Pack* pack = new Pack;
  // The pack lives for the whole run, so its destructor never runs: the scratch file goes at exit.
  static const bool cleanup = std::atexit([] {
    // The overload with an error code does not throw; an exception leaving an exit handler would
    // end the process.
    std::error_code ec;
    fs::remove(pack->Scratch, ec);
  }) == 0;
  (void)cleanup;
  return *pack;
}

// Parses into a fresh dictionary, so a size of 0 after a refusal shows that no bullet read before
// the fault was kept.
void FuzzBullets(std::string_view text, const Pack& pack) {
  bulwark::BlueprintDictionary bullets;
  auto error = bulwark::ParseBulletBlueprints(text, "blueprints/bullets.json", &pack.Views, bullets);
  if (error) {
    // A refused file adds nothing.
    Check(bullets.Size() == 0);
    Check(!error->Message().empty());
    return;
  }
  // What the battle relies on of every accepted bullet: it flies, and its effects are sane.
  for (const auto& blueprint : bullets.InLoadOrder()) {
    // The cast gives null for any other kind of blueprint, and the check after it traps before the
    // fields are touched.
    const auto* bullet = dynamic_cast<const bulwark::BulletBlueprint*>(blueprint.get());
    Check(bullet != nullptr && !bullet->GetId().empty());
    const auto& f = bullet->GetFields();
    // Infinity would pass the comparison alone, hence the finite test. The percent and volume
    // checks need none, since their two bounds already refuse infinity and NaN.
    Check(std::isfinite(f.MoveComponent.Speed) && f.MoveComponent.Speed > 0.0f);
    Check(std::isfinite(f.RadiusDamage) && f.RadiusDamage >= 0.0f);
    Check(std::isfinite(f.DeathTime) && f.DeathTime >= 0.0f);
    // The percentage is held to its range only when the bullet slows, as the stun's duration is
    // only when it stuns.
    Check(!f.Slow || (f.SlowPercent >= 0.0f && f.SlowPercent <= 100.0f));
    Check(!f.Stun || (std::isfinite(f.StunDuration) && f.StunDuration >= 0.0f));
    Check(f.ExplosionVolume >= 0.0f && f.ExplosionVolume <= 1.0f);
  }
}

void FuzzExperience(std::string_view text) {
  bulwark::ExperienceBalance balance;
  auto error = bulwark::ParseExperienceBalance(text, "balance/experience.json", balance);
  if (error) return;
  // An accepted table must never ask for less than 1, or the level-up would not end.
  Check(!balance._experiencePerLevel.empty());
  const auto count = static_cast<int32_t>(balance._experiencePerLevel.size());
  // Probes both ends of the table and the levels beyond it: with 3 entries these are 1, 3, 4, 5,
  // 16 and the largest int32_t.
  for (int32_t level : {1, count, count + 1, count + 2, count * 3 + 7, INT32_MAX}) {
    Check(balance.GetExperienceForLevel(level) >= 1);
  }
}

// Parses the text as if it were the view file at this index, over a copy of the library that file
// normally extends. A refusal must leave the size of that copy as it was.
void FuzzViews(std::string_view text, size_t index, const Pack& pack) {
  bulwark::ViewLibrary views = pack.ViewsBefore[index];
  const size_t before = views.Size();
  auto error = bulwark::ParseViews(text, pack.ViewFiles[index].string(), pack.Behaviours, views);
  if (error) {
    Check(views.Size() == before);
    return;
  }
  // Only the views from position `before` on came from this input. The earlier ones belong to the
  // built-in pack, which later inputs still use, so they must not be destroyed.
  const auto& added = views.InLoadOrder();
  for (size_t i = before; i < added.size(); ++i)
    added[i]->Destroy();
}

// A refused scene must leave no roots behind. An accepted one is also bound to its data, where
// either result is fine as long as the call returns.
void FuzzScene(std::string_view text, Pack& pack) {
  bulwark::Scene scene;
  bulwark::SceneFramings framings;
  auto error =
      bulwark::ParseScene(text, "scene.json", pack.Behaviours, pack.Views, scene, framings);
  if (error) {
    Check(scene.Roots().empty());
    return;
  }
  bulwark::SceneData data;
  (void)bulwark::BindSceneData(scene, "scene.json", data);
}

}  // namespace

// An empty input has no byte to pick a file with, so it is dropped before the pack is built.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Pack& pack = ThePack();
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Must equal the number of cases before the default. A case 16 added without raising it would
  // take the inputs of the first view file.
  constexpr size_t kFixedFiles = 16;
  // With 3 view files the divisor is 19: byte 18 picks the last view file and byte 19 wraps round
  // to the configuration.
  const size_t choice = data[0] % (kFixedFiles + pack.ViewFiles.size());
  switch (choice) {
    case 0: {
      bulwark::GameConfiguration configuration;
      auto error = bulwark::ParseConfiguration(text, "configuration.json", configuration);
      // Error and empty sprite must go together: a refusal leaves the fresh configuration's sprite
      // unset, and an accepted text must have set it.
      Check(error.has_value() == configuration.ZombieSprite.empty());
      break;
    }
    case 1: {
      std::vector<bulwark::ResourceDescription> resources;
      auto error = bulwark::ParseResources(text, "resources.json", resources);
      if (error) {
        Check(resources.empty());
        Check(!error->Message().empty());
      } else {
        Check(resources.size() >= 7);
      }
      break;
    }
    case 2:
      FuzzExperience(text);
      break;
    case 3: {
      // Here and in the other cases that drop the result, refusing and accepting are both fine;
      // the input only has to be read without a crash.
      bulwark::TalentBalanceContainer talents;
      (void)bulwark::ParseTalentsBalance(text, "balance/talents.json", talents);
      break;
    }
    case 4: {
      bulwark::CastleUpgradeBalance castle;
      (void)bulwark::ParseCastleBalance(text, "balance/castle.json", castle);
      break;
    }
    case 5: {
      bulwark::BackgroundTurretUpgradeBalance turrets;
      (void)bulwark::ParseBackgroundTurretBalance(text, "balance/background_turrets.json",
                                                  turrets);
      break;
    }
    case 6: {
      bulwark::PubUpgradeBalance pub;
      (void)bulwark::ParsePubBalance(text, "balance/pub.json", pub);
      break;
    }
    case 7: {
      std::vector<bulwark::BuildingBalance> buildings;
      (void)bulwark::ParseBuildingsBalance(text, "balance/buildings.json", buildings);
      break;
    }
    case 8: {
      bulwark::AbilityCatalogue abilities;
      (void)bulwark::ParseAbilityBalances(text, "blueprints/abilities.json", pack.Blueprints,
                                          abilities);
      break;
    }
    case 9:
      FuzzBullets(text, pack);
      break;
    case 10: {
      bulwark::BlueprintDictionary towers;
      auto error = bulwark::ParseTowerBlueprints(text, "blueprints/towers.json", towers);
      if (error) Check(towers.Size() == 0);
      break;
    }
    case 11: {
      bulwark::BlueprintDictionary units;
      auto error = bulwark::ParseUnitBlueprints(text, "blueprints/units.json", &pack.Views, units);
      if (error) Check(units.Size() == 0);
      break;
    }
    case 12: {
      // Works on a copy, so waves read from one input do not stay in the pack for the next.
      bulwark::GameConfiguration configuration = pack.Configuration;
      (void)bulwark::ParseWaves(text, "waves.json", pack.Blueprints, configuration);
      break;
    }
    case 13: {
      bulwark::TermTable terms;
      (void)bulwark::ParseTermTable(text, "locale/en.json", terms);
      break;
    }
    case 14: {
      // The privacy file is only read from disk.
      {
        // The inner block closes the stream, so the text is flushed before the file is read back.
        // Truncating drops the rest of a longer earlier input.
        std::ofstream out(pack.Scratch, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
      }
      bulwark::PrivacyLinks links;
      (void)bulwark::LoadPrivacyLinks(pack.Scratch, links);
      break;
    }
    case 15:
      FuzzScene(text, pack);
      break;
    default:
      FuzzViews(text, choice - kFixedFiles, pack);
      break;
  }
  return 0;
}
