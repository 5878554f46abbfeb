// The hero choice list's cards.
#include "ui/choose_hero_slot.h"

#include "frame/blueprint.h"
#include "frame/game.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "town/hero_balance.h"
#include "town/tower_slot_system.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"
#include "ui/town_window_parts.h"

namespace bulwark {

namespace {

namespace Place = GuiLayout::ChooseHero;

// Builds the card of the hero list as an inactive template and fills its copies with a hero's
// data. After cloning, OnCloned points the copy's fields at its own children; Initialize then
// stores the hero's settings entity and the tower slot and wires the press. UpdateValues reads the
// blueprint and progress from the world into the card, and Refresh writes them to the labels and
// icons. Refresh works from those stored values, so a change in the world shows only after another
// UpdateValues.
Label& LeftLabel(SceneObject& parent, const std::string& name, float fontSize,
                 const GuiPlace& place, bool bold) {
  Label& label = MakeLabel(parent, name, "", fontSize, place.Layout(), bold);
  label.Alignment = TextAlignment::MiddleLeft;
  label.WordWrap = false;
  return label;
}

}  // namespace

ChooseHeroSlot& ChooseHeroSlot::MakeTemplate(const GuiKit& kit, SceneObject& parent,
                                             const std::string& name) {
  const glm::vec2 size(Width, Height);
  // The centre lies half a height below the parent's top edge, so the card's top touches that
  // edge.
  GameButton& button = kit.Button(parent, name, "", GuiLayout::Top,
                                  glm::vec2(0.0f, -Height * 0.5f), size, GuiPalette::Card);
  SceneObject& card = *button.Object();
  // The card's own image only catches the press; the frame and the face below draw it, so the
  // frame can show around the face.
  card.GetBehaviour<Image>()->Color = glm::vec4(0.0f);
  ChooseHeroSlot& slot = card.AddBehaviour<ChooseHeroSlot>();
  slot.SelfButton = &button;

  // The margin makes the frame larger than the face, which is stretched without one; the
  // difference is the visible border of a selected card.
  RectLayout around = Stretched();
  around.Size = glm::vec2(Place::SelectFrameMargin);
  std::shared_ptr<SceneObject> frame = Element(card, "ChooseHeroSlotSelectFrame", around);
  Fill(*frame, GuiPalette::Action, false, Place::SelectFrameCorner);
  slot.SelectFrame = frame.get();
  // Made after the frame so that it is drawn over it and leaves only the border showing.
  std::shared_ptr<SceneObject> face = Element(card, "ChooseHeroSlotFace", Stretched());
  Fill(*face, GuiPalette::Card, false, Place::FaceCorner);

  slot.HeroIcon = MakePortrait(card, "ChooseHeroSlotPortrait", GuiLayout::Left,
                               Place::PortraitPosition, Place::PortraitSize);
  std::shared_ptr<SceneObject> ability =
      Element(card, "ChooseHeroSlotAbilityIcon", Place::Ability.Layout());
  // Does not catch the pointer, so a press on the icon still counts as a press on the card.
  Image& abilityDisc = Fill(*ability, GuiPalette::Secondary, false, 0.0f);
  abilityDisc.Shape = ImageShape::Circle;
  MakeLabel(*ability, "ChooseHeroSlotAbilityGlyph", "\u2726", Place::AbilityFont);
  slot.AbilityIcon = ability.get();

  slot.HeroName = &LeftLabel(card, "ChooseHeroSlotName", Place::NameFont, Place::Name, true);
  slot.HeroLevel = &LeftLabel(card, "ChooseHeroSlotLevel", Place::LevelFont, Place::Level, false);
  slot.HeroLevel->Color = GuiPalette::MutedText;
  // The price row starts where the name does.
  slot.HeroCostText = &MakePriceRow(
      card, "ChooseHeroSlotCost", GuiPalette::Soft,
      glm::vec2(-Width * 0.5f + Place::PriceLeft + Place::PriceWidth * 0.5f, Place::PriceY),
      Place::PriceWidth, Place::PriceFont);

  std::shared_ptr<SceneObject> status =
      Element(card, "ChooseHeroSlotStatus", Place::Status.Layout());
  Fill(*status, GuiPalette::Positive, false, Place::StatusCorner);
  MakeLabel(*status, "ChooseHeroSlotStatusText", Strings::GetDefault("equipped"),
            Place::StatusFont, Stretched(), true);
  slot.HeroStatus = status.get();
  Label& chevron = MakeLabel(card, "ChooseHeroSlotChevron", "\u203A", Place::ChevronFont,
                             Place::Chevron.Layout());
  chevron.Color = GuiPalette::MutedText;

  // The template itself stays out of sight; it is there to be copied.
  card.SetActive(false);
  return slot;
}

// A fresh copy's pointers still lead to the template's children, and the map exchanges each for
// its counterpart in the copy. A new pointer field has to be added here too, or every card would
// write to the template's object.
void ChooseHeroSlot::OnCloned(const CloneMap& map) {
  HeroIcon.Remap(map);
  HeroName = map.Map(HeroName);
  HeroLevel = map.Map(HeroLevel);
  HeroStatus = map.MapObject(HeroStatus);
  HeroCostText = map.Map(HeroCostText);
  SelfButton = map.Map(SelfButton);
  AbilityIcon = map.MapObject(AbilityIcon);
  SelectFrame = map.MapObject(SelectFrame);
}

void ChooseHeroSlot::Initialize(Game& game, Entity heroSettingsEntity, Entity slotEntity,
                                std::function<void(Entity, Entity)> onPress) {
  _game = &game;
  _heroSettingsEntity = heroSettingsEntity;
  _slotEntity = slotEntity;
  if (SelfButton != nullptr) {
    // A card can be initialized again for another hero; without the removal a press would also
    // report the earlier one.
    SelfButton->OnClick.RemoveAllListeners();
    // The handler and both entities are captured by value, so the press reports the pair given to
    // this call, independent of the card's fields.
    SelfButton->OnClick.AddListener([onPress = std::move(onPress), heroSettingsEntity, slotEntity] {
      if (onPress) onPress(heroSettingsEntity, slotEntity);
    });
  }
  UpdateValues();
}

void ChooseHeroSlot::UpdateValues() {
  if (_game == nullptr) return;
  World& world = _game->GetWorld();
  // Both values are reset before the lookup, so a dead entity or a missing component gives an
  // empty card and not the previous hero's data.
  _towerBlueprint = nullptr;
  _progress = CharacterProgress{};
  if (world.IsAlive(_heroSettingsEntity)) {
    if (const auto* settings = world.TryGet<TowerSettings>(_heroSettingsEntity))
      _towerBlueprint = settings->TowerBlueprint;
    const auto* progress = world.TryGet<CharacterProgressComponent>(_heroSettingsEntity);
    // A copy, not a reference: levels gained later stay unseen until the next UpdateValues.
    if (progress != nullptr && progress->Progress) _progress = *progress->Progress;
  }
  Refresh();
}

bool ChooseHeroSlot::IsSelected() const {
  if (_game == nullptr || _towerBlueprint == nullptr) return false;
  World& world = _game->GetWorld();
  if (!world.IsAlive(_slotEntity)) return false;
  const auto* slot = world.TryGet<TowerSlotComponent>(_slotEntity);
  // Compares ids, so two blueprint objects with the same id count as the same hero. An empty slot
  // selects no card.
  return slot != nullptr && slot->TowerBlueprint != nullptr &&
         slot->TowerBlueprint->GetId() == _towerBlueprint->GetId();
}

void ChooseHeroSlot::Refresh() {
  // Without a balance the card is still written in full, with an empty name and a price of 0, so a
  // reused card keeps nothing old.
  const HeroBalance* balance = _towerBlueprint != nullptr ? _towerBlueprint->Balance() : nullptr;
  const std::string name =
      balance != nullptr ? Strings::GetDefault(balance->GetName()) : std::string();
  if (HeroName != nullptr) HeroName->Value = name;
  HeroIcon.Show(balance != nullptr ? balance->GetIcon(&_progress) : std::string(), name);
  if (HeroLevel != nullptr) {
    HeroLevel->Value = Strings::GetDefault("level_full") + " " + std::to_string(_progress.Level);
    // The level and the price exclude each other: an open hero shows its level and hides the price
    // row, and a closed one does the reverse.
    HeroLevel->Object()->SetActive(_progress.IsOpen);
  }
  if (HeroCostText != nullptr) {
    // Asks for the cost to the stored level itself, not the one after it: a closed hero stored at
    // level 1 shows the cost to level 1.
    const int64_t price = balance != nullptr ? balance->GetUpgradeCostToLevel(_progress.Level) : 0;
    HeroCostText->Value = Strings::Amount(price);
    // The row holds the coin and the amount.
    HeroCostText->Object()->Parent()->SetActive(!_progress.IsOpen);
  }
  // Asks about the hero without naming a slot, while the select frame below compares it with this
  // card's own slot. A hero placed elsewhere can therefore carry the status without the frame.
  const bool placed = _game != nullptr && _game->TowerSlotSystem != nullptr &&
                      _towerBlueprint != nullptr &&
                      _game->TowerSlotSystem->IsTowerSelected(_towerBlueprint);
  if (HeroStatus != nullptr) HeroStatus->SetActive(placed);
  if (AbilityIcon != nullptr)
    AbilityIcon->SetActive(balance != nullptr && !balance->GetAbility(&_progress).empty());
  if (SelectFrame != nullptr) SelectFrame->SetActive(IsSelected());
}

}  // namespace bulwark
