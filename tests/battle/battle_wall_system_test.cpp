// The wall: built full from the "Hp" resource, whose amount then follows the wall's health.
#include "battle/battle_wall_system.h"

#include <gtest/gtest.h>

#include "battle_test_support.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "services/ports/analytics_port.h"

namespace bulwark {
namespace {

using battle_test::BattleTest;

// Builds the wall from an "Hp" resource of 40 out of 100 and checks how the two stay in step.
// PreInit creates the wall entity and fills the resource; Run then copies the wall's health into
// the resource when a health event is present. Because PreInit raises a change event of its own,
// tests of Run delete such events in between.
class BattleWallTest : public BattleTest {
 protected:
  BattleWallTest() {
    // Half empty from the last battle; its capacity is the castle's.
    _configuration.Resources = {{"Hp", "icon_hp", 40, 100}};
    _resources = std::make_unique<ResourceSystem>(_world, _configuration, _context, _analytics);
    _resources->Init();
    // Drops events raised while the resources were set up, so HpChanged() reports what the wall
    // system did.
    _world.DelAll<ResourceChangedEvent>();
    _wallSystem = std::make_unique<BattleWallSystem>(_world, *_resources, _sceneData);
  }

  // Looked up anew on each call, so no reference is kept while components are added.
  Resource& Hp() { return _world.Get<Resource>(_resources->GetResourceEntity("Hp")); }
  bool HpChanged() { return _world.Has<ResourceChangedEvent>(_resources->GetResourceEntity("Hp")); }

  RecordingAnalytics _analytics;
  std::unique_ptr<ResourceSystem> _resources;
  std::unique_ptr<BattleWallSystem> _wallSystem;
};

TEST_F(BattleWallTest, TheWallStartsAtFullHealthAndFillsTheResource) {
  _wallSystem->PreInit();

  const Entity wall = _wallSystem->WallEntity();
  EXPECT_TRUE(_world.Has<BattleWall>(wall));
  EXPECT_TRUE(_world.Has<PlayerTag>(wall));
  EXPECT_TRUE(_world.Has<BattleOnly>(wall));
  EXPECT_EQ(_world.Get<Targetable>(wall).TargetableTransform.lock().get(), _wall);
  // The wall takes the capacity of 100, not the 40 left in the resource.
  EXPECT_EQ(_world.Get<HealthBaseComponent>(wall).Value, 100);
  EXPECT_FLOAT_EQ(_world.Get<HealthCurrentComponent>(wall).Value, 100.0f);
  EXPECT_EQ(Hp().Amount, 100);
  EXPECT_TRUE(HpChanged());
}

// Damage taken from a full wall of 100, and the whole number the resource should then show.
struct DamageCase {
  float Damage;
  int64_t Shown;
};

class WallDamageTest : public BattleWallTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(WallDamageTest, TheResourceShowsTheHealthTruncated) {
  _wallSystem->PreInit();
  _world.DelAll<ResourceChangedEvent>();
  const Entity wall = _wallSystem->WallEntity();
  // 100 - 37.9 leaves 62.1, shown as 62; 99.99 leaves about 0.01, shown as 0 although the wall
  // still has health.
  _world.Get<HealthCurrentComponent>(wall).Value -= GetParam().Damage;
  // Attaches the event that makes Run look at the health.
  _world.Get<IsHealthChangeEvent>(wall);

  _wallSystem->Run();

  EXPECT_EQ(Hp().Amount, GetParam().Shown);
  EXPECT_TRUE(HpChanged());
}

INSTANTIATE_TEST_SUITE_P(Table, WallDamageTest,
                         ::testing::Values(DamageCase{37.9f, 62}, DamageCase{0.5f, 99},
                                           DamageCase{99.99f, 0}));

TEST_F(BattleWallTest, WithoutAHealthChangeTheResourceStaysAsItIs) {
  _wallSystem->PreInit();
  _world.DelAll<ResourceChangedEvent>();
  // Health taken away without the event, as a death does.
  _world.Get<HealthCurrentComponent>(_wallSystem->WallEntity()).Value = 10.0f;

  _wallSystem->Run();

  // The wall is at 10 by now, so an amount of 100 shows that Run left the resource alone.
  EXPECT_EQ(Hp().Amount, 100);
  EXPECT_FALSE(HpChanged());
}

}  // namespace
}  // namespace bulwark
