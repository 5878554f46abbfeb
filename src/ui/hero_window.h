// The card of one hero or turret: its stats at its level, its spell and traits, and the buttons
// that buy it or raise its level, put it into the slot the card was opened for, or take it out.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"
#include "town/town_components.h"
#include "ui/game_window.h"
#include "ui/tower_portrait.h"

namespace bulwark {

class AbilityCatalogue;
struct AbilityBalance;
struct BuffBaseBalance;
class ChooseHeroWindow;
class GameButton;
class GameTabButton;
class HeroBalance;
class Image;
class Label;
class Scheduler;
class TowerBlueprint;

class HeroWindow final : public KindWindow<WindowKind::HeroWindow> {
 public:
  // Enough for a spell and three traits, the most a stage of the content gives.
  static constexpr size_t MaxSkillTabs = 4;
  // How long after a purchase the card reads the tower a second time.
  static constexpr float SecondRefreshSeconds = 0.5f;

  // The spells the stages name, by id; the game's composition sets it. Without it a spell's
  // tab still shows, with its id for a name.
  const AbilityCatalogue* Abilities = nullptr;
  // The slot the card was opened for (Subject is the tower's settings entity); may be null.
  Entity SlotEntity;

  // What the card shows; read by the tests.
  Label* Name = nullptr;
  Portrait Avatar;
  Label* Level = nullptr;
  Label* Damage = nullptr;
  Label* AttackCooldown = nullptr;
  Label* Hp = nullptr;
  Label* SkillName = nullptr;
  Label* SkillCost = nullptr;
  Label* SkillCooldown = nullptr;
  Label* SkillDescription = nullptr;
  SceneObject* ManaCostGroup = nullptr;
  SceneObject* SkillPanel = nullptr;
  std::array<GameTabButton*, MaxSkillTabs> SkillTabs{};
  GameButton* RemoveButton = nullptr;
  GameButton* EquipButton = nullptr;
  GameButton* LevelUpButton = nullptr;
  Label* LevelUpPrice = nullptr;
  Label* UpgradeButtonText = nullptr;

  void Build(const GuiKit& kit, SceneObject& frame) override;
  void Bind(Game& game) override;
  void Unbind() override;

  // Opens the card (on top of the hero list) for the tower of `heroSettingsEntity`, as offered
  // for `slotEntity`.
  void Show(Entity heroSettingsEntity, Entity slotEntity);
  // The window's own one-time set-up stays reachable beside the fillers below.
  using WindowBehaviour::Initialize;
  // Fills the card for the two entities at once.
  void Initialize(Entity heroSettingsEntity, Entity slotEntity);

  // The buttons' actions.
  void Equip();
  void Remove();
  void LevelUp();

  // The price the buy button shows, in "Soft".
  int64_t SoftLevelUpCost() const { return _softLevelUpCost; }
  // Tabs in use.
  size_t SkillTabsAmount() const { return _skillTabsAmount; }
  // The tab whose skill is shown, or -1.
  int SelectedSkillTab() const { return _selectedTab; }
  void SelectSkillTab(size_t index);

 protected:
  void OnOpen() override;

 private:
  struct Skill {
    // Exactly one of the two is set.
    const AbilityBalance* Ability = nullptr;
    std::string AbilityId;
    const BuffBaseBalance* Buff = nullptr;
  };

  void UpdateStats();
  void UpdateButtons();
  void UpdateSkillTabs();
  void ShowSkill(const Skill& skill);
  std::string SkillTitle(const Skill& skill) const;
  // A trait's text key: its id, or the tower's name when it has none.
  std::string BuffKey(const Skill& skill) const;
  void ResetSkillTabs();
  // Refreshes once the next fixed step has run and again a little later, so what the request
  // changes is on the card.
  void RefreshAfterNextStep(bool withSkills, bool secondTime);
  void Layout(bool owned);

  Game* _game = nullptr;
  Scheduler* _scheduler = nullptr;
  ChooseHeroWindow* _chooseHeroWindow = nullptr;
  Entity _heroSettingsEntity;
  Entity _slotEntity;
  const HeroBalance* _heroBalance = nullptr;
  CharacterProgress _progress;
  const TowerBlueprint* _towerBlueprint = nullptr;
  int64_t _softLevelUpCost = 0;
  size_t _skillTabsAmount = 0;
  int _selectedTab = -1;
  std::array<Skill, MaxSkillTabs> _skills{};
  Label* _noSkills = nullptr;
  std::array<Label*, MaxSkillTabs> _tabGlyphs{};
  // Each tab's spell or buff icon; the glyph stands in for it without the icon set.
  std::array<IconSlot, MaxSkillTabs> _tabIcons{};
  DisposableGroup _refreshes;
};

}  // namespace bulwark
