// The tutorial: ten fixed steps, each waiting for its conditions, then slowing the game, talking
// through the character dialog and letting the player tap only the object it points at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/game_context.h"
#include "frame/scene_data.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"
#include "platform/time/time.h"
#include "services/ports/analytics_port.h"
#include "tutorial/tutorial_actions.h"
#include "tutorial/tutorial_step.h"
#include "frame/tap_gate.h"

namespace bulwark {

struct GameConfiguration;
class ResourceSystem;

class TutorialSystem final : public ISystem, public ITapGate {
 public:
  // The game runs at this speed while a step is active.
  static constexpr float ActiveTimeScale = 0.02f;

  // `scene.Gui` shows the dialog, the arrow and the pop-ups and answers which windows are open;
  // `scene.TownContainer` holds the town objects the arrow may point at. Both may be null.
  TutorialSystem(World& world, const GameConfiguration& configuration, const GameContext& context,
                 ResourceSystem& resources, Time& clock, Scheduler& reactive, IAnalytics& analytics,
                 const SceneData& scene);
  ~TutorialSystem() override;

  // Declares the ten steps; run after the save has been read.
  void Init() override;
  // Starts the first available step whose conditions hold, unless one is under way.
  void Run() override;
  void Destroy() override;

  // While a step is under way, only its own object once it has been activated.
  bool AllowTapForObject(const std::string& buttonName) override;
  // A tap on the active step's object ends the step.
  void OnClick(const std::string& buttonName) override;
  bool IsActiveButton(const std::string& buttonName) override;

  // True unless a step with this id is still to come (neither completed nor under way).
  bool IsTutorialCompleted(std::string_view id) const;
  // Ends the tutorial at once: every step is marked completed. For debug tools.
  void ForceSkipAll();

  bool TryGetTutorialEntity(std::string_view id, Entity& entity) const;
  Entity CreateTutorialEntity(const std::string& id, int32_t index);

  // The common message with this text (a term key) for `duration` seconds.
  TutorialAction PopUpMessage(std::string text, float duration);
  // Tops the player's Soft up to `amount`; nothing when they already have that much.
  std::vector<TutorialAction> AddSoft(int64_t amount);

  // The step under way (empty StepId when none) and whether it has been activated.
  const TutorialStep& CurrentStep() const { return _currentTutorialStep; }
  bool IsActive() const { return _isActive; }

 private:
  struct StepRow;
  void DeclareStep(const StepRow& row);
  void StartTutorialStep(Entity entity, const TutorialStep& step);
  void Activate(uint64_t run);
  void ContinueActivation(uint64_t run);
  void ShowArrow(const TutorialStep& step);
  void HideArrow();
  void EndTutorialStep(Entity entity);
  // Back to the speed the game had before the step was activated.
  void RestoreTimeScale();
  int32_t CurrentWave() const;
  int32_t PlayTimeMinutes() const;

  World& _world;
  const GameConfiguration& _configuration;
  const GameContext& _context;
  ResourceSystem& _resources;
  Time& _clock;
  Scheduler& _reactive;
  IAnalytics& _analytics;
  const SceneData& _scene;
  Filter& _steps;
  Filter& _availableSteps;
  Filter& _singletons;
  // The step entities in the order of the table: the scan order of Run.
  std::vector<Entity> _tableOrder;
  TutorialStep _currentTutorialStep;
  bool _isActive = false;
  bool _arrowShown = false;
  float _timeScaleBefore = 1.0f;
  // Tells a delay timer or a dialog callback whether the step it belongs to is still under way.
  uint64_t _run = 0;
  Disposable _delay;
};

}  // namespace bulwark
