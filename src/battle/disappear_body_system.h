// Dead bodies whose death animation is over sink into the ground.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class TweenManager;

class DisappearBodySystem : public ISystem {
 public:
  // `tweens` moves the sinking bodies; without one a body is done at once.
  DisappearBodySystem(World& world, TweenManager* tweens);

  // Every DisappearBody request: a view sinks and marks its entity IsDeadAnimationComplete when it
  // is down; an entity without a view is marked at once. The request is taken away.
  void Run() override;

 private:
  World& _world;
  TweenManager* _tweens;
  Filter& _requests;
};

}  // namespace bulwark
