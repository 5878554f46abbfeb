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

TEST_F(ViewColorTest, AFighterWithoutATargetKeepsItsColour) {
  const Entity mob = Fighter(/*withTarget=*/false);
  _world.Get<Slowed>(mob) = MakeSlowed(2.0f, 0.5f);

  _system.Run();

  EXPECT_EQ(View(mob).Color(), ViewColorSystem::White);
  EXPECT_EQ(View(mob).ColorChanges(), 0);
}

}  // namespace
}  // namespace bulwark
