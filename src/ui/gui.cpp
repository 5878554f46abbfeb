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
  _root = _scene.CreateObject("GuiRoot");
  _root->Layout = Stretched();
  _root->SetTransient(true);
  BuildMainScreen();
  _markers = Element(*_root, "MarkersContainer", Stretched());
  _restoreBubble = RestoreBubbleLook::BuildTemplate();
  BuildWindows();
  BuildMessages();
  BuildAdverts();
  BuildDropProfit();
  BuildTutorialAndPrivacy();
  _hud = std::make_unique<BattleHud>(*_root, *_mainScreen->BattleBottomPanel, _canvas, _kit, *this,
                                     HudWavePanel);
}

Gui::~Gui() {
  Unbind();
  Unhook();
  if (_root != nullptr) _root->Destroy();
  if (_restoreBubble != nullptr) _restoreBubble->Destroy();
}

void Gui::HookInto(FrameLoop& loop) {
  Unhook();
  _loop = &loop;
  _fadeHook = loop.Add(FramePhase::WindowFades, [this] {
    const Time& time = _loop->GetTime();
    UpdateFades(_windowManager.IsUnscaled() ? time.UnscaledDeltaTime : time.DeltaTime);
  });
  _stepHook = loop.Add(FramePhase::GuiConditions, [this] { FrameStep(); });
  _widgetHook = loop.Add(FramePhase::CameraWidgets, [this] {
    _hud->UpdateFollowers();
    UpdateBuildingNames();
  });
}

void Gui::Unhook() {
  if (_loop == nullptr) return;
  _loop->Remove(_fadeHook);
  _loop->Remove(_stepHook);
  _loop->Remove(_widgetHook);
  _loop = nullptr;
}

void Gui::Bind(Game& game) {
  Unbind();
  _game = &game;
  _hud->SetCamera(game.SceneData.MainCamera);
  for (GameWindow* window : _windows) {
    if (window != nullptr) window->Bind(game);
  }
  BindAdverts(game);
  ApplyUiScale();
  for (ResourceCounter* counter : _root->GetBehavioursInChildren<ResourceCounter>(true))
    counter->Start(game.GetWorld());
  BuildBuildingNames(game);
}

void Gui::BuildBuildingNames(Game& game) {
  ShowBuildingNames(false);
  for (const auto& label : _buildingNames)
    label->Destroy();
  _buildingNames.clear();
  // Each building with the name its window shows, the pub with its window's title.
  std::vector<std::pair<SceneObject*, std::string>> buildings;
  if (SceneObject* town = game.SceneData.TownContainer) {
    for (RestoreBuildingView* view : town->GetBehavioursInChildren<RestoreBuildingView>()) {
      if (view->Object() != nullptr && !view->GetId().empty())
        buildings.emplace_back(view->Object(), Strings::GetDefault(view->GetId()));
    }
  }
  if (SceneObject* pub = game.SceneData.PubBuilding)
    buildings.emplace_back(pub, Strings::GetDefault("pub_window_title"));
  for (const auto& [building, name] : buildings) {
    std::shared_ptr<SceneObject> label = Element(
        *_markers, building->Name() + "Name",
        Anchored(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(160.0f, 34.0f)));
    Label& text = MakeLabel(*label, building->Name() + "NameText", name, 24.0f, Stretched(), true);
    text.Color = GuiPalette::Text;
    label->AddBehaviour<CanvasTarget>().SetTarget(building->weak_from_this(), BuildingNameOffset);
    _buildingNames.push_back(std::move(label));
  }
  ShowBuildingNames(game.GameContext.ActiveMode() == GameActiveMode::Town);
}

void Gui::ShowBuildingNames(bool shown) {
  for (const auto& label : _buildingNames)
    label->SetActive(shown);
}

void Gui::UpdateBuildingNames() {
  const Camera* camera = _game != nullptr ? _game->SceneData.MainCamera : nullptr;
  if (camera == nullptr) return;
  for (const auto& label : _buildingNames) {
    if (!label->ActiveSelf()) continue;
    if (auto* target = label->GetBehaviour<CanvasTarget>()) target->UpdatePosition(*camera, _canvas);
  }
}

void Gui::Unbind() {
  if (_game == nullptr) return;
  _hud->SetCamera(nullptr);
  for (ResourceCounter* counter : _root->GetBehavioursInChildren<ResourceCounter>(true))
    counter->Stop();
  for (GameWindow* window : _windows) {
    if (window != nullptr) window->Unbind();
  }
  if (AdvertisingOffer != nullptr) AdvertisingOffer->Detach();
  _advertisingOffer.reset();
  if (DropProfit != nullptr) DropProfit->Looks = nullptr;
  for (const auto& label : _buildingNames)
    label->Destroy();
  _buildingNames.clear();
  _game = nullptr;
}

void Gui::ApplyUiScale() {
  if (_game == nullptr) return;
  _canvas.SetUiScale(static_cast<float>(ClampUiScale(_game->Engine.UiScalePercent)) / 100.0f);
  // The reward icons fly across the screen as it now is.
  if (DropProfit != nullptr) DropProfit->ScreenSize = _canvas.ReferenceSize();
}

void Gui::FrameStep() {
  ApplyUiScale();
  _windowManager.FrameStep();
  OpenPendingResult();
  std::vector<IGuiCondition*> conditions = _conditions;  // a condition may remove itself
  for (IGuiCondition* condition : conditions) {
    if (std::find(_conditions.begin(), _conditions.end(), condition) != _conditions.end())
      condition->CheckState();
  }
}

void Gui::AddConditionListener(IGuiCondition* condition) {
  if (condition != nullptr) _conditions.push_back(condition);
}

void Gui::RemoveConditionListener(IGuiCondition* condition) {
  std::erase(_conditions, condition);
}

GameButton& Gui::MakeButton(SceneObject& parent, const std::string& name,
                            const std::string& caption, glm::vec2 anchor, glm::vec2 position,
                            glm::vec2 size, glm::vec4 color) {
  return _kit.Button(parent, name, caption, anchor, position, size, color);
}

void Gui::BuildMainScreen() {
  std::shared_ptr<SceneObject> screen = Element(*_root, "MainScreen", Stretched());
  MainScreen& main = screen->AddBehaviour<MainScreen>();
  _mainScreen = &main;
  _windowManager.SetMainScreen(screen.get());

  // The bars are decoration: taps pass through them to the scene, only buttons catch them.
  std::shared_ptr<SceneObject> top = Element(*screen, "TopPanel", Strip(1.0f, 84.0f));
  // The bar fills the screen's width already: a larger GUI keeps it as it is.
  top->Layout->FitSize = glm::vec2(Canvas::DefaultReferenceSize.x, 0.0f);
  Fill(*top, GuiPalette::Panel, false, 0.0f);
  main.TopPanel = top.get();
  // Two rows left of the settings cog: the player's level with the experience towards the next
  // one, and under it the three currencies, each with its "+" to the shop. The strip between
  // the rows takes no taps.
  const char* counters[] = {ResourceIds::Soft, ResourceIds::Hard, ResourceIds::Bolts};
  const glm::vec4 coinColors[] = {GuiPalette::Soft, GuiPalette::Hard, GuiPalette::Bolts};
  for (int i = 0; i < 3; ++i) {
    const std::string id = counters[i];
    std::shared_ptr<SceneObject> counter = Element(
        *top, id + "Counter",
        Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(79.0f + 150.0f * i, -14.0f), glm::vec2(142, 38)));
    Fill(*counter, glm::vec4(1.0f, 1.0f, 1.0f, 0.12f), false, 19.0f);
    ResourceGuiView& view = counter->AddBehaviour<ResourceGuiView>();
    view.ResourceId = id;
    view.Tweens = _services.Tweens;
    // A coin of the resource's colour and symbol tells the three numbers apart.
    GlyphIcon coin =
        MakeGlyphIcon(*counter, id + "Icon", IconIds::ResourceIcon(id),
                      Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(19.0f, 0.0f), glm::vec2(30, 30)),
                      coinColors[i], ResourceGlyph(id), 16.0f);
    view.Icon = coin.Icon.Picture;
    view.Amount = &MakeLabel(
        *counter, id + "Amount", "0", 22.0f,
        Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(71.0f, 0.0f), glm::vec2(70, 38)), true);
    GameButton& add = MakeButton(*counter, id + "AddButton", "+", glm::vec2(1.0f, 0.5f),
                                 glm::vec2(-19.0f, 0.0f), glm::vec2(30, 30), GuiPalette::Positive);
    if (Label* plus = GuiKit::CaptionOf(add)) plus->FontSize = 26.0f;
    // Drawn to fit the counter, hit like a full-sized button.
    add.HitMargin = glm::vec2(10.0f);
    view.SetAddButton(&add, [this] { OpenShop(); });
  }
  std::shared_ptr<SceneObject> level =
      Element(*top, "LevelBar",
              Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(229.0f, 25.0f), glm::vec2(442, 24)));
  LevelGuiProgressView& levelView = level->AddBehaviour<LevelGuiProgressView>();
  levelView.Tweens = _services.Tweens;
  std::shared_ptr<SceneObject> badge =
      Element(*level, "LevelBarBadge",
              Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(0.0f, 0.0f), glm::vec2(24, 24)));
  // Pinned by its left edge: a level of more digits widens it to the right.
  badge->Layout->Pivot = glm::vec2(0.0f, 0.5f);
  Fill(*badge, ResourceColor(std::string_view(ResourceIds::Experience)), false, 12.0f);
  levelView.Amount = &MakeLabel(*badge, "LevelBarLevel", "1", 18.0f, Stretched(), true);
  levelView.Amount->Color = glm::vec4(0.10f, 0.10f, 0.16f, 1.0f);
  levelView.Amount->MinFontSize = 10.0f;
  std::shared_ptr<SceneObject> track =
      Element(*level, "LevelBarTrack",
              Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(238.0f, 0.0f), glm::vec2(396, 12)));
  Fill(*track, glm::vec4(0.0f, 0.0f, 0.0f, 0.45f), false, 6.0f);
  std::shared_ptr<SceneObject> fill = Element(*track, "LevelBarFill", Stretched());
  levelView.ProgressBar =
      &Fill(*fill, ResourceColor(std::string_view(ResourceIds::Experience)), false, 0.0f);
  levelView.ProgressBar->SetFillAmount(0.0f);
  main.SettingsButton =
      &MakeButton(*top, "SettingsButton", "\u2699", glm::vec2(1.0f, 0.5f), glm::vec2(-48.0f, 0.0f),
                  glm::vec2(60, 60), GuiPalette::Secondary);
  // The cog is an icon, drawn as large as the button allows; the glyph stands in for it.
  if (Label* cog = GuiKit::CaptionOf(*main.SettingsButton)) {
    cog->FontSize = 40.0f;
    MarkIconFallback(*cog->Object(), std::string(IconIds::ButtonSettings));
  }
  AddButtonIcon(*main.SettingsButton, std::string(IconIds::ButtonSettings),
                Anchored(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(40, 40)));

  std::shared_ptr<SceneObject> left =
      Element(*screen, "LeftPanel",
              Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(100, 40), glm::vec2(180, 280)));
  main.LeftPanel = left.get();
  auto upgrade = [&](const std::string& name, const std::string& caption, float y,
                     Label*& levelText) -> ButtonWithPrice& {
    GameButton& button = MakeButton(*left, name, caption, glm::vec2(0.5f), glm::vec2(0, y),
                                    glm::vec2(170, 110), GuiPalette::Secondary);
    SceneObject& object = *button.Object();
    // Level on top, what it does in the middle, the price in coins below: three bands that
    // never overlap, the caption shrinking to its band.
    if (Label* label = GuiKit::CaptionOf(button)) {
      label->Object()->Layout = Anchored(glm::vec2(0.5f), glm::vec2(0, 2), glm::vec2(160, 48));
      label->FontSize = 22.0f;
    }
    ButtonWithPrice& priced = object.AddBehaviour<ButtonWithPrice>();
    priced.Target = &button;
    priced.PriceText =
        &MakeLabel(object, name + "Price", "0", 22.0f,
                   Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0, 17), glm::vec2(160, 28)), true);
    priced.PriceText->Color = GuiPalette::Soft;
    levelText = &MakeLabel(object, name + "Level", "", 18.0f,
                           Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -15), glm::vec2(160, 24)));
    levelText->Color = GuiPalette::SoftText;
    return priced;
  };
  main.UpgradeCastleButton = &upgrade("UpgradeCastleButton", Strings::GetDefault("upgrade_castle"),
                                      70.0f, main.CastleLevelText);
  main.UpgradeTurretsButton =
      &upgrade("UpgradeDefendersButton", Strings::GetDefault("upgrade_defenders"), -70.0f,
               main.TurretLevelText);

  std::shared_ptr<SceneObject> right =
      Element(*screen, "RightPanel",
              Anchored(glm::vec2(1.0f, 0.5f), glm::vec2(-64, 40), glm::vec2(110, 240)));
  main.RightPanel = right.get();
  main.ShopButton =
      &MakeButton(*right, "ShopButton", Strings::GetDefault("button_shop"), glm::vec2(0.5f),
                  glm::vec2(0, 60), glm::vec2(96, 96), GuiPalette::Action);
  main.TalentsButton =
      &MakeButton(*right, "TalentsButton", Strings::GetDefault("button_talents"), glm::vec2(0.5f),
                  glm::vec2(0, -60), glm::vec2(96, 96), GuiPalette::Secondary);
  // Square buttons: the icon above, the word below.
  const RectLayout squareIcon =
      Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -30), glm::vec2(44, 44));
  const RectLayout squareCaption =
      Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0, 22), glm::vec2(90, 30));
  for (GameButton* button : {main.ShopButton, main.TalentsButton}) {
    if (Label* caption = GuiKit::CaptionOf(*button)) caption->FontSize = 20.0f;
  }
  AddButtonIcon(*main.ShopButton, std::string(IconIds::ButtonShop), squareIcon, &squareCaption);
  AddButtonIcon(*main.TalentsButton, std::string(IconIds::ButtonTalents), squareIcon,
                &squareCaption);
  // The talent points waiting to be spent, on the button that spends them.
  MakeResourceBadge(*main.TalentsButton->Object(), "TalentPointBadge", "TalentPoint",
                    _services.Tweens);

  std::shared_ptr<SceneObject> bottom = Element(*screen, "BottomPanel", Strip(0.0f, 150.0f));
  main.BottomPanel = bottom.get();
  // The middle of the bottom stays free: the castle stands there.
  main.PlayButton = &MakeButton(*bottom, "BattleButton", Strings::GetDefault("button_play"),
                                glm::vec2(1.0f, 0.5f), glm::vec2(-118, 0), glm::vec2(200, 88),
                                GuiPalette::Action);
  main.ReplayButton = &MakeButton(*bottom, "ReplayButton", Strings::GetDefault("button_replay"),
                                  glm::vec2(1.0f, 1.0f), glm::vec2(-68, 36), glm::vec2(100, 56),
                                  GuiPalette::Secondary);
  AddButtonIcon(*main.PlayButton, std::string(IconIds::ButtonBattle),
                Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(40, 0), glm::vec2(48, 48)));
  {
    const RectLayout caption = Anchored(glm::vec2(0.5f), glm::vec2(22, 0), glm::vec2(140, 60));
    if (Label* label = GuiKit::CaptionOf(*main.PlayButton)) label->Object()->Layout = caption;
  }
  GameButton& town = MakeButton(*bottom, "TownButton", "", glm::vec2(0.0f, 0.5f), glm::vec2(76, 0),
                                glm::vec2(112, 72), GuiPalette::Secondary);
  main.TownButton = &town;
  SceneObject& townObject = *town.Object();
  RectLayout icon = Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -8), glm::vec2(28, 28));
  // Each mode's icon, with a coloured square standing in for it without the icon set.
  auto modeIcon = [&](const std::string& name, std::string_view iconId, glm::vec4 square,
                      float corner) {
    std::shared_ptr<SceneObject> object = Element(townObject, name, icon);
    MakeIcon(*object, name + "Picture", std::string(iconId), Stretched());
    std::shared_ptr<SceneObject> stand = Element(*object, name + "Square", Stretched());
    Fill(*stand, square, false, corner);
    MarkIconFallback(*stand, std::string(iconId));
    return object;
  };
  icon = Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -22), glm::vec2(34, 34));
  std::shared_ptr<SceneObject> townIcon =
      modeIcon("TownIcon", IconIds::ButtonTown, glm::vec4(0.55f, 0.85f, 0.45f, 1.0f), 6.0f);
  std::shared_ptr<SceneObject> barricadesIcon = modeIcon(
      "BarricadesIcon", IconIds::ButtonBarricades, glm::vec4(0.80f, 0.62f, 0.42f, 1.0f), 2.0f);
  main.TownIcon = townIcon.get();
  main.BarricadesIcon = barricadesIcon.get();
  main.TownText = &MakeLabel(townObject, "TownText", Strings::GetDefault("button_town"), 18.0f,
                             Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0, 18), glm::vec2(108, 26)));

  std::shared_ptr<SceneObject> battleBottom =
      Element(*screen, "BattleBottomPanel", Strip(0.0f, 110.0f));
  // Three spell buttons, the wall's bar and the mana side by side need this width.
  battleBottom->Layout->FitSize = glm::vec2(510.0f, 0.0f);
  main.BattleBottomPanel = battleBottom.get();
  main.EndBattleButton =
      &MakeButton(*battleBottom, "EndBattleButton", Strings::GetDefault("end_battle"),
                  glm::vec2(1.0f, 0.5f), glm::vec2(-80, 0), glm::vec2(128, 64), GuiPalette::Danger);
  {
    const RectLayout caption = Anchored(glm::vec2(0.5f), glm::vec2(16, 0), glm::vec2(90, 50));
    AddButtonIcon(*main.EndBattleButton, std::string(IconIds::ButtonRetreat),
                  Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(24, 0), glm::vec2(32, 32)), &caption);
  }
  // The battle's mana, above the retreat button: what the spell buttons' prices are paid from.
  std::shared_ptr<SceneObject> mana =
      Element(*battleBottom, "ManaCounter",
              Anchored(glm::vec2(1.0f, 1.0f), glm::vec2(-80, 26), glm::vec2(128, 44)));
  Fill(*mana, GuiPalette::Panel, false, 22.0f);
  // The mana bar fills the pill behind the number, so the fill reads at a glance.
  std::shared_ptr<SceneObject> manaTrack = Element(
      *mana, "ManaBar", Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(79, 0), glm::vec2(84, 30)));
  Fill(*manaTrack, glm::vec4(0.0f, 0.0f, 0.0f, 0.40f), false, 8.0f);
  std::shared_ptr<SceneObject> manaFill = Element(*manaTrack, "ManaBarFill", Stretched());
  Image& manaBar = Fill(*manaFill, glm::vec4(0.30f, 0.40f, 0.95f, 0.85f), false, 0.0f);
  manaBar.SetFillAmount(0.0f);
  std::shared_ptr<SceneObject> manaIcon = Element(
      *mana, "ManaIcon", Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(22, 0), glm::vec2(26, 26)));
  ResourceGuiProgressView& manaView = mana->AddBehaviour<ResourceGuiProgressView>();
  manaView.ResourceId = ResourceIds::Mana;
  manaView.Tweens = _services.Tweens;
  manaView.Icon = &Fill(*manaIcon, glm::vec4(0.45f, 0.55f, 1.0f, 1.0f), false, 13.0f);
  manaView.ProgressBar = &manaBar;
  manaView.Amount =
      &MakeLabel(*mana, "ManaAmount", "0", 24.0f,
                 Anchored(glm::vec2(0.5f), glm::vec2(14, 0), glm::vec2(84, 44)), true);
  // The wall's health, always in view during a battle: over the spell buttons, left of the mana.
  std::shared_ptr<SceneObject> wall =
      Element(*battleBottom, "WallHpBar",
              Anchored(glm::vec2(0.0f, 1.0f), glm::vec2(170, 26), glm::vec2(300, 36)));
  Fill(*wall, GuiPalette::Panel, false, 18.0f);
  WallHpBar& wallBar = wall->AddBehaviour<WallHpBar>();
  wallBar.ResourceId = ResourceIds::Hp;
  wallBar.Tweens = _services.Tweens;
  MakeGlyphIcon(*wall, "WallHpIcon", IconIds::ResourceIcon(ResourceIds::Hp),
                Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(20, 0), glm::vec2(28, 28)),
                ResourceColor(std::string_view(ResourceIds::Hp)), ResourceGlyph(ResourceIds::Hp),
                16.0f);
  std::shared_ptr<SceneObject> wallTrack = Element(
      *wall, "WallHpTrack", Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(165, 0), glm::vec2(254, 24)));
  Fill(*wallTrack, glm::vec4(0.0f, 0.0f, 0.0f, 0.45f), false, 8.0f);
  std::shared_ptr<SceneObject> wallFill = Element(*wallTrack, "WallHpFill", Stretched());
  wallBar.ProgressBar = &Fill(*wallFill, glm::vec4(0.85f, 0.28f, 0.28f, 0.95f), false, 8.0f);
  wallBar.ProgressBar->SetFillAmount(1.0f);
  std::shared_ptr<SceneObject> wallFlash = Element(*wallTrack, "WallHpFlash", Stretched());
  wallBar.Flash = &Fill(*wallFlash, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), false, 8.0f);
  wallBar.Amount = &MakeLabel(*wallTrack, "WallHpAmount", "", 18.0f, Stretched(), true);
  wallBar.Amount->MinFontSize = 10.0f;
  WallBar = &wallBar;
  battleBottom->SetActive(false);

  // Speed and pause, right under the top bar and clear of the wave and boss bars.
  std::shared_ptr<SceneObject> battleTop = Element(*screen, "BattleTopPanel", Stretched());
  main.BattleTopPanel = battleTop.get();
  main.PauseButton = &MakeButton(*battleTop, "PauseButton", "II", glm::vec2(1.0f, 1.0f),
                                 glm::vec2(-33, -122), glm::vec2(52, 52), GuiPalette::Secondary);
  main.SpeedButton = &MakeButton(*battleTop, "SpeedButton", "x1", glm::vec2(1.0f, 1.0f),
                                 glm::vec2(-33, -182), glm::vec2(52, 52), GuiPalette::Secondary);
  if (Label* caption = GuiKit::CaptionOf(*main.SpeedButton)) caption->FontSize = 22.0f;
  // The pause bars are an icon; the speed keeps its "x2" words, with the icon faint behind them.
  if (Label* bars = GuiKit::CaptionOf(*main.PauseButton))
    MarkIconFallback(*bars->Object(), std::string(IconIds::ButtonPause));
  AddButtonIcon(*main.PauseButton, std::string(IconIds::ButtonPause),
                Anchored(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(32, 32)));
  battleTop->SetActive(false);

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

template <class T>
T& Gui::MakeWindow(const std::string& title) {
  const std::string name(WindowKindName(T().Kind()));
  std::shared_ptr<SceneObject> object = Element(*_root, name, Stretched());
  Fill(*object, GuiPalette::Backdrop, true, 0.0f);
  T& window = object->AddBehaviour<T>();
  window.Services = WindowServices{_services.Tweens, _services.Sound, _services.TapGate};
  std::shared_ptr<SceneObject> frame = Element(
      *object, name + "Frame", Anchored(glm::vec2(0.5f), glm::vec2(0, 0), glm::vec2(480, 660)));
  // A larger GUI grows the window up to the screen's edges, less a margin.
  frame->Layout->FitSize = frame->Layout->Size + glm::vec2(30.0f);
  Fill(*frame, GuiPalette::Window, true, 24.0f);
  MakeLabel(*frame, name + "Title", title, 30.0f,
            Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -44), glm::vec2(380, 48)), true);
  GameButton& close = MakeButton(*frame, name + "CloseButton", "X", glm::vec2(1.0f),
                                 glm::vec2(-40, -40), glm::vec2(56, 56), GuiPalette::Danger);
  window.SetCloseButtons({&close});
  window.Build(_kit, *frame);
  window.Initialize();
  _windowManager.Register(window);
  _windows[KindIndex(window.Kind())] = &window;
  return window;
}

// Titles and contents come with each window's own screen; the shells only open and close.
void Gui::BuildWindows() {
  auto title = [](std::string_view term) {
    return term.empty() ? std::string() : Strings::GetDefault(std::string(term));
  };
#define BULWARK_BUILD_WINDOW(Class, Title) MakeWindow<Class>(title(Title));
  BULWARK_WINDOWS(BULWARK_BUILD_WINDOW)
#undef BULWARK_BUILD_WINDOW
}

template <class T>
T& Gui::MakeTextMessage(const std::string& name, glm::vec2 position, glm::vec2 size,
                        glm::vec4 color) {
  std::shared_ptr<SceneObject> object =
      Element(*_root, name, Anchored(glm::vec2(0.5f), position, size));
  object->Layout->FitSize = glm::vec2(size.x + 30.0f, 0.0f);
  Fill(*object, color, false, 22.0f);
  T& message = object->AddBehaviour<T>();
  message.Tweens = _services.Tweens;
  message.Text = &MakeLabel(*object, name + "Text", "", 26.0f, Stretched(), true);
  message.Initialize();
  return message;
}

MessageBackgroundPanel& Gui::MakeBackgroundPanel(const std::string& name,
                                                 const std::string& caption, glm::vec4 color) {
  // The dimmer sits beside the panel, not under it, so it does not grow with the panel.
  std::shared_ptr<SceneObject> holder = Element(*_root, name + "Holder", Stretched());
  std::shared_ptr<SceneObject> dim = Element(*holder, name + "Background", Stretched());
  Image& background = Fill(*dim, glm::vec4(0.0f, 0.0f, 0.0f, 0.0f), true, 0.0f);
  Button& backgroundButton = dim->AddBehaviour<Button>();
  std::shared_ptr<SceneObject> object =
      Element(*holder, name, Anchored(glm::vec2(0.5f), glm::vec2(0, 120), glm::vec2(420, 200)));
  object->Layout->FitSize = glm::vec2(450.0f, 0.0f);
  Fill(*object, color, false, 28.0f);
  MakeLabel(*object, name + "Text", caption, 44.0f, Stretched(), true);
  MessageBackgroundPanel& panel = object->AddBehaviour<MessageBackgroundPanel>();
  panel.Tweens = _services.Tweens;
  panel.SetBackground(&background, &backgroundButton);
  panel.Initialize();
  dim->SetActive(false);
  return panel;
}

void Gui::BuildMessages() {
  // A not-enough message: what is missing, a close button and a way to the shop.
  auto makeNotEnough = [this](const std::string& name,
                              const std::string& text) -> class NotEnoughSoftMessage& {
    auto& message = MakeTextMessage<class NotEnoughSoftMessage>(
        name, glm::vec2(0, 0), glm::vec2(440, 210), GuiPalette::Message);
    message.Text->Value = text;
    message.Text->Object()->Layout =
        Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -56), glm::vec2(400, 80));
    SceneObject& object = *message.Object();
    message.CloseButton = &MakeButton(object, name + "CloseButton", Strings::GetDefault("close"),
                                      glm::vec2(0.5f, 0.0f), glm::vec2(-100, 52),
                                      glm::vec2(170, 64), GuiPalette::Secondary);
    message.GoToShopButton = &MakeButton(
        object, name + "ShopButton", Strings::GetDefault("go_to_shop"), glm::vec2(0.5f, 0.0f),
        glm::vec2(100, 52), glm::vec2(170, 64), GuiPalette::Action);
    message.OpenShop = [this] { OpenShop(); };
    return message;
  };
  HudWavePanel = &WavePanel::Build(*_root, _services.Tweens);

  CommonMessage = &MakeTextMessage<class CommonMessage>("CommonMessage", CommonMessagePlace,
                                                        glm::vec2(460, 96), GuiPalette::Message);
  // Where each message stands is chosen so that those that can be up together never cover one
  // another (see the layout test): the level-up under the wave bar, the battle notices low on
  // the field, the defeat hint above the advert offer, the battle's panels between the level-up
  // and the offer.
  TextOnlyMessage = &MakeTextMessage<class CommonMessage>("TextOnlyMessage", glm::vec2(0, -150),
                                                          glm::vec2(460, 72), glm::vec4(0.0f));
  NotEnoughSoftMessage =
      &makeNotEnough("NotEnoughSoftMessage", Strings::GetDefault("not_enough_soft"));
  NotEnoughCoinsMessage =
      &makeNotEnough("NotEnoughCoinsMessage", Strings::GetDefault("not_enough_coins"));
  LevelUpPanel = &MakeTextMessage("LevelUpPanel", glm::vec2(0, 270), glm::vec2(400, 90),
                                  glm::vec4(0.20f, 0.45f, 0.25f, 0.95f));
  WaveMessage = &MakeTextMessage<class WaveMessage>("WaveMessage", glm::vec2(0, 160),
                                                    glm::vec2(420, 100), GuiPalette::Message);
  DefeatHintPanel = &MakeTextMessage("DefeatHintPanel", glm::vec2(0, 55), glm::vec2(460, 110),
                                     GuiPalette::Message);
  DebugBattleStatMessage = &MakeTextMessage<class DebugBattleStatMessage>(
      "DebugBattleStatMessage", glm::vec2(0, 0), glm::vec2(480, 560), GuiPalette::Message);
  DebugBattleStatMessage->Text->FontSize = 20.0f;
  DebugBattleStatMessage->Text->Bold = false;
  DebugBattleStatMessage->Text->Alignment = TextAlignment::UpperLeft;
  DebugBattleStatMessage->Text->Object()->Layout =
      Anchored(glm::vec2(0.5f), glm::vec2(0, 30), glm::vec2(440, 460));
  DebugBattleStatMessage->CloseButton =
      &MakeButton(*DebugBattleStatMessage->Object(), "DebugBattleStatMessageCloseButton", "X",
                  glm::vec2(1.0f), glm::vec2(-40, -40), glm::vec2(56, 56), GuiPalette::Danger);
  VictoryPanel = &MakeBackgroundPanel("VictoryPanel", Strings::GetDefault("victory"),
                                      glm::vec4(0.20f, 0.50f, 0.28f, 1.0f));
  DefeatPanel = &MakeBackgroundPanel("DefeatPanel", Strings::GetDefault("defeat"),
                                     glm::vec4(0.55f, 0.18f, 0.18f, 1.0f));
}

void Gui::Open(WindowBehaviour& window, WindowPriority priority) {
  _windowManager.OpenQueued(window, priority);
}

void Gui::OpenShop() {
  OpenWindow(WindowKind::ShopPanel, WindowPriority::OnTop, Entity{});
  if (auto* shop = dynamic_cast<ShopPanel*>(Window(WindowKind::ShopPanel))) shop->Init();
}

GameWindow* Gui::Window(WindowKind kind) const {
  const size_t index = KindIndex(kind);
  return index < _windows.size() ? _windows[index] : nullptr;
}

std::vector<std::string> Gui::OpenWindowNames() const {
  std::vector<std::string> names;
  for (WindowBehaviour* window : _windowManager.OpenWindows()) {
    if (auto* game = dynamic_cast<GameWindow*>(window))
      names.emplace_back(WindowKindName(game->Kind()));
  }
  return names;
}

void Gui::RefreshMainScreen(GameActiveMode mode) {
  if (_mainScreen != nullptr) _mainScreen->UpdateGameMode(mode);
  ShowBuildingNames(mode == GameActiveMode::Town);
  if (mode == GameActiveMode::Battle) {
    // A new battle: what the last one still had to show is dropped.
    _pendingResult.reset();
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

void Gui::ShowBattleResult(const BattleResult& result) {
  _pendingResult = result;
  OpenPendingResult();
}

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
    constexpr float GiveUpSeconds = BattleEndSystem::DefeatHintDelay + 1.0f;
    if (_loop != nullptr) _hintWait += _loop->GetTime().UnscaledDeltaTime;
    if (_hintWait < GiveUpSeconds) return;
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

void Gui::OpenWindow(WindowKind kind, WindowPriority priority, Entity subject) {
  GameWindow* window = Window(kind);
  if (window == nullptr) return;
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
  holder->FindChild("VictoryPanelBackground")->SetActive(true);
  std::weak_ptr<SceneObject> weak = holder->weak_from_this();
  VictoryPanel->Show([weak] {
    if (auto h = weak.lock()) h->FindChild("VictoryPanelBackground")->SetActive(false);
  });
}

void Gui::ShowDefeatPanel(std::function<void()> onHide) {
  Record("DefeatPanel");
  _defeatHintDue = true;
  _hintWait = 0.0f;
  SceneObject* holder = DefeatPanel->Object()->Parent();
  holder->FindChild("DefeatPanelBackground")->SetActive(true);
  std::weak_ptr<SceneObject> weak = holder->weak_from_this();
  DefeatPanel->Show([weak, onHide = std::move(onHide)] {
    if (auto h = weak.lock()) h->FindChild("DefeatPanelBackground")->SetActive(false);
    if (onHide) onHide();
  });
}

void Gui::ShowDefeatHintPanel(float seconds) {
  Record("DefeatHintPanel");
  _defeatHintDue = false;
  DefeatHintPanel->Show(Strings::GetDefault("defeat_hint"), seconds);
}

// --- The tutorial and the privacy panel

// Built last so they draw over everything else: the privacy panel on top of all, since nothing
// else is for the player before it is accepted.
void Gui::BuildTutorialAndPrivacy() {
  _dialog = &BuildCharacterDialog(_kit, *_root);
  _dialog->Screen = _mainScreen;
  _arrow = &BuildTutorialArrow(_kit, _canvas, *_root);
  _gdprPanel = &BuildGdprPanel(_kit, *_root);
}

void Gui::SetUpPrivacyPanel(Preferences* prefs, PrivacyLinks links, UrlOpener opener) {
  _gdprPanel->Initialize(prefs, std::move(links), std::move(opener));
  _gdprPanel->ShowIfNotAccepted();
}

void Gui::ShowDialog(std::vector<DialogCharacterDescription> phrases,
                     std::function<void()> onComplete) {
  _dialog->Show(std::move(phrases), std::move(onComplete));
}

bool Gui::PointTutorialArrowAtGui(const std::string& name) {
  if (!_arrow->PointAtGui(*_root, name)) return false;
  const SceneObject* target = _root->FindInChildren(name);
  const glm::vec2 centre = _canvas.CanvasRectOf(*_root).Center();
  GuiRect rect = _canvas.CanvasRectOf(*target);
  rect.Min -= centre;
  rect.Max -= centre;
  _hintTarget = rect;
  PlaceCommonMessage();
  return true;
}

void Gui::PointTutorialArrowAtTown(SceneObject* target) {
  const Camera* camera = _game != nullptr ? _game->SceneData.MainCamera : nullptr;
  if (target == nullptr || camera == nullptr) return;
  _arrow->PointAtTown(*target, *camera);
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
  _hintTarget.reset();
}

GuiRect Gui::TutorialArrowReach() const {
  // The arrow's box at rest and at the top of its bob, from the GUI root's centre.
  const glm::vec2 rest = _arrow->RestingPosition();
  const glm::vec2 half = ArrowHalfSize;
  return GuiRect{rest - half, rest + half + glm::vec2(0.0f, TutorialArrow::BobHeight)};
}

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
  float y = std::max(target.Max.y, arrow.Max.y) + HintMargin + size.y * 0.5f;
  if (y + size.y * 0.5f > half.y - TopBarHeight)
    y = std::min(target.Min.y, arrow.Min.y) - HintMargin - size.y * 0.5f;
  const float limit = std::max(0.0f, half.x - size.x * 0.5f - HintMargin);
  const float x = std::clamp((target.Min.x + target.Max.x) * 0.5f, -limit, limit);
  hint->Layout->AnchoredPosition = glm::vec2(x, y);
}

// --- Adverts and reward flights

void Gui::BuildAdverts() {
  // The post-battle offer: the Soft it pays and the two buttons.
  std::shared_ptr<SceneObject> offer =
      Element(*_root, "AdvertisingMessage",
              Anchored(glm::vec2(0.5f), AdvertOfferPlace, glm::vec2(440, 240)));
  Fill(*offer, GuiPalette::Window, true, 26.0f);
  AdvertisingOfferMessage& message = offer->AddBehaviour<AdvertisingOfferMessage>();
  message.Tweens = _services.Tweens;
  MakeLabel(*offer, "AdvertisingMessageTitle", Strings::GetDefault("advert_offer"), 26.0f,
            Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -44), glm::vec2(400, 40)), true);
  std::shared_ptr<SceneObject> coin =
      Element(*offer, "AdvertisingMessageCoin",
              Anchored(glm::vec2(0.5f), glm::vec2(-90, 22), glm::vec2(64)));
  Fill(*coin, GuiPalette::Soft, false, 0.0f).Shape = ImageShape::Circle;
  message.RewardText =
      &MakeLabel(*offer, "AdvertisingMessageReward", "+0", 40.0f,
                 Anchored(glm::vec2(0.5f), glm::vec2(40, 22), glm::vec2(200, 56)), true);
  message.RewardText->Color = GuiPalette::Soft;
  message.CloseButton = &MakeButton(*offer, "AdvertisingMessageCloseButton",
                                    Strings::GetDefault("close"), glm::vec2(0.5f, 0.0f),
                                    glm::vec2(-100, 54), glm::vec2(170, 66), GuiPalette::Secondary);
  message.WatchButton = &MakeButton(*offer, "AdvertisingMessageWatchButton",
                                    Strings::GetDefault("shop_watch"), glm::vec2(0.5f, 0.0f),
                                    glm::vec2(100, 54), glm::vec2(170, 66), GuiPalette::Action);
  message.Initialize();
  AdvertisingOffer = &message;

  // The video: it covers the whole screen and takes every tap but its close button's.
  std::shared_ptr<SceneObject> panel = Element(*_root, "AdvertPanel", Stretched());
  Fill(*panel, glm::vec4(0.02f, 0.02f, 0.04f, 0.97f), true, 0.0f);
  AdvertisingPanel& advert = panel->AddBehaviour<AdvertisingPanel>();
  advert.Scheduler = _services.Scheduler;
  std::shared_ptr<SceneObject> screen =
      Element(*panel, "AdvertPanelScreen",
              Anchored(glm::vec2(0.5f), glm::vec2(0, 60), glm::vec2(480, 300)));
  Fill(*screen, GuiPalette::Card, false, 18.0f);
  MakeLabel(*screen, "AdvertPanelText", Strings::GetDefault("advert_playing"), 30.0f, Stretched(),
            true);
  std::shared_ptr<SceneObject> track =
      Element(*panel, "AdvertPanelTrack",
              Anchored(glm::vec2(0.5f), glm::vec2(0, -120), glm::vec2(480, 12)));
  Fill(*track, glm::vec4(1.0f, 1.0f, 1.0f, 0.15f), false, 6.0f);
  std::shared_ptr<SceneObject> bar = Element(*track, "AdvertPanelProgress", Stretched());
  advert.Progress = &Fill(*bar, GuiPalette::Action, false, 6.0f);
  advert.Countdown = &MakeLabel(*panel, "AdvertPanelCountdown", "", 24.0f,
                                Anchored(glm::vec2(0.5f), glm::vec2(0, -160), glm::vec2(400, 40)));
  advert.CloseButton = &MakeButton(*panel, "AdvertPanelCloseButton", "X", glm::vec2(1.0f),
                                   glm::vec2(-44, -44), glm::vec2(60, 60), GuiPalette::Disabled);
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
  drop.Destination = [this](const std::string& resourceId) {
    return ResourceDestination(resourceId);
  };
  DropProfit = &drop;
  if (auto* shop = dynamic_cast<ShopPanel*>(Window(WindowKind::ShopPanel))) {
    shop->Canvas = &_canvas;
    shop->DropProfit = &drop;
  }
}

void Gui::BindAdverts(Game& game) {
  // Cosmetic randomness only: the game's own stream stays untouched by a flight.
  DropProfit->Looks = &game.Platform().Random.Looks;
  AdvertisingManager* advertising = AdvertisingManager::Instance();
  if (advertising == nullptr || game.ResourceSystem == nullptr) return;
  _advertisingOffer =
      std::make_unique<class AdvertisingMessage>(*advertising, *game.ResourceSystem);
  class DropProfit* drop = DropProfit;
  Canvas* canvas = &_canvas;
  _advertisingOffer->SpawnFlyingCoins = [drop, canvas](const std::string& resourceId,
                                                       int64_t amount, SceneObject* origin) {
    const int64_t shown = std::clamp<int64_t>(amount, 0, std::numeric_limits<int32_t>::max());
    drop->FlyResource(
        ItemCollectedEvent{resourceId, static_cast<int32_t>(shown), GuiPosition(*canvas, origin)});
  };
  // The battle end's pending pop-ups: a tutorial step that takes the screen cancels them.
  _advertisingOffer->Disposable = &BattleEndSystem::AfterBattleDisposable;
  AdvertisingOffer->Attach(*_advertisingOffer);
}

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
    return glm::vec3(0.0f);
  }
  return GuiPosition(_canvas, screen->FindInChildren(counter, true));
}

void Gui::ShowAdvertisingOffer(int32_t reward) {
  if (_advertisingOffer == nullptr) return;
  Record("AdvertisingMessage");
  _advertisingOffer->Show(reward);
}

void Gui::ShowAdvertPanel(float seconds, std::function<void(bool)> onClosed) {
  Record("AdvertPanel");
  AdvertPanel->Show(seconds, std::move(onClosed));
}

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
