// The tutorial's step table and the life of a step: start, delay, activation, tap, end.
#include "tutorial/tutorial_system.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "economy/resource_system.h"
#include "frame/components.h"
#include "frame/game_configuration.h"
#include "frame/singleton_components.h"
#include "platform/scene/scene_object.h"
#include "tutorial/tutorial_conditions.h"
#include "ui/ports/term_key.h"

namespace bulwark {

namespace {

// CreateTutorialEntity writes this name into the Serializable component of a new step entity; an
// entity that already exists keeps the one it has.
constexpr const char* kCollection = "tutorial";

std::string ToLower(std::string_view text) {
  std::string lower(text);
  // The character goes in as unsigned because std::tolower is undefined for negative values, which
  // a plain char can hold for bytes outside ASCII.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Dialog phrases are looked up under "tutorial/", in lower case.
std::string TutorialPhrase(std::string_view key) {
  // The key "Tutorial2_phrase1" gives "tutorial/tutorial2_phrase1", so the capitals used in some
  // rows of the table make no difference.
  return "tutorial/" + ToLower(key);
}

// Picks the portrait in DeclareStep, and is also passed on with the phrase as a flag that is true
// for Main.
enum class Speaker { Main, Zombie };

struct Phrase {
  // A view, not a copy: the text behind it must live until DeclareStep has built the phrase from
  // it.
  std::string_view Key;
  Speaker Who = Speaker::Main;
};

struct PopUp {
  // Handed to the GUI as it is, without the prefix and lower-casing that a phrase key gets; a row
  // that wants those calls TutorialPhrase itself.
  std::string Key;  // the full term key
  float Seconds = 0.0f;
};

}  // namespace

// One row of the step table; a field a row leaves out keeps the value written here.
struct TutorialSystem::StepRow {
  // The rows name their fields with designated initializers, which must follow the order of
  // declaration, so moving a field here means reordering the rows too.
  int32_t Index = 0;
  const char* StepId = "";
  const char* ButtonNameToClick = "";
  float Delay = 0.0f;
  GameActiveMode Mode = GameActiveMode::PrepareBattle;
  // The lowest wave at which the step may start; later waves qualify as well.
  int32_t Wave = 1;
  bool NeedsPubWindow = false;
  const char* RequiredStep = nullptr;
  // A balance to reach, not a sum to give: with 100 here, a player who has 30 gets 70 and one who
  // has 150 gets nothing.
  int64_t SoftTo = 0;  // 0: no top-up
  std::vector<PopUp> PopUps = {};
  std::vector<Phrase> Phrases = {};
};

TutorialSystem::TutorialSystem(World& world, const GameConfiguration& configuration,
                               const GameContext& context, ResourceSystem& resources, Time& clock,
                               Scheduler& reactive, IAnalytics& analytics, const SceneData& scene)
    : _world(world),
      _configuration(configuration),
      _context(context),
      _resources(resources),
      _clock(clock),
      _reactive(reactive),
      _analytics(analytics),
      _scene(scene),
      _steps(world.GetFilter(Include<TutorialStep>{})),
      _availableSteps(world.GetFilter(Include<TutorialStep>{}, Exclude<IsCompleted, IsOpen>{})),
      _singletons(world.GetFilter(Include<IsSingleton>{})) {}

TutorialSystem::~TutorialSystem() {
  // The delayed callback captures this system, so it must not outlive it.
  _delay.Dispose();
}

// Rebuilds the conditions, actions and dialog at every start, since those parts of a step are not
// saved. Entities found by StepId are used again and keep their IsCompleted or IsOpen marks, so a
// StepId must stay unique and unchanged for its progress to be recognised.
void TutorialSystem::Init() {
  using M = GameActiveMode;
  // Pop-ups use the plain lookup, except the tent's, which is one of the tutorial texts.
  const std::vector<StepRow> table = {
      {.Index = 1,
       .StepId = "StartBattleButton",
       .ButtonNameToClick = "BattleButton",
       .Mode = M::PrepareBattle,
       .Wave = 1,
       .Phrases = {{TutorialTermKey("tutorial1_phrase1"), Speaker::Main},
                   {TutorialTermKey("tutorial1_phrase2"), Speaker::Main},
                   {TutorialTermKey("tutorial1_phrase3"), Speaker::Zombie}}},
      {.Index = 2,
       .StepId = "SummonSpell",
       .ButtonNameToClick = "SummonAbilityButton",
       .Delay = 6.0f,
       .Mode = M::Battle,
       .Wave = 1,
       .PopUps = {{std::string(TermKey("tutorial_spell_use")), 3.0f}},
       .Phrases = {{TutorialTermKey("Tutorial2_phrase1"), Speaker::Main}}},
      {.Index = 3,
       .StepId = "UpgradeTurrets",
       .ButtonNameToClick = "UpgradeDefendersButton",
       .Delay = 1.0f,
       .Mode = M::PrepareBattle,
       .Wave = 2,
       .SoftTo = 100,
       .PopUps = {{std::string(TermKey("tutorial_turrets_upgrade")), 3.0f}},
       .Phrases = {{TutorialTermKey("Tutorial3_phrase1"), Speaker::Main},
                   {TutorialTermKey("Tutorial3_phrase2"), Speaker::Main}}},
      {.Index = 4,
       .StepId = "UpgradeBase",
       .ButtonNameToClick = "UpgradeCastleButton",
       .Delay = 1.0f,
       .Mode = M::PrepareBattle,
       .Wave = 3,
       .SoftTo = 200,
       .PopUps = {{std::string(TermKey("tutorial_castle_upgrade")), 4.0f}},
       .Phrases = {{TutorialTermKey("Tutorial4_phrase1"), Speaker::Main},
                   {TutorialTermKey("Tutorial4_phrase2"), Speaker::Main}}},
      {.Index = 5,
       .StepId = "Town",
       .ButtonNameToClick = "TownButton",
       .Delay = 1.0f,
       .Mode = M::PrepareBattle,
       .Wave = 6,
       .PopUps = {{std::string(TermKey("tutorial_town_go")), 3.0f}},
       .Phrases = {{TutorialTermKey("Tutorial5_phrase1"), Speaker::Main},
                   {TutorialTermKey("Tutorial5_phrase2"), Speaker::Main}}},
      {.Index = 6,
       .StepId = "PubClick",
       .ButtonNameToClick = "PubBuilding",
       .Delay = 1.5f,
       .Mode = M::Town,
       .Wave = 5,
       .PopUps = {{std::string(TermKey("tutorial_pub_click")), 3.0f}},
       .Phrases = {{TutorialTermKey("Tutorial6_phrase1"), Speaker::Main},
                   {TutorialTermKey("Tutorial6_phrase2"), Speaker::Main}}},
      {.Index = 7,
       .StepId = "PubUpgrade",
       .ButtonNameToClick = "PubUpgradeButton",
       .Delay = 0.5f,
       .Mode = M::Town,
       .Wave = 5,
       .NeedsPubWindow = true,
       .SoftTo = 100,
       .PopUps = {{std::string(TermKey("tutorial_pub_upgrade")), 3.0f}}},
      {.Index = 8,
       .StepId = "TentGo",
       .ButtonNameToClick = "TownButton",
       .Delay = 1.0f,
       .Mode = M::PrepareBattle,
       .Wave = 11,
       .Phrases = {{TutorialTermKey("tutorial_tent_go"), Speaker::Main}}},
      {.Index = 9,
       .StepId = "TentUpgrade",
       .ButtonNameToClick = "Tent",
       .Delay = 1.5f,
       .Mode = M::Town,
       .Wave = 11,
       .PopUps = {{TutorialPhrase(TutorialTermKey("tutorial_tent_upgrade_message")), 4.0f}},
       .Phrases = {{TutorialTermKey("tutorial_tent_upgrade_1"), Speaker::Main},
                   {TutorialTermKey("tutorial_tent_upgrade_2"), Speaker::Main}}},
      {.Index = 10,
       .StepId = "BubbleClick",
       .ButtonNameToClick = "RestoreBubble",
       .Delay = 0.8f,
       .Mode = M::Town,
       .Wave = 11,
       .RequiredStep = "TentUpgrade"},
  };
  // Emptied first so that a second Init does not list the steps twice.
  _tableOrder.clear();
  for (const StepRow& row : table)
    DeclareStep(row);
}

// Turns one row into a step entity. The conditions and actions capture this system or hold
// references to it and its context, so they must not be run once the system is gone.
void TutorialSystem::DeclareStep(const StepRow& row) {
  auto actions = std::make_shared<TutorialActions>();
  // Mode and wave are checked before the optional conditions, and checking stops at the first one
  // that fails.
  actions->Conditions.push_back(std::make_unique<GameStateCondition>(_context, row.Mode));
  actions->Conditions.push_back(
      std::make_unique<WaveCondition>([this] { return CurrentWave(); }, row.Wave));
  if (row.NeedsPubWindow) {
    actions->Conditions.push_back(
        std::make_unique<WindowOpenedCondition>(_scene.Gui, WindowKind::PubWindow));
  }
  if (row.RequiredStep != nullptr) {
    actions->Conditions.push_back(
        std::make_unique<TutorialCompleteCondition>(*this, row.RequiredStep));
  }
  // The top-up goes in before the pop-ups, and start actions run in the order they were added, so
  // the money is there when the message appears.
  if (row.SoftTo > 0) {
    for (TutorialAction& action : AddSoft(row.SoftTo)) {
      actions->StartActions.push_back(std::move(action));
    }
  }
  for (const PopUp& popUp : row.PopUps) {
    actions->StartActions.push_back(PopUpMessage(popUp.Key, popUp.Seconds));
  }
  for (const Phrase& phrase : row.Phrases) {
    const bool main = phrase.Who == Speaker::Main;
    actions->DialogPhrases.push_back(
        {main ? _configuration.MainCharacterSprite : _configuration.ZombieSprite,
         TutorialPhrase(phrase.Key), main});
  }

  const Entity entity = CreateTutorialEntity(row.StepId, row.Index);
  _world.Get<TutorialStep>(entity).InitializeConditions(std::move(actions), row.ButtonNameToClick,
                                                        row.Delay);
  // Run goes through this list, which makes the order of the table the priority of the steps.
  _tableOrder.push_back(entity);
}

// Starts at most one step, and none while another is waiting or active. The first available row
// whose conditions hold wins: in PrepareBattle at wave 11, with steps 1, 3 and 4 done, both "Town"
// and "TentGo" qualify and "Town" starts first.
void TutorialSystem::Run() {
  if (!_currentTutorialStep.StepId.empty()) return;
  for (const Entity entity : _tableOrder) {
    if (!_availableSteps.Contains(entity)) continue;
    const TutorialStep& step = _world.Get<TutorialStep>(entity);
    if (step.IsConditionsComplete()) {
      StartTutorialStep(entity, step);
      return;
    }
  }
}

void TutorialSystem::Destroy() {
  _delay.Dispose();
  // A new run number makes callbacks still held by the dialog or the scheduler return without
  // effect.
  ++_run;
  // The saved time scale belongs to the current step only while it is active; at other times it
  // may be left over from an earlier one.
  if (_isActive) RestoreTimeScale();
  _isActive = false;
  HideArrow();
}

void TutorialSystem::StartTutorialStep(Entity entity, const TutorialStep& step) {
  // A copy, so the running step does not depend on where the world keeps the component. From here
  // on the non-empty StepId blocks Run and AllowTapForObject, even during the delay.
  _currentTutorialStep = step;
  // Callbacks of this start carry this number and are ignored once _run has moved on.
  const uint64_t run = ++_run;
  _world.Del<IsCompleted>(entity);
  _world.Get<IsOpen>(entity);
  if (_currentTutorialStep.Delay <= 0.0f) {
    Activate(run);
  } else {
    _delay = _reactive.After(_currentTutorialStep.Delay, [this, run] { Activate(run); });
  }
}

void TutorialSystem::Activate(uint64_t run) {
  // Being active already also ends it here: a second pass would save the slowed time scale as the
  // one to return to.
  if (run != _run || _currentTutorialStep.StepId.empty() || _isActive) return;
  // Set before the dialog is shown because ContinueActivation checks it, and the closing callback
  // might come at once.
  _isActive = true;
  _timeScaleBefore = _clock.TimeScale;
  _clock.TimeScale = ActiveTimeScale;
  if (_scene.Gui != nullptr) _scene.Gui->HideAdvertisingPanel();
  const bool waiting =
      _currentTutorialStep.ShowStartDialogs(_scene.Gui, [this, run] { ContinueActivation(run); });
  // Without a GUI or phrases no callback will come, so the activation goes on directly.
  // "PubUpgrade", which has no phrases, takes this way.
  if (!waiting) ContinueActivation(run);
}

void TutorialSystem::ContinueActivation(uint64_t run) {
  // A dialog that closes after its step was ended or skipped has nothing left to start.
  if (run != _run || !_isActive) return;
  _currentTutorialStep.DoStartActions();
  ShowArrow(_currentTutorialStep);
}

void TutorialSystem::ShowArrow(const TutorialStep& step) {
  IGui* gui = _scene.Gui;
  if (gui == nullptr) return;
  // GUI elements are tried first; a name the GUI does not point at, such as a building's, is then
  // looked for among the town's objects.
  if (gui->PointTutorialArrowAtGui(step.ButtonNameToClick)) {
    _arrowShown = true;
    return;
  }
  SceneObject* town = _scene.TownContainer;
  SceneObject* target =
      town == nullptr ? nullptr : town->FindInChildren(step.ButtonNameToClick, true);
  // Nothing to point at: the step stays active and still waits for a tap on that name.
  if (target == nullptr) return;
  gui->PointTutorialArrowAtTown(target);
  _arrowShown = true;
}

void TutorialSystem::HideArrow() {
  if (!_arrowShown) return;
  _arrowShown = false;
  if (_scene.Gui != nullptr) _scene.Gui->HideTutorialArrow();
}

// Everything may be tapped while no step runs, nothing during a step's delay, and only the named
// button once it is active. For "SummonSpell" that means 6 seconds without taps, then
// "SummonAbilityButton" alone.
bool TutorialSystem::AllowTapForObject(const std::string& buttonName) {
  if (_currentTutorialStep.StepId.empty()) return true;
  return _isActive && buttonName == _currentTutorialStep.ButtonNameToClick;
}

bool TutorialSystem::IsActiveButton(const std::string& buttonName) {
  return _isActive && !_currentTutorialStep.StepId.empty() &&
         buttonName == _currentTutorialStep.ButtonNameToClick;
}

void TutorialSystem::OnClick(const std::string& buttonName) {
  // Before its activation a step has shown nothing yet: a tap then is not the one it asks for.
  if (!IsActiveButton(buttonName)) return;
  Entity entity;
  if (!TryGetTutorialEntity(_currentTutorialStep.StepId, entity)) return;
  EndTutorialStep(entity);
}

void TutorialSystem::EndTutorialStep(Entity entity) {
  // The copy shares the step's actions, so they can still run after the current step has been
  // cleared.
  const TutorialStep ended = _currentTutorialStep;
  _analytics.OnTutorialFinished(ended.StepIndex, ended.StepId, PlayTimeMinutes());
  _isActive = false;
  RestoreTimeScale();
  _currentTutorialStep = TutorialStep{};
  // A tap can end the step while its dialog is still open; the changed number keeps the closing
  // dialog from running the start actions and showing the arrow.
  ++_run;
  _delay.Dispose();
  _world.Del<IsOpen>(entity);
  _world.Get<IsCompleted>(entity);
  // Run last but for the arrow, so end actions find the step closed, marked completed and the time
  // scale restored.
  ended.DoEndActions();
  HideArrow();
}

// Marks every step completed, whether it has run or not, without running end actions or reporting
// to analytics.
void TutorialSystem::ForceSkipAll() {
  if (_isActive) RestoreTimeScale();
  _isActive = false;
  _currentTutorialStep = TutorialStep{};
  ++_run;
  _delay.Dispose();
  HideArrow();
  // Collected first, so that components are not added and removed while the filter is being
  // walked.
  std::vector<Entity> all;
  for (const Entity entity : _steps)
    all.push_back(entity);
  for (const Entity entity : all) {
    _world.Del<IsOpen>(entity);
    _world.Get<IsCompleted>(entity);
  }
}

void TutorialSystem::RestoreTimeScale() {
  // A step never hands its own slow speed back as the normal one.
  _clock.TimeScale = _timeScaleBefore == ActiveTimeScale ? 1.0f : _timeScaleBefore;
}

// Answers by exclusion: false only while a step with this id is still available. A step that is
// open and an id no step has both give true.
bool TutorialSystem::IsTutorialCompleted(std::string_view id) const {
  for (const Entity entity : _availableSteps) {
    if (_world.Get<TutorialStep>(entity).StepId == id) return false;
  }
  return true;
}

// When nothing matches, `entity` is left as the caller passed it.
bool TutorialSystem::TryGetTutorialEntity(std::string_view id, Entity& entity) const {
  for (const Entity candidate : _steps) {
    if (_world.Get<TutorialStep>(candidate).StepId == id) {
      entity = candidate;
      return true;
    }
  }
  return false;
}

// A step entity that is already there is returned untouched, so StepIndex and the save collection
// are written only when it is made.
Entity TutorialSystem::CreateTutorialEntity(const std::string& id, int32_t index) {
  Entity entity;
  if (TryGetTutorialEntity(id, entity)) return entity;
  entity = _world.NewEntity();
  TutorialStep& step = _world.Get<TutorialStep>(entity);
  step.StepId = id;
  step.StepIndex = index;
  _world.Get<Serializable>(entity).Collection = kCollection;
  return entity;
}

TutorialAction TutorialSystem::PopUpMessage(std::string text, float duration) {
  // The text is moved into the action because the table row it came from is gone once Init
  // returns.
  return [this, text = std::move(text), duration] {
    if (_scene.Gui == nullptr) return;
    struct Text message;
    message.Key = text;
    _scene.Gui->ShowCommonMessage(message, duration);
  };
}

std::vector<TutorialAction> TutorialSystem::AddSoft(int64_t amount) {
  return {[this, amount] {
    // Read when the action runs, not when the table is built, so the top-up fits the balance at
    // the start of the step.
    const int64_t have = _resources.GetResource("Soft").Amount;
    if (have < amount) _resources.AddResource("Soft", amount - have, "Tutorial", "Tutorial");
  }};
}

int32_t TutorialSystem::CurrentWave() const {
  const Entity singleton = _singletons.First();
  // Wave 0 lies below every row's requirement, the lowest being 1, so no step starts before the
  // singleton and its Wave exist.
  if (singleton.IsNull()) return 0;
  const Wave* wave = _world.TryGet<Wave>(singleton);
  return wave == nullptr ? 0 : wave->Value;
}

int32_t TutorialSystem::PlayTimeMinutes() const {
  const Entity singleton = _singletons.First();
  if (singleton.IsNull()) return 0;
  const Profile* profile = _world.TryGet<Profile>(singleton);
  return profile == nullptr ? 0 : profile->PlayTimeMinutes();
}

// Defined here because the conditions header only forward-declares TutorialSystem.
bool TutorialCompleteCondition::IsCompleted() const {
  return _tutorial.IsTutorialCompleted(RequiredStep);
}

}  // namespace bulwark
