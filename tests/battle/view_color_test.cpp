// The blue tint of slowed fighters.
#include "battle/view_color_system.h"

#include <gtest/gtest.h>

#include "battle/battle_components.h"
#include "frame/prefab_view.h"
#include "platform/scene/scene.h"

namespace bulwark {
namespace {

class ViewColorTest : public ::testing::Test {
 protected:
  // A fighter whose view has a body and a head, so the tint must reach the children too.
  Entity Fighter(bool withTarget = true) {
    Entity e = _world.NewEntity();
    SceneObject& object = *_scene.CreateObject("mob");
    object.Shapes.emplace_back();
    object.CreateChild("head")->Shapes.emplace_back();
    auto& view = object.AddBehaviour<PrefabView>();
    view.SetEntity(e);
    _world.Get<PrefabViewComponent>(e).ViewObject = &view;
    if (withTarget) _world.Get<BattleTarget>(e);
    return e;
  }

  PrefabView& View(Entity e) { return *_world.Get<PrefabViewComponent>(e).ViewObject; }
  glm::vec4 HeadTint(Entity e) { return View(e).Object()->FindChild("head")->Shapes[0].Tint; }

  World _world;
  Scene _scene;
  ViewColorSystem _system{_world};
};

TEST_F(ViewColorTest, ASlowedFighterTurnsBlueAndWhiteAgainWhenTheSlowEnds) {
  const Entity mob = Fighter();
  _world.Get<Slowed>(mob) = MakeSlowed(2.0f, 0.5f);

  _system.Run();
  EXPECT_EQ(View(mob).Color(), ViewColorSystem::BlueColor);
  EXPECT_EQ(HeadTint(mob), glm::vec4(0.4f, 0.415f, 1.0f, 1.0f));

  _world.Del<Slowed>(mob);
  _system.Run();
  EXPECT_EQ(View(mob).Color(), ViewColorSystem::White);
  EXPECT_EQ(HeadTint(mob), ViewColorSystem::White);
}

TEST_F(ViewColorTest, TheShapesAreTouchedOnlyWhenTheColourChanges) {
  const Entity mob = Fighter();
  _world.Get<Slowed>(mob) = MakeSlowed(2.0f, 0.5f);

  for (int i = 0; i < 5; ++i)
    _system.Run();
  _world.Del<Slowed>(mob);
  for (int i = 0; i < 5; ++i)
    _system.Run();

  EXPECT_EQ(View(mob).ColorChanges(), 2);
}

TEST_F(ViewColorTest, AHitFlashesTheFighterForAFewStepsThenItsColourComesBack) {
  const Entity mob = Fighter();
  _world.Get<Slowed>(mob) = MakeSlowed(2.0f, 0.5f);
  _system.Run();
  _world.Get<IsHealthChangeEvent>(mob);
  _system.Run();
  _world.Del<IsHealthChangeEvent>(mob);
  EXPECT_EQ(View(mob).Color(), ViewColorSystem::FlashColor);
  EXPECT_EQ(HeadTint(mob), ViewColorSystem::FlashColor);
  for (int i = 1; i < ViewColorSystem::FlashSteps; ++i) {
    _system.Run();
    EXPECT_EQ(View(mob).Color(), ViewColorSystem::FlashColor) << i;
  }
  _system.Run();
  // Still slowed: back to blue, and the shapes are left alone from then on.
  EXPECT_EQ(View(mob).Color(), ViewColorSystem::BlueColor);
  const int changes = View(mob).ColorChanges();
  for (int i = 0; i < 5; ++i)
    _system.Run();
  EXPECT_EQ(View(mob).ColorChanges(), changes);
}

TEST_F(ViewColorTest, AFighterWithoutATargetKeepsItsColour) {
  const Entity mob = Fighter(/*withTarget=*/false);
  _world.Get<Slowed>(mob) = MakeSlowed(2.0f, 0.5f);

  _system.Run();

  EXPECT_EQ(View(mob).Color(), ViewColorSystem::White);
  EXPECT_EQ(View(mob).ColorChanges(), 0);
}

// Views go back to the pool and come out for other fighters, and entity slots are reused: a
// fighter in the slot of one that had the view before must not take the view's colour as its own.
TEST_F(ViewColorTest, AViewBackInTheSlotOfItsFirstFighterTakesTheNewFightersColour) {
  const Entity first = Fighter();
  PrefabView& view = View(first);
  _system.Run();
  ASSERT_EQ(view.Color(), ViewColorSystem::White);

  // The first dies; its slot goes to an entity without a view, and the view to a slowed fighter.
  _world.Destroy(first);
  const Entity filler = _world.NewEntity();
  ASSERT_EQ(filler.Index, first.Index);
  const Entity slowed = _world.NewEntity();
  _world.Get<PrefabViewComponent>(slowed).ViewObject = &view;
  _world.Get<BattleTarget>(slowed);
  _world.Get<Slowed>(slowed) = MakeSlowed(2.0f, 0.5f);
  _system.Run();
  ASSERT_EQ(view.Color(), ViewColorSystem::BlueColor);

  // Both go; a fighter that is not slowed takes the first one's slot and the view.
  _world.Destroy(filler);
  _world.Destroy(slowed);
  const Entity next = _world.NewEntity();
  ASSERT_EQ(next.Index, first.Index);
  _world.Get<PrefabViewComponent>(next).ViewObject = &view;
  _world.Get<BattleTarget>(next);
  _system.Run();
  EXPECT_EQ(view.Color(), ViewColorSystem::White);
  EXPECT_EQ(HeadTint(next), ViewColorSystem::White);
}

TEST_F(ViewColorTest, AFighterGivenAnotherViewTintsTheNewOne) {
  const Entity mob = Fighter();
  _world.Get<Slowed>(mob) = MakeSlowed(2.0f, 0.5f);
  _system.Run();

  SceneObject& object = *_scene.CreateObject("other");
  object.Shapes.emplace_back();
  auto& other = object.AddBehaviour<PrefabView>();
  _world.Get<PrefabViewComponent>(mob).ViewObject = &other;
  _system.Run();
  EXPECT_EQ(other.Color(), ViewColorSystem::BlueColor);
  EXPECT_EQ(object.Shapes[0].Tint, ViewColorSystem::BlueColor);
}

}  // namespace
}  // namespace bulwark
