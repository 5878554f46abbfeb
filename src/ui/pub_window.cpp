// The pub window: what the pub pays and what its next level costs, bought through the town's pub
// purchase.
#include "ui/pub_window.h"

#include <cmath>
#include <string>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/game.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/label.h"
#include "town/game_service_pub.h"
#include "town/pub_meta_system.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"
#include "ui/town_window_parts.h"

namespace bulwark {

namespace {

// Income per minute from the income of one period, truncated; nothing for a period that is not
// positive (a broken balance must not divide by zero).
int64_t IncomePerMinute(int64_t income, float period) {
  // Written as a negated comparison so that a NaN period is turned away too; "period <= 0" would
  // let it through.
  if (!(period > 0.0f)) return 0;
  // Worked out in doubles so that the fraction survives until the final cast: an income of 25
  // every 90 seconds is 16.67 a minute and shows as 16.
  const double perMinute = static_cast<double>(income) * 60.0 / static_cast<double>(period);
  if (!std::isfinite(perMinute)) return 0;
  return static_cast<int64_t>(perMinute);
}

}  // namespace

// Lays out the cards, with the labels that depend on the pub's numbers left empty. UpdateContent
// fills them, and the button gets its listener in Show, so the window is not usable until it has
// been shown.
void PubWindow::Build(const GuiKit& kit, SceneObject& frame) {
  if (Label* title = FrameTitle(frame)) title->Value = Strings::GetDefault("pub_window_title");

  namespace Place = GuiLayout::Building;
  SceneObject& info =
      MakeCard(frame, "PubWindowInfoCard", Place::PubInfoPosition, Place::PubInfoSize);
  CurrentLevelText =
      &MakeLabel(info, "PubWindowLevel", "", Place::LevelFont, Place::Level.Layout(), true);
  IncomeValue = &MakeLabel(info, "PubWindowIncome", "", Place::PubIncomeFont,
                           Place::PubIncome.Layout(), true);
  IncomeValue->Color = GuiPalette::Soft;
  Description = &MakeLabel(info, "PubWindowDescription", "", Place::PubDescriptionFont,
                           Place::PubDescription.Layout());
  Description->Color = GuiPalette::MutedText;

  // Both prices of the next level side by side: coins and bolts.
  SceneObject& price =
      MakeCard(frame, "PubWindowPriceCard", Place::PubPricePosition, Place::PubPriceSize);
  Label& priceTitle =
      MakeLabel(price, "PubWindowPriceTitle", Strings::GetDefault("pub_window_price"),
                Place::PriceTitleFont, Place::PriceTitle.Layout());
  priceTitle.Color = GuiPalette::MutedText;
  UpgradeCost = &MakePriceRow(price, "PubWindowSoftCost", GuiPalette::Soft,
                              glm::vec2(Place::PubSoftX, Place::PriceY), Place::PubSoftWidth,
                              Place::PriceFont);
  BoltsRequired = &MakePriceRow(price, "PubWindowBolts", GuiPalette::Bolts,
                                glm::vec2(Place::PubBoltsX, Place::PriceY), Place::PubBoltsWidth,
                                Place::PriceFont, true);

  UpgradeButton = &kit.Button(frame, UpgradeButtonName, Strings::GetDefault("pub_window_upgrade"),
                              Place::Upgrade, GuiPalette::Action);
  // Kept apart from the button because its text changes between building and upgrading. It can be
  // null, hence the checks here and in UpdateContent.
  UpgradeCaption = GuiKit::CaptionOf(*UpgradeButton);
  if (UpgradeCaption != nullptr) UpgradeCaption->Bold = true;
}

void PubWindow::Bind(Game& game) {
  // Clears the refreshes still waiting from an earlier game before the new one is taken.
  Unbind();
  _game = &game;
}

void PubWindow::Unbind() {
  // The pending refreshes call back into this window, so they are dropped together with the game
  // they were meant for.
  _refreshes.Clear();
  _game = nullptr;
}

void PubWindow::Show() {
  if (UpgradeButton != nullptr) {
    // Show runs at every opening, so the old listener has to go first; otherwise after a second
    // opening one tap would call Upgrade twice. Listeners added by others are removed as well.
    UpgradeButton->OnClick.RemoveAllListeners();
    UpgradeButton->OnClick.AddListener([this] { Upgrade(); });
  }
  UpdateContent();
}

void PubWindow::UpdateContent() {
  // A missing game or pub system counts as the build stage, which hides the level and the income.
  // The null checks must stay in front of the call.
  const bool buildStage =
      _game == nullptr || _game->PubMetaSystem == nullptr || _game->PubMetaSystem->IsBuildStage();
  // Hidden labels still get their text below, so nothing depends on which stage the window was in
  // before.
  if (CurrentLevelText != nullptr) CurrentLevelText->Object()->SetActive(!buildStage);
  if (IncomeValue != nullptr) IncomeValue->Object()->SetActive(!buildStage);
  // Alone on the card, the site's text takes its middle.
  if (Description != nullptr) {
    Description->Object()->Layout =
        buildStage ? GuiLayout::Building::PubSiteDescription.Layout()
                   : GuiLayout::Building::PubDescription.Layout();
  }

  // Before a game with a pub is bound, the card shows a fresh pub without prices.
  const PubMetaSystem* pub = _game != nullptr ? _game->PubMetaSystem : nullptr;
  const int64_t boltsPrice = pub != nullptr ? GameService::GetPubBoltsUpgradeCost(*pub) : 0;
  const int64_t softPrice = pub != nullptr ? GameService::GetPubSoftUpgradeCost(*pub) : 0;
  // Without a resource system the player counts as owning nothing, so any price above zero shows
  // red.
  int64_t bolts = 0;
  int64_t soft = 0;
  if (_game != nullptr && _game->ResourceSystem != nullptr) {
    bolts = _game->ResourceSystem->GetResource(ResourceIds::Bolts).Amount;
    soft = _game->ResourceSystem->GetResource(ResourceIds::Soft).Amount;
  }
  if (BoltsRequired != nullptr) {
    // Owned over needed, so 3 bolts towards a price of 10 show red. The comparison is strict:
    // owning exactly the price is enough and shows green, as does a price of 0.
    BoltsRequired->Value = Strings::Amount(bolts) + "/" + Strings::Amount(boltsPrice);
    BoltsRequired->Color = bolts < boltsPrice ? TownWindowColors::Red : TownWindowColors::Green;
  }
  if (UpgradeCost != nullptr) {
    UpgradeCost->Value = Strings::Amount(softPrice);
    // The player sees at a glance which of the two prices is missing.
    UpgradeCost->Color = soft < softPrice ? TownWindowColors::Red : GuiPalette::Text;
  }
  if (CurrentLevelText != nullptr) {
    CurrentLevelText->Value =
        Strings::GetDefault("pub_window_level") + " " + std::to_string(pub != nullptr ? GameService::GetPubLevel(*pub) : 1);
  }
  // The income belongs to one whole period. With 30 every 120 seconds the income label gets 15,
  // the rate per minute, while the description gets 30 and the period itself.
  const int64_t income = pub != nullptr ? GameService::GetPubIncome(*pub) : 0;
  const float period = pub != nullptr ? GameService::GetPubPeriod(*pub) : 0.0f;
  if (IncomeValue != nullptr) {
    IncomeValue->Value =
        Strings::Get(Text{"pub_window_income", {std::to_string(IncomePerMinute(income, period))}});
  }
  if (Description != nullptr) {
    // The text for the build stage takes no numbers; the other takes the income and then the
    // period, in that order.
    Description->Value = buildStage
                             ? Strings::Get(Text{"pub_window_build_stage", {}})
                             : Strings::Get(Text{"pub_window_description",
                                                 {std::to_string(income), FormatNumber(period)}});
  }
  if (UpgradeCaption != nullptr) {
    UpgradeCaption->Value = buildStage ? Strings::GetDefault("pub_window_build")
                                       : Strings::GetDefault("pub_window_upgrade");
  }
}

void PubWindow::Upgrade() {
  // Show wires the button even when no game is bound, so a tap can arrive here with nothing to buy
  // from.
  if (_game == nullptr || _game->PubMetaSystem == nullptr) return;
  // A purchase that fails leaves the window as it is and schedules no refresh.
  if (!GameService::UpgradePub(GameService::PurchaseOf(*_game), *_game->PubMetaSystem)) return;
  // The refreshes are gathered in _refreshes because their callback holds a plain pointer to this
  // window, and Unbind must be able to drop them.
  RefreshAfterPurchase(_game->Platform().Reactive, _refreshes, LateRefreshSeconds,
                       [this] { UpdateContent(); });
}

}  // namespace bulwark
