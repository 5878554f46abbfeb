// A battle played from the console: the play button builds it, mobs come, heroes cast when
// tapped, the end-battle button cancels it and a cleared wave wins it; broken battle content
// stops the start with exit code 2.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform/storage/temp_folder.h"
#include "abilities/buff_ability_system.h"
#include "abilities/cooldown_ability_system.h"
#include "abilities/mana_recovery_system.h"
#include "abilities/summon_ability_system.h"
#include "app/console.h"
#include "app/game_session.h"
#include "battle/attack_cooldown_system.h"
#include "battle/attack_speed_buff_system.h"
#include "battle/attack_system.h"
#include "battle/ballistic_move_system.h"
#include "battle/battle_components.h"
#include "battle/battle_effects_system.h"
#include "battle/battle_end_system.h"
#include "battle/battle_hero_click_system.h"
#include "battle/battle_move_system.h"
#include "battle/battle_rotate_system.h"
#include "battle/battle_start_system.h"
#include "battle/battle_target_system.h"
#include "battle/battle_wall_system.h"
#include "battle/bullet_destroy_system.h"
#include "battle/bullet_hit_system.h"
#include "battle/bullet_move_system.h"
#include "battle/calculate_damage_system.h"
#include "battle/can_attack_system.h"
#include "battle/damage_over_time_system.h"
#include "battle/disappear_body_system.h"
#include "battle/entity_with_zero_health_die_system.h"
#include "battle/health_take_damage_system.h"
#include "battle/in_attack_range_system.h"
#include "battle/mob_spawn_system.h"
#include "battle/view_color_system.h"
#include "battle/walk_gait.h"
#include "battle/wave_system.h"
#include "battle/weapon_shoot_system.h"
#include "buffs/battle_buff_system.h"
#include "console_test_support.h"
#include "frame/game.h"
#include "ui/ability_cooldown_view_system.h"
#include "ui/boss_hp_view_system.h"
#include "ui/damage_number_system.h"
#include "ui/health_view_system.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Battles are driven by command lines and judged from the JSON state the console gives back. Where
// that state does not show enough, as with the system order or a single bullet, a test reaches
// into the live Game through _session.
class ConsoleBattleTest : public console_test::ConsoleSessionTest {
 protected:
  ConsoleBattleTest() : ConsoleSessionTest(3) {}

  // Steps one at a time until `done` holds for the state, at most `limit` steps.
  template <class Done>
  Json StepUntil(Done done, int limit) {
    // The state is read only after a step, so a condition that already holds still costs one step.
    // Callers give the limit in steps and count 60 of them to a second, so 600 is ten seconds of
    // battle.
    for (int i = 0; i < limit; ++i) {
      Run("step");
      Json state = State();
      if (done(state)) return state;
    }
    // Running out of steps is not reported here. The last state comes back either way, so each
    // caller has to check the condition again on what it receives.
    return State();
  }
};

// Builds a predicate for one place in the system order. A pointer dynamic_cast gives null on a
// mismatch, so a wrong system yields false instead of throwing, while a class derived from S would
// still pass.
template <class S>
std::function<bool(ISystem*)> Is() {
  return [](ISystem* system) { return dynamic_cast<S*>(system) != nullptr; };
}

// Pins both the membership and the order of the battle group. A system added to the group, removed
// from it or moved within it must be changed at the same place in the expected list.
TEST_F(ConsoleBattleTest, TheBattleGroupRunsItsSystemsInOrder) {
  Run("mode Battle");
  Run("step");
  Game& game = _session->GetGame();
  // This has to be an ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(game.BattleSystems(), nullptr);
  const std::vector<ISystem*>& systems = game.BattleSystems()->Systems();
  const std::vector<std::function<bool(ISystem*)>> expected = {
      Is<BattleStartSystem>(),
      Is<BattleBuffSystem>(),
      Is<WaveSystem>(),
      Is<BattleEndSystem>(),
      Is<ManaRecoverySystem>(),
      Is<BattleTargetSystem>(),
      Is<InAttackRangeSystem>(),
      Is<BattleMoveSystem>(),
      Is<BattleRotateSystem>(),
      Is<BattleHeroClickSystem>(),
      Is<SummonAbilitySystem>(),
      Is<BuffAbilitySystem>(),
      Is<CooldownAbilitySystem>(),
      Is<MobSpawnSystem>(),
      Is<CanAttackSystem>(),
      Is<AttackSpeedBuffSystem>(),
      Is<AttackCooldownSystem>(),
      Is<CalculateDamageSystem>(),
      Is<AttackSystem>(),
      Is<WeaponShootSystem>(),
      Is<BallisticMoveSystem>(),
      Is<BulletMoveSystem>(),
      Is<BulletHitSystem>(),
      Is<BulletDestroySystem>(),
      Is<DamageOverTimeSystem>(),
      Is<HealthTakeDamageSystem>(),
      Is<BattleWallSystem>(),
      Is<AbilityCooldownViewSystem>(),
      Is<HealthViewSystem>(),
      Is<BossHpViewSystem>(),
      Is<DamageNumberSystem>(),
      Is<BattleEffectsSystem>(),
      Is<EntityWithZeroHealthDieSystem>(),
      Is<DisappearBodySystem>(),
      Is<ViewColorSystem>(),
      Is<WalkGaitSystem>(),
  };
  // The sizes must match before the loop, which indexes systems by the length of the expected list
  // and would read past the end of a shorter group. Failures count from 1, so BattleStartSystem is
  // system 1 and WalkGaitSystem is system 36.
  ASSERT_EQ(systems.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(expected[i](systems[i])) << "system " << i + 1;
  // The buff service is the game's own, shared with the idle group.
  EXPECT_EQ(systems[1], game._battleBuffSystem);
}

TEST_F(ConsoleBattleTest, OutsideABattleThereIsNothingToFight) {
  Json state = State();
  EXPECT_EQ(state["mode"], "PrepareBattle");
  // The whole object is compared, so an added key fails the test as well as a changed value.
  // Without a battle the wall is null, not 0, which keeps "no wall" apart from a wall without
  // health.
  EXPECT_EQ(state["battle"], (Json{{"enemies", 0}, {"groupsLeft", 0}, {"wall", nullptr}}));
  EXPECT_EQ(state["mana"], state["resources"]["Mana"]["amount"]);
  EXPECT_EQ(Run("end-battle")["ok"], false);
}

// Follows one battle from its start through a cancel to the start of the next one, checking at
// each stage what is kept and what is cleared.
TEST_F(ConsoleBattleTest, EnemiesComeAndTheEndBattleButtonCancels) {
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  Json state = State();
  EXPECT_EQ(state["mode"], "Battle");
  // The wall stands with the castle's health, and the wave's groups wait.
  EXPECT_EQ(state["battle"]["wall"], state["resources"]["Hp"]["capacity"]);
  EXPECT_GE(state["battle"]["groupsLeft"].get<int>(), 1);
  EXPECT_EQ(Run("mode Town")["ok"], false) << "the town button does nothing in battle";

  state = StepUntil([](const Json& s) { return s["battle"]["enemies"].get<int>() > 0; }, 600);
  // StepUntil also returns when its 600 steps are used up, so the arrival of an enemy is asserted
  // here before the test goes on to cancel the battle.
  ASSERT_GT(state["battle"]["enemies"].get<int>(), 0) << state.dump();
  // The wave and the Hard amount are taken just before the cancel, as the values that it must
  // leave untouched.
  const int wave = state["wave"].get<int>();
  const int hard = state["resources"]["Hard"]["amount"].get<int>();

  EXPECT_EQ(Run("end-battle"), (Json{{"ok", true}}));
  Run("step");
  state = State();
  EXPECT_EQ(state["mode"], "PrepareBattle");
  // A cancel pays nothing and fights the same wave again next time.
  EXPECT_EQ(state["wave"], wave);
  EXPECT_EQ(state["resources"]["Hard"]["amount"], hard);
  // The battlefield is cleared in the next step; the hero stays in its slot.
  Run("step");
  state = State();
  EXPECT_EQ(state["battle"], (Json{{"enemies", 0}, {"groupsLeft", 0}, {"wall", nullptr}}));
  EXPECT_EQ(state["towers"]["HeroSlot1"], "assault_girl");
  // With the battle gone the command is refused again, just as it is before any battle has
  // started.
  EXPECT_EQ(Run("end-battle")["ok"], false);
  // The next battle can begin.
  EXPECT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  EXPECT_EQ(State()["mode"], "Battle");
}

// Follows a single bullet through its life: it carries a MovementTarget while flying, loses it on
// landing, and the entity itself dies some time later.
TEST_F(ConsoleBattleTest, TheHeroShootsBulletsThatFlyToTheirTargetAndLand) {
  Run("mode Battle");
  World& world = _session->GetGame().GetWorld();
  // The filter is taken once, before any shot exists, and walked again after each step, so a
  // bullet shows up in it as soon as it has all three components.
  Filter& flying = world.GetFilter(Include<Bullet, MovementTarget, PrefabViewComponent>{});
  Entity bullet;
  // A default Entity is null, which keeps the loop going until a bullet is found. The limit is 60
  // * 30 = 1800 steps.
  for (int i = 0; i < 60 * 30 && bullet.IsNull(); ++i) {
    Run("step");
    for (Entity e : flying) {
      // The first match is enough. Later shots may join the filter, but the rest of the test keeps
      // to this one entity.
      bullet = e;
      break;
    }
  }
  ASSERT_FALSE(bullet.IsNull()) << "no shot within 30 s: " << State().dump();
  SceneObject* view = world.Get<PrefabViewComponent>(bullet).ViewObject->Object();
  // The aim is a copy, so both distances are measured to the same point. The view's position is
  // asked for again after the step, and only that can make the second distance smaller.
  const glm::vec3 aim = world.Get<MovementTarget>(bullet).Position;
  const float start = glm::distance(view->WorldPosition(), aim);
  Run("step");
  // Checked before the distance, so that the comparison is made on a bullet that is still on its
  // way.
  ASSERT_TRUE(world.Has<MovementTarget>(bullet)) << "a shot across the field takes a while";
  EXPECT_LT(glm::distance(view->WorldPosition(), aim), start);
  // It lands within a few seconds, is spent, and ends after lingering.
  for (int i = 0; i < 60 * 5 && world.Has<MovementTarget>(bullet); ++i)
    Run("step");
  // The loop above also ends after 300 steps without a landing, so the missing MovementTarget is
  // what proves that the bullet arrived. The damage record is then expected to hold an entry.
  EXPECT_FALSE(world.Has<MovementTarget>(bullet));
  EXPECT_FALSE(_session->GetGame().DamageBySource.empty());
  for (int i = 0; i < 60 * 3 && bullet.IsAlive(); ++i)
    Run("step");
  EXPECT_FALSE(bullet.IsAlive());
}

TEST_F(ConsoleBattleTest, ClearingTheFirstWaveWinsIt) {
  Run("mode Battle");
  // The battle is left to itself for up to 60 * 120 = 7200 steps, with no hero tapped. A cancelled
  // battle returns to PrepareBattle too, so the mode alone does not prove a win; the wave moving
  // on to 2 and the Hard paid below do.
  Json state = StepUntil([](const Json& s) { return s["mode"] == "PrepareBattle"; }, 60 * 120);
  ASSERT_EQ(state["mode"], "PrepareBattle") << state.dump();
  EXPECT_EQ(state["wave"], 2);
  EXPECT_EQ(state["resources"]["Hard"]["amount"], 1);
  EXPECT_GT(state["resources"]["Soft"]["amount"].get<int>(), 50) << "kills pay";
}

TEST_F(ConsoleBattleTest, TappingTheHeroCastsItsSpellOnce) {
  Run("mode Battle");
  Run("step");
  // Mana is read after the battle's first step and again one step after the tap, so the fall
  // between the two readings is the price of the cast, less anything recovered in that step.
  const int64_t mana = State()["mana"].get<int64_t>();
  // Hero views are named after their tower.
  Json tap = Run("tap assault_girl");
  ASSERT_EQ(tap["ok"], true) << tap.dump();
  EXPECT_EQ(tap["hit"], "assault_girl");
  Run("step");
  const int64_t afterCast = State()["mana"].get<int64_t>();
  EXPECT_LT(afterCast, mana) << "the cast is paid in mana";

  // A second tap while the spell cools down costs nothing and says so.
  Run("tap assault_girl");
  Run("step");
  Json state = State();
  EXPECT_LE(state["mana"].get<int64_t>(), afterCast + 1) << "at most the recovery of one step";
  // The messages are searched as dumped text, so the test does not depend on where in the list the
  // notice stands or on its other fields.
  EXPECT_NE(state["messages"].dump().find("TextOnlyMessage"), std::string::npos) << state.dump();
}

// One way to break the content pack. Name becomes the test's suffix, so it may hold only letters,
// digits and underscores. File is relative to the content folder, and Text replaces that file's
// whole contents.
struct BrokenContentCase {
  std::string Name;
  std::string File;
  std::string Text;
};

// A file of the built-in pack with the first `from` replaced by `to`.
std::string PackFileWith(const std::string& file, const std::string& from, const std::string& to) {
  std::ifstream in(fs::path(BULWARK_CONTENT_DIR) / file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find(from);
  // When `from` is not found the text comes back unchanged, so a case built on it relies on the
  // pack still containing that string. The towers case searches with the JSON quotes included,
  // which matches the whole id and not part of a longer one.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class BrokenBattleContentTest : public ::testing::TestWithParam<BrokenContentCase> {};

// Each case starts from a full copy of the built-in pack with one file overwritten, so a refusal
// can be put down to that file, and the pack itself is never touched.
TEST_P(BrokenBattleContentTest, StopsTheStartWithExitCodeTwo) {
  test_support::TempFolder temp;
  ASSERT_FALSE(temp.Path().empty());
  const fs::path folder = temp.Path();
  fs::copy(BULWARK_CONTENT_DIR, folder / "content", fs::copy_options::recursive);
  // The stream is a temporary that closes at the end of this statement, so the broken text is on
  // disk before the session reads it.
  std::ofstream(folder / "content" / GetParam().File, std::ios::trunc) << GetParam().Text;

  SessionOptions options;
  options.DataDir = folder / "data";
  options.ContentDir = folder / "content";
  options.LogToStderr = false;
  SessionError error;
  auto session = GameSession::Create(options, &error);
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(error.ExitCode, 2);
  // The message has to name the file by its path within the pack, so that whoever edits the
  // content can tell which file was refused.
  EXPECT_NE(error.Message.find(GetParam().File), std::string::npos) << error.Message;
  // Nothing of the player's is written when the content is refused.
  EXPECT_FALSE(fs::exists(folder / "data" / "Save.json"));
  session.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenBattleContentTest,
    ::testing::Values(
        BrokenContentCase{"units_not_json", "blueprints/units.json", "[{"},
        BrokenContentCase{"unit_without_view", "blueprints/units.json",
                          R"([{"Asset": "A", "Id": "a", "Speed": 1, "Hp": 1, "Damage": 1,
                              "AttackCooldown": 1, "Range": 1, "Views": ["no_such_view"],
                              "Experience": 0, "Reward": 0}])"},
        BrokenContentCase{"wave_of_unknown_mob", "waves.json",
                          R"({"Waves": [{"Groups": [{"Mob": "nobody", "Amount": 1,
                              "Interval": 1, "Delay": 0}]}], "GenerationWaves": []})"},
        BrokenContentCase{"bullets_not_json", "blueprints/bullets.json", "[{"},
        BrokenContentCase{"bullet_without_view", "blueprints/bullets.json",
                          R"([{"Id": "rifle_bullet", "View": "no_such_view", "Speed": 1}])"},
        BrokenContentCase{
            "tower_of_unknown_bullet", "blueprints/towers.json",
            PackFileWith("blueprints/towers.json", "\"rifle_bullet\"", "\"no_such_bullet\"")},
        BrokenContentCase{"spell_of_unknown_kind", "blueprints/abilities.json",
                          R"([{"Kind": "Teleport", "Id": "x", "ManaCost": 1, "Cooldown": 1}])"}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace bulwark
