// Where the main screen, the window shell and the messages put their controls, and how large
// their words are: every place by name, in GUI units of the 540x960 reference, so a screen's
// layout reads from here and a change to it is made in one spot.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/scene_object.h"

namespace bulwark {

// An element's place in its parent: the anchor point (0..1 of the parent), the offset of its
// centre from it and its size.
struct GuiPlace {
  glm::vec2 Anchor{0.5f};
  glm::vec2 Position{0.0f};
  glm::vec2 Size{0.0f};

  RectLayout Layout() const {
    RectLayout layout;
    layout.AnchorMin = Anchor;
    layout.AnchorMax = Anchor;
    layout.Pivot = glm::vec2(0.5f);
    layout.AnchoredPosition = Position;
    layout.Size = Size;
    return layout;
  }
  // The same place moved by `offset` (rows and columns of one kind of element).
  GuiPlace Moved(glm::vec2 offset) const { return {Anchor, Position + offset, Size}; }
};

namespace GuiLayout {

// Anchor points of a parent.
inline constexpr glm::vec2 Centre{0.5f, 0.5f};
inline constexpr glm::vec2 Top{0.5f, 1.0f};
inline constexpr glm::vec2 Bottom{0.5f, 0.0f};
inline constexpr glm::vec2 Left{0.0f, 0.5f};
inline constexpr glm::vec2 Right{1.0f, 0.5f};
inline constexpr glm::vec2 TopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 TopRight{1.0f, 1.0f};

// The strip along the top: three currency counters and the player's level over them, the
// settings cog at the right end.
namespace TopBar {
inline constexpr float Height = 84.0f;
inline constexpr GuiPlace FirstCounter{Left, {79.0f, -14.0f}, {142.0f, 38.0f}};
inline constexpr float CounterSpacing = 150.0f;
inline constexpr float CounterCorner = 19.0f;
inline constexpr glm::vec4 CounterColor{1.0f, 1.0f, 1.0f, 0.12f};
inline constexpr GuiPlace Coin{Left, {19.0f, 0.0f}, {30.0f, 30.0f}};
inline constexpr float CoinGlyphFont = 16.0f;
inline constexpr GuiPlace Amount{Left, {71.0f, 0.0f}, {70.0f, 38.0f}};
inline constexpr float AmountFont = 22.0f;
inline constexpr GuiPlace AddButton{Right, {-19.0f, 0.0f}, {30.0f, 30.0f}};
inline constexpr float AddFont = 26.0f;
// Drawn to fit the counter, hit like a full-sized button.
inline constexpr float AddHitMargin = 10.0f;
inline constexpr GuiPlace LevelBar{Left, {229.0f, 25.0f}, {442.0f, 24.0f}};
inline constexpr GuiPlace LevelBadge{Left, {0.0f, 0.0f}, {24.0f, 24.0f}};
inline constexpr float LevelBadgeCorner = 12.0f;
inline constexpr float LevelFont = 18.0f;
inline constexpr float LevelMinFont = 10.0f;
inline constexpr GuiPlace LevelTrack{Left, {238.0f, 0.0f}, {396.0f, 12.0f}};
inline constexpr float LevelTrackCorner = 6.0f;
inline constexpr GuiPlace Settings{Right, {-48.0f, 0.0f}, {60.0f, 60.0f}};
inline constexpr float SettingsGlyphFont = 40.0f;
inline constexpr GuiPlace SettingsIcon{Centre, {0.0f, 0.0f}, {40.0f, 40.0f}};
}  // namespace TopBar

// Before a battle, left: the castle's and the defenders' upgrades.
namespace UpgradePanel {
inline constexpr GuiPlace Panel{Left, {100.0f, 40.0f}, {180.0f, 280.0f}};
inline constexpr GuiPlace Castle{Centre, {0.0f, 70.0f}, {170.0f, 110.0f}};
inline constexpr GuiPlace Defenders{Centre, {0.0f, -70.0f}, {170.0f, 110.0f}};
// Three bands in each button: the level on top, what it does, the price.
inline constexpr GuiPlace Caption{Centre, {0.0f, 2.0f}, {160.0f, 48.0f}};
inline constexpr float CaptionFont = 22.0f;
inline constexpr GuiPlace Price{Bottom, {0.0f, 17.0f}, {160.0f, 28.0f}};
inline constexpr float PriceFont = 22.0f;
inline constexpr GuiPlace Level{Top, {0.0f, -15.0f}, {160.0f, 24.0f}};
inline constexpr float LevelFont = 18.0f;
}  // namespace UpgradePanel

// Right: the shop and the talents, square buttons with the icon above the word.
namespace SidePanel {
inline constexpr GuiPlace Panel{Right, {-64.0f, 40.0f}, {110.0f, 240.0f}};
inline constexpr GuiPlace Shop{Centre, {0.0f, 60.0f}, {96.0f, 96.0f}};
inline constexpr GuiPlace Talents{Centre, {0.0f, -60.0f}, {96.0f, 96.0f}};
inline constexpr GuiPlace Icon{Top, {0.0f, -30.0f}, {44.0f, 44.0f}};
inline constexpr GuiPlace Caption{Bottom, {0.0f, 22.0f}, {90.0f, 30.0f}};
inline constexpr float CaptionFont = 20.0f;
}  // namespace SidePanel

// The strip along the bottom outside a battle; its middle stays free for the castle.
namespace BottomBar {
inline constexpr float Height = 150.0f;
inline constexpr GuiPlace Battle{Right, {-118.0f, 0.0f}, {200.0f, 88.0f}};
inline constexpr GuiPlace BattleIcon{Left, {40.0f, 0.0f}, {48.0f, 48.0f}};
inline constexpr GuiPlace BattleCaption{Centre, {22.0f, 0.0f}, {140.0f, 60.0f}};
inline constexpr GuiPlace Replay{TopRight, {-68.0f, 36.0f}, {100.0f, 56.0f}};
inline constexpr GuiPlace Town{Left, {76.0f, 0.0f}, {112.0f, 72.0f}};
inline constexpr GuiPlace TownIcon{Top, {0.0f, -22.0f}, {34.0f, 34.0f}};
inline constexpr glm::vec4 TownSquare{0.55f, 0.85f, 0.45f, 1.0f};
inline constexpr float TownSquareCorner = 6.0f;
inline constexpr glm::vec4 BarricadesSquare{0.80f, 0.62f, 0.42f, 1.0f};
inline constexpr float BarricadesSquareCorner = 2.0f;
inline constexpr GuiPlace TownCaption{Bottom, {0.0f, 18.0f}, {108.0f, 26.0f}};
inline constexpr float TownFont = 18.0f;
}  // namespace BottomBar

// The strip along the bottom in a battle: spell buttons, the wall's health, mana and retreat.
namespace BattleBar {
inline constexpr float Height = 110.0f;
// Three spell buttons, the wall's bar and the mana side by side need this width.
inline constexpr float FitWidth = 510.0f;
inline constexpr GuiPlace Retreat{Right, {-80.0f, 0.0f}, {128.0f, 64.0f}};
inline constexpr GuiPlace RetreatCaption{Centre, {16.0f, 0.0f}, {90.0f, 50.0f}};
inline constexpr GuiPlace RetreatIcon{Left, {24.0f, 0.0f}, {32.0f, 32.0f}};
inline constexpr GuiPlace Mana{TopRight, {-80.0f, 26.0f}, {128.0f, 44.0f}};
inline constexpr float ManaCorner = 22.0f;
inline constexpr GuiPlace ManaTrack{Left, {79.0f, 0.0f}, {84.0f, 30.0f}};
inline constexpr float ManaTrackCorner = 8.0f;
inline constexpr glm::vec4 ManaTrackColor{0.0f, 0.0f, 0.0f, 0.40f};
inline constexpr glm::vec4 ManaFillColor{0.30f, 0.40f, 0.95f, 0.85f};
inline constexpr GuiPlace ManaIcon{Left, {22.0f, 0.0f}, {26.0f, 26.0f}};
inline constexpr glm::vec4 ManaIconColor{0.45f, 0.55f, 1.0f, 1.0f};
inline constexpr float ManaIconCorner = 13.0f;
inline constexpr GuiPlace ManaAmount{Centre, {14.0f, 0.0f}, {84.0f, 44.0f}};
inline constexpr float ManaFont = 24.0f;
inline constexpr GuiPlace Wall{TopLeft, {170.0f, 26.0f}, {300.0f, 36.0f}};
inline constexpr float WallCorner = 18.0f;
inline constexpr GuiPlace WallIcon{Left, {20.0f, 0.0f}, {28.0f, 28.0f}};
inline constexpr float WallGlyphFont = 16.0f;
inline constexpr GuiPlace WallTrack{Left, {165.0f, 0.0f}, {254.0f, 24.0f}};
inline constexpr float WallTrackCorner = 8.0f;
inline constexpr glm::vec4 WallTrackColor{0.0f, 0.0f, 0.0f, 0.45f};
inline constexpr glm::vec4 WallFillColor{0.85f, 0.28f, 0.28f, 0.95f};
inline constexpr float WallFont = 18.0f;
inline constexpr float WallMinFont = 10.0f;
}  // namespace BattleBar

// In a battle, right under the top bar and clear of the wave and boss bars.
namespace BattleCorner {
inline constexpr GuiPlace Pause{TopRight, {-33.0f, -122.0f}, {52.0f, 52.0f}};
inline constexpr GuiPlace PauseIcon{Centre, {0.0f, 0.0f}, {32.0f, 32.0f}};
inline constexpr GuiPlace Speed{TopRight, {-33.0f, -182.0f}, {52.0f, 52.0f}};
inline constexpr float SpeedFont = 22.0f;
}  // namespace BattleCorner

// The shell every window shares: a dimmed screen, the frame, its title and close button.
namespace WindowShell {
inline constexpr GuiPlace Frame{Centre, {0.0f, 0.0f}, {480.0f, 660.0f}};
// On a larger GUI the frame grows up to the screen's edges, less this much on each side.
inline constexpr float FitMargin = 15.0f;
inline constexpr float FrameCorner = 24.0f;
inline constexpr GuiPlace Title{Top, {0.0f, -44.0f}, {380.0f, 48.0f}};
inline constexpr float TitleFont = 30.0f;
inline constexpr GuiPlace Close{TopRight, {-40.0f, -40.0f}, {56.0f, 56.0f}};
}  // namespace WindowShell

// Messages over the screen. Where each stands is chosen so that those that can be up together
// never cover one another: the level-up under the wave bar, the battle notices low on the field,
// the defeat hint above the advert offer, the battle's panels between the level-up and the offer.
namespace Messages {
inline constexpr float Corner = 22.0f;
inline constexpr float Font = 26.0f;
// On a larger GUI a message grows up to the screen's edges, less this much on each side.
inline constexpr float FitMargin = 15.0f;
inline constexpr GuiPlace Common{Centre, {0.0f, 120.0f}, {460.0f, 96.0f}};
inline constexpr GuiPlace TextOnly{Centre, {0.0f, -150.0f}, {460.0f, 72.0f}};
inline constexpr GuiPlace NotEnough{Centre, {0.0f, 0.0f}, {440.0f, 210.0f}};
inline constexpr GuiPlace NotEnoughText{Top, {0.0f, -56.0f}, {400.0f, 80.0f}};
inline constexpr GuiPlace NotEnoughClose{Bottom, {-100.0f, 52.0f}, {170.0f, 64.0f}};
inline constexpr GuiPlace NotEnoughShop{Bottom, {100.0f, 52.0f}, {170.0f, 64.0f}};
inline constexpr GuiPlace LevelUp{Centre, {0.0f, 270.0f}, {400.0f, 90.0f}};
inline constexpr glm::vec4 LevelUpColor{0.20f, 0.45f, 0.25f, 0.95f};
inline constexpr GuiPlace Wave{Centre, {0.0f, 160.0f}, {420.0f, 100.0f}};
inline constexpr GuiPlace DefeatHint{Centre, {0.0f, 55.0f}, {460.0f, 110.0f}};
inline constexpr GuiPlace DebugStats{Centre, {0.0f, 0.0f}, {480.0f, 560.0f}};
inline constexpr GuiPlace DebugStatsText{Centre, {0.0f, 30.0f}, {440.0f, 460.0f}};
inline constexpr float DebugStatsFont = 20.0f;
inline constexpr GuiPlace DebugStatsClose{TopRight, {-40.0f, -40.0f}, {56.0f, 56.0f}};
// The victory and defeat panels, each over a dimmer that catches the tap.
inline constexpr GuiPlace BattlePanel{Centre, {0.0f, 120.0f}, {420.0f, 200.0f}};
inline constexpr float BattlePanelFitWidth = 450.0f;
inline constexpr float BattlePanelCorner = 28.0f;
inline constexpr float BattlePanelFont = 44.0f;
inline constexpr glm::vec4 VictoryColor{0.20f, 0.50f, 0.28f, 1.0f};
inline constexpr glm::vec4 DefeatColor{0.55f, 0.18f, 0.18f, 1.0f};
}  // namespace Messages

// The offer of a video after a battle, and the video playing over the whole screen.
namespace Adverts {
inline constexpr GuiPlace Offer{Centre, {0.0f, -145.0f}, {440.0f, 240.0f}};
inline constexpr float OfferCorner = 26.0f;
inline constexpr GuiPlace OfferTitle{Top, {0.0f, -44.0f}, {400.0f, 40.0f}};
inline constexpr float OfferTitleFont = 26.0f;
inline constexpr GuiPlace OfferCoin{Centre, {-90.0f, 22.0f}, {64.0f, 64.0f}};
inline constexpr GuiPlace OfferReward{Centre, {40.0f, 22.0f}, {200.0f, 56.0f}};
inline constexpr float OfferRewardFont = 40.0f;
inline constexpr GuiPlace OfferClose{Bottom, {-100.0f, 54.0f}, {170.0f, 66.0f}};
inline constexpr GuiPlace OfferWatch{Bottom, {100.0f, 54.0f}, {170.0f, 66.0f}};
inline constexpr glm::vec4 VideoBackdrop{0.02f, 0.02f, 0.04f, 0.97f};
inline constexpr GuiPlace VideoScreen{Centre, {0.0f, 60.0f}, {480.0f, 300.0f}};
inline constexpr float VideoScreenCorner = 18.0f;
inline constexpr float VideoFont = 30.0f;
inline constexpr GuiPlace VideoTrack{Centre, {0.0f, -120.0f}, {480.0f, 12.0f}};
inline constexpr glm::vec4 VideoTrackColor{1.0f, 1.0f, 1.0f, 0.15f};
inline constexpr float VideoTrackCorner = 6.0f;
inline constexpr GuiPlace VideoCountdown{Centre, {0.0f, -160.0f}, {400.0f, 40.0f}};
inline constexpr float VideoCountdownFont = 24.0f;
inline constexpr GuiPlace VideoClose{TopRight, {-44.0f, -44.0f}, {60.0f, 60.0f}};
// On a larger GUI these grow up to the screen's edges, less this much on each side.
inline constexpr float FitMargin = 15.0f;
}  // namespace Adverts

// In the town, each building's name over it.
namespace TownNames {
inline constexpr GuiPlace Name{Centre, {0.0f, 0.0f}, {160.0f, 34.0f}};
inline constexpr float Font = 24.0f;
}  // namespace TownNames

// After a battle: the outcome, time and kills, what it paid, the best-earnings badge, the damage
// each fighter did, and the ways on. Rows are placed from the frame's top edge.
namespace Results {
// The frame hangs under the top bar, which stays in view with the counters the battle filled.
inline constexpr float FrameTop = 85.0f;
inline constexpr glm::vec2 FrameSize{480.0f, 410.0f};
inline constexpr float FitWidth = 510.0f;
inline constexpr GuiPlace Title{Top, {0.0f, -34.0f}, {360.0f, 40.0f}};
inline constexpr float TitleFont = 28.0f;
inline constexpr GuiPlace Duration{Top, {-100.0f, -68.0f}, {180.0f, 28.0f}};
inline constexpr GuiPlace Kills{Top, {100.0f, -68.0f}, {180.0f, 28.0f}};
inline constexpr float FigureFont = 20.0f;
inline constexpr GuiPlace DurationIcon{Top, {-180.0f, -68.0f}, {24.0f, 24.0f}};
inline constexpr GuiPlace KillsIcon{Top, {20.0f, -68.0f}, {24.0f, 24.0f}};
// One chip per resource a battle pays, side by side.
inline constexpr float ChipX[] = {-168.0f, -56.0f, 56.0f, 168.0f};
inline constexpr GuiPlace Chip{Top, {0.0f, -106.0f}, {104.0f, 44.0f}};
inline constexpr float ChipCorner = 22.0f;
inline constexpr GuiPlace ChipCoin{Left, {20.0f, 0.0f}, {28.0f, 28.0f}};
inline constexpr float ChipGlyphFont = 16.0f;
inline constexpr GuiPlace ChipAmount{Left, {68.0f, 0.0f}, {64.0f, 40.0f}};
inline constexpr float ChipFont = 20.0f;
inline constexpr float ChipMinFont = 12.0f;
inline constexpr GuiPlace Best{Top, {0.0f, -146.0f}, {300.0f, 28.0f}};
inline constexpr float BestAlpha = 0.2f;
inline constexpr float BestCorner = 14.0f;
inline constexpr float BestFont = 18.0f;
inline constexpr GuiPlace FirstRow{Top, {0.0f, -180.0f}, {420.0f, 26.0f}};
inline constexpr float RowStep = 30.0f;
inline constexpr GuiPlace RowName{Left, {60.0f, 0.0f}, {120.0f, 30.0f}};
inline constexpr GuiPlace RowTrack{Centre, {-10.0f, 0.0f}, {160.0f, 16.0f}};
inline constexpr float RowTrackCorner = 8.0f;
inline constexpr GuiPlace RowValue{Right, {-62.0f, 0.0f}, {124.0f, 30.0f}};
inline constexpr float RowFont = 18.0f;
inline constexpr float RowMinFont = 12.0f;
inline constexpr GuiPlace Continue{Bottom, {90.0f, 36.0f}, {200.0f, 52.0f}};
inline constexpr GuiPlace Replay{Bottom, {-120.0f, 36.0f}, {160.0f, 52.0f}};
}  // namespace Results

// A hero's window: the portrait with its level and stats beside it, the skills' panel with a tab
// per skill, and the equip/remove and level-up buttons along the bottom.
namespace Hero {
inline constexpr glm::vec2 AvatarPosition{-140.0f, -172.0f};
inline constexpr float AvatarSize = 150.0f;
inline constexpr GuiPlace Level{Top, {85.0f, -114.0f}, {260.0f, 40.0f}};
inline constexpr float LevelFont = 28.0f;
// The stat lines under the level: caption left, value right.
inline constexpr GuiPlace StatRow{Top, {85.0f, 0.0f}, {260.0f, 34.0f}};
inline constexpr float DamageY = -156.0f;
inline constexpr float AttackTimeY = -192.0f;
inline constexpr float SummonHpY = -228.0f;
inline constexpr float StatCaptionFont = 20.0f;
inline constexpr float StatValueFont = 24.0f;
inline constexpr GuiPlace SkillPanel{Top, {0.0f, -396.0f}, {440.0f, 252.0f}};
inline constexpr float SkillPanelCorner = 20.0f;
inline constexpr GuiPlace FirstTab{TopLeft, {52.0f, -44.0f}, {64.0f, 64.0f}};
inline constexpr float TabSpacing = 76.0f;
inline constexpr float TabCorner = 18.0f;
inline constexpr float TabGlyphFont = 30.0f;
inline constexpr float TabIconInset = 16.0f;
// The skill's name sits under the tabs, or in their row when there are none.
inline constexpr GuiPlace SkillName{TopLeft, {160.0f, -106.0f}, {280.0f, 36.0f}};
inline constexpr float SkillNameWithoutTabsY = -44.0f;
inline constexpr float SkillNameFont = 26.0f;
inline constexpr GuiPlace ManaPill{TopRight, {-72.0f, -106.0f}, {112.0f, 38.0f}};
inline constexpr float ManaPillCorner = 19.0f;
inline constexpr float ManaFont = 22.0f;
inline constexpr GuiPlace Cooldown{TopLeft, {220.0f, -144.0f}, {400.0f, 30.0f}};
inline constexpr float CooldownFont = 20.0f;
inline constexpr GuiPlace Description{Top, {0.0f, -206.0f}, {400.0f, 84.0f}};
inline constexpr float DescriptionFont = 21.0f;
inline constexpr float NoSkillsFont = 22.0f;
// Equip and remove take one place; the level-up button stands beside it, or alone in the middle.
inline constexpr GuiPlace SlotButton{Bottom, {-112.0f, 72.0f}, {200.0f, 88.0f}};
inline constexpr GuiPlace BuyButton{Bottom, {112.0f, 72.0f}, {208.0f, 88.0f}};
inline constexpr GuiPlace BuyCaption{Centre, {0.0f, 16.0f}, {196.0f, 34.0f}};
inline constexpr float BuyCaptionFont = 24.0f;
inline constexpr glm::vec2 BuyPricePosition{0.0f, -18.0f};
inline constexpr float BuyPriceWidth = 130.0f;
inline constexpr float BuyPriceFont = 22.0f;
}  // namespace Hero

// The settings: one row per setting stacked from the window's top (its name on the left, its
// switch or value on the right), a hint and the icon set's credit at the bottom.
namespace Settings {
inline constexpr float FrameHeight = 900.0f;
inline constexpr float FirstRowY = -136.0f;
inline constexpr float RowStep = 90.0f;
inline constexpr GuiPlace Row{Top, {0.0f, 0.0f}, {420.0f, 80.0f}};
inline constexpr float RowCorner = 22.0f;
inline constexpr GuiPlace RowLabel{Left, {124.0f, 0.0f}, {216.0f, 44.0f}};
inline constexpr float RowFont = 26.0f;
inline constexpr GuiPlace Switch{Right, {-92.0f, 0.0f}, {160.0f, 60.0f}};
inline constexpr float SwitchCorner = 20.0f;
inline constexpr float SwitchFont = 24.0f;
// Under the last row.
inline constexpr float RestartHintBelowRow = 62.0f;
inline constexpr glm::vec2 RestartHintSize{420.0f, 30.0f};
inline constexpr float RestartHintFont = 18.0f;
inline constexpr GuiPlace Hint{Bottom, {0.0f, 40.0f}, {420.0f, 30.0f}};
inline constexpr float HintFont = 20.0f;
inline constexpr GuiPlace Credit{Bottom, {0.0f, 92.0f}, {440.0f, 52.0f}};
inline constexpr float CreditFont = 17.0f;
}  // namespace Settings

// The shop: the four counters its rewards fly to along the top, one card per offer (coin, what
// it pays, the watch button), a hint at the bottom, over a drifting dotted backdrop.
namespace Shop {
inline constexpr float DotSize = 12.0f;
inline constexpr float DotMargin = 10.0f;
inline constexpr glm::vec4 DotColor{1.0f, 1.0f, 1.0f, 0.09f};
inline constexpr GuiPlace Counter{Top, {0.0f, -112.0f}, {106.0f, 48.0f}};
inline constexpr float SoftCounterX = -171.0f;
inline constexpr float HardCounterX = -57.0f;
inline constexpr float BoltsCounterX = 57.0f;
inline constexpr float TalentsCounterX = 171.0f;
inline constexpr float CounterCorner = 24.0f;
inline constexpr GuiPlace CounterCoin{Left, {24.0f, 0.0f}, {32.0f, 32.0f}};
inline constexpr float CounterGlyphFont = 18.0f;
inline constexpr GuiPlace CounterAmount{Centre, {18.0f, 0.0f}, {64.0f, 40.0f}};
inline constexpr float CounterFont = 22.0f;
inline constexpr GuiPlace Offer{Centre, {0.0f, 0.0f}, {440.0f, 124.0f}};
inline constexpr float SoftOfferY = 100.0f;
inline constexpr float BoltsOfferY = -40.0f;
inline constexpr float TalentsOfferY = -180.0f;
inline constexpr float OfferCorner = 22.0f;
inline constexpr GuiPlace OfferCoin{Left, {62.0f, 0.0f}, {76.0f, 76.0f}};
inline constexpr glm::vec4 OfferCoinBackdrop{0.05f, 0.06f, 0.10f, 0.55f};
inline constexpr GuiPlace OfferCoinFace{Centre, {0.0f, 0.0f}, {62.0f, 62.0f}};
inline constexpr float OfferGlyphFont = 34.0f;
inline constexpr GuiPlace OfferAmount{Left, {196.0f, 16.0f}, {150.0f, 40.0f}};
inline constexpr float OfferAmountFont = 30.0f;
inline constexpr GuiPlace OfferText{Left, {196.0f, -22.0f}, {150.0f, 30.0f}};
inline constexpr float OfferTextFont = 20.0f;
inline constexpr GuiPlace OfferWatch{Right, {-80.0f, 0.0f}, {136.0f, 64.0f}};
inline constexpr GuiPlace Hint{Bottom, {0.0f, 46.0f}, {420.0f, 30.0f}};
inline constexpr float HintFont = 20.0f;
}  // namespace Shop

// The talents: the points left, a grid of tiles (one per talent), the chosen talent's card and
// the learn button.
namespace Talents {
inline constexpr int GridColumns = 5;
inline constexpr float TileSize = 76.0f;
inline constexpr float TileSpacing = 88.0f;
// The grid hangs this far under the frame's top.
inline constexpr float GridTop = 128.0f;
inline constexpr float SelectionMargin = 12.0f;
inline constexpr float SelectionCorner = 20.0f;
inline constexpr glm::vec4 PointColor{0.76f, 0.56f, 1.0f, 1.0f};
inline constexpr GuiPlace Points{Top, {0.0f, -94.0f}, {420.0f, 34.0f}};
inline constexpr float PointsFont = 24.0f;
inline constexpr glm::vec2 InfoPosition{0.0f, -434.0f};
inline constexpr glm::vec2 InfoSize{440.0f, 196.0f};
inline constexpr GuiPlace InfoTitle{Top, {0.0f, -34.0f}, {400.0f, 40.0f}};
inline constexpr float InfoTitleFont = 28.0f;
inline constexpr GuiPlace InfoText{Top, {0.0f, -94.0f}, {400.0f, 70.0f}};
inline constexpr float InfoTextFont = 22.0f;
inline constexpr GuiPlace Boost{Bottom, {0.0f, 32.0f}, {400.0f, 44.0f}};
inline constexpr float BoostFont = 32.0f;
inline constexpr GuiPlace Learn{Bottom, {0.0f, 64.0f}, {240.0f, 88.0f}};
inline constexpr GuiPlace LearnCaption{Centre, {0.0f, 16.0f}, {220.0f, 36.0f}};
inline constexpr float LearnFont = 26.0f;
inline constexpr glm::vec2 LearnPricePosition{0.0f, -18.0f};
inline constexpr float LearnPriceWidth = 60.0f;
inline constexpr float LearnPriceFont = 22.0f;
}  // namespace Talents

// In a battle, under the top bar: which wave it is, how far it has come, and the boss at the end.
namespace WaveBar {
inline constexpr GuiPlace Panel{Top, {0.0f, -120.0f}, {300.0f, 60.0f}};
// Room beside it for the pause and speed buttons on a larger GUI.
inline constexpr float FitWidth = 440.0f;
inline constexpr float Corner = 18.0f;
inline constexpr GuiPlace Text{Top, {-14.0f, -18.0f}, {240.0f, 30.0f}};
inline constexpr float Font = 24.0f;
inline constexpr GuiPlace Track{Bottom, {-16.0f, 16.0f}, {244.0f, 14.0f}};
inline constexpr float TrackCorner = 8.0f;
inline constexpr GuiPlace Boss{Right, {-24.0f, 0.0f}, {38.0f, 38.0f}};
inline constexpr float BossFont = 24.0f;
}  // namespace WaveBar

// The pause panel: three buttons stacked under its title.
namespace Pause {
inline constexpr float FrameHeight = 420.0f;
inline constexpr GuiPlace Button{Top, {0.0f, 0.0f}, {320.0f, 72.0f}};
inline constexpr float ResumeY = -140.0f;
inline constexpr float SettingsY = -232.0f;
inline constexpr float EndBattleY = -324.0f;
}  // namespace Pause

// The heroes to choose from: a scrolling list of cards under the title, each card a portrait,
// the hero's name, level and price or "Equipped", and a chevron.
namespace ChooseHero {
inline constexpr glm::vec2 ListSize{460.0f, 560.0f};
// The list hangs this far under the frame's top.
inline constexpr float ListTop = 84.0f;
inline constexpr float CardGap = 16.0f;
inline constexpr float ListPadding = 10.0f;
inline constexpr glm::vec2 CardSize{440.0f, 136.0f};
inline constexpr float SelectFrameMargin = 8.0f;
inline constexpr float SelectFrameCorner = 22.0f;
inline constexpr float FaceCorner = 18.0f;
inline constexpr glm::vec2 PortraitPosition{68.0f, 0.0f};
inline constexpr float PortraitSize = 104.0f;
inline constexpr GuiPlace Ability{Left, {112.0f, -40.0f}, {40.0f, 40.0f}};
inline constexpr float AbilityFont = 24.0f;
inline constexpr GuiPlace Name{Left, {268.0f, 24.0f}, {248.0f, 40.0f}};
inline constexpr float NameFont = 28.0f;
inline constexpr GuiPlace Level{Left, {272.0f, -22.0f}, {256.0f, 32.0f}};
inline constexpr float LevelFont = 22.0f;
// The price row starts where the name does, this far from the card's left edge.
inline constexpr float PriceLeft = 140.0f;
inline constexpr float PriceWidth = 160.0f;
inline constexpr float PriceY = -22.0f;
inline constexpr float PriceFont = 24.0f;
inline constexpr GuiPlace Status{Right, {-108.0f, -22.0f}, {128.0f, 36.0f}};
inline constexpr float StatusCorner = 18.0f;
inline constexpr float StatusFont = 20.0f;
inline constexpr GuiPlace Chevron{Right, {-24.0f, 0.0f}, {32.0f, 56.0f}};
inline constexpr float ChevronFont = 44.0f;
}  // namespace ChooseHero

// The town's buildings: an info card (level, what it gives) and a price card over the upgrade
// button. The pub shows its income too, and its coins and bolts side by side.
namespace Building {
inline constexpr GuiPlace Level{Top, {0.0f, -36.0f}, {380.0f, 40.0f}};
inline constexpr float LevelFont = 30.0f;
inline constexpr GuiPlace PriceTitle{Top, {0.0f, -28.0f}, {380.0f, 30.0f}};
inline constexpr float PriceTitleFont = 22.0f;
inline constexpr float PriceFont = 30.0f;
inline constexpr float PriceY = -20.0f;
inline constexpr GuiPlace Upgrade{Bottom, {0.0f, 96.0f}, {320.0f, 92.0f}};
// The pub.
inline constexpr glm::vec2 PubInfoPosition{0.0f, -186.0f};
inline constexpr glm::vec2 PubInfoSize{420.0f, 200.0f};
inline constexpr GuiPlace PubIncome{Top, {0.0f, -78.0f}, {380.0f, 34.0f}};
inline constexpr float PubIncomeFont = 26.0f;
inline constexpr GuiPlace PubDescription{Bottom, {0.0f, 50.0f}, {380.0f, 76.0f}};
// Before the pub is built its text is alone on the card and takes its middle.
inline constexpr GuiPlace PubSiteDescription{Centre, {0.0f, 0.0f}, {380.0f, 150.0f}};
inline constexpr float PubDescriptionFont = 22.0f;
inline constexpr glm::vec2 PubPricePosition{0.0f, -382.0f};
inline constexpr glm::vec2 PubPriceSize{420.0f, 136.0f};
inline constexpr float PubSoftX = -88.0f;
inline constexpr float PubSoftWidth = 170.0f;
inline constexpr float PubBoltsX = 104.0f;
inline constexpr float PubBoltsWidth = 150.0f;
// The restorable buildings.
inline constexpr glm::vec2 BuffInfoPosition{0.0f, -176.0f};
inline constexpr glm::vec2 BuffInfoSize{420.0f, 180.0f};
inline constexpr GuiPlace BuffDescription{Top, {0.0f, -112.0f}, {380.0f, 84.0f}};
inline constexpr float BuffDescriptionFont = 24.0f;
inline constexpr glm::vec2 BuffPricePosition{0.0f, -356.0f};
inline constexpr glm::vec2 BuffPriceSize{420.0f, 130.0f};
inline constexpr float BuffPriceWidth = 130.0f;
}  // namespace Building

// A hero's promotions: a tree of stage cards in columns, arrows between the columns.
namespace Promotions {
inline constexpr GuiPlace Subtitle{Top, {0.0f, -84.0f}, {380.0f, 30.0f}};
inline constexpr float SubtitleFont = 22.0f;
inline constexpr GuiPlace Tree{Top, {0.0f, -374.0f}, {460.0f, 540.0f}};
inline constexpr glm::vec2 SlotSize{120.0f, 164.0f};
inline constexpr float SlotSpacing = 184.0f;
inline constexpr float ColumnX[3] = {-150.0f, 0.0f, 150.0f};
inline constexpr glm::vec2 ArrowSize{30.0f, 30.0f};
inline constexpr float ArrowFont = 22.0f;
inline constexpr glm::vec2 PortraitPosition{0.0f, -46.0f};
inline constexpr float PortraitSize = 68.0f;
inline constexpr GuiPlace Level{Bottom, {0.0f, 58.0f}, {112.0f, 30.0f}};
inline constexpr float LevelFont = 22.0f;
// A row of coloured marks, one per spell of the stage.
inline constexpr float SpellMark = 22.0f;
inline constexpr float SpellGap = 6.0f;
inline constexpr GuiPlace Spells{Bottom, {0.0f, 24.0f}, {112.0f, SpellMark}};
}  // namespace Promotions

}  // namespace GuiLayout
}  // namespace bulwark
