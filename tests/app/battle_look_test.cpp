// A crowded battle as the window shows it, with the software renderer on SDL's dummy driver:
// damage numbers over the crowd (a critical one among them), the burst of a unit that fell and
// the ring of a blast, all on the screen together. With BULWARK_SHOTS_DIR set the picture is
// kept there as battle_effects.png, for a person to look at.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/desktop.h"
#include "battle/battle_components.h"
#include "battle/unit_blueprint.h"
#include "console_test_support.h"
#include "frame/game.h"
#include "platform/random/random.h"
#include "ui/battle_hud.h"
#include "ui/damage_number.h"
#include "ui/gui.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

constexpr float kEndless = 1.0e9f;

class BattleLookTest : public console_test::ConsoleSessionTest {
 protected:
  BattleLookTest() : ConsoleSessionTest(3) {}

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ConsoleSessionTest::SetUp();
  }
  void TearDown() override {
    _desktop.reset();
    ConsoleSessionTest::TearDown();
    _window.reset();
  }

  // Enemies of every kind but the bosses, spread over the road, that nothing kills.
  void SpawnCrowd(int mobs) {
    Game& game = _session->GetGame();
    World& world = game.GetWorld();
    for (Entity wall : world.GetFilter(Include<BattleWall, HealthCurrentComponent>{}))
      world.Get<HealthCurrentComponent>(wall).Value = kEndless;
    std::vector<const UnitBlueprint*> kinds;
    for (const auto& blueprint : game.Blueprints.InLoadOrder()) {
      const auto* unit = dynamic_cast<const UnitBlueprint*>(blueprint.get());
      if (unit != nullptr && unit->Team() == TeamId::Enemy && !unit->IsBoss()) kinds.push_back(unit);
    }
    ASSERT_FALSE(kinds.empty());
    Random random(7);
    for (int i = 0; i < mobs; ++i) {
      Entity request = world.NewEntity();
      UnitSpawnEvent& spawn = world.Get<UnitSpawnEvent>(request);
      spawn.MobToSpawn = kinds[static_cast<size_t>(i) % kinds.size()];
      spawn.Position = {random.Range(-14.0f, 14.0f), 0.0f, random.Range(22.0f, 46.0f)};
      world.Get<ReplaceHealthStats>(request).Hp = kEndless;
    }
  }

  // The shown effects of this name under the battle's effects container.
  size_t ShownEffects(const std::string& name) {
    size_t shown = 0;
    SceneObject* container = _session->GetGame().SceneData.BattleEffectsContainer;
    if (container == nullptr) return 0;
    for (const auto& child : container->Children())
      shown += child->ActiveSelf() && child->Name() == name ? 1 : 0;
    return shown;
  }

  // The living mob nearest `point` on the road, away from the crowd at the wall.
  Entity MobNear(glm::vec3 point, Entity besides = NullEntity) {
    World& world = _session->GetGame().GetWorld();
    Entity found = NullEntity;
    float nearest = 1e9f;
    for (Entity e : world.GetFilter(Include<EnemyTag, HealthCurrentComponent, PrefabViewComponent>{})) {
      if (e == besides) continue;
      const glm::vec3 at = world.Get<PrefabViewComponent>(e).ViewObject->Object()->WorldPosition();
      const float distance = glm::length(at - point);
      if (distance < nearest) {
        nearest = distance;
        found = e;
      }
    }
    return found;
  }

  // The frame as `name` in BULWARK_SHOTS_DIR, when it is set.
  void Keep(const std::string& name) {
    const char* dir = std::getenv("BULWARK_SHOTS_DIR");
    if (dir == nullptr || *dir == '\0') return;
    fs::create_directories(dir);
    std::string shotError;
    EXPECT_TRUE(_window->SaveScreenshot(fs::path(dir) / name, &shotError)) << shotError;
  }

  std::unique_ptr<SdlWindow> _window;
  std::unique_ptr<Desktop> _desktop;
};

TEST_F(BattleLookTest, ACrowdedBattleShowsNumbersACriticalOneABurstAndABlastRingTogether) {
  // A player at wave 25 with the town bought up: heroes, a mortar and a frost turret on the wall.
  _session.reset();
  SessionError error;
  _session = console_test::StartSession(_folder / "look", 3, &error,
                                        [](SessionOptions& options) { options.Cheats = true; });
  ASSERT_NE(_session, nullptr) << error.Message;
  _console = std::make_unique<Console>(*_session);
  for (const char* line : {"tap GdprAcceptButton", "tutorial skip", "cheat all", "cheat all",
                           "cheat all", "cheat wave 25", "step 5", "cheat upgrade", "step 900"})
    ASSERT_EQ(Run(line)["ok"], true) << line;
  ASSERT_EQ(State()["towers"]["TurretSlot1"], "mortar") << State()["towers"].dump();

  Game& game = _session->GetGame();
  World& world = game.GetWorld();
  game.ChangeGameMode(GameActiveMode::Battle);
  _session->Step(1);
  SpawnCrowd(90);
  _session->Step(200);

  WindowOptions options;
  options.Software = true;
  options.VSync = false;
  WindowError windowError;
  _window = SdlWindow::Create(options, &windowError);
  ASSERT_NE(_window, nullptr) << windowError.Message;
  _desktop = std::make_unique<Desktop>(*_session, *_window);

  // Until a shell lands among the crowd.
  for (int frame = 0; frame < 900 && ShownEffects("BlastRing") == 0; ++frame)
    ASSERT_TRUE(_desktop->RunFrames(1));
  ASSERT_GT(ShownEffects("BlastRing"), 0u) << "no shell landed in fifteen seconds";
  // The wall as a player would see it mid-battle.
  for (Entity wall : world.GetFilter(Include<BattleWall, HealthCurrentComponent>{}))
    world.Get<HealthCurrentComponent>(wall).Value = 6300.0f;
  ASSERT_TRUE(_desktop->RunFrames(2));
  Keep("battle_blast.png");

  // One blow fells the front mob and a critical one strikes the next.
  const Entity fallen = MobNear({-4, 0, 24});
  const Entity struck = MobNear({4, 0, 22}, fallen);
  ASSERT_FALSE(fallen.IsNull());
  ASSERT_FALSE(struck.IsNull());
  world.Get<HealthCurrentComponent>(fallen).Value = 1.0f;
  world.Get<MakeDamageRequest>(fallen) = MakeDamageRequest{120.0f, "assaultgirl"};
  world.Get<MakeDamageRequest>(struck) = MakeDamageRequest{248.0f, "nailgungirl", true};
  ASSERT_TRUE(_desktop->RunFrames(6));

  EXPECT_GT(ShownEffects("DeathBurst"), 0u);
  EXPECT_GT(ShownEffects("BlastRing") + ShownEffects("DeathBurst"), 1u);
  BattleHud* hud = _session->GetGui().GetBattleHud();
  ASSERT_NE(hud, nullptr);
  const std::vector<DamageNumber*> numbers = hud->ShownDamageNumbers();
  EXPECT_GE(numbers.size(), 3u) << "a crowd under fire shows numbers";
  EXPECT_LE(numbers.size(), BattleHud::MaxDamageNumbers);
  bool critical = false;
  for (const DamageNumber* number : numbers)
    critical = critical || (number->Look() == DamageLook::Critical && number->Amount() == 248);
  EXPECT_TRUE(critical) << "the critical blow shows its number";

  Keep("battle_effects.png");
}

}  // namespace
}  // namespace bulwark
