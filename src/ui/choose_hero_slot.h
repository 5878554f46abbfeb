// One card of the hero choice list: a tower's portrait, name, and level or price, whether it
// stands in some slot, and whether it stands in the slot the list was opened for.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ecs/world.h"
#include "platform/scene/scene_behaviour.h"
#include "town/town_components.h"
#include "ui/gui_layout.h"
#include "ui/tower_portrait.h"

namespace bulwark {

class Game;
class GameButton;
class GuiKit;
class Label;
class SceneObject;
class TowerBlueprint;

class ChooseHeroSlot : public ClonableBehaviour<ChooseHeroSlot> {
 public:
  static constexpr float Width = GuiLayout::ChooseHero::CardSize.x;
  static constexpr float Height = GuiLayout::ChooseHero::CardSize.y;

  Portrait HeroIcon;
  Label* HeroName = nullptr;
  Label* HeroLevel = nullptr;
  // Shown while the tower stands in any slot.
  SceneObject* HeroStatus = nullptr;
  Label* HeroCostText = nullptr;
  GameButton* SelfButton = nullptr;
  // Shown when the tower's stage carries a spell.
  SceneObject* AbilityIcon = nullptr;
  // Shown when the tower stands in the slot the list is about.
  SceneObject* SelectFrame = nullptr;

  // The card's template, built inactive under `parent`; the list clones it once per tower.
  static ChooseHeroSlot& MakeTemplate(const GuiKit& kit, SceneObject& parent,
                                      const std::string& name);
  void OnCloned(const CloneMap& map) override;

  // Shows the tower of `heroSettingsEntity` as offered for `slotEntity`; a press runs `onPress`
  // with the two entities.
  void Initialize(Game& game, Entity heroSettingsEntity, Entity slotEntity,
                  std::function<void(Entity, Entity)> onPress);
  // Reads the tower's progress and the slots again.
  void UpdateValues();

  Entity HeroSettingsEntity() const { return _heroSettingsEntity; }
  Entity SlotEntity() const { return _slotEntity; }
  bool IsSelected() const;

 private:
  void Refresh();

  Game* _game = nullptr;
  Entity _heroSettingsEntity;
  Entity _slotEntity;
  CharacterProgress _progress;
  const TowerBlueprint* _towerBlueprint = nullptr;
};

}  // namespace bulwark
