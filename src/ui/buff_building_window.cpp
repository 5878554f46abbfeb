// The buff building window: a restored building's buff and its next level, bought with "Hard"
// through the building purchase.
#include "ui/buff_building_window.h"

#include <string>
#include <vector>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/buff_balances.h"
#include "frame/game.h"
#include "frame/text_format.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/label.h"
#include "town/restore_building_purchase.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"
#include "ui/town_window_parts.h"

namespace bulwark {

// Lays out the window, then fills it from the building entity handed to Show. Bind supplies the
// game, Show stores the entity and wires the button, and UpdateContent rewrites the labels from a
// fresh read of the building and the Hard amount. Upgrade edits no label itself: it makes the
// purchase and schedules UpdateContent, so the texts follow the world's state. Without a game or a
// living entity the content falls back to a default component and a zero cost.
void BuffBuildingWindow::Build(const GuiKit& kit, SceneObject& frame) {
  HeaderText = FrameTitle(frame);

  namespace Place = GuiLayout::Building;
  SceneObject& info =
      MakeCard(frame, "BuffBuildingInfoCard", Place::BuffInfoPosition, Place::BuffInfoSize);
  CurrentLevelText =
      &MakeLabel(info, "BuffBuildingLevel", "", Place::LevelFont, Place::Level.Layout(), true);
  Description = &MakeLabel(info, "BuffBuildingDescription", "", Place::BuffDescriptionFont,
                           Place::BuffDescription.Layout());
  Description->Color = GuiPalette::MutedText;

  SceneObject& price =
      MakeCard(frame, "BuffBuildingPriceCard", Place::BuffPricePosition, Place::BuffPriceSize);
  Label& priceTitle =
      MakeLabel(price, "BuffBuildingPriceTitle", Strings::GetDefault("buff_building_price"),
                Place::PriceTitleFont, Place::PriceTitle.Layout());
  priceTitle.Color = GuiPalette::MutedText;
  UpgradeCost = &MakePriceRow(price, "BuffBuildingHardCost", GuiPalette::Hard,
                              glm::vec2(0.0f, Place::PriceY), Place::BuffPriceWidth,
                              Place::PriceFont);

  UpgradeButton =
      &kit.Button(frame, UpgradeButtonName, Strings::GetDefault("buff_building_upgrade"),
                  Place::Upgrade, GuiPalette::Action);
  if (Label* caption = GuiKit::CaptionOf(*UpgradeButton)) caption->Bold = true;
}

void BuffBuildingWindow::Bind(Game& game) {
  // Going through Unbind first drops refreshes scheduled for the previous game before the pointer
  // changes to the new one.
  Unbind();
  _game = &game;
}

void BuffBuildingWindow::Unbind() {
  // The scheduled refreshes capture this window, so they are let go together with the game they
  // would read.
  _refreshes.Clear();
  _game = nullptr;
}

void BuffBuildingWindow::Show(Entity entity) {
  _entity = entity;
  if (UpgradeButton != nullptr) {
    // Show runs at every opening of the same window. Without the removal the listeners would pile
    // up, and after a second opening one press would buy two levels.
    UpgradeButton->OnClick.RemoveAllListeners();
    UpgradeButton->OnClick.AddListener([this] { Upgrade(); });
  }
  UpdateContent();
}

void BuffBuildingWindow::UpdateContent() {
  World* world = _game != nullptr ? &_game->GetWorld() : nullptr;
  // The entity is kept between calls and its building may be gone by now, so it is checked for
  // life before the component is looked up.
  const RestoreBuildingComponent* component = world != nullptr && world->IsAlive(_entity)
                                                  ? world->TryGet<RestoreBuildingComponent>(_entity)
                                                  : nullptr;
  // The whole copy is replaced, default values included, so a building shown earlier leaves no
  // level or buff behind when the new lookup finds nothing.
  _restoreBuildingComponent = component != nullptr ? *component : RestoreBuildingComponent{};
  // One cost step per level, a single step while the building is a ruin.
  _hardCost = component != nullptr ? GetBuildingUpgradeCost(*world, _entity) : 0;
  const int64_t hard = _game != nullptr && _game->ResourceSystem != nullptr
                           ? _game->ResourceSystem->GetResource(ResourceIds::Hard).Amount
                           : 0;

  if (UpgradeCost != nullptr) {
    UpgradeCost->Value = Strings::Amount(_hardCost);
    // Only a real shortage turns the price red: at a cost of 50, an amount of 50 keeps the normal
    // colour and 49 does not.
    UpgradeCost->Color = hard < _hardCost ? TownWindowColors::Red : GuiPalette::Text;
  }
  const RestoreBuildingComponent& building = _restoreBuildingComponent;
  if (CurrentLevelText != nullptr) {
    CurrentLevelText->Value =
        Strings::GetDefault("pub_window_level") + " " + std::to_string(building.Level);
  }
  if (Description != nullptr) {
    // The buff grows linearly with the level: 5 per level at level 3 gives 15, and a building at
    // level 0 shows 0. A building without a balance shows 0 as well.
    const float value = building.BuffBalance != nullptr ? building.BuffBalance->ValuePerLevel *
                                                              static_cast<float>(building.Level)
                                                        : 0.0f;
    const std::vector<std::string> args{std::string(Strings::GreenColor) +
                                        WithPlusSign(FormatNumber(value))};
    // The text keys come from the building's id: "forge" would take its title from "forge" and its
    // description from "forge_description". A new building therefore needs both entries.
    Description->Value =
        building.Id.empty()
            ? std::string()
            : Strings::Format(Strings::GetDefault(building.Id + "_description"), args);
  }
  if (HeaderText != nullptr) {
    HeaderText->Value =
        building.Id.empty() ? std::string() : Strings::Format(Strings::GetDefault(building.Id), {});
  }
}

void BuffBuildingWindow::Upgrade() {
  if (_game == nullptr || _game->ResourceSystem == nullptr) return;
  World& world = _game->GetWorld();
  if (!world.IsAlive(_entity)) return;
  ResourceSystem& resources = *_game->ResourceSystem;
  // Worked out before the purchase, because buying changes both the amount held and the level the
  // cost depends on.
  const bool missingHard =
      !resources.HasResource(ResourceIds::Hard, GetBuildingUpgradeCost(world, _entity));
  // The purchase shows the not-enough-coins message itself.
  if (!PurchaseBuildingUpgrade(world, _entity, resources, _game->SceneData.Gui)) {
    // Closes only for a lack of Hard. When the purchase is refused for another reason, the window
    // stays open with its content as it was.
    if (missingHard) Close();
    return;
  }
  RefreshAfterPurchase(_game->Platform().Reactive, _refreshes, LateRefreshSeconds,
                       [this] { UpdateContent(); });
}

}  // namespace bulwark
