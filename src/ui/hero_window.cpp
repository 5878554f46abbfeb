// The hero card: stats, skills and the purchase, equip and remove buttons.
#include "ui/hero_window.h"

#include <cctype>
#include <optional>

#include "abilities/ability_balances.h"
#include "abilities/ability_catalogue.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/blueprint.h"
#include "frame/buff_balances.h"
#include "frame/game.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "town/game_service.h"
#include "town/hero_balance.h"
#include "town/tower_settings_system.h"
#include "ui/choose_hero_window.h"
#include "ui/game_button.h"
#include "ui/game_tab_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"
#include "ui/town_window_parts.h"

namespace bulwark {

namespace {

namespace Place = GuiLayout::Hero;

// MakeLabel takes neither alignment nor colour, so both are set on the finished label; a caller
// that names no colour gets the normal text colour.
Label& AlignedLabel(SceneObject& parent, const std::string& name, const std::string& value,
                    float fontSize, RectLayout layout, TextAlignment alignment, bool bold,
                    glm::vec4 color = GuiPalette::Text) {
  Label& label = MakeLabel(parent, name, value, fontSize, layout, bold);
  label.Alignment = alignment;
  label.Color = color;
  return label;
}

// A stat line: its caption on the left, its value on the right; returns the value.
Label& StatRow(SceneObject& parent, const std::string& name, const std::string& caption, float y) {
  // Caption and value both stretch over the whole row and are kept apart only by their alignment.
  // The returned label is a direct child of the row, and UpdateStats relies on that: it reaches
  // the row through the label's parent to hide caption and value together.
  std::shared_ptr<SceneObject> row =
      Element(parent, name, Place::StatRow.Moved(glm::vec2(0.0f, y)).Layout());
  AlignedLabel(*row, name + "Caption", caption, Place::StatCaptionFont, Stretched(),
               TextAlignment::MiddleLeft, false, GuiPalette::MutedText);
  return AlignedLabel(*row, name + "Value", "", Place::StatValueFont, Stretched(),
                      TextAlignment::MiddleRight, true);
}

// Has the shape that AbilityBalance's GetName and GetDescription take as their lookup; the
// optional lets them tell a missing key from an empty text.
std::optional<std::string> LookUpTerm(const std::string& key) {
  return Strings::TryGet(key);
}

std::string Seconds(float value) {
  return Strings::Get(Text{"hero_window_seconds", {FormatAbilityNumber(value)}});
}

// The letter a skill's tab shows: the first of its name.
std::string TabGlyph(const std::string& name) {
  // Walks bytes, not characters, and takes them as unsigned because isalnum is undefined for
  // negative values. "(fire) bolt" gives "F" and "3 arrows" gives "3"; a name without a letter or
  // digit that isalnum accepts ends at the symbol below.
  for (unsigned char c : name) {
    if (std::isalnum(c) != 0) return std::string(1, static_cast<char>(std::toupper(c)));
  }
  return "\u2726";
}

}  // namespace

// Creates the card's elements once and keeps raw pointers to them; the shared pointers here are
// locals, so the scene tree has to keep the objects alive. Texts that depend on the hero start
// empty and are filled by Initialize and the Update methods.
void HeroWindow::Build(const GuiKit& kit, SceneObject& frame) {
  _scheduler = kit.Services().Scheduler;
  Name = FrameTitle(frame);

  Avatar = MakePortrait(frame, "HeroWindowAvatar", GuiLayout::Top, Place::AvatarPosition,
                        Place::AvatarSize);
  Level = &AlignedLabel(frame, "HeroWindowLevel", "", Place::LevelFont, Place::Level.Layout(),
                        TextAlignment::MiddleLeft, true);
  Damage = &StatRow(frame, "HeroWindowDamage", Strings::GetDefault("hero_window_damage"),
                    Place::DamageY);
  AttackCooldown = &StatRow(frame, "HeroWindowAttackTime",
                            Strings::GetDefault("hero_window_attack_time"), Place::AttackTimeY);
  Hp = &StatRow(frame, "HeroWindowSummonHp", Strings::GetDefault("hero_window_summon_hp"),
                Place::SummonHpY);

  std::shared_ptr<SceneObject> panel =
      Element(frame, "HeroWindowSkillPanel", Place::SkillPanel.Layout());
  Fill(*panel, GuiPalette::Card, false, Place::SkillPanelCorner);
  SkillPanel = panel.get();
  // Tabs are made up front and reused for every hero: UpdateSkillTabs switches on as many as it
  // needs. Tab i sits i spacings right of the first, so tab 2 is moved by twice TabSpacing.
  for (size_t i = 0; i < MaxSkillTabs; ++i) {
    const std::string name = "HeroWindowSkillTab" + std::to_string(i);
    std::shared_ptr<SceneObject> object = Element(
        *panel, name,
        Place::FirstTab.Moved(glm::vec2(Place::TabSpacing * static_cast<float>(i), 0.0f)).Layout());
    Image& face = Fill(*object, GuiPalette::Window, true, Place::TabCorner);
    GameTabButton& tab = object->AddBehaviour<GameTabButton>();
    tab.TapGate = kit.Services().TapGate;
    tab.Sound = kit.Services().Sound;
    tab.SelectedImage = &face;
    tab.Selected = TabLook{"", GuiPalette::Action};
    tab.Unselected = TabLook{"", GuiPalette::Window};
    // The glyph has to exist before the picture, since MakeIcon is given the glyph's object.
    _tabGlyphs[i] = &MakeLabel(*object, name + "Glyph", "", Place::TabGlyphFont, Stretched(), true);
    RectLayout inset = Stretched();
    inset.Size = glm::vec2(-Place::TabIconInset);
    _tabIcons[i] = MakeIcon(*object, name + "Picture", "", inset, _tabGlyphs[i]->Object());
    // The index is captured by value so that each tab keeps its own; the loop variable is gone by
    // the time of a click.
    tab.OnClick.AddListener([this, i] { SelectSkillTab(i); });
    SkillTabs[i] = &tab;
  }
  SkillName = &AlignedLabel(*panel, "HeroWindowSkillName", "", Place::SkillNameFont,
                            Place::SkillName.Layout(), TextAlignment::MiddleLeft, true);
  // One parent for the mana pill and the cooldown, so that ShowSkill and ResetSkillTabs show or
  // hide both with a single call on ManaCostGroup.
  std::shared_ptr<SceneObject> mana = Element(*panel, "HeroWindowManaCost", Stretched());
  ManaCostGroup = mana.get();
  std::shared_ptr<SceneObject> pill =
      Element(*mana, "HeroWindowManaCostPill", Place::ManaPill.Layout());
  Fill(*pill, GuiPalette::Secondary, false, Place::ManaPillCorner);
  SkillCost = &MakeLabel(*pill, "HeroWindowManaCostValue", "", Place::ManaFont, Stretched(), true);
  SkillCooldown = &AlignedLabel(*mana, "HeroWindowSkillCooldown", "", Place::CooldownFont,
                                Place::Cooldown.Layout(), TextAlignment::MiddleLeft, false,
                                GuiPalette::MutedText);
  SkillDescription = &AlignedLabel(*panel, "HeroWindowSkillDescription", "",
                                   Place::DescriptionFont, Place::Description.Layout(),
                                   TextAlignment::UpperLeft, false);
  // Fixed text over the whole panel; UpdateSkillTabs shows it only when the hero has no skill at
  // all.
  _noSkills = &AlignedLabel(*panel, "HeroWindowNoSkills",
                            Strings::GetDefault("hero_window_no_skills"), Place::NoSkillsFont,
                            Stretched(), TextAlignment::MiddleCenter, false, GuiPalette::MutedText);

  // Equip and remove share one position. UpdateButtons keeps at most one of them active, so they
  // do not overlap.
  EquipButton = &kit.Button(frame, "HeroWindowEquipButton", Strings::GetDefault("equip"),
                            Place::SlotButton, GuiPalette::Secondary);
  EquipButton->OnClick.AddListener([this] { Equip(); });
  RemoveButton = &kit.Button(frame, "HeroWindowRemoveButton", Strings::GetDefault("remove"),
                             Place::SlotButton, GuiPalette::Danger);
  RemoveButton->OnClick.AddListener([this] { Remove(); });
  // Built without a caption because the button carries two parts of its own: a caption that
  // switches between buying and levelling up, and a price row.
  LevelUpButton =
      &kit.Button(frame, "HeroWindowBuyButton", "", Place::BuyButton, GuiPalette::Positive);
  SceneObject& buy = *LevelUpButton->Object();
  UpgradeButtonText = &MakeLabel(buy, "HeroWindowBuyButtonCaption", "", Place::BuyCaptionFont,
                                 Place::BuyCaption.Layout(), true);
  LevelUpPrice = &MakePriceRow(buy, "HeroWindowBuyButtonPrice", GuiPalette::Soft,
                               Place::BuyPricePosition, Place::BuyPriceWidth, Place::BuyPriceFont);
  LevelUpButton->OnClick.AddListener([this] { LevelUp(); });
  // Has to come last: it hides the tabs and clears the labels created above, which leaves the card
  // blank until a hero is shown.
  ResetSkillTabs();
}

// The chooser is searched for under this window's parent. Without a parent or a chooser the
// pointer stays null, and UpdateButtons then skips the chooser's slots.
void HeroWindow::Bind(Game& game) {
  _game = &game;
  SceneObject* root = Object() != nullptr ? Object()->Parent() : nullptr;
  _chooseHeroWindow =
      root != nullptr ? root->GetBehaviourInChildren<ChooseHeroWindow>(true) : nullptr;
}

// Pending refreshes go first, before the game pointer they would use is cleared.
void HeroWindow::Unbind() {
  _refreshes.Clear();
  _game = nullptr;
  _chooseHeroWindow = nullptr;
}

// Does nothing while the card is unbound or already open, so a second call cannot switch an open
// card to another hero. The slot is stored before OpenWindow because OnOpen reads it from there,
// while the hero travels as the window's subject.
void HeroWindow::Show(Entity heroSettingsEntity, Entity slotEntity) {
  if (_game == nullptr || IsOpen()) return;
  SlotEntity = slotEntity;
  if (IGui* gui = _game->SceneData.Gui)
    gui->OpenWindow(WindowKind::HeroWindow, WindowPriority::OnTop, heroSettingsEntity);
}

void HeroWindow::OnOpen() {
  Initialize(Subject, SlotEntity);
}

// The order matters: UpdateStats resolves the balance and the progress from the entity, and the
// skill tabs, the name and the portrait are all built from those two. Refreshes still waiting for
// the previous hero are dropped first.
void HeroWindow::Initialize(Entity heroSettingsEntity, Entity slotEntity) {
  _refreshes.Clear();
  _heroSettingsEntity = heroSettingsEntity;
  _slotEntity = slotEntity;
  UpdateStats();
  UpdateSkillTabs();
  const std::string name =
      _heroBalance != nullptr ? Strings::GetDefault(_heroBalance->GetName()) : std::string();
  if (Name != nullptr) Name->Value = name;
  Avatar.Show(
      _heroBalance != nullptr ? _heroBalance->GetPromotionBalance(&_progress).Icon : std::string(),
      name);
}

// Starts from nothing each time, so a dead entity or one without settings leaves no data of the
// previous hero: the stat rows hide and the price becomes 0. The progress is a copy, which the
// other methods use until the next call here.
void HeroWindow::UpdateStats() {
  _towerBlueprint = nullptr;
  _heroBalance = nullptr;
  _progress = CharacterProgress{};
  if (_game != nullptr && _game->GetWorld().IsAlive(_heroSettingsEntity)) {
    World& world = _game->GetWorld();
    if (const auto* settings = world.TryGet<TowerSettings>(_heroSettingsEntity))
      _towerBlueprint = settings->TowerBlueprint;
    const auto* progress = world.TryGet<CharacterProgressComponent>(_heroSettingsEntity);
    if (progress != nullptr && progress->Progress) _progress = *progress->Progress;
  }
  if (_towerBlueprint != nullptr) _heroBalance = _towerBlueprint->Balance();

  if (Level != nullptr)
    Level->Value = Strings::GetDefault("level_full") + " " + std::to_string(_progress.Level);
  // Only fighters have damage and attack time; for others the whole rows disappear, and their old
  // values stay unseen.
  const bool fighter = _heroBalance != nullptr && _heroBalance->IsFighter();
  if (Damage != nullptr) {
    Damage->Object()->Parent()->SetActive(fighter);
    if (fighter) Damage->Value = FormatOneDecimal(_heroBalance->GetDamage(&_progress));
  }
  if (AttackCooldown != nullptr) {
    AttackCooldown->Object()->Parent()->SetActive(fighter);
    if (fighter)
      AttackCooldown->Value = Strings::Get(Text{
          "hero_window_seconds", {FormatOneDecimal(_heroBalance->GetAttackCooldown(&_progress))}});
  }
  const SummonAbilityBalance* summon = nullptr;
  if (_heroBalance != nullptr && Abilities != nullptr) {
    // The cast gives null both for an ability that is not a summon and for one the catalogue does
    // not find, and either way the health row is hidden.
    summon = dynamic_cast<const SummonAbilityBalance*>(
        Abilities->Find(_heroBalance->GetAbility(&_progress)));
  }
  if (Hp != nullptr) {
    Hp->Object()->Parent()->SetActive(summon != nullptr);
    if (summon != nullptr) Hp->Value = FormatAbilityNumber(summon->GetHp(_progress.Level));
  }
  // Comes after the progress has been read, since price, caption and layout depend on it.
  UpdateButtons();
}

// Reads the slot from the world on each call but takes hero and progress from the last
// UpdateStats. That is enough after equipping or removing, which change only the slot.
void HeroWindow::UpdateButtons() {
  const TowerSlotComponent* slot = nullptr;
  if (_game != nullptr && _game->GetWorld().IsAlive(_slotEntity))
    slot = _game->GetWorld().TryGet<TowerSlotComponent>(_slotEntity);
  // Blueprints are compared by id, not by address. An empty slot has a null blueprint and counts
  // as not holding this hero, so the equip button shows.
  const bool inSlot = slot != nullptr && _towerBlueprint != nullptr &&
                      slot->TowerBlueprint != nullptr &&
                      slot->TowerBlueprint->GetId() == _towerBlueprint->GetId();
  if (RemoveButton != nullptr) RemoveButton->Object()->SetActive(inSlot);
  if (EquipButton != nullptr) EquipButton->Object()->SetActive(!inSlot);

  _softLevelUpCost = _heroBalance != nullptr ? GetBuyOrLevelUpPrice(*_heroBalance, _progress) : 0;
  if (LevelUpPrice != nullptr) LevelUpPrice->Value = Strings::Amount(_softLevelUpCost);
  if (UpgradeButtonText != nullptr) {
    UpgradeButtonText->Value =
        _progress.IsOpen ? Strings::GetDefault("level_up") : Strings::GetDefault("buy");
  }
  // Short of the price the button greys, yet still answers with the not-enough message.
  const bool affordable = _game != nullptr && _game->ResourceSystem != nullptr &&
                          _game->ResourceSystem->HasResource(ResourceIds::Soft, _softLevelUpCost);
  if (LevelUpButton != nullptr) {
    if (Image* face = LevelUpButton->Object()->GetBehaviour<Image>())
      face->Color = affordable ? GuiPalette::Positive : GuiPalette::Disabled;
  }
  // Must follow the slot buttons' SetActive calls above: for a hero not yet bought, Layout hides
  // whichever of the two was just shown.
  Layout(_progress.IsOpen);
  if (_chooseHeroWindow != nullptr) _chooseHeroWindow->UpdateSlots();
}

// Only ever hides the slot buttons; showing them is left to UpdateButtons.
void HeroWindow::Layout(bool owned) {
  // A tower not yet bought can only be bought: the buy button takes the middle.
  if (!owned) {
    if (EquipButton != nullptr) EquipButton->Object()->SetActive(false);
    if (RemoveButton != nullptr) RemoveButton->Object()->SetActive(false);
  }
  // Set in both cases, because the same button serves every hero: after an unbought one at x = 0
  // it has to return to its usual place.
  if (LevelUpButton != nullptr && LevelUpButton->Object()->Layout)
    LevelUpButton->Object()->Layout->AnchoredPosition.x = owned ? Place::BuyButton.Position.x : 0.0f;
}

// Returns the panel to its empty state. The tabs' callbacks are removed together with the skills,
// because each callback reads its entry in _skills. The no-skills text is not touched here;
// UpdateSkillTabs decides on it.
void HeroWindow::ResetSkillTabs() {
  for (size_t i = 0; i < MaxSkillTabs; ++i) {
    _skills[i] = Skill{};
    if (SkillTabs[i] != nullptr) {
      SkillTabs[i]->Initialize(nullptr, "");
      SkillTabs[i]->SetSelected(false);
      SkillTabs[i]->Object()->SetActive(false);
    }
    if (_tabGlyphs[i] != nullptr) _tabGlyphs[i]->Value.clear();
  }
  _skillTabsAmount = 0;
  // -1 stands for no tab selected.
  _selectedTab = -1;
  if (SkillName != nullptr) SkillName->Value.clear();
  if (SkillDescription != nullptr) SkillDescription->Value.clear();
  if (SkillCost != nullptr) SkillCost->Value.clear();
  if (SkillCooldown != nullptr) SkillCooldown->Value.clear();
  if (ManaCostGroup != nullptr) ManaCostGroup->SetActive(false);
}

// Collects the current promotion stage's skills, the ability first and then its buffs, and gives
// each the next index until the tabs run out. A stage with an ability and two buffs fills indexes
// 0 to 2, if there are that many tabs, and opens on the ability.
void HeroWindow::UpdateSkillTabs() {
  ResetSkillTabs();
  bool shownAtOnce = false;
  if (_heroBalance != nullptr) {
    const HeroPromotionBalance& stage = _heroBalance->GetPromotionBalance(&_progress);
    std::vector<Skill> skills;
    if (!stage.Ability.empty()) {
      Skill skill;
      skill.AbilityId = stage.Ability;
      // An id the catalogue does not find keeps its entry with a null Ability; the title and
      // ShowSkill handle that case.
      skill.Ability = Abilities != nullptr ? Abilities->Find(stage.Ability) : nullptr;
      skills.push_back(skill);
    }
    for (const auto& buff : stage.Buffs) {
      // The skill only borrows the buff, which stays owned by the hero's balance.
      if (buff != nullptr) skills.push_back(Skill{nullptr, {}, buff.get()});
    }
    const bool turret =
        _towerBlueprint != nullptr && _towerBlueprint->GetTowerType() == TowerType::Turret;
    for (const Skill& skill : skills) {
      if (_skillTabsAmount >= MaxSkillTabs) break;
      // Counted before the turret and missing-tab branches, so a skill without a tab of its own
      // still keeps the no-skills text away.
      const size_t index = _skillTabsAmount++;
      // Copied into the member because the local list ends with this method, while the tab's
      // callback looks the skill up by index at a later click.
      _skills[index] = skill;
      if (turret) {
        // A turret has no tabs: each skill's text replaces the one before.
        ShowSkill(skill);
        shownAtOnce = true;
        continue;
      }
      GameTabButton* tab = SkillTabs[index];
      if (tab == nullptr) continue;
      // The callback holds the index rather than the skill, so it shows whatever _skills has at
      // that place.
      tab->Initialize([this, index] { ShowSkill(_skills[index]); },
                      skill.Ability != nullptr
                          ? skill.Ability->Icon
                          : (skill.Buff != nullptr ? skill.Buff->Icon : std::string()));
      tab->Object()->SetActive(true);
      if (_tabGlyphs[index] != nullptr) _tabGlyphs[index]->Value = TabGlyph(SkillTitle(skill));
      _tabIcons[index].Show(skill.Ability != nullptr
                                ? skill.Ability->Icon
                                : (skill.Buff != nullptr ? skill.Buff->Icon : std::string()));
    }
  }
  const bool hasTabs = !shownAtOnce && _skillTabsAmount > 0;
  // Needs the callbacks and the tab count from the loop above. Every rebuild therefore goes back
  // to the first tab, also the one after a level-up.
  if (hasTabs) SelectSkillTab(0);
  if (_noSkills != nullptr) _noSkills->Object()->SetActive(_skillTabsAmount == 0);
  if (SkillName != nullptr) {
    // Without tabs the name takes the tabs' row.
    RectLayout& layout = *SkillName->Object()->Layout;
    layout.AnchoredPosition.y =
        hasTabs ? Place::SkillName.Position.y : Place::SkillNameWithoutTabsY;
  }
}

// Ignores an index at or beyond the tabs in use. All tabs are deselected before the chosen one is
// selected, so no two stay highlighted.
void HeroWindow::SelectSkillTab(size_t index) {
  if (index >= _skillTabsAmount || SkillTabs[index] == nullptr) return;
  for (GameTabButton* tab : SkillTabs) {
    if (tab != nullptr) tab->SetSelected(false);
  }
  _selectedTab = static_cast<int>(index);
  // Selecting runs the tab's callback, which shows its skill.
  SkillTabs[index]->SetSelected(true);
}

// A non-empty AbilityId marks a spell, even when Ability is null; otherwise the buff names the
// skill, and with neither the title is empty.
std::string HeroWindow::SkillTitle(const Skill& skill) const {
  if (!skill.AbilityId.empty()) {
    // A spell the catalogue does not know still shows under its id.
    return skill.Ability != nullptr ? AbilityBalance::GetName(skill.Ability->Id, LookUpTerm)
                                    : skill.AbilityId;
  }
  if (skill.Buff == nullptr) return {};
  return Strings::GetDefault("abilities/" + BuffKey(skill));
}

// A buff without an id of its own borrows the hero's name as its text key. With the id "frost" the
// title comes from "abilities/frost" and the description from "abilities/frost_description".
std::string HeroWindow::BuffKey(const Skill& skill) const {
  if (skill.Buff != nullptr && !skill.Buff->Id.empty()) return skill.Buff->Id;
  return _heroBalance != nullptr ? _heroBalance->GetName() : std::string();
}

// Writes the texts for the level in _progress at the time of the call, so a level change shows
// only once the skill is shown again.
void HeroWindow::ShowSkill(const Skill& skill) {
  const int32_t level = _progress.Level;
  if (!skill.AbilityId.empty()) {
    if (ManaCostGroup != nullptr) ManaCostGroup->SetActive(true);
    const AbilityBalance* ability = skill.Ability;
    if (SkillName != nullptr) SkillName->Value = SkillTitle(skill);
    // A spell missing from the catalogue shows "?" as its cost, and its cooldown and description
    // are left blank.
    if (SkillCost != nullptr)
      SkillCost->Value =
          "\u26A1 " + (ability != nullptr ? std::to_string(ability->GetManaCost(level)) : "?");
    if (SkillCooldown != nullptr) {
      SkillCooldown->Value = ability != nullptr ? Strings::GetDefault("hero_window_cooldown") +
                                                      " " + Seconds(ability->Cooldown)
                                                : std::string();
    }
    if (SkillDescription != nullptr) {
      SkillDescription->Value =
          ability != nullptr ? ability->GetDescription(ability->Id, level, LookUpTerm) : "";
    }
    return;
  }
  // With neither spell nor buff the labels keep what they had.
  if (skill.Buff == nullptr) return;
  if (ManaCostGroup != nullptr) ManaCostGroup->SetActive(false);
  const std::string key = BuffKey(skill);
  if (SkillName != nullptr) SkillName->Value = SkillTitle(skill);
  if (SkillDescription != nullptr) {
    SkillDescription->Value =
        Strings::GetSkill("abilities/" + key + "_description", skill.Buff->GetTextValue1(level),
                          skill.Buff->GetTextValue2(level));
  }
}

// Does not change the slot itself: it puts a TowerChangedEvent with the new blueprint on the slot
// entity, to be carried out later. That is why the buttons are refreshed after the next step and
// not here. A hero not yet bought cannot be equipped.
void HeroWindow::Equip() {
  if (_game == nullptr || _towerBlueprint == nullptr || !_progress.IsOpen) return;
  World& world = _game->GetWorld();
  if (!world.IsAlive(_slotEntity) || !world.Has<TowerSlotComponent>(_slotEntity)) return;
  world.Get<TowerChangedEvent>(_slotEntity).TowerBlueprint = _towerBlueprint;
  _game->Save();
  RefreshAfterNextStep(false, false);
}

void HeroWindow::Remove() {
  if (_game == nullptr) return;
  World& world = _game->GetWorld();
  if (!world.IsAlive(_slotEntity) || !world.Has<TowerSlotComponent>(_slotEntity)) return;
  // The same request as in Equip, with a null blueprint standing for an empty slot.
  world.Get<TowerChangedEvent>(_slotEntity).TowerBlueprint = nullptr;
  _game->Save();
  RefreshAfterNextStep(false, false);
}

void HeroWindow::LevelUp() {
  if (_game == nullptr) return;
  // The service checks the price, shows the not-enough message, spends and saves.
  if (!BuyOrLevelUpTower(_game->GetWorld(), *_game->ResourceSystem, _game->SceneData.Gui,
                         _heroSettingsEntity, _slotEntity)) {
    // Nothing was bought, so the card is still right and needs no refresh.
    return;
  }
  // A new level changes stats, price and skill texts, so everything is rebuilt, and once more
  // after SecondRefreshSeconds.
  RefreshAfterNextStep(true, true);
}

// Callbacks hold the window weakly, so a pending refresh neither keeps a destroyed window alive
// nor touches it. The hero is copied now and compared when the refresh runs.
void HeroWindow::RefreshAfterNextStep(bool withSkills, bool secondTime) {
  std::weak_ptr<HeroWindow> self = WeakRef(this);
  const Entity hero = _heroSettingsEntity;
  auto refresh = [self, hero, withSkills] {
    std::shared_ptr<HeroWindow> window = self.lock();
    // The card may show another tower by now.
    if (window == nullptr || window->_game == nullptr || window->_heroSettingsEntity != hero)
      return;
    if (withSkills) {
      // UpdateStats also refreshes the buttons, so this branch covers the other one; it must
      // precede the skill tabs, which use its balance and progress.
      window->UpdateStats();
      window->UpdateSkillTabs();
    } else {
      window->UpdateButtons();
    }
  };
  Scheduler* scheduler = _scheduler;
  // Without a scheduler there is nothing to wait on, and the refresh runs at once with the world
  // as it is.
  if (scheduler == nullptr) {
    refresh();
    return;
  }
  // A callback of the next step runs before that step's systems: the refresh waits for the frame
  // work after it, when the request has been carried out.
  _refreshes.Add(scheduler->NextFixedStep([self, scheduler, refresh] {
    // The inner callback is added to _refreshes as well, so Unbind or a newly shown hero drops it
    // at either stage of the wait.
    if (std::shared_ptr<HeroWindow> window = self.lock())
      window->_refreshes.Add(scheduler->After(0.0f, refresh));
  }));
  // Timed from this call, not from the first refresh, and independent of it.
  if (secondTime) _refreshes.Add(scheduler->After(SecondRefreshSeconds, refresh));
}

}  // namespace bulwark
