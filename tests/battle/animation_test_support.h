// A battlefield whose frames run: the loop with its reactive timers, tweens and animation system,
// and animated unit views that the character behaviour drives. The loop is made before the scene
// and outlives every view.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_components.h"
#include "battle/character_animation_behaviour.h"
#include "frame/character_animation.h"
#include "frame/components.h"
#include "frame/prefab_view.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "platform/reactive/reactive.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"
#include "platform/tween/tween_manager.h"
#include "ui/ports/gui_port.h"

namespace bulwark::animation_test {

// The clips of the built-in mob "walker".
inline AnimationDescription WalkerClips() {
  AnimationDescription d;
  d.Attack = {1.2f, {0.6f}};
  d.Death = {1.5f, {}};
  d.Hurt = {0.3f, {}};
  return d;
}

class AnimatedBattleTest : public ::testing::Test {
 protected:
  AnimatedBattleTest() {
    _tweens.HookInto(_loop);
    _animation.HookInto(_loop);
    _loop.SetFixedStep([this] {
      ++_steps;
      if (_onStep) _onStep();
    });
  }
  ~AnimatedBattleTest() override { _tweens.Unhook(); }

  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  CharacterAnimationServices Services() {
    CharacterAnimationServices services;
    services.Reactive = &_reactive;
    services.Loop = &_loop;
    services.Animation = &_animation;
    services.Sound = &_sound;
    services.Shown = _shown;
    return services;
  }

  // A unit entity with health and an animated view, linked both ways as a blueprint links them.
  Entity AnimatedUnit(const AnimationDescription& clips = WalkerClips(), float health = 10.0f) {
    Entity e = _world.NewEntity();
    _world.Get<HealthBaseComponent>(e).Value = static_cast<int32_t>(health);
    _world.Get<HealthCurrentComponent>(e).Value = health;
    _world.Get<BattleActorTag>(e);
    _world.Get<BattleTarget>(e);
    _world.Get<MovementComponent>(e) = MovementComponent{2.0f, 1.0f};
    SceneObject& view = *_scene.CreateObject("unit_" + std::to_string(_views++));
    auto& prefab = view.AddBehaviour<PrefabView>();
    prefab.SetEntity(e);
    auto& animation = view.AddBehaviour<CharacterAnimation>();
    animation.Description = clips;
    animation.Initialize(e);
    _world.Get<PrefabViewComponent>(e).ViewObject = &prefab;
    _world.Get<CharacterAnimationComponent>(e).Animation = &animation;
    CharacterAnimationBehaviour::Attach(animation, Services());
    return e;
  }

  CharacterAnimationBehaviour& Behaviour(Entity e) {
    CharacterAnimationBehaviour* behaviour =
        CharacterAnimationBehaviour::Of(_world.Get<CharacterAnimationComponent>(e));
    EXPECT_NE(behaviour, nullptr);
    return *behaviour;
  }
  Animator& AnimatorOf(Entity e) { return *Behaviour(e).GetAnimator(); }
  SceneObject& ViewOf(Entity e) { return *_world.Get<PrefabViewComponent>(e).ViewObject->Object(); }

  // One fixed step followed by its frame work, as the console's `step` runs it.
  void Step() { _loop.RunStep(); }
  // Steps until `done` holds (checked after each), at most `limit`; the number of steps run.
  int StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }

  Time _time;
  FrameLoop _loop{_time};
  Scheduler _reactive{_loop};
  AnimationSystem _animation;
  TweenManager _tweens;
  RecordingSound _sound;
  World _world;
  Scene _scene;
  // The scene whose drawing the views wait for; null: they never wait.
  const Scene* _shown = nullptr;
  std::function<void()> _onStep;
  int _steps = 0;
  int _views = 0;
};

}  // namespace bulwark::animation_test
