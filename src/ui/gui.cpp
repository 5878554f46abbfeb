// The GUI tree built in code: main screen, windows and messages in a plain mobile style.
#include "ui/gui.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "battle/battle_end_system.h"
#include "frame/game.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "services/advertising_manager.h"
#include "services/advertising_message.h"
#include "frame/tap_gate.h"
#include "ui/advertising_offer_message.h"
#include "ui/advertising_panel.h"
#include "ui/battle_hud.h"
#include "ui/drop_profit.h"
#include "ui/game_button.h"
#include "ui/gdpr_panel.h"
#include "ui/gui_kit.h"
#include "ui/icon_ids.h"
#include "ui/resource_counters.h"
#include "ui/resource_notifier.h"
#include "ui/restore_bubble_look.h"
#include "ui/canvas_target.h"
#include "town/restore_building_view.h"
#include "platform/scene/camera.h"
#include "ui/strings.h"
#include "ui/tutorial_arrow.h"
#include "ui/tutorial_dialog.h"
#include "ui/wall_hp_bar.h"

namespace bulwark {

namespace {

// A window kind's enum value is its slot in _windows: MakeWindow writes the slot and Window()
// reads it back after a range check.
constexpr size_t KindIndex(WindowKind kind) {
  return static_cast<size_t>(kind);
}

}  // namespace

// --- Gui

Gui::Gui(Scene& guiScene, GuiServices services)
    : _scene(guiScene),
      _services(services),
      _kit(services),
      _canvas(guiScene),
      _windowManager(services.Scheduler) {
  // Everything that follows, except the restore bubble template, hangs under this root. Children
  // built later draw over earlier ones, so the order of the Build calls below is also the drawing
  // order.
  _root = _scene.CreateObject("GuiRoot");
  _root->Layout = Stretched();
  _root->SetTransient(true);
  // The main screen comes first because the tutorial dialog and the battle HUD are later handed
  // pointers taken from _mainScreen.
  BuildMainScreen();
  // The container for the building names sits between the main screen and the windows, so a name
  // covers the town but is covered by an open window.
  _markers = Element(*_root, "MarkersContainer", Stretched());
  // The template is built without a parent, so destroying the root does not reach it; the
  // destructor destroys it separately.
  _restoreBubble = RestoreBubbleLook::BuildTemplate();
  // Windows must exist before BuildDropProfit, which looks up the shop panel to give it the canvas
  // and the reward flight.
  BuildWindows();
  BuildMessages();
  BuildAdverts();
  BuildDropProfit();
  BuildTutorialAndPrivacy();
  // The HUD is made at the end because it takes the battle panel from BuildMainScreen and
  // HudWavePanel from BuildMessages; both pointers are set by now.
  _hud = std::make_unique<BattleHud>(*_root, *_mainScreen->BattleBottomPanel, _canvas, _kit, *this,
                                     HudWavePanel);
}

Gui::~Gui() {
  // The game is let go while the widgets still exist, since Unbind walks the root's counters and
  // the windows. The frame callbacks go next, because they capture this object, and the tree
  // itself is destroyed after that.
  Unbind();
  Unhook();
  if (_root != nullptr) _root->Destroy();
  if (_restoreBubble != nullptr) _restoreBubble->Destroy();
}

// Registers three callbacks in separate frame phases: window fades, the GUI's own step, and the
// widgets that follow the camera. The loop must outlive the hooks, as its pointer is kept until
// Unhook.
void Gui::HookInto(FrameLoop& loop) {
  // Hooking again first drops the earlier callbacks; otherwise the GUI would step twice a frame
  // and the old handles would be lost.
  Unhook();
  _loop = &loop;
  _fadeHook = loop.Add(FramePhase::WindowFades, [this] {
    const Time& time = _loop->GetTime();
    // When the window manager is in unscaled mode the fades use real time, so they keep moving
    // even if the game's time scale is zero.
    UpdateFades(_windowManager.IsUnscaled() ? time.UnscaledDeltaTime : time.DeltaTime);
  });
  _stepHook = loop.Add(FramePhase::GuiConditions, [this] { FrameStep(); });
  // Followers and building names are placed from the camera here, apart from FrameStep, in the
  // phase meant for camera widgets.
  _widgetHook = loop.Add(FramePhase::CameraWidgets, [this] {
    _hud->UpdateFollowers();
    UpdateBuildingNames();
  });
}

// Does nothing when no loop is hooked, so HookInto and the destructor can call it without
// checking. Clearing _loop marks the three handles as spent.
void Gui::Unhook() {
  if (_loop == nullptr) return;
  _loop->Remove(_fadeHook);
  _loop->Remove(_stepHook);
  _loop->Remove(_widgetHook);
  _loop = nullptr;
}

// Connects the built tree to a running game. The tree is reused from game to game: Bind attaches
// the camera, windows, adverts, counters and names, and Unbind takes them off again.
void Gui::Bind(Game& game) {
  // A game still bound is released first, so its counters are stopped and its offer is dropped
  // before the new game's are set up.
  Unbind();
  // Set before the steps below because ApplyUiScale returns at once while _game is null.
  _game = &game;
  _hud->SetCamera(game.SceneData.MainCamera);
  for (GameWindow* window : _windows) {
    // A kind for which no window was built leaves a null slot, which is skipped here and in
    // Unbind.
    if (window != nullptr) window->Bind(game);
  }
  // This also gives the reward flight its random stream, which belongs to the game and is taken
  // away again in Unbind.
  BindAdverts(game);
  ApplyUiScale();
  for (ResourceCounter* counter : _root->GetBehavioursInChildren<ResourceCounter>(true))
    counter->Start(game.GetWorld());
  BuildBuildingNames(game);
}

// Rebuilds the town's name labels from scratch: old labels are hidden, destroyed and forgotten,
// then one is made for each restorable building with an id, plus one for the pub. A game without a
// town container or pub simply gets fewer labels.
void Gui::BuildBuildingNames(Game& game) {
  ShowBuildingNames(false);
  for (const auto& label : _buildingNames)
    label->Destroy();
  _buildingNames.clear();
  // Each building with the name its window shows, the pub with its window's title.
  std::vector<std::pair<SceneObject*, std::string>> buildings;
  if (SceneObject* town = game.SceneData.TownContainer) {
    // A view's id doubles as the text key of the building's name, so a view with an empty id has
    // nothing to show and is passed over.
    for (RestoreBuildingView* view : town->GetBehavioursInChildren<RestoreBuildingView>()) {
      if (view->Object() != nullptr && !view->GetId().empty())
        buildings.emplace_back(view->Object(), Strings::GetDefault(view->GetId()));
    }
  }
  if (SceneObject* pub = game.SceneData.PubBuilding)
    buildings.emplace_back(pub, Strings::GetDefault("pub_window_title"));
  for (const auto& [building, name] : buildings) {
    // The label and its text take their object names from the building, for example a building
    // called Forge gives ForgeName and, inside it, ForgeNameText.
    std::shared_ptr<SceneObject> label =
        Element(*_markers, building->Name() + "Name", GuiLayout::TownNames::Name.Layout());
    Label& text = MakeLabel(*label, building->Name() + "NameText", name,
                            GuiLayout::TownNames::Font, Stretched(), true);
    text.Color = GuiPalette::Text;
    // The target is passed as a weak reference, so the label does not by itself keep a building
    // alive. Its place on the canvas is worked out later, by UpdateBuildingNames.
    label->AddBehaviour<CanvasTarget>().SetTarget(building->weak_from_this(), BuildingNameOffset);
    // The list shares ownership of the label so that Unbind or the next rebuild can destroy it
    // without searching the tree.
    _buildingNames.push_back(std::move(label));
  }
  // Sets the first visibility from the mode the game is in now; after this RefreshMainScreen
  // changes it when the mode changes.
  ShowBuildingNames(game.GameContext.ActiveMode() == GameActiveMode::Town);
}

void Gui::ShowBuildingNames(bool shown) {
  for (const auto& label : _buildingNames)
    label->SetActive(shown);
}

// Moves the visible names to where their buildings now appear on the canvas. Without a bound game
// or a camera there is nothing to project with, and the labels stay where they are.
void Gui::UpdateBuildingNames() {
  const Camera* camera = _game != nullptr ? _game->SceneData.MainCamera : nullptr;
  if (camera == nullptr) return;
  for (const auto& label : _buildingNames) {
    // Hidden names are not projected, so outside the town mode this costs little more than the
    // loop.
    if (!label->ActiveSelf()) continue;
    if (auto* target = label->GetBehaviour<CanvasTarget>()) target->UpdatePosition(*camera, _canvas);
  }
}

// Undoes Bind and returns at once when no game is bound, so Bind and the destructor can call it
// freely. _game is cleared last, once whatever pointed into the game has been released.
void Gui::Unbind() {
  if (_game == nullptr) return;
  _hud->SetCamera(nullptr);
  for (ResourceCounter* counter : _root->GetBehavioursInChildren<ResourceCounter>(true))
    counter->Stop();
  for (GameWindow* window : _windows) {
    if (window != nullptr) window->Unbind();
  }
  // The offer message is detached before the object it was attached to is destroyed on the next
  // line; the other order would leave it holding a dangling reference.
  if (AdvertisingOffer != nullptr) AdvertisingOffer->Detach();
  _advertisingOffer.reset();
  // Looks points at a stream inside the game's platform. With null the icons fall back to the
  // middle of each range.
  if (DropProfit != nullptr) DropProfit->Looks = nullptr;
  for (const auto& label : _buildingNames)
    label->Destroy();
  _buildingNames.clear();
  _game = nullptr;
}

// Turns the engine's percentage into a factor after limiting it, for example 125 within the limits
// becomes 1.25. FrameStep calls this again each time, so a changed setting takes effect without a
// new Bind.
void Gui::ApplyUiScale() {
  if (_game == nullptr) return;
  _canvas.SetUiScale(static_cast<float>(ClampUiScale(_game->Engine.UiScalePercent)) / 100.0f);
  // The reward icons fly across the screen as it now is.
  if (DropProfit != nullptr) DropProfit->ScreenSize = _canvas.ReferenceSize();
}

// One step of the GUI. The scale is brought up to date first, then the window manager advances,
// then a waiting battle result gets its chance, and the condition listeners run last, seeing the
// windows as this step left them.
void Gui::FrameStep() {
  ApplyUiScale();
  _windowManager.FrameStep();
  OpenPendingResult();
  std::vector<IGuiCondition*> conditions = _conditions;  // a condition may remove itself
  for (IGuiCondition* condition : conditions) {
    // The loop runs over a copy, so a listener may change the real list. Looking each one up again
    // skips a listener that an earlier one removed in this same step, whose pointer may already be
    // dead. A listener added during the step waits for the next.
    if (std::find(_conditions.begin(), _conditions.end(), condition) != _conditions.end())
      condition->CheckState();
  }
}

// Null is ignored. The list does not own its listeners, so one must be removed before it is
// destroyed. Adding the same one twice makes it run twice a step.
void Gui::AddConditionListener(IGuiCondition* condition) {
  if (condition != nullptr) _conditions.push_back(condition);
}

void Gui::RemoveConditionListener(IGuiCondition* condition) {
  // Erases every equal entry, so a listener added twice is gone after one call; an unknown pointer
  // changes nothing.
  std::erase(_conditions, condition);
}

// Builds the main screen's bars and panels and stores a pointer to each part in MainScreen's
// fields. The tree owns the objects; the fields only refer to them, so they hold good as long as
// the tree does.
void Gui::BuildMainScreen() {
  std::shared_ptr<SceneObject> screen = Element(*_root, "MainScreen", Stretched());
  MainScreen& main = screen->AddBehaviour<MainScreen>();
  _mainScreen = &main;
  // The window manager learns of the main screen before any window is registered with it.
  _windowManager.SetMainScreen(screen.get());

  // The bars are decoration: taps pass through them to the scene, only buttons catch them.
  namespace Bar = GuiLayout::TopBar;
  std::shared_ptr<SceneObject> top = Element(*screen, "TopPanel", Strip(1.0f, Bar::Height));
  // The bar fills the screen's width already: a larger GUI keeps it as it is.
  top->Layout->FitSize = glm::vec2(Canvas::DefaultReferenceSize.x, 0.0f);
  Fill(*top, GuiPalette::Panel, false, 0.0f);
  main.TopPanel = top.get();
  // Two rows left of the settings cog: the player's level with the experience towards the next
  // one, and under it the three currencies, each with its "+" to the shop. The strip between
  // the rows takes no taps.
  const char* counters[] = {ResourceIds::Soft, ResourceIds::Hard, ResourceIds::Bolts};
  // The colours run parallel to the ids above: the same index must mean the same currency in both
  // arrays.
  const glm::vec4 coinColors[] = {GuiPalette::Soft, GuiPalette::Hard, GuiPalette::Bolts};
  for (int i = 0; i < 3; ++i) {
    // The id plus "Counter" names the object, and ResourceDestination later searches for exactly
    // that name to aim the reward icons. Renaming one side without the other would send the icons
    // to the zero vector.
    const std::string id = counters[i];
    std::shared_ptr<SceneObject> counter =
        Element(*top, id + "Counter",
                Bar::FirstCounter.Moved(glm::vec2(Bar::CounterSpacing * static_cast<float>(i), 0.0f))
                    .Layout());
    Fill(*counter, Bar::CounterColor, false, Bar::CounterCorner);
    ResourceGuiView& view = counter->AddBehaviour<ResourceGuiView>();
    view.ResourceId = id;
    view.Tweens = _services.Tweens;
    // A coin of the resource's colour and symbol tells the three numbers apart.
    GlyphIcon coin = MakeGlyphIcon(*counter, id + "Icon", IconIds::ResourceIcon(id),
                                   Bar::Coin.Layout(), coinColors[i], ResourceGlyph(id),
                                   Bar::CoinGlyphFont);
    view.Icon = coin.Icon.Picture;
    view.Amount =
        &MakeLabel(*counter, id + "Amount", "0", Bar::AmountFont, Bar::Amount.Layout(), true);
    GameButton& add =
        _kit.Button(*counter, id + "AddButton", "+", Bar::AddButton, GuiPalette::Positive);
    if (Label* plus = GuiKit::CaptionOf(add)) plus->FontSize = Bar::AddFont;
    // The margin widens the area that takes the tap around the small "+" without drawing the
    // button larger.
    add.HitMargin = glm::vec2(Bar::AddHitMargin);
    view.SetAddButton(&add, [this] { OpenShop(); });
  }
  std::shared_ptr<SceneObject> level = Element(*top, "LevelBar", Bar::LevelBar.Layout());
  // The level view shows two things: the number on the badge and the experience bar on the track
  // beside it.
  LevelGuiProgressView& levelView = level->AddBehaviour<LevelGuiProgressView>();
  levelView.Tweens = _services.Tweens;
  std::shared_ptr<SceneObject> badge = Element(*level, "LevelBarBadge", Bar::LevelBadge.Layout());
  // Pinned by its left edge: a level of more digits widens it to the right.
  badge->Layout->Pivot = glm::vec2(0.0f, 0.5f);
  Fill(*badge, ResourceColor(std::string_view(ResourceIds::Experience)), false,
       Bar::LevelBadgeCorner);
  levelView.Amount =
      &MakeLabel(*badge, "LevelBarLevel", "1", Bar::LevelFont, Stretched(), true);
  levelView.Amount->Color = GuiPalette::Ink;
  // Allows the number to shrink down to this size when the badge is too narrow for it.
  levelView.Amount->MinFontSize = Bar::LevelMinFont;
  std::shared_ptr<SceneObject> track = Element(*level, "LevelBarTrack", Bar::LevelTrack.Layout());
  Fill(*track, GuiPalette::Track, false, Bar::LevelTrackCorner);
  std::shared_ptr<SceneObject> fill = Element(*track, "LevelBarFill", Stretched());
  levelView.ProgressBar =
      &Fill(*fill, ResourceColor(std::string_view(ResourceIds::Experience)), false, 0.0f);
  // The bar starts empty, and the label above at 1, as placeholders until a game is bound and the
  // counters are started.
  levelView.ProgressBar->SetFillAmount(0.0f);
  main.SettingsButton =
      &_kit.Button(*top, "SettingsButton", "\u2699", Bar::Settings, GuiPalette::Secondary);
  // The cog is an icon, drawn as large as the button allows; the glyph stands in for it.
  if (Label* cog = GuiKit::CaptionOf(*main.SettingsButton)) {
    cog->FontSize = Bar::SettingsGlyphFont;
    MarkIconFallback(*cog->Object(), std::string(IconIds::ButtonSettings));
  }
  AddButtonIcon(*main.SettingsButton, std::string(IconIds::ButtonSettings),
                Bar::SettingsIcon.Layout());

  namespace Upgrades = GuiLayout::UpgradePanel;
  std::shared_ptr<SceneObject> left = Element(*screen, "LeftPanel", Upgrades::Panel.Layout());
  main.LeftPanel = left.get();
  // Makes one upgrade button and returns its price part. The level label goes out through the
  // reference parameter, because ButtonWithPrice has no field for it and the main screen keeps it
  // separately.
  auto upgrade = [&](const std::string& name, const std::string& caption, const GuiPlace& place,
                     Label*& levelText) -> ButtonWithPrice& {
    GameButton& button = _kit.Button(*left, name, caption, place, GuiPalette::Secondary);
    SceneObject& object = *button.Object();
    // Level on top, what it does in the middle, the price in coins below: three bands that
    // never overlap, the caption shrinking to its band.
    if (Label* label = GuiKit::CaptionOf(button)) {
      label->Object()->Layout = Upgrades::Caption.Layout();
      label->FontSize = Upgrades::CaptionFont;
    }
    // The price behaviour sits on the button's own object and points back at the button, so its
    // Initialize replaces that button's click listeners and its UpdatePrice writes the label made
    // just below.
    ButtonWithPrice& priced = object.AddBehaviour<ButtonWithPrice>();
    priced.Target = &button;
    priced.PriceText = &MakeLabel(object, name + "Price", "0", Upgrades::PriceFont,
                                  Upgrades::Price.Layout(), true);
    priced.PriceText->Color = GuiPalette::Soft;
    levelText =
        &MakeLabel(object, name + "Level", "", Upgrades::LevelFont, Upgrades::Level.Layout());
    levelText->Color = GuiPalette::SoftText;
    return priced;
  };
  // The result is a reference to a behaviour in the tree, so taking its address gives a pointer
  // that outlives the lambda.
  main.UpgradeCastleButton = &upgrade("UpgradeCastleButton", Strings::GetDefault("upgrade_castle"),
                                      Upgrades::Castle, main.CastleLevelText);
  main.UpgradeTurretsButton =
      &upgrade("UpgradeDefendersButton", Strings::GetDefault("upgrade_defenders"),
               Upgrades::Defenders, main.TurretLevelText);

  namespace Side = GuiLayout::SidePanel;
  std::shared_ptr<SceneObject> right = Element(*screen, "RightPanel", Side::Panel.Layout());
  main.RightPanel = right.get();
  main.ShopButton = &_kit.Button(*right, "ShopButton", Strings::GetDefault("button_shop"),
                                 Side::Shop, GuiPalette::Action);
  main.TalentsButton = &_kit.Button(*right, "TalentsButton", Strings::GetDefault("button_talents"),
                                    Side::Talents, GuiPalette::Secondary);
  // Square buttons: the icon above, the word below.
  const RectLayout squareIcon = Side::Icon.Layout();
  const RectLayout squareCaption = Side::Caption.Layout();
  for (GameButton* button : {main.ShopButton, main.TalentsButton}) {
    if (Label* caption = GuiKit::CaptionOf(*button)) caption->FontSize = Side::CaptionFont;
  }
  AddButtonIcon(*main.ShopButton, std::string(IconIds::ButtonShop), squareIcon, &squareCaption);
  AddButtonIcon(*main.TalentsButton, std::string(IconIds::ButtonTalents), squareIcon,
                &squareCaption);
  // The talent points waiting to be spent, on the button that spends them.
  MakeResourceBadge(*main.TalentsButton->Object(), "TalentPointBadge", "TalentPoint",
                    _services.Tweens);

  namespace Lower = GuiLayout::BottomBar;
  std::shared_ptr<SceneObject> bottom = Element(*screen, "BottomPanel", Strip(0.0f, Lower::Height));
  main.BottomPanel = bottom.get();
  // The middle of the bottom stays free: the castle stands there.
  main.PlayButton = &_kit.Button(*bottom, "BattleButton", Strings::GetDefault("button_play"),
                                 Lower::Battle, GuiPalette::Action);
  main.ReplayButton = &_kit.Button(*bottom, "ReplayButton", Strings::GetDefault("button_replay"),
                                   Lower::Replay, GuiPalette::Secondary);
  AddButtonIcon(*main.PlayButton, std::string(IconIds::ButtonBattle), Lower::BattleIcon.Layout());
  // With an icon beside it the caption no longer has the whole button, so it is given its own part
  // of it.
  if (Label* label = GuiKit::CaptionOf(*main.PlayButton))
    label->Object()->Layout = Lower::BattleCaption.Layout();
  // The button is made without a caption of its own; its word is a separate label, TownText,
  // stored in the main screen together with the two icons.
  GameButton& town = _kit.Button(*bottom, "TownButton", "", Lower::Town, GuiPalette::Secondary);
  main.TownButton = &town;
  SceneObject& townObject = *town.Object();
  const RectLayout icon = Lower::TownIcon.Layout();
  // Each mode's icon, with a coloured square standing in for it without the icon set.
  auto modeIcon = [&](const std::string& name, std::string_view iconId, glm::vec4 square,
                      float corner) {
    // Both mode icons get the same rectangle on the same button, so they lie over each other and
    // are meant to be shown one at a time.
    std::shared_ptr<SceneObject> object = Element(townObject, name, icon);
    MakeIcon(*object, name + "Picture", std::string(iconId), Stretched());
    std::shared_ptr<SceneObject> stand = Element(*object, name + "Square", Stretched());
    Fill(*stand, square, false, corner);
    // The square stands in for this icon only, which is why it is marked with the same id as the
    // picture above.
    MarkIconFallback(*stand, std::string(iconId));
    return object;
  };
  std::shared_ptr<SceneObject> townIcon =
      modeIcon("TownIcon", IconIds::ButtonTown, Lower::TownSquare, Lower::TownSquareCorner);
  std::shared_ptr<SceneObject> barricadesIcon =
      modeIcon("BarricadesIcon", IconIds::ButtonBarricades, Lower::BarricadesSquare,
               Lower::BarricadesSquareCorner);
  main.TownIcon = townIcon.get();
  main.BarricadesIcon = barricadesIcon.get();
  main.TownText = &MakeLabel(townObject, "TownText", Strings::GetDefault("button_town"),
                             Lower::TownFont, Lower::TownCaption.Layout());

  namespace Fight = GuiLayout::BattleBar;
  std::shared_ptr<SceneObject> battleBottom =
      Element(*screen, "BattleBottomPanel", Strip(0.0f, Fight::Height));
  // A zero height in a fit size leaves only the width to be fitted, as with the top bar.
  battleBottom->Layout->FitSize = glm::vec2(Fight::FitWidth, 0.0f);
  main.BattleBottomPanel = battleBottom.get();
  main.EndBattleButton = &_kit.Button(*battleBottom, "EndBattleButton",
                                      Strings::GetDefault("end_battle"), Fight::Retreat,
                                      GuiPalette::Danger);
  {
    const RectLayout caption = Fight::RetreatCaption.Layout();
    AddButtonIcon(*main.EndBattleButton, std::string(IconIds::ButtonRetreat),
                  Fight::RetreatIcon.Layout(), &caption);
  }
  // The battle's mana, above the retreat button: what the spell buttons' prices are paid from.
  std::shared_ptr<SceneObject> mana = Element(*battleBottom, "ManaCounter", Fight::Mana.Layout());
  Fill(*mana, GuiPalette::Panel, false, Fight::ManaCorner);
  // The mana bar fills the pill behind the number, so the fill reads at a glance.
  std::shared_ptr<SceneObject> manaTrack = Element(*mana, "ManaBar", Fight::ManaTrack.Layout());
  Fill(*manaTrack, Fight::ManaTrackColor, false, Fight::ManaTrackCorner);
  std::shared_ptr<SceneObject> manaFill = Element(*manaTrack, "ManaBarFill", Stretched());
  Image& manaBar = Fill(*manaFill, Fight::ManaFillColor, false, 0.0f);
  manaBar.SetFillAmount(0.0f);
  std::shared_ptr<SceneObject> manaIcon = Element(*mana, "ManaIcon", Fight::ManaIcon.Layout());
  ResourceGuiProgressView& manaView = mana->AddBehaviour<ResourceGuiProgressView>();
  manaView.ResourceId = ResourceIds::Mana;
  manaView.Tweens = _services.Tweens;
  manaView.Icon = &Fill(*manaIcon, Fight::ManaIconColor, false, Fight::ManaIconCorner);
  manaView.ProgressBar = &manaBar;
  manaView.Amount =
      &MakeLabel(*mana, "ManaAmount", "0", Fight::ManaFont, Fight::ManaAmount.Layout(), true);
  // The wall's health, always in view during a battle: over the spell buttons, left of the mana.
  std::shared_ptr<SceneObject> wall = Element(*battleBottom, "WallHpBar", Fight::Wall.Layout());
  Fill(*wall, GuiPalette::Panel, false, Fight::WallCorner);
  // The wall's bar is wired in steps as its parts are made: fill, flash and number. WallBar then
  // exposes it to the rest of the GUI.
  WallHpBar& wallBar = wall->AddBehaviour<WallHpBar>();
  wallBar.ResourceId = ResourceIds::Hp;
  wallBar.Tweens = _services.Tweens;
  MakeGlyphIcon(*wall, "WallHpIcon", IconIds::ResourceIcon(ResourceIds::Hp),
                Fight::WallIcon.Layout(), ResourceColor(std::string_view(ResourceIds::Hp)),
                ResourceGlyph(ResourceIds::Hp), Fight::WallGlyphFont);
  std::shared_ptr<SceneObject> wallTrack = Element(*wall, "WallHpTrack", Fight::WallTrack.Layout());
  Fill(*wallTrack, GuiPalette::Track, false, Fight::WallTrackCorner);
  std::shared_ptr<SceneObject> wallFill = Element(*wallTrack, "WallHpFill", Stretched());
  wallBar.ProgressBar = &Fill(*wallFill, Fight::WallFillColor, false, Fight::WallTrackCorner);
  // The wall starts as full, unlike the mana and experience bars, which start empty.
  wallBar.ProgressBar->SetFillAmount(1.0f);
  // The flash is made after the fill so it lies over it, and starts as white with zero alpha, so
  // it is invisible until its alpha is raised. The number is made later still and stays readable
  // above both.
  std::shared_ptr<SceneObject> wallFlash = Element(*wallTrack, "WallHpFlash", Stretched());
  wallBar.Flash =
      &Fill(*wallFlash, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), false, Fight::WallTrackCorner);
  wallBar.Amount =
      &MakeLabel(*wallTrack, "WallHpAmount", "", Fight::WallFont, Stretched(), true);
  wallBar.Amount->MinFontSize = Fight::WallMinFont;
  WallBar = &wallBar;
  // The battle panels are built hidden, this one here and the top one further down. Showing them
  // is left to the main screen, which RefreshMainScreen tells about each new mode.
  battleBottom->SetActive(false);

  // Speed and pause, right under the top bar and clear of the wave and boss bars.
  std::shared_ptr<SceneObject> battleTop = Element(*screen, "BattleTopPanel", Stretched());
  main.BattleTopPanel = battleTop.get();
  namespace Corner = GuiLayout::BattleCorner;
  main.PauseButton =
      &_kit.Button(*battleTop, "PauseButton", "II", Corner::Pause, GuiPalette::Secondary);
  main.SpeedButton =
      &_kit.Button(*battleTop, "SpeedButton", "x1", Corner::Speed, GuiPalette::Secondary);
  if (Label* caption = GuiKit::CaptionOf(*main.SpeedButton)) caption->FontSize = Corner::SpeedFont;
  // The pause bars are an icon; the speed keeps its "x2" words, with the icon faint behind them.
  if (Label* bars = GuiKit::CaptionOf(*main.PauseButton))
    MarkIconFallback(*bars->Object(), std::string(IconIds::ButtonPause));
  AddButtonIcon(*main.PauseButton, std::string(IconIds::ButtonPause), Corner::PauseIcon.Layout());
  battleTop->SetActive(false);

  // Only the actions that open windows are filled in here. The others stay unset for now, which is
  // why OpenPendingResult tests ActiveMode before calling it.
  MainScreenActions actions;
  actions.OpenShop = [this] { OpenShop(); };
  actions.OpenTalents = [this] {
    OpenWindow(WindowKind::TalentsWindow, WindowPriority::Low, Entity{});
  };
  actions.OpenSettings = [this] {
    OpenWindow(WindowKind::SettingsPanel, WindowPriority::Low, Entity{});
  };
  main.SetActions(std::move(actions));
}

// Builds one window of type T: a full-screen backdrop, a frame with title and close button, and
// whatever T's own Build adds. It is then registered with the manager and filed under its kind. T
// must be default-constructible, as its kind is read from a temporary.
template <class T>
T& Gui::MakeWindow(const std::string& title) {
  // The kind's name prefixes the backdrop, frame, title and close button, so the objects of
  // different windows do not share names.
  const std::string name(WindowKindName(T().Kind()));
  std::shared_ptr<SceneObject> object = Element(*_root, name, Stretched());
  // The backdrop and the frame are filled with the tap flag set, unlike the bars of the main
  // screen, so taps beside the window do not reach what lies behind it.
  Fill(*object, GuiPalette::Backdrop, true, 0.0f);
  T& window = object->AddBehaviour<T>();
  // Set before Build and Initialize so that both can already rely on the window's services.
  window.Services = WindowServices{_services.Tweens, _services.Sound, _services.TapGate};
  namespace Shell = GuiLayout::WindowShell;
  std::shared_ptr<SceneObject> frame = Element(*object, name + "Frame", Shell::Frame.Layout());
  Fill(*frame, GuiPalette::Window, true, Shell::FrameCorner);
  MakeLabel(*frame, name + "Title", title, Shell::TitleFont, Shell::Title.Layout(), true);
  GameButton& close =
      _kit.Button(*frame, name + "CloseButton", "X", Shell::Close, GuiPalette::Danger);
  window.SetCloseButtons({&close});
  // Build runs before the fit size is worked out because it may resize the frame or set a fit size
  // itself. The sum below then starts from the final size: with a margin of 10, a frame of 500 by
  // 700 may grow to 520 by 720.
  window.Build(_kit, *frame);
  // A larger GUI grows the frame up to the screen's edges, less a margin: reckoned from the size
  // the window gave its frame (the settings are taller, the pause panel shorter), unless it
  // chose its own room.
  if (frame->Layout && frame->Layout->FitSize == glm::vec2(0.0f))
    frame->Layout->FitSize = frame->Layout->Size + glm::vec2(2.0f * Shell::FitMargin);
  // Initialize comes after Build, when the contents and the close button are in place, and before
  // the manager can open the window.
  window.Initialize();
  _windowManager.Register(window);
  // One slot per kind: a second window of the same kind would replace the first here, and Window()
  // would no longer find the earlier one.
  _windows[KindIndex(window.Kind())] = &window;
  return window;
}

// Titles and contents come with each window's own screen; the shells only open and close.
void Gui::BuildWindows() {
  // An empty term means a window without a title and gives an empty string, so it is not looked up
  // as a text key.
  auto title = [](std::string_view term) {
    return term.empty() ? std::string() : Strings::GetDefault(std::string(term));
  };
// The list expands to one MakeWindow call per entry. The windows are therefore created, and
// stacked under the root, in the order the list names them.
#define BULWARK_BUILD_WINDOW(Class, Title) MakeWindow<Class>(title(Title));
  BULWARK_WINDOWS(BULWARK_BUILD_WINDOW)
#undef BULWARK_BUILD_WINDOW
}

// Builds a message with a single centred text that lets taps through its background. The caller
// may restyle the text or add buttons afterwards, as the not-enough and debug messages do.
template <class T>
T& Gui::MakeTextMessage(const std::string& name, const GuiPlace& place, glm::vec4 color) {
  namespace Shown = GuiLayout::Messages;
  std::shared_ptr<SceneObject> object = Element(*_root, name, place.Layout());
  // Only the width takes part in fitting: a message 400 wide with a margin of 10 is fitted as 420,
  // while the zero leaves its height out.
  object->Layout->FitSize = glm::vec2(place.Size.x + 2.0f * Shown::FitMargin, 0.0f);
  Fill(*object, color, false, Shown::Corner);
  T& message = object->AddBehaviour<T>();
  message.Tweens = _services.Tweens;
  message.Text = &MakeLabel(*object, name + "Text", "", Shown::Font, Stretched(), true);
  // Called once the text and tweens are set, so the message never initializes half wired.
  message.Initialize();
  return message;
}

MessageBackgroundPanel& Gui::MakeBackgroundPanel(const std::string& name,
                                                 const std::string& caption, glm::vec4 color) {
  // The dimmer sits beside the panel, not under it, so it does not grow with the panel.
  std::shared_ptr<SceneObject> holder = Element(*_root, name + "Holder", Stretched());
  std::shared_ptr<SceneObject> dim = Element(*holder, name + "Background", Stretched());
  // The dimmer starts fully transparent but still catches taps, and the button on it lets the
  // panel react to a tap anywhere on the screen.
  Image& background = Fill(*dim, glm::vec4(0.0f, 0.0f, 0.0f, 0.0f), true, 0.0f);
  Button& backgroundButton = dim->AddBehaviour<Button>();
  namespace Shown = GuiLayout::Messages;
  std::shared_ptr<SceneObject> object = Element(*holder, name, Shown::BattlePanel.Layout());
  object->Layout->FitSize = glm::vec2(Shown::BattlePanelFitWidth, 0.0f);
  Fill(*object, color, false, Shown::BattlePanelCorner);
  MakeLabel(*object, name + "Text", caption, Shown::BattlePanelFont, Stretched(), true);
  MessageBackgroundPanel& panel = object->AddBehaviour<MessageBackgroundPanel>();
  panel.Tweens = _services.Tweens;
  panel.SetBackground(&background, &backgroundButton);
  panel.Initialize();
  // Switched off until the panel is shown: even at zero alpha an active dimmer would take the taps
  // meant for the screen below.
  dim->SetActive(false);
  return panel;
}

void Gui::BuildMessages() {
  namespace Shown = GuiLayout::Messages;
  // A not-enough message: what is missing, a close button and a way to the shop.
  auto makeNotEnough = [this](const std::string& name,
                              const std::string& text) -> class NotEnoughSoftMessage& {
    // Several members carry the same name as their type and hide it inside this class, so the type
    // has to be written with the word class in front here and below.
    auto& message = MakeTextMessage<class NotEnoughSoftMessage>(name, Shown::NotEnough,
                                                                GuiPalette::Message);
    // MakeTextMessage leaves the text empty. These messages have a fixed one, which is why
    // ShowNotEnoughSoft and ShowNotEnoughCoins pass no text.
    message.Text->Value = text;
    // The text gives up the full area it was made with, leaving room for the two buttons.
    message.Text->Object()->Layout = Shown::NotEnoughText.Layout();
    SceneObject& object = *message.Object();
    message.CloseButton = &_kit.Button(object, name + "CloseButton", Strings::GetDefault("close"),
                                       Shown::NotEnoughClose, GuiPalette::Secondary);
    message.GoToShopButton =
        &_kit.Button(object, name + "ShopButton", Strings::GetDefault("go_to_shop"),
                     Shown::NotEnoughShop, GuiPalette::Action);
    message.OpenShop = [this] { OpenShop(); };
    return message;
  };
  // Built here, ahead of the messages, and passed to the battle HUD at the end of the constructor.
  HudWavePanel = &WavePanel::Build(*_root, _services.Tweens);

  CommonMessage = &MakeTextMessage<class CommonMessage>("CommonMessage", Shown::Common,
                                                        GuiPalette::Message);
  // Where each message stands: see GuiLayout::Messages (and the layout test).
  TextOnlyMessage = &MakeTextMessage<class CommonMessage>("TextOnlyMessage", Shown::TextOnly,
                                                          glm::vec4(0.0f));
  NotEnoughSoftMessage =
      &makeNotEnough("NotEnoughSoftMessage", Strings::GetDefault("not_enough_soft"));
  NotEnoughCoinsMessage =
      &makeNotEnough("NotEnoughCoinsMessage", Strings::GetDefault("not_enough_coins"));
  LevelUpPanel = &MakeTextMessage("LevelUpPanel", Shown::LevelUp, Shown::LevelUpColor);
  WaveMessage =
      &MakeTextMessage<class WaveMessage>("WaveMessage", Shown::Wave, GuiPalette::Message);
  DefeatHintPanel = &MakeTextMessage("DefeatHintPanel", Shown::DefeatHint, GuiPalette::Message);
  DebugBattleStatMessage = &MakeTextMessage<class DebugBattleStatMessage>(
      "DebugBattleStatMessage", Shown::DebugStats, GuiPalette::Message);
  // The debug statistics are several lines of figures, so the bold centred style of the other
  // messages is replaced by a smaller plain one aligned to the upper left.
  DebugBattleStatMessage->Text->FontSize = Shown::DebugStatsFont;
  DebugBattleStatMessage->Text->Bold = false;
  DebugBattleStatMessage->Text->Alignment = TextAlignment::UpperLeft;
  DebugBattleStatMessage->Text->Object()->Layout = Shown::DebugStatsText.Layout();
  DebugBattleStatMessage->CloseButton =
      &_kit.Button(*DebugBattleStatMessage->Object(), "DebugBattleStatMessageCloseButton", "X",
                   Shown::DebugStatsClose, GuiPalette::Danger);
  VictoryPanel = &MakeBackgroundPanel("VictoryPanel", Strings::GetDefault("victory"),
                                      Shown::VictoryColor);
  DefeatPanel =
      &MakeBackgroundPanel("DefeatPanel", Strings::GetDefault("defeat"), Shown::DefeatColor);
}

void Gui::Open(WindowBehaviour& window, WindowPriority priority) {
  _windowManager.OpenQueued(window, priority);
}

// Opens the shop above other windows. Init runs on each call, also when the shop is already open,
// so it must come after the request to open and tolerate being repeated.
void Gui::OpenShop() {
  OpenWindow(WindowKind::ShopPanel, WindowPriority::OnTop, Entity{});
  if (auto* shop = dynamic_cast<ShopPanel*>(Window(WindowKind::ShopPanel))) shop->Init();
}

// Returns null for a kind outside the array or without a window, so callers must check. The array
// is filled once by BuildWindows and the pointers do not change afterwards.
GameWindow* Gui::Window(WindowKind kind) const {
  const size_t index = KindIndex(kind);
  return index < _windows.size() ? _windows[index] : nullptr;
}

std::vector<std::string> Gui::OpenWindowNames() const {
  std::vector<std::string> names;
  for (WindowBehaviour* window : _windowManager.OpenWindows()) {
    // The manager works with the base type, so a window that is not a GameWindow has no kind to
    // name and is left out of the list.
    if (auto* game = dynamic_cast<GameWindow*>(window))
      names.emplace_back(WindowKindName(game->Kind()));
  }
  return names;
}

// Brings the GUI in line with a new mode. The building names belong to the town only, and entering
// a battle also clears what the previous battle left behind.
void Gui::RefreshMainScreen(GameActiveMode mode) {
  if (_mainScreen != nullptr) _mainScreen->UpdateGameMode(mode);
  ShowBuildingNames(mode == GameActiveMode::Town);
  if (mode == GameActiveMode::Battle) {
    // A new battle: what the last one still had to show is dropped.
    _pendingResult.reset();
    // Without this a defeat whose hint did not come would hold back the next battle's result as
    // well.
    _defeatHintDue = false;
    if (ResultWindow* results = Results(); results != nullptr && results->IsOpen())
      results->Close();
  }
}

ResultWindow* Gui::Results() const {
  return dynamic_cast<ResultWindow*>(Window(WindowKind::ResultWindow));
}

class PausePanel* Gui::Pause() const {
  return dynamic_cast<class PausePanel*>(Window(WindowKind::PausePanel));
}

// Keeps a copy of the result and tries to show it at once. If something is still in the way it
// stays pending and FrameStep tries again each step; a newer result replaces one that is still
// waiting.
void Gui::ShowBattleResult(const BattleResult& result) {
  _pendingResult = result;
  OpenPendingResult();
}

// Shows the stored result once nothing stands before it. An early return either keeps the result
// for the next step, while a panel or the battle itself is still running, or drops it when a
// tutorial step has the screen.
void Gui::OpenPendingResult() {
  if (!_pendingResult) return;
  if (_mainScreen != nullptr && _mainScreen->Actions().ActiveMode &&
      _mainScreen->Actions().ActiveMode() == GameActiveMode::Battle)
    return;
  // The battle's own flow first: the victory or defeat panel, then the defeat hint.
  // A level-up that came with the battle's end goes first too: it stands where the window would.
  if (VictoryPanel->IsShown() || DefeatPanel->IsShown() || DefeatHintPanel->IsShown() ||
      LevelUpPanel->IsShown())
    return;
  if (_defeatHintDue) {
    // The hint is expected some time after the defeat panel, so the result waits that delay plus
    // one second. If the delay were 2 seconds and no hint came, the result would go ahead after 3.
    constexpr float GiveUpSeconds = BattleEndSystem::DefeatHintDelay + 1.0f;
    // Time is counted only when the checks above let the code through, so the wait begins once the
    // defeat panel is gone. It uses unscaled time so that a stopped or faster game does not change
    // it.
    if (_loop != nullptr) _hintWait += _loop->GetTime().UnscaledDeltaTime;
    if (_hintWait < GiveUpSeconds) return;
    // The wait is over for this defeat, so later steps do not go through it again.
    _defeatHintDue = false;
  }
  ResultWindow* results = Results();
  if (results == nullptr) return;
  // A tutorial step under way has the screen, and the window's buttons would not take a tap: the
  // result is left unshown.
  if (_services.TapGate != nullptr &&
      !_services.TapGate->AllowTapForObject(results->ContinueButton != nullptr
                                                ? results->ContinueButton->Object()->Name()
                                                : std::string("ResultContinueButton"))) {
    _pendingResult.reset();
    return;
  }
  // The window is filled before the stored result is cleared, because Fill is given a reference to
  // it, and before opening, so it does not appear with the last battle's figures.
  results->Fill(*_pendingResult);
  _pendingResult.reset();
  _windowManager.OpenQueued(*results, WindowPriority::OnTop);
}

void Gui::ShowLevelUpPanel(float seconds) {
  Record("LevelUpPanel");
  LevelUpPanel->Show(Strings::GetDefault("level_up"), seconds);
}

void Gui::ShowCommonMessage(const Text& text, float seconds) {
  Record("CommonMessage");
  // The place is worked out anew for each message, since the same panel serves as a tutorial hint
  // beside the arrow and as an ordinary message at its usual spot.
  PlaceCommonMessage();
  CommonMessage->Show(Strings::Get(text), seconds);
}

void Gui::ShowTextOnlyMessage(const Text& text, float seconds) {
  Record("TextOnlyMessage");
  TextOnlyMessage->Show(Strings::Get(text), seconds);
}

void Gui::ShowNotEnoughSoft() {
  Record("NotEnoughSoftMessage");
  NotEnoughSoftMessage->Show();
}

void Gui::ShowNotEnoughCoins() {
  Record("NotEnoughCoinsMessage");
  NotEnoughCoinsMessage->Show();
}

// Puts the window in the manager's queue after telling it what it is about. A kind without a
// window is ignored.
void Gui::OpenWindow(WindowKind kind, WindowPriority priority, Entity subject) {
  GameWindow* window = Window(kind);
  if (window == nullptr) return;
  // A window already open keeps its subject, so its contents do not change to another slot or
  // building under the player's hands. It is set before the request because the window may read it
  // on opening.
  if (!window->IsOpen()) window->Subject = subject;
  _windowManager.OpenQueued(*window, priority);
}

bool Gui::IsWindowOpen(WindowKind kind) const {
  const GameWindow* window = Window(kind);
  return window != nullptr && window->IsOpen();
}

void Gui::ShowWaveMessage(int32_t wave) {
  Record("WaveMessage");
  WaveMessage->Show(wave);
}

void Gui::ShowWavePanel(float seconds, int32_t wave, bool hasBoss) {
  HudWavePanel->Show(seconds, wave, hasBoss);
}

void Gui::HideWavePanel() {
  HudWavePanel->Hide();
}

void Gui::ShowIncomeLabel(SceneObject* target, const std::string& resourceId, int64_t amount) {
  _hud->ShowIncome(target, resourceId, amount);
}

void Gui::ShowVictoryPanel() {
  Record("VictoryPanel");
  SceneObject* holder = VictoryPanel->Object()->Parent();
  // The dimmer was switched off when the panel was built, so it has to be turned on for each
  // showing and off again in the callback.
  holder->FindChild("VictoryPanelBackground")->SetActive(true);
  // The callback holds the holder weakly: if the GUI is destroyed before the panel hides, the lock
  // fails and nothing is touched.
  std::weak_ptr<SceneObject> weak = holder->weak_from_this();
  VictoryPanel->Show([weak] {
    if (auto h = weak.lock()) h->FindChild("VictoryPanelBackground")->SetActive(false);
  });
}

void Gui::ShowDefeatPanel(std::function<void()> onHide) {
  Record("DefeatPanel");
  // From here a battle result waits for the hint. Either ShowDefeatHintPanel clears the flag or
  // the time limit in OpenPendingResult does, with the count starting afresh from zero.
  _defeatHintDue = true;
  _hintWait = 0.0f;
  SceneObject* holder = DefeatPanel->Object()->Parent();
  holder->FindChild("DefeatPanelBackground")->SetActive(true);
  std::weak_ptr<SceneObject> weak = holder->weak_from_this();
  DefeatPanel->Show([weak, onHide = std::move(onHide)] {
    // The dimmer goes off before the caller's function runs, so whatever that opens is not covered
    // by it. The function may be empty, and it runs even if the holder is gone.
    if (auto h = weak.lock()) h->FindChild("DefeatPanelBackground")->SetActive(false);
    if (onHide) onHide();
  });
}

void Gui::ShowDefeatHintPanel(float seconds) {
  Record("DefeatHintPanel");
  // The hint has come, so the timed wait ends. The result is now held back by the panel's own
  // IsShown until it disappears.
  _defeatHintDue = false;
  DefeatHintPanel->Show(Strings::GetDefault("defeat_hint"), seconds);
}

// --- The tutorial and the privacy panel

// Built last so they draw over everything else: the privacy panel on top of all, since nothing
// else is for the player before it is accepted.
void Gui::BuildTutorialAndPrivacy() {
  _dialog = &BuildCharacterDialog(_kit, *_root);
  // The dialog is given the main screen, which exists because BuildMainScreen ran first.
  _dialog->Screen = _mainScreen;
  _arrow = &BuildTutorialArrow(_kit, _canvas, *_root);
  _gdprPanel = &BuildGdprPanel(_kit, *_root);
}

void Gui::SetUpPrivacyPanel(Preferences* prefs, PrivacyLinks links, UrlOpener opener) {
  // Initialize must come first: it stores the preferences that ShowIfNotAccepted then asks about
  // an earlier acceptance.
  _gdprPanel->Initialize(prefs, std::move(links), std::move(opener));
  _gdprPanel->ShowIfNotAccepted();
}

void Gui::ShowDialog(std::vector<DialogCharacterDescription> phrases,
                     std::function<void()> onComplete) {
  _dialog->Show(std::move(phrases), std::move(onComplete));
}

// Points the arrow at a named GUI element and remembers that element's rectangle, so that a hint
// can stand clear of it. Returns false, leaving the remembered rectangle as it was, when the arrow
// cannot be pointed.
bool Gui::PointTutorialArrowAtGui(const std::string& name) {
  if (!_arrow->PointAtGui(*_root, name)) return false;
  const SceneObject* target = _root->FindInChildren(name);
  // Canvas coordinates are turned into offsets from the root's centre, the units the message's
  // anchored position uses. With a centre of (270, 480), a corner at (400, 100) becomes (130,
  // -380).
  const glm::vec2 centre = _canvas.CanvasRectOf(*_root).Center();
  GuiRect rect = _canvas.CanvasRectOf(*target);
  rect.Min -= centre;
  rect.Max -= centre;
  _hintTarget = rect;
  // A message already on the screen is moved at once, so the order of showing the hint and
  // pointing the arrow does not matter.
  PlaceCommonMessage();
  return true;
}

// The town counterpart: the target is an object in the scene, so a bound game with a camera is
// needed to find it on the screen. Without one, or without a target, the call does nothing.
void Gui::PointTutorialArrowAtTown(SceneObject* target) {
  const Camera* camera = _game != nullptr ? _game->SceneData.MainCamera : nullptr;
  if (target == nullptr || camera == nullptr) return;
  _arrow->PointAtTown(*target, *camera);
  // If the arrow did not appear there is no resting position to reckon from, so the remembered
  // rectangle is left alone.
  if (!_arrow->IsShown()) return;
  // The arrow stands a fixed height over the object's point on the screen; the object is taken
  // as a small square around that point.
  const glm::vec2 point = _arrow->RestingPosition() - glm::vec2(0.0f, TutorialArrow::TownRaise);
  _hintTarget =
      GuiRect{point - glm::vec2(TownTargetHalfSize), point + glm::vec2(TownTargetHalfSize)};
  PlaceCommonMessage();
}

void Gui::HideTutorialArrow() {
  _arrow->Hide();
  // With no target the next common message returns to its usual place. One already showing is not
  // moved by this call.
  _hintTarget.reset();
}

GuiRect Gui::TutorialArrowReach() const {
  // The arrow's box at rest and at the top of its bob, from the GUI root's centre.
  const glm::vec2 rest = _arrow->RestingPosition();
  // The bob only goes upwards, so its height is added to the top edge alone. An arrow resting at
  // (0, 100) with half size (20, 30) and a bob of 10 reaches from (-20, 70) to (20, 140).
  const glm::vec2 half = ArrowHalfSize;
  return GuiRect{rest - half, rest + half + glm::vec2(0.0f, TutorialArrow::BobHeight)};
}

// Chooses where the common message stands. It runs before a message is shown and whenever the
// arrow gets a new target, and it needs both a remembered target and a visible arrow to leave the
// usual place.
void Gui::PlaceCommonMessage() {
  SceneObject* hint = CommonMessage != nullptr ? CommonMessage->Object() : nullptr;
  if (hint == nullptr || !hint->Layout) return;
  if (!_hintTarget || !_arrow->IsShown()) {
    hint->Layout->AnchoredPosition = CommonMessagePlace;
    return;
  }
  // A tutorial hint stands beside what the arrow points at: above the arrow when there is room
  // under the top bar, else below the object; never over either.
  const glm::vec2 size = hint->Layout->Size;
  const glm::vec2 half = _canvas.ReferenceSize() * 0.5f;
  const GuiRect& target = *_hintTarget;
  const GuiRect arrow = TutorialArrowReach();
  // y is the message's centre, measured from the middle of the screen. With the higher top edge at
  // 160, a margin of 10 and a message 80 high, the centre is 160 + 10 + 40 = 210 and its top edge
  // 250.
  float y = std::max(target.Max.y, arrow.Max.y) + HintMargin + size.y * 0.5f;
  // The top edge must stay under the top bar. With a half height of 480 and a bar of 100 the limit
  // is 380, so 250 fits; a top edge of 390 would not, and the message goes below the lower of the
  // two boxes instead.
  if (y + size.y * 0.5f > half.y - TopBarHeight)
    y = std::min(target.Min.y, arrow.Min.y) - HintMargin - size.y * 0.5f;
  // The furthest the centre may move sideways. With a half width of 270, a message 400 wide and a
  // margin of 10 it is 60, so a target at 150 puts the message at 60. The zero keeps the clamp's
  // bounds in order for a message wider than the screen, which is then centred.
  const float limit = std::max(0.0f, half.x - size.x * 0.5f - HintMargin);
  const float x = std::clamp((target.Min.x + target.Max.x) * 0.5f, -limit, limit);
  hint->Layout->AnchoredPosition = glm::vec2(x, y);
}

// --- Adverts and reward flights

void Gui::BuildAdverts() {
  // The post-battle offer: the Soft it pays and the two buttons.
  namespace Ads = GuiLayout::Adverts;
  // Gives an element a fit width of its own width plus a margin on both sides and leaves the
  // height out, the same rule MakeTextMessage uses.
  auto fitted = [](SceneObject& object) {
    object.Layout->FitSize = glm::vec2(object.Layout->Size.x + 2.0f * Ads::FitMargin, 0.0f);
  };
  std::shared_ptr<SceneObject> offer = Element(*_root, "AdvertisingMessage", Ads::Offer.Layout());
  fitted(*offer);
  // Unlike the text messages, the offer's background takes taps, so a tap between its buttons does
  // not reach what lies under it.
  Fill(*offer, GuiPalette::Window, true, Ads::OfferCorner);
  AdvertisingOfferMessage& message = offer->AddBehaviour<AdvertisingOfferMessage>();
  message.Tweens = _services.Tweens;
  MakeLabel(*offer, "AdvertisingMessageTitle", Strings::GetDefault("advert_offer"),
            Ads::OfferTitleFont, Ads::OfferTitle.Layout(), true);
  std::shared_ptr<SceneObject> coin =
      Element(*offer, "AdvertisingMessageCoin", Ads::OfferCoin.Layout());
  Fill(*coin, GuiPalette::Soft, false, 0.0f).Shape = ImageShape::Circle;
  message.RewardText = &MakeLabel(*offer, "AdvertisingMessageReward", "+0", Ads::OfferRewardFont,
                                  Ads::OfferReward.Layout(), true);
  message.RewardText->Color = GuiPalette::Soft;
  message.CloseButton = &_kit.Button(*offer, "AdvertisingMessageCloseButton",
                                     Strings::GetDefault("close"), Ads::OfferClose,
                                     GuiPalette::Secondary);
  message.WatchButton = &_kit.Button(*offer, "AdvertisingMessageWatchButton",
                                     Strings::GetDefault("shop_watch"), Ads::OfferWatch,
                                     GuiPalette::Action);
  // The reward text and both buttons are set by now, so Initialize can wire them; the video panel
  // below follows the same order.
  message.Initialize();
  AdvertisingOffer = &message;

  // The video: it covers the whole screen and takes every tap but its close button's.
  std::shared_ptr<SceneObject> panel = Element(*_root, "AdvertPanel", Stretched());
  Fill(*panel, Ads::VideoBackdrop, true, 0.0f);
  AdvertisingPanel& advert = panel->AddBehaviour<AdvertisingPanel>();
  // The panel gets the scheduler here, while the length of the video and the function to call at
  // its end arrive with each ShowAdvertPanel.
  advert.Scheduler = _services.Scheduler;
  std::shared_ptr<SceneObject> screen =
      Element(*panel, "AdvertPanelScreen", Ads::VideoScreen.Layout());
  fitted(*screen);
  Fill(*screen, GuiPalette::Card, false, Ads::VideoScreenCorner);
  MakeLabel(*screen, "AdvertPanelText", Strings::GetDefault("advert_playing"), Ads::VideoFont,
            Stretched(), true);
  std::shared_ptr<SceneObject> track = Element(*panel, "AdvertPanelTrack", Ads::VideoTrack.Layout());
  fitted(*track);
  Fill(*track, Ads::VideoTrackColor, false, Ads::VideoTrackCorner);
  std::shared_ptr<SceneObject> bar = Element(*track, "AdvertPanelProgress", Stretched());
  // The progress fill spans the whole track, and the countdown is a separate label on the panel
  // itself, outside the track.
  advert.Progress = &Fill(*bar, GuiPalette::Action, false, Ads::VideoTrackCorner);
  advert.Countdown = &MakeLabel(*panel, "AdvertPanelCountdown", "", Ads::VideoCountdownFont,
                                Ads::VideoCountdown.Layout());
  advert.CloseButton = &_kit.Button(*panel, "AdvertPanelCloseButton", "X", Ads::VideoClose,
                                    GuiPalette::Disabled);
  advert.Initialize();
  AdvertPanel = &advert;
}

void Gui::BuildDropProfit() {
  // Last under the root: the icons fly over every window and message.
  std::shared_ptr<SceneObject> object = Element(*_root, "DropProfit", Stretched());
  class DropProfit& drop = object->AddBehaviour<class DropProfit>();
  drop.Tweens = _services.Tweens;
  drop.Scheduler = _services.Scheduler;
  drop.ScreenSize = _canvas.ReferenceSize();
  // The flight asks through this function for each icon, so the answer follows the shop opening or
  // closing. It captures this object, which owns the tree the flight belongs to.
  drop.Destination = [this](const std::string& resourceId) {
    return ResourceDestination(resourceId);
  };
  DropProfit = &drop;
  // The shop starts flights of its own, so it gets the canvas for finding its buttons' positions
  // and the shared flight object. This relies on BuildWindows having run.
  if (auto* shop = dynamic_cast<ShopPanel*>(Window(WindowKind::ShopPanel))) {
    shop->Canvas = &_canvas;
    shop->DropProfit = &drop;
  }
}

// The shop gets the manager at once, but the post-battle offer is created in BindAdverts from the
// stored pointer. It must therefore be set before Bind for the offer to exist in that game.
void Gui::SetAdvertising(AdvertisingManager* advertising) {
  _advertising = advertising;
  if (auto* shop = dynamic_cast<ShopPanel*>(Window(WindowKind::ShopPanel)))
    shop->Advertising = advertising;
}

void Gui::BindAdverts(Game& game) {
  // Cosmetic randomness only: the game's own stream stays untouched by a flight.
  DropProfit->Looks = &game.Platform().Random.Looks;
  // Without advertising or a resource system no offer is made, and ShowAdvertisingOffer then does
  // nothing. The random stream above is set regardless, because shop rewards fly too.
  if (_advertising == nullptr || game.ResourceSystem == nullptr) return;
  _advertisingOffer =
      std::make_unique<class AdvertisingMessage>(*_advertising, *game.ResourceSystem);
  // The callback captures these two pointers instead of this object; the flight object and the
  // canvas both live as long as the GUI.
  class DropProfit* drop = DropProfit;
  Canvas* canvas = &_canvas;
  _advertisingOffer->SpawnFlyingCoins = [drop, canvas](const std::string& resourceId,
                                                       int64_t amount, SceneObject* origin) {
    // The event holds a 32-bit number, so the amount is limited before the cast: 5000000000 is
    // shown as 2147483647 and a negative amount as 0. This affects the icons alone, not the amount
    // paid.
    const int64_t shown = std::clamp<int64_t>(amount, 0, std::numeric_limits<int32_t>::max());
    drop->FlyResource(
        ItemCollectedEvent{resourceId, static_cast<int32_t>(shown), GuiPosition(*canvas, origin)});
  };
  // The battle end's pending pop-ups: a tutorial step that takes the screen cancels them.
  _advertisingOffer->Disposable = &BattleEndSystem::AfterBattleDisposable;
  // Connects the visible message to the offer's logic. Unbind detaches it again before the logic
  // object is destroyed.
  AdvertisingOffer->Attach(*_advertisingOffer);
}

// Finds where a resource's icons should land. An open shop covers the main screen, so its own
// counters answer first; otherwise it is a counter in the top bar or, for talent points, the
// button that spends them.
glm::vec3 Gui::ResourceDestination(const std::string& resourceId) const {
  if (IsWindowOpen(WindowKind::ShopPanel)) {
    if (auto* shop = dynamic_cast<ShopPanel*>(Window(WindowKind::ShopPanel)))
      return shop->GetResourceDestination(resourceId);
  }
  SceneObject* screen = _mainScreen != nullptr ? _mainScreen->Object() : nullptr;
  if (screen == nullptr) return glm::vec3(0.0f);
  std::string counter;
  if (resourceId == ResourceIds::Soft || resourceId == ResourceIds::Hard ||
      resourceId == ResourceIds::Bolts) {
    counter = resourceId + "Counter";
  } else if (resourceId == ResourceIds::TalentPoint) {
    counter = "TalentsButton";
  } else {
    // A resource without a counter of its own on the main screen lands at the zero vector.
    return glm::vec3(0.0f);
  }
  // Searched by name on each call, so the answer follows the counter's present position;
  // GuiPosition gives the zero vector if no such element is found.
  return GuiPosition(_canvas, screen->FindInChildren(counter, true));
}

void Gui::ShowAdvertisingOffer(int32_t reward) {
  // No offer exists before a game is bound or when there is no advertising, and then nothing is
  // recorded or shown.
  if (_advertisingOffer == nullptr) return;
  Record("AdvertisingMessage");
  _advertisingOffer->Show(reward);
}

void Gui::ShowAdvertPanel(float seconds, std::function<void(bool)> onClosed) {
  Record("AdvertPanel");
  AdvertPanel->Show(seconds, std::move(onClosed));
}

// Clears the screen for the tutorial: a visible offer is forced away, a result still waiting is
// forgotten and an open result window is closed.
void Gui::HideAdvertisingPanel() {
  if (_advertisingOffer != nullptr) _advertisingOffer->ForceHide();
  // The tutorial takes the screen from the battle's result too.
  _pendingResult.reset();
  if (ResultWindow* results = Results(); results != nullptr && results->IsOpen()) results->Close();
}

void Gui::ShowDebugBattleStat(const std::string& text) {
  Record("DebugBattleStatMessage");
  DebugBattleStatMessage->Show(text);
}

}  // namespace bulwark
