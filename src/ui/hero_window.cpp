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

constexpr glm::vec2 Top{0.5f, 1.0f};
constexpr glm::vec2 Bottom{0.5f, 0.0f};
constexpr glm::vec2 TopLeft{0.0f, 1.0f};
constexpr glm::vec2 TopRight{1.0f, 1.0f};
constexpr float ButtonsY = 72.0f;
constexpr float SlotButtonX = -112.0f;
constexpr float BuyButtonX = 112.0f;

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
  std::shared_ptr<SceneObject> row =
      Element(parent, name, Anchored(Top, glm::vec2(85.0f, y), glm::vec2(260.0f, 34.0f)));
  AlignedLabel(*row, name + "Caption", caption, 20.0f, Stretched(), TextAlignment::MiddleLeft,
               false, GuiPalette::MutedText);
  return AlignedLabel(*row, name + "Value", "", 24.0f, Stretched(), TextAlignment::MiddleRight,
                      true);
}

std::optional<std::string> LookUpTerm(const std::string& key) {
  return Strings::TryGet(key);
}

std::string Seconds(float value) {
  return Strings::Get(Text{"hero_window_seconds", {FormatAbilityNumber(value)}});
}

// The letter a skill's tab shows: the first of its name.
std::string TabGlyph(const std::string& name) {
  for (unsigned char c : name) {
    if (std::isalnum(c) != 0) return std::string(1, static_cast<char>(std::toupper(c)));
  }
  return "\u2726";
}

}  // namespace

void HeroWindow::Build(const GuiKit& kit, SceneObject& frame) {
  _scheduler = kit.Services().Scheduler;
  Name = FrameTitle(frame);

  Avatar = MakePortrait(frame, "HeroWindowAvatar", Top, glm::vec2(-140.0f, -172.0f), 150.0f);
  Level = &AlignedLabel(frame, "HeroWindowLevel", "", 28.0f,
                        Anchored(Top, glm::vec2(85.0f, -114.0f), glm::vec2(260.0f, 40.0f)),
                        TextAlignment::MiddleLeft, true);
  Damage = &StatRow(frame, "HeroWindowDamage", Strings::GetDefault("hero_window_damage"), -156.0f);
  AttackCooldown = &StatRow(frame, "HeroWindowAttackTime",
                            Strings::GetDefault("hero_window_attack_time"), -192.0f);
  Hp = &StatRow(frame, "HeroWindowSummonHp", Strings::GetDefault("hero_window_summon_hp"), -228.0f);

  std::shared_ptr<SceneObject> panel =
      Element(frame, "HeroWindowSkillPanel",
              Anchored(Top, glm::vec2(0.0f, -396.0f), glm::vec2(440.0f, 252.0f)));
  Fill(*panel, GuiPalette::Card, false, 20.0f);
  SkillPanel = panel.get();
  for (size_t i = 0; i < MaxSkillTabs; ++i) {
    const std::string name = "HeroWindowSkillTab" + std::to_string(i);
    std::shared_ptr<SceneObject> object =
        Element(*panel, name,
                Anchored(TopLeft, glm::vec2(52.0f + 76.0f * static_cast<float>(i), -44.0f),
                         glm::vec2(64.0f)));
    Image& face = Fill(*object, GuiPalette::Window, true, 18.0f);
    GameTabButton& tab = object->AddBehaviour<GameTabButton>();
    tab.TapGate = kit.Services().TapGate;
    tab.Sound = kit.Services().Sound;
    tab.SelectedImage = &face;
    tab.Selected = TabLook{"", GuiPalette::Action};
    tab.Unselected = TabLook{"", GuiPalette::Window};
    _tabGlyphs[i] = &MakeLabel(*object, name + "Glyph", "", 30.0f, Stretched(), true);
    RectLayout inset = Stretched();
    inset.Size = glm::vec2(-16.0f);
    _tabIcons[i] = MakeIcon(*object, name + "Picture", "", inset, _tabGlyphs[i]->Object());
    tab.OnClick.AddListener([this, i] { SelectSkillTab(i); });
    SkillTabs[i] = &tab;
  }
  SkillName = &AlignedLabel(*panel, "HeroWindowSkillName", "", 26.0f,
                            Anchored(TopLeft, glm::vec2(160.0f, -106.0f), glm::vec2(280.0f, 36.0f)),
                            TextAlignment::MiddleLeft, true);
  std::shared_ptr<SceneObject> mana = Element(*panel, "HeroWindowManaCost", Stretched());
  ManaCostGroup = mana.get();
  std::shared_ptr<SceneObject> pill =
      Element(*mana, "HeroWindowManaCostPill",
              Anchored(TopRight, glm::vec2(-72.0f, -106.0f), glm::vec2(112.0f, 38.0f)));
  Fill(*pill, GuiPalette::Secondary, false, 19.0f);
  SkillCost = &MakeLabel(*pill, "HeroWindowManaCostValue", "", 22.0f, Stretched(), true);
  SkillCooldown =
      &AlignedLabel(*mana, "HeroWindowSkillCooldown", "", 20.0f,
                    Anchored(TopLeft, glm::vec2(220.0f, -144.0f), glm::vec2(400.0f, 30.0f)),
                    TextAlignment::MiddleLeft, false, GuiPalette::MutedText);
  SkillDescription =
      &AlignedLabel(*panel, "HeroWindowSkillDescription", "", 21.0f,
                    Anchored(Top, glm::vec2(0.0f, -206.0f), glm::vec2(400.0f, 84.0f)),
                    TextAlignment::UpperLeft, false);
  _noSkills =
      &AlignedLabel(*panel, "HeroWindowNoSkills", Strings::GetDefault("hero_window_no_skills"),
                    22.0f, Stretched(), TextAlignment::MiddleCenter, false, GuiPalette::MutedText);

  const glm::vec2 buttonSize(200.0f, 88.0f);
  EquipButton = &kit.Button(frame, "HeroWindowEquipButton", Strings::GetDefault("equip"), Bottom,
                            glm::vec2(SlotButtonX, ButtonsY), buttonSize, GuiPalette::Secondary);
  EquipButton->OnClick.AddListener([this] { Equip(); });
  RemoveButton = &kit.Button(frame, "HeroWindowRemoveButton", Strings::GetDefault("remove"), Bottom,
                             glm::vec2(SlotButtonX, ButtonsY), buttonSize, GuiPalette::Danger);
  RemoveButton->OnClick.AddListener([this] { Remove(); });
  LevelUpButton =
      &kit.Button(frame, "HeroWindowBuyButton", "", Bottom, glm::vec2(BuyButtonX, ButtonsY),
                  glm::vec2(208.0f, 88.0f), GuiPalette::Positive);
  SceneObject& buy = *LevelUpButton->Object();
  UpgradeButtonText =
      &MakeLabel(buy, "HeroWindowBuyButtonCaption", "", 24.0f,
                 Anchored(glm::vec2(0.5f), glm::vec2(0.0f, 16.0f), glm::vec2(196.0f, 34.0f)), true);
  LevelUpPrice = &MakePriceRow(buy, "HeroWindowBuyButtonPrice", GuiPalette::Soft,
                               glm::vec2(0.0f, -18.0f), 130.0f, 22.0f);
  LevelUpButton->OnClick.AddListener([this] { LevelUp(); });
  ResetSkillTabs();
}

void HeroWindow::Bind(Game& game) {
  _game = &game;
  SceneObject* root = Object() != nullptr ? Object()->Parent() : nullptr;
  _chooseHeroWindow =
      root != nullptr ? root->GetBehaviourInChildren<ChooseHeroWindow>(true) : nullptr;
}

void HeroWindow::Unbind() {
  _refreshes.Clear();
  _game = nullptr;
  _chooseHeroWindow = nullptr;
}

void HeroWindow::Show(Entity heroSettingsEntity, Entity slotEntity) {
  if (_game == nullptr || IsOpen()) return;
  SlotEntity = slotEntity;
  if (IGui* gui = _game->SceneData.Gui)
    gui->OpenWindow(WindowKind::HeroWindow, WindowPriority::OnTop, heroSettingsEntity);
}

void HeroWindow::OnOpen() {
  Initialize(Subject, SlotEntity);
}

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
    summon = dynamic_cast<const SummonAbilityBalance*>(
        Abilities->Find(_heroBalance->GetAbility(&_progress)));
  }
  if (Hp != nullptr) {
    Hp->Object()->Parent()->SetActive(summon != nullptr);
    if (summon != nullptr) Hp->Value = FormatAbilityNumber(summon->GetHp(_progress.Level));
  }
  UpdateButtons();
}

void HeroWindow::UpdateButtons() {
  const TowerSlotComponent* slot = nullptr;
  if (_game != nullptr && _game->GetWorld().IsAlive(_slotEntity))
    slot = _game->GetWorld().TryGet<TowerSlotComponent>(_slotEntity);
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
  Layout(_progress.IsOpen);
  if (_chooseHeroWindow != nullptr) _chooseHeroWindow->UpdateSlots();
}

void HeroWindow::Layout(bool owned) {
  // A tower not yet bought can only be bought: the buy button takes the middle.
  if (!owned) {
    if (EquipButton != nullptr) EquipButton->Object()->SetActive(false);
    if (RemoveButton != nullptr) RemoveButton->Object()->SetActive(false);
  }
  if (LevelUpButton != nullptr && LevelUpButton->Object()->Layout)
    LevelUpButton->Object()->Layout->AnchoredPosition.x = owned ? BuyButtonX : 0.0f;
}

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
  _selectedTab = -1;
  if (SkillName != nullptr) SkillName->Value.clear();
  if (SkillDescription != nullptr) SkillDescription->Value.clear();
  if (SkillCost != nullptr) SkillCost->Value.clear();
  if (SkillCooldown != nullptr) SkillCooldown->Value.clear();
  if (ManaCostGroup != nullptr) ManaCostGroup->SetActive(false);
}

void HeroWindow::UpdateSkillTabs() {
  ResetSkillTabs();
  bool shownAtOnce = false;
  if (_heroBalance != nullptr) {
    const HeroPromotionBalance& stage = _heroBalance->GetPromotionBalance(&_progress);
    std::vector<Skill> skills;
    if (!stage.Ability.empty()) {
      Skill skill;
      skill.AbilityId = stage.Ability;
      skill.Ability = Abilities != nullptr ? Abilities->Find(stage.Ability) : nullptr;
      skills.push_back(skill);
    }
    for (const auto& buff : stage.Buffs) {
      if (buff != nullptr) skills.push_back(Skill{nullptr, {}, buff.get()});
    }
    const bool turret =
        _towerBlueprint != nullptr && _towerBlueprint->GetTowerType() == TowerType::Turret;
    for (const Skill& skill : skills) {
      if (_skillTabsAmount >= MaxSkillTabs) break;
      const size_t index = _skillTabsAmount++;
      _skills[index] = skill;
      if (turret) {
        // A turret has no tabs: each skill's text replaces the one before.
        ShowSkill(skill);
        shownAtOnce = true;
        continue;
      }
      GameTabButton* tab = SkillTabs[index];
      if (tab == nullptr) continue;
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
  if (hasTabs) SelectSkillTab(0);
  if (_noSkills != nullptr) _noSkills->Object()->SetActive(_skillTabsAmount == 0);
  if (SkillName != nullptr) {
    // Without tabs the name takes the tabs' row.
    RectLayout& layout = *SkillName->Object()->Layout;
    layout.AnchoredPosition.y = hasTabs ? -106.0f : -44.0f;
  }
}

void HeroWindow::SelectSkillTab(size_t index) {
  if (index >= _skillTabsAmount || SkillTabs[index] == nullptr) return;
  for (GameTabButton* tab : SkillTabs) {
    if (tab != nullptr) tab->SetSelected(false);
  }
  _selectedTab = static_cast<int>(index);
  // Selecting runs the tab's callback, which shows its skill.
  SkillTabs[index]->SetSelected(true);
}

std::string HeroWindow::SkillTitle(const Skill& skill) const {
  if (!skill.AbilityId.empty()) {
    // A spell the catalogue does not know still shows under its id.
    return skill.Ability != nullptr ? AbilityBalance::GetName(skill.Ability->Id, LookUpTerm)
                                    : skill.AbilityId;
  }
  if (skill.Buff == nullptr) return {};
  return Strings::GetDefault("abilities/" + BuffKey(skill));
}

std::string HeroWindow::BuffKey(const Skill& skill) const {
  if (skill.Buff != nullptr && !skill.Buff->Id.empty()) return skill.Buff->Id;
  return _heroBalance != nullptr ? _heroBalance->GetName() : std::string();
}

void HeroWindow::ShowSkill(const Skill& skill) {
  const int32_t level = _progress.Level;
  if (!skill.AbilityId.empty()) {
    if (ManaCostGroup != nullptr) ManaCostGroup->SetActive(true);
    const AbilityBalance* ability = skill.Ability;
    if (SkillName != nullptr) SkillName->Value = SkillTitle(skill);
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
  world.Get<TowerChangedEvent>(_slotEntity).TowerBlueprint = nullptr;
  _game->Save();
  RefreshAfterNextStep(false, false);
}

void HeroWindow::LevelUp() {
  if (_game == nullptr) return;
  // The service checks the price, shows the not-enough message, spends and saves.
  if (!BuyOrLevelUpTower(_game->GetWorld(), *_game->ResourceSystem, _game->SceneData.Gui,
                         _heroSettingsEntity, _slotEntity)) {
    return;
  }
  RefreshAfterNextStep(true, true);
}

void HeroWindow::RefreshAfterNextStep(bool withSkills, bool secondTime) {
  std::weak_ptr<HeroWindow> self = WeakRef(this);
  const Entity hero = _heroSettingsEntity;
  auto refresh = [self, hero, withSkills] {
    std::shared_ptr<HeroWindow> window = self.lock();
    // The card may show another tower by now.
    if (window == nullptr || window->_game == nullptr || window->_heroSettingsEntity != hero)
      return;
    if (withSkills) {
      window->UpdateStats();
      window->UpdateSkillTabs();
    } else {
      window->UpdateButtons();
    }
  };
  Scheduler* scheduler = _scheduler;
  if (scheduler == nullptr) {
    refresh();
    return;
  }
  // A callback of the next step runs before that step's systems: the refresh waits for the frame
  // work after it, when the request has been carried out.
  _refreshes.Add(scheduler->NextFixedStep([self, scheduler, refresh] {
    if (std::shared_ptr<HeroWindow> window = self.lock())
      window->_refreshes.Add(scheduler->After(0.0f, refresh));
  }));
  if (secondTime) _refreshes.Add(scheduler->After(SecondRefreshSeconds, refresh));
}

}  // namespace bulwark
