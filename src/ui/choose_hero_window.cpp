// The hero choice list: built once, refilled from the slot at every opening.
#include "ui/choose_hero_window.h"

#include <algorithm>
#include <string>

#include "frame/blueprint.h"
#include "frame/game.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "town/game_service.h"
#include "town/hero_balance.h"
#include "town/tower_slot.h"
#include "town/tower_slot_system.h"
#include "ui/choose_hero_slot.h"
#include "ui/gui_kit.h"
#include "ui/hero_window.h"
#include "ui/strings.h"
#include "ui/town_window_parts.h"

namespace bulwark {

namespace {

namespace Place = GuiLayout::ChooseHero;
constexpr float ListWidth = Place::ListSize.x;
constexpr float ListHeight = Place::ListSize.y;
// The step from one card's top to the next one's: the card's height plus the gap between cards.
constexpr float CardSpacing = ChooseHeroSlot::Height + Place::CardGap;
constexpr float ListPadding = Place::ListPadding;

// The key the list is sorted by: the balance's cost of reaching level 1. Settings without a
// component, blueprint or balance count as 0, so such a tower lands among the cheapest instead of
// stopping the sort.
int64_t UnlockPrice(World& world, Entity settingsEntity) {
  const auto* settings = world.TryGet<TowerSettings>(settingsEntity);
  const HeroBalance* balance = settings != nullptr && settings->TowerBlueprint != nullptr
                                   ? settings->TowerBlueprint->Balance()
                                   : nullptr;
  return balance != nullptr ? balance->GetUpgradeCostToLevel(1) : 0;
}

}  // namespace

void ChooseHeroWindow::Build(const GuiKit& kit, SceneObject& frame) {
  _title = FrameTitle(frame);
  std::shared_ptr<SceneObject> viewport =
      Element(frame, "ChooseHeroWindowList",
              Anchored(GuiLayout::Top, glm::vec2(0.0f, -Place::ListTop - ListHeight * 0.5f),
                       Place::ListSize));
  _scrollRect = &viewport->AddBehaviour<ScrollView>();
  // Anchor and pivot both sit on the top edge, so the content grows downwards when Initialize
  // lengthens it, and a position of 0 is the start of the list.
  RectLayout contentLayout;
  contentLayout.AnchorMin = contentLayout.AnchorMax = GuiLayout::Top;
  contentLayout.Pivot = GuiLayout::Top;
  contentLayout.Size = Place::ListSize;
  std::shared_ptr<SceneObject> content =
      Element(*viewport, "ChooseHeroWindowListContent", contentLayout);
  _scrollRect->Content = content;
  _container = content.get();
  // The template hangs under the frame and not under the content, because ClearSlots destroys
  // every child of the content.
  _heroSlotPrototype = &ChooseHeroSlot::MakeTemplate(kit, frame, "ChooseHeroSlotTemplate");
}

// HeroWindow is looked up from this window's parent, so both must already be in the same tree.
// Without it, OpenHero does nothing.
void ChooseHeroWindow::Bind(Game& game) {
  _game = &game;
  SceneObject* root = Object() != nullptr ? Object()->Parent() : nullptr;
  _heroWindow = root != nullptr ? root->GetBehaviourInChildren<HeroWindow>(true) : nullptr;
}

// The cards go first, since each was handed the game that is forgotten next.
void ChooseHeroWindow::Unbind() {
  ClearSlots();
  _game = nullptr;
  _heroWindow = nullptr;
}

void ChooseHeroWindow::OnOpen() {
  if (_game == nullptr) return;
  World& world = _game->GetWorld();
  const Entity slot = Subject;
  // The slot's tag decides which towers are listed. A Subject that is no longer alive counts as a
  // hero slot, and is tested for life before its tag is read.
  const TowerType type =
      world.IsAlive(slot) && world.Has<TurretTag>(slot) ? TowerType::Turret : TowerType::Hero;
  Initialize(GameService::GetHeroEntityList(world, world.GetFilter(Include<TowerSettings>{}), type),
             slot, type);
}

// Only the highlight is dropped here. The cards stay until the next Initialize or Unbind clears
// them.
void ChooseHeroWindow::OnClosing() {
  ForgetTowerSlot();
}

void ChooseHeroWindow::Initialize(std::vector<Entity> heroes, Entity slotEntity,
                                  TowerType towerType) {
  if (_title != nullptr) {
    _title->Value = towerType != TowerType::Hero ? Strings::GetDefault("turrets")
                                                 : Strings::GetDefault("heroes");
  }
  // The previous slot loses its highlight before another can gain one, even if the window is
  // refilled without closing. Both calls come before the checks below, so an unbound window ends
  // up empty rather than stale.
  ForgetTowerSlot();
  ClearSlots();
  if (_game == nullptr || _container == nullptr || _heroSlotPrototype == nullptr) return;
  World& world = _game->GetWorld();
  // Equal prices keep the order they came in: 300, 0, 300 becomes 0, then the first 300, then the
  // second.
  std::stable_sort(heroes.begin(), heroes.end(), [&world](Entity a, Entity b) {
    return UnlockPrice(world, a) < UnlockPrice(world, b);
  });
  _heroes = heroes;

  const ChooseHeroSlot* selected = nullptr;
  for (size_t i = 0; i < _heroes.size(); ++i) {
    std::shared_ptr<SceneObject> card = _heroSlotPrototype->Object()->Clone(_container);
    if (card == nullptr) continue;
    // The place follows the index: card 2 has its centre at the padding plus two and a half card
    // heights plus two gaps, counted downwards. A card that could not be cloned therefore leaves
    // its place empty.
    card->SetName("ChooseHeroSlot" + std::to_string(i));
    card->Layout->AnchoredPosition.y =
        -(ListPadding + ChooseHeroSlot::Height * 0.5f + CardSpacing * static_cast<float>(i));
    card->SetActive(true);
    ChooseHeroSlot* slot = card->GetBehaviour<ChooseHeroSlot>();
    // The callback holds a bare pointer to this window, so the cards must not outlive it.
    slot->Initialize(*_game, _heroes[i], slotEntity,
                     [this](Entity hero, Entity towerSlot) { OpenHero(hero, towerSlot); });
    _heroSlots.push_back(slot);
    // The frame's state is readable only after the card's Initialize has compared its tower with
    // the slot.
    if (slot->SelectFrame != nullptr && slot->SelectFrame->ActiveSelf()) selected = slot;
  }
  // Three cards need two paddings and three steps. The content is never shorter than the visible
  // list.
  _container->Layout->Size.y =
      std::max(ListHeight, ListPadding * 2.0f + CardSpacing * static_cast<float>(_heroes.size()));
  // Back to the top first, as the content keeps its place from the last opening; ScrollTo then
  // moves it only if a tower is framed.
  _container->Layout->AnchoredPosition.y = 0.0f;
  if (selected != nullptr) ScrollTo(*selected);

  if (world.IsAlive(slotEntity)) {
    if (const auto* slot = world.TryGet<TowerSlotComponent>(slotEntity);
        slot != nullptr && slot->SlotView != nullptr) {
      // Held weakly, because the marker can go away while the list is open.
      _towerSlot = WeakRef(slot->SlotView);
      slot->SlotView->Select(true);
    }
  }
}

// Values are read again but the cards are not sorted again, so they keep their places while the
// list is open.
void ChooseHeroWindow::UpdateSlots() {
  for (ChooseHeroSlot* slot : _heroSlots)
    slot->UpdateValues();
}

// The card pointers do not own anything, so they are dropped before the objects behind them are
// destroyed.
void ChooseHeroWindow::ClearSlots() {
  _heroSlots.clear();
  _heroes.clear();
  if (_container == nullptr) return;
  // The loop runs over its own copy, so destroying a child cannot disturb it.
  const std::vector<std::shared_ptr<SceneObject>> children = _container->Children();
  for (const std::shared_ptr<SceneObject>& child : children)
    child->Destroy();
}

void ChooseHeroWindow::ScrollTo(const ChooseHeroSlot& slot) {
  SceneObject* object = Object();
  if (object == nullptr || object->OwnerScene() == nullptr || _scrollRect == nullptr) return;
  const auto it = std::find(_heroSlots.begin(), _heroSlots.end(), &slot);
  if (it == _heroSlots.end()) return;
  // The list's position from the top, as a share of its length: the card's index over the
  // number of cards.
  const Canvas canvas(*object->OwnerScene());
  // Card 3 of 8 gives 0.375 of the largest offset, and the last one 0.875. A found card means the
  // list is not empty, so the divisor is at least 1.
  const float share =
      static_cast<float>(it - _heroSlots.begin()) / static_cast<float>(_heroSlots.size());
  _scrollRect->SetOffset(canvas, share * _scrollRect->MaxOffset(canvas));
}

void ChooseHeroWindow::OpenHero(Entity heroSettingsEntity, Entity slotEntity) {
  if (_heroWindow != nullptr) _heroWindow->Show(heroSettingsEntity, slotEntity);
}

void ChooseHeroWindow::ForgetTowerSlot() {
  // The reference is taken and cleared at once, which makes a second call harmless: closing and
  // refilling both come through here.
  std::shared_ptr<TowerSlot> view = _towerSlot.lock();
  _towerSlot.reset();
  if (view == nullptr || !view->IsAlive()) return;
  view->Select(false);
  // Unselected, an empty slot goes back to its empty colour rather than the normal one.
  if (_game == nullptr || _game->TowerSlotSystem == nullptr) return;
  World& world = _game->GetWorld();
  // The marker can outlast its entity, so the entity is checked separately before its component is
  // read.
  const Entity slot = view->SlotEntity();
  if (world.IsAlive(slot)) {
    if (const auto* component = world.TryGet<TowerSlotComponent>(slot))
      _game->TowerSlotSystem->MarkIfEmpty(*component);
  }
}

}  // namespace bulwark
