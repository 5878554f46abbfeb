// Building mobs and summoned units, and what one of them is worth to a wave.
#include "battle/unit_blueprint.h"

#include "battle/battle_math.h"
#include "frame/game_configuration.h"
#include "frame/prefab_view.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/object_pool.h"

namespace bulwark {

glm::vec3 RandomPointInsideBox(const SceneObject& box, Random& random) {
  if (!box.Collider || box.Collider->Type != Collider::Shape::Box) return box.WorldPosition();
  const glm::vec3 half = box.Collider->Size * 0.5f;
  // Drawn one axis after the other, so the same seed always gives the same point.
  const float x = random.Range(-half.x, half.x);
  const float y = random.Range(-half.y, half.y);
  const float z = random.Range(-half.z, half.z);
  return box.TransformPoint(box.Collider->Center + glm::vec3(x, y, z));
}

UnitBlueprint::UnitBlueprint(std::string id, Fields fields, std::string name)
    : Blueprint(std::move(id)),
      _movementComponent(fields.Movement),
      _healthBaseComponent(fields.HealthBase),
      _attackStats(std::move(fields.AttackStats)),
      _team(fields.Team),
      _prefab(std::move(fields.Prefab)),
      _prefabIds(std::move(fields.PrefabIds)),
      _bullet(fields.Bullet),
      _bulletId(std::move(fields.BulletId)),
      _experience(fields.Experience),
      _reward(fields.Reward),
      _isBoss(fields.IsBoss),
      _isHumanoid(fields.IsHumanoid),
      _name(std::move(name)) {
  OnValidate();
}

void UnitBlueprint::OnValidate() {
  _difficulty = CalculateDifficulty(0);
}

void UnitBlueprint::SetMaxHp(float hp) const {
  _healthBaseComponent.Value = TruncateToInt32(hp);
}

float UnitBlueprint::CalculateDifficulty(int32_t waveIndex) const {
  const float hp = static_cast<float>(_healthBaseComponent.Value) *
                   (_isBoss ? 1.0f : BalanceContainer::GetEnemyHpMultiplierByWave(waveIndex));
  float a = _movementComponent.Speed * hp * 0.25f;
  // Ranged units are harder to reach: their walking counts for more the further they shoot.
  if (_attackStats.Range > 5.0f) a = _attackStats.Range / 5.0f * a;
  a = a + _attackStats.Damage / _attackStats.AttackCooldown * 15.0f + hp * 10.0f;
  return a / 345.0f;
}

int32_t UnitBlueprint::GetReward(int32_t waveIndex) const {
  return TruncateToInt32(static_cast<float>(_reward) *
                         BalanceContainer::GetEnemyGoldMultiplierByWave(waveIndex));
}

Entity UnitBlueprint::CreateEntity(World& world) const {
  return CreateEntity(world, nullptr, nullptr);
}

Entity UnitBlueprint::CreateEntity(World& world, const SceneData& scene, Random& random) const {
  return CreateEntity(world, &scene, &random);
}

Entity UnitBlueprint::CreateEntity(World& world, const SceneData* scene, Random* random) const {
  Entity entity = world.NewEntity();
  world.Get<IsMobComponent>(entity);
  BattleAttackStats& stats = world.Get<BattleAttackStats>(entity);
  stats = _attackStats;
  // The damage statistics are keyed by the asset's name.
  stats.Source = GetName();
  world.Get<MovementComponent>(entity) = _movementComponent;
  world.Get<HealthBaseComponent>(entity).Value = _healthBaseComponent.Value;
  world.Get<HealthCurrentComponent>(entity).Value = static_cast<float>(_healthBaseComponent.Value);
  world.Get<BlueprintRefComponent<UnitBlueprint>>(entity).Blueprint = this;
  world.Get<BattleActorTag>(entity);
  world.Get<BattleOnly>(entity);
  world.Get<AttackCooldown>(entity) = AttackCooldown{_attackStats.AttackCooldown, 1.0f};
  if (_bullet != nullptr) world.Get<RangeWeaponComponent>(entity).MainBullet = _bullet;
  if (_isBoss) world.Get<IsBossComponent>(entity);
  if (_isHumanoid) world.Get<::bulwark::IsHumanoid>(entity);
  if (_team == TeamId::Enemy) {
    world.Get<EnemyTag>(entity);
  } else {
    world.Get<PlayerTag>(entity);
  }
  SceneObject* view = nullptr;
  if (scene != nullptr && random != nullptr) view = AddView(world, entity, *scene, *random);
  // Without a view there is no transform to aim at; the component still marks the unit as a
  // target.
  Targetable& targetable = world.Get<Targetable>(entity);
  if (view != nullptr) targetable.TargetableTransform = view->weak_from_this();
  return entity;
}

SceneObject* UnitBlueprint::AddView(World& world, Entity entity, const SceneData& scene,
                                    Random& random) const {
  if (_prefab.empty() || scene.Pool == nullptr) return nullptr;
  const SceneObject* chosen =
      _prefab[static_cast<size_t>(random.Range(0, static_cast<int32_t>(_prefab.size())))];
  if (chosen == nullptr) return nullptr;
  SceneObject* parent =
      _team == TeamId::Enemy ? scene.SpawnCollider : scene.PlayerUnitSpawnCollider;
  std::shared_ptr<SceneObject> instance = scene.Pool->GetInstance(*chosen, parent);
  if (instance == nullptr) return nullptr;
  // A template drawn without a view behaviour still gets one, so that taps and the release at
  // destruction find the entity; the pooled object keeps it for its next use.
  PrefabView* view = instance->GetBehaviour<PrefabView>();
  if (view == nullptr) view = &instance->AddBehaviour<PrefabView>();
  view->SetEntity(entity);
  view->Pool = scene.Pool;
  world.Get<PrefabViewComponent>(entity).ViewObject = view;
  AttachNavigation(world, entity, *instance);
  AttachAnimation(world, entity, *instance, scene.Animations);
  AttachWeaponView(world, entity, *instance);
  AttachHealthBar(world, entity, *instance, scene);
  return instance.get();
}

void UnitBlueprint::AttachNavigation(World& world, Entity entity, SceneObject& view) {
  NavMeshAgent* agent = view.GetBehaviourInChildren<NavMeshAgent>(/*includeInactive=*/true);
  if (agent == nullptr) return;
  world.Get<NavMeshAgentComponent>(entity).Agent = agent;
  agent->SetEnabled(true);
}

void UnitBlueprint::AttachAnimation(World& world, Entity entity, SceneObject& view,
                                    ICharacterAnimationAttacher* attacher) {
  CharacterAnimation* animation = view.GetBehaviourInChildren<CharacterAnimation>(true);
  if (animation == nullptr) return;
  world.Get<CharacterAnimationComponent>(entity).Animation = animation;
  animation->Initialize(entity);
  // Played from the start: the walk keeps in step with the agent before the first blow.
  if (attacher != nullptr) attacher->Attach(*animation);
}

void UnitBlueprint::AttachWeaponView(World& world, Entity entity, SceneObject& view) {
  if (Weapon* weapon = view.GetBehaviourInChildren<Weapon>(true)) {
    world.Get<WeaponViewComponent>(entity).Weapon = weapon;
  }
}

// Hook: the floating health bar (UnitHealthView for enemies, SummonedHealthView for the
// player's units, under the GUI root's WorldObjectsContainer, as HealthViewComponent) is
// attached here once health bars exist.
void UnitBlueprint::AttachHealthBar(World&, Entity, SceneObject&, const SceneData&) const {}

}  // namespace bulwark
