// A small battlefield for the fight tests: fighters, mobs and the wall as entities with views in
// a scene, placed by hand, and the step's clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "battle/battle_components.h"
#include "frame/prefab_view.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

namespace bulwark::fight_test {

class FightTest : public ::testing::Test {
 protected:
  FightTest() {
    _time.DeltaTime = Time::FixedStep;
    _time.InFixedStep = true;
  }

  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  // A view for `entity` at `position`, with a unit-sized box collider unless asked otherwise.
  SceneObject* AddView(Entity entity, const glm::vec3& position, bool collider = true) {
    auto object = _scene.CreateObject("view" + std::to_string(entity.Index));
    object->SetWorldPosition(position);
    if (collider) object->Collider = Collider{Collider::Shape::Box, glm::vec3(0), glm::vec3(1)};
    PrefabView& view = object->AddBehaviour<PrefabView>();
    view.SetEntity(entity);
    _world.Get<PrefabViewComponent>(entity).ViewObject = &view;
    return object.get();
  }

  // Makes the entity's view the point others aim at.
  void MakeTargetable(Entity entity, SceneObject* view, float hp = 100.0f) {
    _world.Get<HealthCurrentComponent>(entity).Value = hp;
    _world.Get<Targetable>(entity).TargetableTransform = view->weak_from_this();
  }

  // A hero in a tower: a fighter of the player's side that nobody targets.
  Entity AddHero(const glm::vec3& position, float range = 10.0f) {
    Entity hero = _world.NewEntity();
    _world.Get<PlayerTag>(hero);
    _world.Get<BattleActorTag>(hero);
    _world.Get<BattleAttackStats>(hero) = BattleAttackStats{1.0f, 10.0f, range, 1, "hero"};
    AddView(hero, position);
    return hero;
  }

  // An enemy mob that fights and can be targeted.
  Entity AddMob(const glm::vec3& position, bool boss = false, bool humanoid = false) {
    Entity mob = _world.NewEntity();
    _world.Get<EnemyTag>(mob);
    _world.Get<BattleActorTag>(mob);
    _world.Get<BattleAttackStats>(mob) = BattleAttackStats{1.0f, 5.0f, 2.0f, 1, "Zombie"};
    _world.Get<MovementComponent>(mob) = MovementComponent{3.0f, 1.0f};
    if (boss) _world.Get<IsBossComponent>(mob);
    if (humanoid) _world.Get<IsHumanoid>(mob);
    MakeTargetable(mob, AddView(mob, position));
    return mob;
  }

  // A summoned unit of the player: a fighter that enemies may target.
  Entity AddSummon(const glm::vec3& position) {
    Entity unit = _world.NewEntity();
    _world.Get<PlayerTag>(unit);
    _world.Get<BattleActorTag>(unit);
    _world.Get<BattleAttackStats>(unit) = BattleAttackStats{1.0f, 5.0f, 2.0f, 1, "summon"};
    MakeTargetable(unit, AddView(unit, position));
    return unit;
  }

  Entity AddWall(const glm::vec3& position) {
    Entity wall = _world.NewEntity();
    _world.Get<BattleWall>(wall);
    _world.Get<PlayerTag>(wall);
    auto object = _scene.CreateObject("PlayerBaseWall");
    object->SetWorldPosition(position);
    MakeTargetable(wall, object.get(), 1000.0f);
    return wall;
  }

  NavMeshAgent* AddAgent(Entity entity) {
    SceneObject* view = _world.Get<PrefabViewComponent>(entity).ViewObject->Object();
    NavMeshAgent& agent = view->AddBehaviour<NavMeshAgent>();
    _world.Get<NavMeshAgentComponent>(entity).Agent = &agent;
    return &agent;
  }

  SceneObject* ViewOf(Entity entity) {
    return _world.Get<PrefabViewComponent>(entity).ViewObject->Object();
  }

  // A fighter that has `target` as its target at `distance`.
  void Aim(Entity fighter, Entity target, float distance = 1.0f) {
    BattleTarget& battleTarget = _world.Get<BattleTarget>(fighter);
    battleTarget.TargetEntity = target;
    battleTarget.TargetTransform = _world.Get<Targetable>(target).TargetableTransform;
    battleTarget.Distance = distance;
  }

  World _world;
  Scene _scene;
  Time _time;
};

}  // namespace bulwark::fight_test
