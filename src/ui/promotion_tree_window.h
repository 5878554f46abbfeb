// The PromotionTreeWindow: a hero's promotion stages as a tree of columns (the first stage, then
// the variants of the second and third), each stage with its level requirement and its spells.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ecs/world.h"
#include "ui/game_window.h"

namespace bulwark {

class GameButton;
class HeroBalance;
class HeroWindow;
class Label;
struct HeroPromotionBalance;

// One stage in the tree: its portrait, "Lv. N" and a mark per spell; a tap opens the hero.
class PromotionHeroSlot : public SceneBehaviour {
 public:
  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  Label* HeroLevelRequirements = nullptr;
  GameButton* SelfButton = nullptr;
  SceneObject* SpellsContainer = nullptr;
  Entity HeroSettingsEntity;
  Entity SlotEntity;
  int32_t Depth = 0;
  int32_t Variant = 0;
  // The number of spell marks shown: the ability (if any) and each buff.
  int32_t SpellCount = 0;
};

class PromotionTreeWindow final : public KindWindow<WindowKind::PromotionTreeWindow> {
 public:
  // The object name of the stage at `depth` (0 first) and `variant` (0 first).
  static std::string SlotName(int32_t depth, int32_t variant);

  void Build(const GuiKit& kit, SceneObject& frame) override;
  void Bind(Game& game) override;
  void Unbind() override;

  // Lays the tree out anew for the hero of `heroSettingsEntity`.
  void Show(const HeroBalance& heroBalance, Entity heroSettingsEntity, Entity slotEntity);

  // The stages shown, column by column.
  const std::vector<PromotionHeroSlot*>& Slots() const { return _slots; }
  // What a stage's tap does instead of opening the hero's card on top (for a caller with a card
  // of its own); empty: the card.
  std::function<void(Entity heroSettingsEntity, Entity slotEntity)> OpenHero;

 protected:
  // The Subject is the hero's settings entity; the slot is the one the hero stands in, if any.
  void OnOpen() override;

 private:
  void AddColumn(const std::vector<const HeroPromotionBalance*>& stages, int32_t depth, float x);
  void AddArrows(size_t count, float x);
  PromotionHeroSlot& AddSlot(const HeroPromotionBalance& stage, int32_t depth, int32_t variant,
                             glm::vec2 position);

  const GuiKit* _kit = nullptr;
  Game* _game = nullptr;
  HeroWindow* _heroWindow = nullptr;
  SceneObject* _mainContainer = nullptr;
  Label* _title = nullptr;
  const HeroBalance* _heroBalance = nullptr;
  Entity _heroSettingsEntity;
  Entity _slotEntity;
  std::vector<PromotionHeroSlot*> _slots;
};

}  // namespace bulwark
