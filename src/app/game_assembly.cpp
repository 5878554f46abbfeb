// Group tables of the game, in the order the groups run their systems.
#include "app/game_assembly.h"

#include <memory>
#include <string_view>
#include <utility>

#include "abilities/ability_animation.h"
#include "abilities/buff_ability_system.h"
#include "abilities/cooldown_ability_system.h"
#include "abilities/mana_recovery_system.h"
#include "abilities/spell_command_factory.h"
#include "abilities/summon_ability_system.h"
#include "battle/attack_cooldown_system.h"
#include "battle/attack_speed_buff_system.h"
#include "battle/attack_system.h"
#include "battle/ballistic_move_system.h"
#include "battle/battle_components.h"
#include "battle/battle_effects.h"
#include "battle/battle_effects_system.h"
#include "battle/battle_end_system.h"
#include "battle/battle_hero_click_system.h"
#include "battle/battle_move_system.h"
#include "battle/battle_rotate_system.h"
#include "battle/battle_start_system.h"
#include "battle/battle_target_system.h"
#include "battle/battle_wall_system.h"
#include "battle/bullet_destroy_system.h"
#include "battle/bullet_hit_system.h"
#include "battle/bullet_move_system.h"
#include "battle/calculate_damage_system.h"
#include "battle/can_attack_system.h"
#include "battle/character_animation_behaviour.h"
#include "battle/damage_over_time_system.h"
#include "battle/disappear_body_system.h"
#include "battle/entity_with_zero_health_die_system.h"
#include "battle/health_take_damage_system.h"
#include "battle/in_attack_range_system.h"
#include "battle/mob_spawn_system.h"
#include "battle/spell_command.h"
#include "battle/view_color_system.h"
#include "battle/walk_gait.h"
#include "battle/wave_system.h"
#include "battle/weapon_shoot_system.h"
#include "buffs/battle_buff_system.h"
#include "economy/player_level_system.h"
#include "economy/resource_changed_system.h"
#include "economy/resource_system.h"
#include "economy/soft_earnings.h"
#include "frame/entity_destroy_system.h"
#include "frame/game_configuration.h"
#include "frame/game_mode_changed_system.h"
#include "frame/singleton_system.h"
#include "frame/timer_tick_system.h"
#include "frame/view_library.h"
#include "persistence/component_registration.h"
#include "persistence/load_system.h"
#include "persistence/save_system.h"
#include "platform/anim/animation_system.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "town/background_turret_upgrade_system.h"
#include "town/castle_stats_meta_system.h"
#include "town/meta_slot_click_system.h"
#include "town/pub_click_system.h"
#include "town/pub_components.h"
#include "town/pub_meta_system.h"
#include "town/restorable_buildings_system.h"
#include "town/tower_blueprint_loader.h"
#include "town/tower_settings_system.h"
#include "town/tower_slot.h"
#include "town/tower_slot_system.h"
#include "town/tower_system.h"
#include "town/town_components.h"
#include "tutorial/tutorial_system.h"
#include "ui/ability_cooldown_view_system.h"
#include "ui/boss_hp_view_system.h"
#include "ui/damage_number_system.h"
#include "ui/gui.h"
#include "ui/health_view_system.h"
#include "ui/restore_bubble_look.h"

namespace bulwark {

namespace {

// The view template of the price bubble over a ruin.
constexpr std::string_view kRestoreBubbleTemplate = "restore_bubble";

// A null object becomes an empty weak pointer, whose lock() gives null, so scene fields that were
// left unset can be passed on without a check at every call.
std::weak_ptr<SceneObject> WeakOf(SceneObject* object) {
  return object != nullptr ? object->weak_from_this() : std::weak_ptr<SceneObject>();
}

// The library keeps its templates by shared pointer; the services hold them weakly.
std::weak_ptr<SceneObject> TemplateOf(const ViewLibrary* views, std::string_view id) {
  if (views == nullptr) return {};
  // Find gives only a raw pointer, so the loop looks for the shared pointer that owns the same
  // address. An id the library does not know matches no stored view, and the caller gets an empty
  // weak pointer.
  const SceneObject* found = views->Find(id);
  for (const auto& view : views->InLoadOrder()) {
    if (view.get() == found) return view;
  }
  return {};
}

}  // namespace

// The shared service systems: created once, held by reference by the groups.
struct GameAssembly::Shared {
  // Plays every animated view's state machine once per frame, in the per-frame work's animation
  // phase; the views of units and towers are given it, with the rest of what plays them, when
  // they are made.
  AnimationSystem Animation;
  std::unique_ptr<CharacterAnimationAttacher> CharacterAnimations;
  // Null until CreateSharedSystems runs, which OnChangeGameMode checks for. The pub and the
  // tutorial are built on a reference to it and are declared after it, so members being destroyed
  // in reverse order takes them away first.
  std::unique_ptr<ResourceSystem> Resources;
  std::unique_ptr<PubMetaSystem> Pub;
  // The tower slots and the background turrets are built on this one. Keep it declared ahead of
  // them so it is destroyed after them.
  std::unique_ptr<TowerSettingsSystem> TowerSettings;
  std::unique_ptr<TowerSlotSystem> TowerSlots;
  std::unique_ptr<BattleBuffSystem> Buffs;
  std::unique_ptr<TutorialSystem> Tutorial;
  std::unique_ptr<BackgroundTurretUpgradeSystem> BackgroundTurrets;
  // What the battles share: the overlap queries over the scene (over an empty one for a game
  // without a scene), the heroes' spell commands and the clips that show a cast.
  std::unique_ptr<Scene> NoScene;
  std::unique_ptr<class Physics> Overlaps;
  std::unique_ptr<ViewAbilityAnimation> AbilityAnimation;
  // Built on the ability animation above, so it has to stay declared after it. Each battle's start
  // system gets a raw pointer to it.
  std::unique_ptr<SpellCommandFactory> SpellCommands;
  // The battle group's targeting: made before the group's other systems because several of them
  // ask it where the enemies stand. It belongs to one battle and is replaced with the next.
  std::unique_ptr<BattleTargetSystem> BattleTargets;
  // The battle's marks on the ground (blasts, bursts of the fallen), replaced with each battle.
  std::unique_ptr<BattleEffects> Effects;
  // One save file for loading and saving: a loaded file that still has to be
  // kept aside is kept before the first write replaces it.
  std::unique_ptr<SaveFile> Save;
};

namespace {

// Makes the save file on the first call and returns the same object afterwards. The idle group's
// loading and the post-update group's saving both come through here with the slot in Shared, so it
// does not matter which group is filled first.
SaveFile& SaveFileOf(Game& game, std::unique_ptr<SaveFile>& file) {
  if (file == nullptr) {
    file = std::make_unique<SaveFile>(game.Platform().DataFolder, "Save", DiskSaveStorage::Shared(),
                                      game.gameConfiguration.SaveLimits);
  }
  return *file;
}

}  // namespace

// Only an empty Shared is made here; apart from the animation system, which is a plain member, the
// services wait for CreateSharedSystems. A null tap gate is replaced by the default one, so the
// rest of the class can pass _tapGate on without testing it.
GameAssembly::GameAssembly(BlueprintDictionary blueprints, glm::vec2 guiSize,
                           AbilityCatalogue abilities, ITapGate* tapGate)
    : _shared(std::make_unique<Shared>()),
      _blueprints(std::move(blueprints)),
      _guiSize(guiSize),
      _abilities(std::move(abilities)),
      _tapGate(tapGate != nullptr ? tapGate : &DefaultTapGate()) {}
// Defined here because deleting Shared needs its full type, and the header only declares it.
GameAssembly::~GameAssembly() = default;

void GameAssembly::RegisterComponentTypes(Game&) {
  ComponentRegistration::Register();
}

// The pub is paid through the resource service, which does not exist yet at this point of the
// start; it is made right after the resource service instead.
void GameAssembly::CreatePubMetaSystem(Game&) {}

// Copies the dictionary rather than moving it, so the assembly's own stays filled. It has to run
// before CreateSharedSystems, which reads game.Blueprints for the tower settings and for the
// background turret's blueprint.
void GameAssembly::LoadBlueprints(Game& game) {
  game.Blueprints = _blueprints;
}

// Builds the services in the order they need one another: resources before the pub and the
// tutorial, tower settings before the slots and the background turrets. Shared owns them, while
// the game gets raw pointers that are good only as long as this assembly lives. The Fill methods
// dereference these services, so this must have run before any of them.
void GameAssembly::CreateSharedSystems(Game& game) {
  World& world = game.GetWorld();
  // First, so every system that makes a unit or a tower finds it with the scene's references.
  _shared->Animation.HookInto(game.Platform().Loop);
  CharacterAnimationServices animationServices;
  animationServices.Reactive = &game.Platform().Reactive;
  animationServices.Loop = &game.Platform().Loop;
  animationServices.Animation = &_shared->Animation;
  animationServices.Sound = game.SceneData.Sound;
  animationServices.Shown = game.SceneData.Scene;
  _shared->CharacterAnimations = std::make_unique<CharacterAnimationAttacher>(animationServices);
  game.SceneData.Animations = _shared->CharacterAnimations.get();
  Game* owner = &game;
  // Reads the entity at each call instead of capturing it now, so the services follow
  // game.SingletonEntity when it is set or replaced later in the run.
  auto singleton = [owner] { return owner->SingletonEntity; };
  _shared->Resources = std::make_unique<ResourceSystem>(
      world, game.gameConfiguration, game.GameContext, game.Platform().Analytics);
  game.ResourceSystem = _shared->Resources.get();
  // The tutorial comes later in the start; the pub's taps ask it through the running game.
  _shared->Pub = std::make_unique<PubMetaSystem>(
      world, game.gameConfiguration.BalanceContainer.PubUpgradeBalance, *_shared->Resources,
      game.SceneData.Scene, _tapGate, game.SceneData.Sound);
  game.PubMetaSystem = _shared->Pub.get();
  _shared->TowerSettings = std::make_unique<TowerSettingsSystem>(world, game.Blueprints);
  game.TowerSettingsSystem = _shared->TowerSettings.get();
  _shared->TowerSlots = std::make_unique<TowerSlotSystem>(world, game.SceneData, game.GameContext,
                                                          *_shared->TowerSettings, singleton);
  game.TowerSlotSystem = _shared->TowerSlots.get();
  _shared->Buffs = std::make_unique<BattleBuffSystem>(
      world, game.gameConfiguration.BalanceContainer.TalentsBalance, singleton);
  game._battleBuffSystem = _shared->Buffs.get();
  _shared->Tutorial = std::make_unique<TutorialSystem>(
      world, game.gameConfiguration, game.GameContext, *_shared->Resources, game.Platform().Clock,
      game.Platform().Reactive, game.Platform().Analytics, game.SceneData);
  game.TutorialSystem = _shared->Tutorial.get();
  // Hands the tap gate to the tower slots under each root of the scene. A game without a scene has
  // no slots to prepare and skips this.
  if (game.SceneData.Scene != nullptr) {
    for (const auto& root : game.SceneData.Scene->Roots()) {
      for (TowerSlot* slot : root->GetBehavioursInChildren<TowerSlot>(true))
        slot->InitManager(_tapGate);
    }
  }
  // Needs the tower settings made above and the blueprints already placed in the game, since the
  // turret's blueprint is looked up there.
  _shared->BackgroundTurrets = std::make_unique<BackgroundTurretUpgradeSystem>(
      world, *_shared->TowerSettings,
      FindBackgroundTurretBlueprint(game.gameConfiguration, game.Blueprints));
  game.BackgroundTurretUpgradeSystem = _shared->BackgroundTurrets.get();

  // The overlap queries are built on a reference to a scene, so a game without one needs an empty
  // scene that lives at least as long. NoScene is declared before Overlaps in Shared and is
  // therefore destroyed after it.
  if (game.SceneData.Scene == nullptr) _shared->NoScene = std::make_unique<Scene>();
  const Scene& scene = game.SceneData.Scene != nullptr ? *game.SceneData.Scene : *_shared->NoScene;
  _shared->Overlaps = std::make_unique<Physics>(scene, &game.Platform().Clock);
  _shared->AbilityAnimation =
      std::make_unique<ViewAbilityAnimation>(world, game.Platform().Reactive);
  _shared->SpellCommands =
      std::make_unique<SpellCommandFactory>(_abilities, *_shared->AbilityAnimation);
}

// Dereferences a service made in CreateSharedSystems, so it may be called only after that.
// Animation() below has no such condition, because the animation system exists from construction.
Physics& GameAssembly::BattlePhysics() {
  return *_shared->Overlaps;
}

AnimationSystem& GameAssembly::Animation() {
  return _shared->Animation;
}

// Add makes a system that belongs to the group, while AddShared lists one that Shared owns and
// other code also uses. The order of the calls is the order of running: loading stands first,
// ahead of the singleton system and of the services that work on the same world.
void GameAssembly::FillIdleGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  group.Add<LoadSystem>(world, SaveFileOf(game, _shared->Save), game.Blueprints);
  group.Add<SingletonSystem>(game, world);
  group.Add<TimerTickSystem>(world, game.Platform().Clock);
  group.AddShared(*_shared->Resources);
  group.AddShared(*_shared->TowerSettings);
  group.AddShared(*_shared->BackgroundTurrets);
  group.AddShared(*_shared->TowerSlots);
  group.Add<TowerSystem>(world, *_shared->TowerSettings, _shared->BackgroundTurrets.get(),
                         game.gameConfiguration.BalanceContainer.BackgroundTurretBalance,
                         game.SceneData, &game.GameContext);
  group.AddShared(*_shared->Pub);
  group.Add<GameModeChangedSystem>(game, world);
  group.AddShared(*_shared->Tutorial);
  group.AddShared(*_shared->Buffs);
}

// Fills the group of the town. The restore bubbles take the most preparation, because what they
// need comes from the scene, the platform and, when there is one, the real GUI.
void GameAssembly::FillMetaGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  Game* owner = &game;
  auto singleton = [owner] { return owner->SingletonEntity; };
  const BalanceContainer& balances = game.gameConfiguration.BalanceContainer;
  SceneObject* stages = game.SceneData.StageLevelsContainer;
  std::weak_ptr<SceneObject> stageObjects;
  if (stages != nullptr) stageObjects = stages->weak_from_this();

  group.Add<MetaSlotClickSystem>(world, game.SceneData.Gui);
  group.Add<CastleStatsMetaSystem>(world, *_shared->Resources, balances.CastleUpgradeBalance,
                                   *_shared->Buffs, singleton, stageObjects);
  group.Add<PubClickSystem>(world, game.SceneData.Gui);

  // The template set here from the view library is only the starting choice. If the scene's GUI is
  // a Gui, the block below replaces it and adds the fades; with no GUI or another implementation
  // the cast gives null, the library's template stays and both fades remain unset.
  RestoreBuildingServices services;
  services.Gui = game.SceneData.Gui;
  services.TapGate = _tapGate;
  services.Resources = _shared->Resources.get();
  services.Pool = game.SceneData.Pool;
  services.BubbleTemplate = TemplateOf(game.SceneData.Views, kRestoreBubbleTemplate);
  services.Tweens = game.Platform().Tweens;
  // The GUI's own bubble, with its looks and fades, when there is a GUI to show it.
  if (auto* gui = dynamic_cast<Gui*>(game.SceneData.Gui)) {
    services.BubbleTemplate = gui->RestoreBubbleTemplate();
    // A local copy of the pointer for the two lambdas, which outlive this call and so must not
    // refer to its local variables.
    TweenManager* tweens = game.Platform().Tweens;
    services.FadeIn = [tweens](RestoreBubbleGui& bubble) { RestoreBubbleLook::FadeIn(tweens, bubble); };
    services.FadeOut = [tweens](RestoreBubbleGui& bubble, std::function<void()> done) {
      RestoreBubbleLook::FadeOut(tweens, bubble, std::move(done));
    };
  }
  services.MarkerContainer = WeakOf(game.SceneData.MarkersContainer);
  services.MainCamera = game.SceneData.MainCamera;
  // Copied into the lambda, so the size can be asked for without reaching back into the assembly.
  // It never changes: with the constructor's default the answer is 540 by 960 each time.
  const glm::vec2 guiSize = _guiSize;
  services.GuiSize = [guiSize] { return guiSize; };
  // The group owns the building system; this keeps only its address for Buildings(), so the
  // pointer is no longer good once the group is gone. The services are moved in and must not be
  // used below.
  _buildings =
      &group.Add<RestorableBuildingsSystem>(world, WeakOf(game.SceneData.TownContainer),
                                            balances.Buildings, std::move(services), singleton);

  // Both clicks are declared as one-frame components of the group, so a tap is handled once rather
  // than again on every later step.
  group.OneFrame<TowerSlotClickEvent>().OneFrame<PubClickEvent>();
}

// Work that follows the other groups. Saving is added last, so a save sees the world after the
// same step's level changes, resource changes and destroyed entities.
void GameAssembly::FillPostUpdateGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  Game* owner = &game;
  group.Add<PlayerLevelSystem>(
      world, [owner] { return owner->SingletonEntity; },
      game.gameConfiguration.BalanceContainer.ExperienceBalance, *_shared->Resources,
      game.SceneData.Gui);
  group.Add<ResourceChangedSystem>(world);
  // A unit's view, then its animation, then its health bar.
  group.Add<EntityDestroySystem>(world).AlsoRelease<HealthViewComponent>(ReleaseHealthBar);
  _saves = &group.Add<SaveSystem>(world, SaveFileOf(game, _shared->Save));
}

// Runs anew for each battle. It first replaces what belongs to a single battle, then hands the
// fresh objects to the systems; references to the old targeting or effects must not be carried
// across this point.
void GameAssembly::FillBattleGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  GamePlatform& platform = game.Platform();
  const GameConfiguration& configuration = game.gameConfiguration;
  const SceneData& scene = game.SceneData;
  ResourceSystem& resources = *_shared->Resources;
  BattleBuffSystem& buffs = *_shared->Buffs;
  Random& random = platform.Random.Game;
  const Time& time = platform.Clock;

  // Reset in place, because the attack and weapon systems below receive its address and count into
  // this same object. The previous battle's numbers are not lost: OnChangeGameMode has already
  // copied them to _lastBattle.
  _battleTally = BattleTally{};
  _inBattle = true;
  // The previous battle's group is gone by now, and with it every system that held its targeting.
  _shared->BattleTargets = std::make_unique<BattleTargetSystem>(world);
  BattleTargetSystem& targets = *_shared->BattleTargets;
  _shared->Effects = std::make_unique<BattleEffects>(scene.BattleEffectsContainer, scene.Scene);
  BattleEffects& effects = *_shared->Effects;
  // Held as a pointer so that the wave lambda below copies it and does not depend on a local
  // variable of this call.
  IAnalytics* analytics = &platform.Analytics;

  group.Add<BattleStartSystem>(
      world, *_shared->TowerSettings, configuration, _shared->BackgroundTurrets.get(), random,
      scene.Sound, [analytics](int32_t wave) { analytics->OnWaveStart(wave); },
      _shared->SpellCommands.get());
  group.AddShared(buffs);
  group.Add<WaveSystem>(world, configuration, game.GameContext, scene, scene.Gui, random);
  group.Add<BattleEndSystem>(game, world, resources);
  group.Add<ManaRecoverySystem>(world, resources, buffs);
  group.AddShared(targets);
  group.Add<InAttackRangeSystem>(world);
  group.Add<BattleMoveSystem>(world);
  group.Add<BattleRotateSystem>(world, time);
  group.Add<BattleHeroClickSystem>(world, resources, buffs, scene.Gui);
  // The summon lambda keeps this pointer for as long as its system lives. That holds because the
  // targeting is replaced only when the next battle is filled.
  BattleTargetSystem* targetsOfSummons = &targets;
  group.Add<SummonAbilitySystem>(
      world, scene, buffs,
      [targetsOfSummons](int32_t count) {
        return targetsOfSummons->GetClosestEnemyHumanoidList(count);
      },
      platform.Reactive);
  group.Add<BuffAbilitySystem>(world);
  group.Add<CooldownAbilitySystem>(world);
  group.Add<MobSpawnSystem>(world, configuration, scene, random);
  // From here the group follows an attack through one step: permission and cooldown, damage, the
  // attack itself, the shot, then the bullet's flight and hit. Health stands after the hits and
  // the damage over time, so it can take damage from either in the same step.
  group.Add<CanAttackSystem>(world);
  group.Add<AttackSpeedBuffSystem>(world, buffs);
  group.Add<AttackCooldownSystem>(world);
  group.Add<CalculateDamageSystem>(world, buffs, random);
  group.Add<AttackSystem>(world, &_battleTally);
  group.Add<WeaponShootSystem>(world, targets, *_shared->Overlaps, scene, &_battleTally,
                               &platform.Reactive);
  group.Add<BallisticMoveSystem>(world, time);
  group.Add<BulletMoveSystem>(world, time, random);
  group.Add<BulletHitSystem>(world, *_shared->Overlaps, scene, &effects);
  group.Add<BulletDestroySystem>(world);
  group.Add<DamageOverTimeSystem>(world, time);
  // The damage by source and the kill count are fields of the game, not of this system, so they
  // can still be read once the battle's group is gone.
  group.Add<HealthTakeDamageSystem>(world, resources, buffs, game.GameContext, game.DamageBySource,
                                    scene.Gui, &game.KillsDuringBattle);
  group.Add<BattleWallSystem>(world, resources, scene);
  // Stays null for a game without a GUI; the four view systems below receive the pointer as it is.
  BattleHud* hud = scene.Gui != nullptr ? scene.Gui->GetBattleHud() : nullptr;
  group.Add<AbilityCooldownViewSystem>(world, resources, hud);
  group.Add<HealthViewSystem>(world, hud);
  group.Add<BossHpViewSystem>(world, hud);
  group.Add<DamageNumberSystem>(world, hud, time);
  group.Add<BattleEffectsSystem>(world, effects, time);
  group.Add<EntityWithZeroHealthDieSystem>(world);
  group.Add<DisappearBodySystem>(world, platform.Tweens);
  group.Add<ViewColorSystem>(world, scene.Scene);
  group.Add<WalkGaitSystem>(world, time, scene.Scene);

  // These components carry news between systems within one step. One that is missing from the list
  // would stay on its entity and be handled again on the next step, so a new event type of the
  // battle has to be added here.
  group.OneFrame<UnitSpawnEvent>()
      .OneFrame<CanAttack>()
      .OneFrame<AnimationAttackCompleteEvent>()
      .OneFrame<MakeDamageRequest>()
      .OneFrame<IsHealthChangeEvent>()
      .OneFrame<ContainerComponents<CollisionEnterEvent>>()
      .OneFrame<CollisionEnterEvent>()
      .OneFrame<WeaponShoot>()
      .OneFrame<ApplyAbility>()
      .OneFrame<HeroClickEvent>()
      .OneFrame<TakeDamageAnimationEvent>();
}

// The flag makes the copy happen once per battle: leaving the battle stores the tally and clears
// the flag, and a later change between other modes leaves the stored one alone. Entering a battle
// does not set the flag here; FillBattleGroup does.
void GameAssembly::OnChangeGameMode(Game& game, GameActiveMode newMode) {
  // A battle's counts stay readable once it is over, until another battle is over.
  if (_inBattle && newMode != GameActiveMode::Battle) {
    _lastBattle = _battleTally;
    _inBattle = false;
  }
  // The mode can change before the shared services exist, in which case there are no earnings to
  // bring up to date.
  if (_shared->Resources)
    UpdateSoftEarnings(game.GetWorld(), game.SingletonEntity, *_shared->Resources, newMode);
}

// Puts the event on an entity of its own and returns at once. The mode does not change inside this
// call, so a caller must not expect the battle to be over yet.
void GameAssembly::EndBattle(Game& game) {
  World& world = game.GetWorld();
  world.Get<EndBattleEvent>(world.NewEntity());
}

}  // namespace bulwark
