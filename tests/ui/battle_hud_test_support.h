// A battle HUD over a small world: the GUI scene with its root and the battle's bottom panel, a
// world scene for the units' views, a camera looking at them, and the frame loop that drives the
// tweens and the widgets that follow the units.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/battle_components.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "frame/prefab_view.h"
#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"
#include "platform/scene/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "services/ports/analytics_port.h"
#include "ui/battle_hud.h"
#include "ui/gui_kit.h"
#include "ui/ports/gui_port.h"
#include "ui/wave_panel.h"

namespace bulwark::hud_test {

class BattleHudTest : public ::testing::Test {
 protected:
  BattleHudTest() {
    tweens.HookInto(loop);
    canvas.SetScreenSize(glm::vec2(540.0f, 960.0f));
    root = guiScene.CreateObject("GuiRoot");
    root->Layout = Stretched();
    bottomPanel = Element(*root, "BattleBottomPanel", Strip(0.0f, 110.0f));
    wave = &WavePanel::Build(*root, &tweens);
    hud = std::make_unique<BattleHud>(*root, *bottomPanel, canvas, kit, gui, wave);
    // Looking along +z at the units, which stand around the origin.
    camera.Position = glm::vec3(0.0f, 2.0f, -20.0f);
    camera.Aspect = 540.0f / 960.0f;
    hud->SetCamera(&camera);
    widgetHook = loop.Add(FramePhase::CameraWidgets, [this] { hud->UpdateFollowers(); });
    configuration.Resources = {{"Mana", "icon_mana", 10, 10}};
  }
  ~BattleHudTest() override {
    loop.Remove(widgetHook);
    hud.reset();
    tweens.Unhook();
  }

  // Frames of 1/60 s, as the desktop loop runs them.
  void Advance(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
      loop.RunFrame(1.0f / 60.0f);
  }

  // A unit of the battle with its view in the world scene.
  Entity MakeUnit(int32_t maxHealth, bool playerSide = false, glm::vec3 position = glm::vec3(0)) {
    Entity e = world.NewEntity();
    world.Get<IsMobComponent>(e);
    world.Get<HealthBaseComponent>(e).Value = maxHealth;
    world.Get<HealthCurrentComponent>(e).Value = static_cast<float>(maxHealth);
    if (playerSide) {
      world.Get<PlayerTag>(e);
    } else {
      world.Get<EnemyTag>(e);
    }
    std::shared_ptr<SceneObject> object = worldScene.CreateObject("Unit");
    object->Local.Position = position;
    object->Collider = Collider{Collider::Shape::Box, glm::vec3(0, 0.9f, 0), glm::vec3(1, 1.8f, 1)};
    PrefabView& view = object->AddBehaviour<PrefabView>();
    view.SetEntity(e);
    world.Get<PrefabViewComponent>(e).ViewObject = &view;
    return e;
  }

  SceneObject* ViewOf(Entity e) { return world.Get<PrefabViewComponent>(e).ViewObject->Object(); }

  // A hit that leaves the unit alive, as the damage system marks it.
  void Hit(Entity e, float health) {
    world.Get<HealthCurrentComponent>(e).Value = health;
    world.Get<IsHealthChangeEvent>(e);
  }

  ResourceSystem& Resources() {
    if (!resources) {
      resources = std::make_unique<ResourceSystem>(world, configuration, context, analytics);
      resources->Init();
    }
    return *resources;
  }

  // The widgets that hang over the world, active ones only.
  size_t ShownWidgets() const {
    size_t count = 0;
    for (const auto& child : hud->WorldObjectsContainer().Children())
      count += child->ActiveSelf() ? 1 : 0;
    return count;
  }

  Time time;
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  TweenManager tweens;
  RecordingGui gui;
  RecordingSound sound;
  Scene guiScene;
  Scene worldScene;
  Canvas canvas{guiScene};
  GuiKit kit{GuiServices{&tweens, &scheduler, &sound, nullptr}};
  std::shared_ptr<SceneObject> root;
  std::shared_ptr<SceneObject> bottomPanel;
  WavePanel* wave = nullptr;
  Camera camera;
  std::unique_ptr<BattleHud> hud;
  LoopHookId widgetHook = 0;

  World world;
  GameConfiguration configuration;
  GameContext context;
  RecordingAnalytics analytics;
  std::unique_ptr<ResourceSystem> resources;
};

}  // namespace bulwark::hud_test
