// A world with the tutorial and what it talks to: resources, the mode, a recording GUI and the
// reactive timers, driven one fixed step at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "frame/scene_data.h"
#include "frame/singleton_components.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "platform/reactive/reactive.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"
#include "services/ports/analytics_port.h"
#include "tutorial/tutorial_step.h"
#include "tutorial/tutorial_system.h"
#include "ui/ports/gui_port.h"

namespace bulwark::testing {

// The step ids in the order of the table.
inline const std::vector<std::string>& StepIds() {
  static const std::vector<std::string> ids = {
      "StartBattleButton", "SummonSpell", "UpgradeTurrets", "UpgradeBase", "Town",
      "PubClick",          "PubUpgrade",  "TentGo",         "TentUpgrade", "BubbleClick"};
  return ids;
}

class TutorialWorld {
 public:
  TutorialWorld() {
    _configuration.Resources = {{"Soft", "icon_soft", 0, -1}};
    _configuration.MainCharacterSprite = "main_sprite";
    _configuration.ZombieSprite = "zombie_sprite";
    Scene.Gui = &Gui;
    Scene.TownContainer = Town.get();
    Singleton = World.NewEntity();
    World.Get<IsSingleton>(Singleton);
    World.Get<Wave>(Singleton).Value = 1;
    World.Get<Profile>(Singleton).PlayTime = 0.0f;
    Resources = std::make_unique<ResourceSystem>(World, _configuration, Context, Analytics);
    Resources->Init();
    Tutorial = std::make_unique<TutorialSystem>(World, _configuration, Context, *Resources, Clock,
                                                Reactive, Analytics, Scene);
    Loop.SetFixedStep([this] { Tutorial->Run(); });
  }

  void SetWave(int32_t wave) { World.Get<Wave>(Singleton).Value = wave; }
  void SetSoft(int64_t amount) {
    World.Get<Resource>(Resources->GetResourceEntity("Soft")).Amount = amount;
  }
  int64_t Soft() const { return Resources->GetResource("Soft").Amount; }

  // Step entities as a save would bring them: the first `count` steps of the table completed.
  void LoadCompleted(size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const Entity entity = World.NewEntity();
      TutorialStep& step = World.Get<TutorialStep>(entity);
      step.StepIndex = static_cast<int32_t>(i + 1);
      step.StepId = StepIds()[i];
      World.Get<Serializable>(entity).Collection = "tutorial";
      World.Get<IsCompleted>(entity);
    }
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i)
      Loop.RunStep();
  }
  // Closes the latest dialog as the player's last tap on its button would.
  void CloseDialog() {
    ASSERT_FALSE(Gui.Dialogs.empty());
    auto onComplete = Gui.Dialogs.back().OnComplete;
    ASSERT_TRUE(onComplete);
    onComplete();
  }
  Entity StepEntity(const std::string& id) const {
    Entity entity;
    EXPECT_TRUE(Tutorial->TryGetTutorialEntity(id, entity)) << id;
    return entity;
  }
  bool IsStepCompleted(const std::string& id) const {
    return World.Has<IsCompleted>(StepEntity(id));
  }

  GameConfiguration _configuration;
  bulwark::World World;
  GameContext Context;
  RecordingAnalytics Analytics;
  RecordingGui Gui;
  std::shared_ptr<SceneObject> Town = SceneObject::Create("TownContainer");
  SceneData Scene;
  Time Clock;
  FrameLoop Loop{Clock};
  Scheduler Reactive{Loop};
  Entity Singleton;
  std::unique_ptr<ResourceSystem> Resources;
  std::unique_ptr<TutorialSystem> Tutorial;
};

}  // namespace bulwark::testing
