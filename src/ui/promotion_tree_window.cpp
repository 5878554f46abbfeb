// The promotion tree: columns of a hero's stages joined by arrows, rebuilt at every showing.
#include "ui/promotion_tree_window.h"

#include "frame/blueprint.h"
#include "frame/game.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "town/hero_balance.h"
#include "town/town_components.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/hero_window.h"
#include "ui/strings.h"
#include "ui/tower_portrait.h"
#include "ui/town_window_parts.h"

namespace bulwark {

namespace {

namespace Place = GuiLayout::Promotions;
constexpr glm::vec2 SlotSize = Place::SlotSize;
constexpr float SlotSpacing = Place::SlotSpacing;
constexpr const float (&ColumnX)[3] = Place::ColumnX;
constexpr float SpellMark = Place::SpellMark;

// The vertical centre of entry `index` of a column of `count`, the column centred on 0.
float RowY(size_t index, size_t count) {
  // Entry 0 is the topmost and each later one sits a spacing lower: three entries give +1, 0 and
  // -1 times SlotSpacing, two give +0.5 and -0.5, and a single one lands on 0. Both numbers become
  // floats before the subtraction, since unsigned values would wrap around instead of going
  // negative.
  return (static_cast<float>(count) - 1.0f) * 0.5f * SlotSpacing -
         static_cast<float>(index) * SlotSpacing;
}

// The settings entity's tower balance, or null.
const HeroBalance* BalanceOf(World& world, Entity settings) {
  if (!world.IsAlive(settings)) return nullptr;
  const TowerSettings* tower = world.TryGet<TowerSettings>(settings);
  if (tower == nullptr || tower->TowerBlueprint == nullptr) return nullptr;
  return tower->TowerBlueprint->Balance();
}

// The slot that holds the settings entity's tower, or the null entity.
Entity SlotHolding(World& world, Entity settings) {
  // There is no liveness check here: OnOpen calls this only after BalanceOf has returned a
  // balance, which it does only for a living entity.
  const TowerSettings* tower = world.TryGet<TowerSettings>(settings);
  if (tower == nullptr || tower->TowerBlueprint == nullptr) return NullEntity;
  for (Entity slot : world.GetFilter(Include<TowerSlotComponent>{})) {
    // Matched by the blueprint's address, not by its contents, and the first match wins.
    if (world.Get<TowerSlotComponent>(slot).TowerBlueprint == tower->TowerBlueprint) return slot;
  }
  return NullEntity;
}

}  // namespace

// Both numbers count from 0, so the third variant of the second stage is "PromotionSlot1_2".
// AddSlot also puts this name in front of the names of the slot's portrait, level and spell
// objects.
std::string PromotionTreeWindow::SlotName(int32_t depth, int32_t variant) {
  return "PromotionSlot" + std::to_string(depth) + "_" + std::to_string(variant);
}

// Makes the parts that stay for the window's life; Show replaces only the container's children and
// the title's text. The kit is kept by address for AddSlot, so it must outlive the window's
// showings.
void PromotionTreeWindow::Build(const GuiKit& kit, SceneObject& frame) {
  _kit = &kit;
  _title = FrameTitle(frame);
  Label& subtitle =
      MakeLabel(frame, "PromotionTreeSubtitle", Strings::GetDefault("promotion_tree_title"),
                Place::SubtitleFont, Place::Subtitle.Layout());
  subtitle.Color = GuiPalette::MutedText;
  _mainContainer = Element(frame, "PromotionTreeContainer", Place::Tree.Layout()).get();
}

void PromotionTreeWindow::Bind(Game& game) {
  Unbind();
  _game = &game;
  // The hero window is searched for from this window's parent downwards, so it must already hang
  // under that parent when Bind runs. If it is not found, a tap on a stage does nothing unless
  // OpenHero is set.
  SceneObject* root = Object() != nullptr ? Object()->Parent() : nullptr;
  _heroWindow = root != nullptr ? root->GetBehaviourInChildren<HeroWindow>(true) : nullptr;
}

void PromotionTreeWindow::Unbind() {
  _game = nullptr;
  // Stages already laid out keep their tap listeners. Those read this pointer at the tap, so after
  // unbinding they no longer reach the hero window.
  _heroWindow = nullptr;
}

void PromotionTreeWindow::OnOpen() {
  if (_game == nullptr) return;
  World& world = _game->GetWorld();
  const HeroBalance* balance = BalanceOf(world, Subject);
  if (balance == nullptr) {
    // Not a tower's settings: an empty tree rather than a stale one.
    static const HeroBalance none;
    // The empty balance is static because Show keeps its address in _heroBalance after this call
    // has returned; a plain local would leave that pointer dangling.
    Show(none, NullEntity, NullEntity);
    return;
  }
  Show(*balance, Subject, SlotHolding(world, Subject));
}

void PromotionTreeWindow::Show(const HeroBalance& heroBalance, Entity heroSettingsEntity,
                               Entity slotEntity) {
  // Stored before anything is built, since AddSlot reads all three fields. The balance is held by
  // address and must live as long as this showing.
  _heroBalance = &heroBalance;
  _heroSettingsEntity = heroSettingsEntity;
  _slotEntity = slotEntity;
  // Emptied before the old children are destroyed, because the list holds plain pointers to
  // behaviours on those very objects.
  _slots.clear();
  if (_mainContainer == nullptr) return;
  // A copy: destroying a child changes the container's list.
  const std::vector<std::shared_ptr<SceneObject>> old = _mainContainer->Children();
  for (const auto& child : old)
    child->Destroy();
  if (_title != nullptr) {
    _title->Value = heroBalance.GetName().empty() ? Strings::GetDefault("promotion_tree_title")
                                                  : Strings::GetDefault(heroBalance.GetName());
  }
  // A null entity stops here, after the old tree has gone and the title has been reset, which is
  // how OnOpen gets its empty tree.
  if (heroSettingsEntity.IsNull()) return;

  // The first stage is a single record, so it is wrapped in a list of one to go through the same
  // AddColumn as the variants.
  AddColumn({&heroBalance.GetHeroPromotionBalance1()}, 0, ColumnX[0]);
  // The stages are pointed at, not copied, and the pointers serve only during this call: a slot
  // takes what it shows and keeps no pointer to its stage.
  const std::vector<const HeroPromotionBalance*> tiers[2] = {
      [&] {
        std::vector<const HeroPromotionBalance*> stages;
        for (const auto& stage : heroBalance.GetHeroPromotionBalance2())
          stages.push_back(&stage);
        return stages;
      }(),
      [&] {
        std::vector<const HeroPromotionBalance*> stages;
        for (const auto& stage : heroBalance.GetHeroPromotionBalance3())
          stages.push_back(&stage);
        return stages;
      }(),
  };
  for (int32_t tier = 0; tier < 2; ++tier) {
    // An empty second tier ends the tree even if the third has stages, so arrows never lead to an
    // empty column.
    if (tiers[tier].empty()) break;
    // Tier 0 fills column 1 at depth 1, tier 1 fills column 2 at depth 2. The arrows stand halfway
    // between the two columns, one for each stage of the right-hand one; the same count in RowY
    // keeps each arrow level with its stage.
    AddArrows(tiers[tier].size(), (ColumnX[tier] + ColumnX[tier + 1]) * 0.5f);
    AddColumn(tiers[tier], tier + 1, ColumnX[tier + 1]);
  }
}

void PromotionTreeWindow::AddColumn(const std::vector<const HeroPromotionBalance*>& stages,
                                    int32_t depth, float x) {
  for (size_t i = 0; i < stages.size(); ++i) {
    AddSlot(*stages[i], depth, static_cast<int32_t>(i), glm::vec2(x, RowY(i, stages.size())));
  }
}

void PromotionTreeWindow::AddArrows(size_t count, float x) {
  for (size_t i = 0; i < count; ++i) {
    Label& arrow =
        MakeLabel(*_mainContainer, "PromotionArrow" + std::to_string(i), "\u25B6",
                  Place::ArrowFont,
                  Anchored(GuiLayout::Centre, glm::vec2(x, RowY(i, count)), Place::ArrowSize));
    arrow.Color = GuiPalette::MutedText;
  }
}

PromotionHeroSlot& PromotionTreeWindow::AddSlot(const HeroPromotionBalance& stage, int32_t depth,
                                                int32_t variant, glm::vec2 position) {
  const std::string name = SlotName(depth, variant);
  // The caption is empty because the portrait, the level and the spell marks are laid over the
  // button as its children.
  GameButton& button = _kit->Button(*_mainContainer, name, "", GuiLayout::Centre, position,
                                    SlotSize, GuiPalette::Card);
  SceneObject& object = *button.Object();
  PromotionHeroSlot& slot = object.AddBehaviour<PromotionHeroSlot>();
  slot.SelfButton = &button;
  slot.HeroSettingsEntity = _heroSettingsEntity;
  slot.SlotEntity = _slotEntity;
  slot.Depth = depth;
  slot.Variant = variant;

  // The stage the hero stands at now stands out.
  if (_game != nullptr) {
    World& world = _game->GetWorld();
    const CharacterProgressComponent* progress =
        world.IsAlive(_heroSettingsEntity)
            ? world.TryGet<CharacterProgressComponent>(_heroSettingsEntity)
            : nullptr;
    // At depth 0 the variant is ignored, as the first column has just one stage. A hero at depth
    // 1, variant 2 lights up only "PromotionSlot1_2".
    if (progress != nullptr && progress->Progress != nullptr &&
        progress->Progress->PromotionDepth == depth &&
        (depth == 0 || progress->Progress->PromotionVariant == variant)) {
      if (Image* fill = object.GetBehaviour<Image>()) fill->Color = GuiPalette::Secondary;
    }
  }

  MakePortrait(object, name + "Icon", GuiLayout::Top, Place::PortraitPosition, Place::PortraitSize)
      .Show(stage.Icon,
            _heroBalance != nullptr ? Strings::GetDefault(_heroBalance->GetName()) : std::string());
  slot.HeroLevelRequirements = &MakeLabel(
      object, name + "Level",
      Strings::GetDefault("level_short") + " " + std::to_string(stage.LevelRequired),
      Place::LevelFont, Place::Level.Layout(), true);

  // One string per mark: the ability first, then each buff that is not null, by its icon or,
  // lacking one, by its id. The strings only choose the colours of the marks.
  std::vector<std::string> spells;
  if (!stage.Ability.empty()) spells.push_back(stage.Ability);
  for (const auto& buff : stage.Buffs) {
    if (buff != nullptr) spells.push_back(buff->Icon.empty() ? buff->Id : buff->Icon);
  }
  std::shared_ptr<SceneObject> marks = Element(object, name + "Spells", Place::Spells.Layout());
  slot.SpellsContainer = marks.get();
  slot.SpellCount = static_cast<int32_t>(spells.size());
  const float step = SpellMark + Place::SpellGap;
  for (size_t i = 0; i < spells.size(); ++i) {
    // Centres the row on 0: three marks stand at -step, 0 and +step, two at half a step to either
    // side.
    const float x =
        (static_cast<float>(i) - (static_cast<float>(spells.size()) - 1.0f) * 0.5f) * step;
    std::shared_ptr<SceneObject> mark =
        Element(*marks, name + "Spell" + std::to_string(i),
                Anchored(GuiLayout::Centre, glm::vec2(x, 0.0f), glm::vec2(SpellMark)));
    Image& icon = Fill(*mark, PortraitColor(spells[i]), false, 0.0f);
    icon.Shape = ImageShape::Circle;
  }

  // Copied so that the listener keeps the hero and slot this stage was built for, whatever the
  // window's fields hold later. OpenHero, by contrast, is read at the tap, so it can be set after
  // the tree is laid out.
  const Entity settings = _heroSettingsEntity;
  const Entity slotEntity = _slotEntity;
  button.OnClick.AddListener([this, settings, slotEntity] {
    if (OpenHero) {
      OpenHero(settings, slotEntity);
    } else if (_heroWindow != nullptr) {
      _heroWindow->Show(settings, slotEntity);
    }
  });
  _slots.push_back(&slot);
  return slot;
}

}  // namespace bulwark
