// The hero choice list of a tower slot: every hero (or turret) the slot takes, cheapest first,
// with the one standing in the slot framed; a card opens that tower's HeroWindow.
#pragma once

#include <memory>
#include <vector>

#include "frame/tower_type.h"
#include "platform/ecs/world.h"
#include "ui/game_window.h"

namespace bulwark {

class ChooseHeroSlot;
class HeroWindow;
class Label;
class ScrollView;
class TowerSlot;

class ChooseHeroWindow final : public KindWindow<WindowKind::ChooseHeroWindow> {
 public:
  void Build(const GuiKit& kit, SceneObject& frame) override;
  void Bind(Game& game) override;
  void Unbind() override;

  // The window's own one-time set-up stays reachable beside the fillers below.
  using WindowBehaviour::Initialize;
  // Lists `heroes` (settings entities) for `slotEntity`, whose slot takes `towerType`.
  void Initialize(std::vector<Entity> heroes, Entity slotEntity, TowerType towerType);
  // Every card reads its tower again (the hero window calls this after each change).
  void UpdateSlots();

  // The cards in list order.
  const std::vector<ChooseHeroSlot*>& Slots() const { return _heroSlots; }
  Label* Title() const { return _title; }
  ScrollView* Scroll() const { return _scrollRect; }

 protected:
  // Lists the towers of the Subject slot's kind.
  void OnOpen() override;
  void OnClosing() override;

 private:
  void ClearSlots();
  void ScrollTo(const ChooseHeroSlot& slot);
  void OpenHero(Entity heroSettingsEntity, Entity slotEntity);
  void ForgetTowerSlot();

  Game* _game = nullptr;
  HeroWindow* _heroWindow = nullptr;
  Label* _title = nullptr;
  ScrollView* _scrollRect = nullptr;
  SceneObject* _container = nullptr;
  ChooseHeroSlot* _heroSlotPrototype = nullptr;
  std::vector<Entity> _heroes;
  std::vector<ChooseHeroSlot*> _heroSlots;
  // The slot's marker, highlighted while the list is open.
  std::weak_ptr<TowerSlot> _towerSlot;
};

}  // namespace bulwark
