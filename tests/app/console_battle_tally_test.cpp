// What the towers do in a real battle, read from the console's state: the attacks and shots of a
// battle and of the last one, two nails for each of the nailgun's attacks, and the grenade volley
// of the alternative fire played through the hero's own animation.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "abilities/ability_components.h"
#include "battle/battle_components.h"
#include "battle/spell_command.h"
#include "console_test_support.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/blueprint.h"
#include "frame/gun_audio_component.h"
#include "frame/prefab_view.h"
#include "platform/scene/scene_object.h"
#include "frame/weapon.h"
#include "ui/sound_controller.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

class ConsoleBattleTallyTest : public console_test::ConsoleSessionTest {
 protected:
  ConsoleBattleTallyTest() : ConsoleSessionTest(13) {}

  World& GameWorld() { return _session->GetGame().GetWorld(); }
  void SetResource(const char* id, int64_t amount) {
    Entity entity = _session->GetGame().ResourceSystem->GetResourceEntity(id);
    GameWorld().Get<Resource>(entity).Amount = amount;
  }
  // The first hero slot gets `hero` in place of the starting one.
  void PutInFirstSlot(const std::string& hero) {
    SetResource(ResourceIds::Soft, 1'000'000);
    ASSERT_EQ(Run("buy hero " + hero + " HeroSlot1")["result"], true);
    Run("step");
    ASSERT_EQ(Run("equip HeroSlot1 " + hero)["result"], true);
    Run("step");
    ASSERT_EQ(State()["towers"]["HeroSlot1"], hero);
  }
  int64_t Count(const Json& counts, const std::string& id) {
    return counts.is_object() && counts.contains(id) ? counts[id].get<int64_t>() : 0;
  }
  Entity Hero(const std::string& id) {
    for (Entity e : GameWorld().GetFilter(Include<BlueprintRefComponent<TowerBlueprint>>{})) {
      const TowerBlueprint* tower = GameWorld().Get<BlueprintRefComponent<TowerBlueprint>>(e).Blueprint;
      if (tower != nullptr && tower->GetId() == id) return e;
    }
    return NullEntity;
  }
};

TEST_F(ConsoleBattleTallyTest, TheNailgunFiresTwoNailsForEachAttackAndTheCountsOutliveTheBattle) {
  PutInFirstSlot("nailgun_girl");
  EXPECT_FALSE(State()["battle"].contains("attacks")) << "no battle yet";
  EXPECT_EQ(State()["lastBattle"], nullptr);
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Json battle;
  for (int i = 0; i < 120 && Count(battle["attacks"], "nailgun_girl") < 20; ++i) {
    Run("step 30");
    battle = State()["battle"];
  }
  const int64_t attacks = Count(battle["attacks"], "nailgun_girl");
  const int64_t nails = Count(battle["shots"], "nail");
  ASSERT_GE(attacks, 20) << battle.dump();
  // The attack under way may still owe its second nail, and a nail whose target fell before it
  // left is not fired; one nail an attack is half of what the numbers promise.
  EXPECT_LE(nails, 2 * attacks) << battle.dump();
  EXPECT_GE(nails, 2 * attacks - 3) << battle.dump();
  // Each nail leaves the gun with its flash and its sound.
  const Entity gunner = Hero("nailgun_girl");
  ASSERT_TRUE(GameWorld().IsAlive(gunner));
  const Weapon* weapon = GameWorld().Get<WeaponViewComponent>(gunner).Weapon;
  ASSERT_NE(weapon, nullptr);
  EXPECT_NE(weapon->Flash.lock(), nullptr) << "the view has a muzzle flash";
  EXPECT_EQ(weapon->Shots(), nails);
  const GunAudioComponent* audio = weapon->Audio();
  ASSERT_NE(audio, nullptr) << "the gun has its sounds";
  EXPECT_EQ(audio->ShotsPlayed(), nails);

  ASSERT_EQ(Run("end-battle")["ok"], true);
  Run("step 2");
  ASSERT_NE(State()["mode"], "Battle");
  const Json state = State();
  EXPECT_FALSE(state["battle"].contains("attacks"));
  EXPECT_FALSE(state["battle"].contains("shots"));
  ASSERT_TRUE(state["lastBattle"].is_object()) << state.dump();
  EXPECT_GE(Count(state["lastBattle"]["attacks"], "nailgun_girl"), attacks);
  EXPECT_GE(Count(state["lastBattle"]["shots"], "nail"), nails);

  // The next battle counts from nothing; the last one stays readable meanwhile.
  const Json last = state["lastBattle"];
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  EXPECT_EQ(State()["battle"]["attacks"], Json::object());
  EXPECT_EQ(State()["lastBattle"], last);
}

TEST_F(ConsoleBattleTallyTest, AGrenadeVolleyFiresFiveTimesHalfASecondApartFromAboveAndThenStops) {
  PutInFirstSlot("cool_man");
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  // Until the hero fights without a pause, which is when its clip used to keep the volley out.
  for (int i = 0; i < 120 && Count(State()["battle"]["attacks"], "cool_man") < 4; ++i)
    Run("step 30");
  ASSERT_GE(Count(State()["battle"]["attacks"], "cool_man"), 4) << State().dump();
  const Entity hero = Hero("cool_man");
  ASSERT_TRUE(GameWorld().IsAlive(hero));
  const float ordinary = GameWorld().Get<ContainerDamageComponent>(hero).DamageRequest.Damage;
  const auto* volley = GameWorld().TryGet<AlternativeFireStats>(hero);
  ASSERT_NE(volley, nullptr);
  const float expected = ordinary * volley->DamagePercent / 100.0f;

  SetResource(ResourceIds::Mana, 1000);
  Json tap = Run("tap AlternativeFireButton");
  ASSERT_EQ(tap["hit"], "AlternativeFireButton") << tap.dump();

  std::vector<int> volleySteps;
  std::set<uint64_t> seen;
  for (int step = 1; step <= 60 * 6; ++step) {
    Run("step");
    for (Entity bullet : GameWorld().GetFilter(
             Include<BlueprintRefComponent<BulletBlueprint>, ContainerDamageComponent>{})) {
      const BulletBlueprint* blueprint =
          GameWorld().Get<BlueprintRefComponent<BulletBlueprint>>(bullet).Blueprint;
      if (blueprint == nullptr || blueprint->GetId() != "volley_grenade") continue;
      const uint64_t key = (static_cast<uint64_t>(bullet.Generation) << 32) | bullet.Index;
      if (!seen.insert(key).second) continue;
      volleySteps.push_back(step);
      EXPECT_FLOAT_EQ(GameWorld().Get<ContainerDamageComponent>(bullet).DamageRequest.Damage,
                      expected)
          << "the volley carries the mode's damage";
      const PrefabView* view = GameWorld().Get<PrefabViewComponent>(bullet).ViewObject;
      ASSERT_NE(view, nullptr);
      EXPECT_GT(view->Object()->WorldPosition().y, 20.0f) << "it drops from above";
    }
  }
  ASSERT_EQ(volleySteps.size(), 5u) << State()["battle"].dump();
  for (size_t i = 1; i < volleySteps.size(); ++i)
    EXPECT_NEAR(volleySteps[i] - volleySteps[i - 1], 30, 2) << "half a second apart";
  EXPECT_FALSE(GameWorld().Has<AlternativeFire>(hero)) << "the mode is over";
  EXPECT_EQ(Count(State()["battle"]["shots"], "volley_grenade"), 5);
  // Each cast of the clip sounds the spell.
  auto* sound = dynamic_cast<SoundController*>(_session->GetGame().SceneData.Sound);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->EffectsPlayed("talent_up"), 5);
}

}  // namespace
}  // namespace bulwark
