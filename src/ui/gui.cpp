// The GUI tree built in code: main screen, windows and messages in a plain mobile style.
#include "ui/gui.h"

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"

namespace bulwark {

namespace {

constexpr size_t KindIndex(WindowKind kind) {
  return static_cast<size_t>(kind);
}

}  // namespace

std::string_view WindowKindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::ChooseHeroWindow:
      return "ChooseHeroWindow";
    case WindowKind::HeroWindow:
      return "HeroWindow";
    case WindowKind::TalentsWindow:
      return "TalentsWindow";
    case WindowKind::PubWindow:
      return "PubWindow";
    case WindowKind::BuffBuildingWindow:
      return "BuffBuildingWindow";
    case WindowKind::PromotionTreeWindow:
      return "PromotionTreeWindow";
    case WindowKind::ShopPanel:
      return "ShopPanel";
    case WindowKind::SettingsPanel:
      return "SettingsPanel";
  }
  return "Window";
}

// --- WavePanel

void WavePanel::Show(float seconds, int32_t wave, bool hasBoss) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  object->SetActive(true);
  OpacityGroup* group = object->GetBehaviour<OpacityGroup>();
  if (WaveText != nullptr)
    WaveText->Value = Strings::GetDefault("wave") + " " + std::to_string(wave);
  if (BossMarker != nullptr) BossMarker->SetActive(hasBoss);
  if (Tweens == nullptr) {
    if (group != nullptr) group->Alpha = 1.0f;
    if (ProgressBar != nullptr) ProgressBar->SetFillAmount(1.0f);
    return;
  }
  if (group != nullptr) {
    Tweens->KillAll(group);
    group->Alpha = 0.0f;
    TweenAlpha(*Tweens, *group, 1.0f, 0.5f).SetEase(Ease::OutExpo);
  }
  if (ProgressBar != nullptr) {
    Tweens->KillAll(ProgressBar);
    ProgressBar->SetFillAmount(0.0f);
    TweenFill(*Tweens, *ProgressBar, 1.0f, seconds > 0.0f ? seconds : 0.0f).SetEase(Ease::Linear);
  }
}

void WavePanel::Hide() {
  SceneObject* object = Object();
  if (object == nullptr) return;
  OpacityGroup* group = object->GetBehaviour<OpacityGroup>();
  if (Tweens == nullptr || group == nullptr) {
    object->SetActive(false);
    return;
  }
  if (ProgressBar != nullptr) Tweens->KillAll(ProgressBar);
  Tweens->KillAll(group);
  std::weak_ptr<SceneObject> weak = ObjectRef();
  TweenAlpha(*Tweens, *group, 0.0f, 0.2f).SetEase(Ease::OutExpo).OnComplete([weak] {
    if (auto panel = weak.lock()) panel->SetActive(false);
  });
}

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
  BuildWindows();
  BuildMessages();
}

Gui::~Gui() {
  Unbind();
  Unhook();
  if (_root != nullptr) _root->Destroy();
}

void Gui::HookInto(FrameLoop& loop) {
  Unhook();
  _loop = &loop;
  _fadeHook =
      loop.Add(FramePhase::WindowFades, [this] { UpdateFades(_loop->GetTime().DeltaTime); });
  _stepHook = loop.Add(FramePhase::GuiConditions, [this] { FrameStep(); });
}

void Gui::Unhook() {
  if (_loop == nullptr) return;
  _loop->Remove(_fadeHook);
  _loop->Remove(_stepHook);
  _loop = nullptr;
}

void Gui::Bind(Game& game) {
  Unbind();
  _game = &game;
  for (GameWindow* window : _windows) {
    if (window != nullptr) window->Bind(game);
  }
}

void Gui::Unbind() {
  if (_game == nullptr) return;
  for (GameWindow* window : _windows) {
    if (window != nullptr) window->Unbind();
  }
  _game = nullptr;
}

void Gui::FrameStep() {
  _windowManager.FrameStep();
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
  Fill(*top, GuiPalette::Panel, false, 0.0f);
  main.TopPanel = top.get();
  const char* counters[] = {"Soft", "Hard", "Bolts"};
  for (int i = 0; i < 3; ++i) {
    std::shared_ptr<SceneObject> counter = Element(
        *top, std::string(counters[i]) + "Counter",
        Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(80.0f + 130.0f * i, 0.0f), glm::vec2(120, 52)));
    Fill(*counter, glm::vec4(1.0f, 1.0f, 1.0f, 0.12f), false, 26.0f);
    ResourceGuiView& view = counter->AddBehaviour<ResourceGuiView>();
    view.ResourceId = counters[i];
    view.Amount =
        &MakeLabel(*counter, std::string(counters[i]) + "Amount", "0", 24.0f, Stretched(), true);
  }
  main.SettingsButton = &MakeButton(*top, "SettingsButton", "II", glm::vec2(1.0f, 0.5f),
                                    glm::vec2(-48.0f, 0.0f), glm::vec2(60, 60), GuiPalette::Secondary);

  std::shared_ptr<SceneObject> left =
      Element(*screen, "LeftPanel",
              Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(100, 40), glm::vec2(180, 280)));
  main.LeftPanel = left.get();
  auto upgrade = [&](const std::string& name, const std::string& caption, float y,
                     Label*& levelText) -> ButtonWithPrice& {
    GameButton& button = MakeButton(*left, name, caption, glm::vec2(0.5f), glm::vec2(0, y),
                                    glm::vec2(170, 110), GuiPalette::Secondary);
    SceneObject& object = *button.Object();
    ButtonWithPrice& priced = object.AddBehaviour<ButtonWithPrice>();
    priced.Target = &button;
    priced.PriceText =
        &MakeLabel(object, name + "Price", "0", 22.0f,
                   Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0, 18), glm::vec2(160, 30)));
    levelText = &MakeLabel(object, name + "Level", "", 18.0f,
                           Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -16), glm::vec2(160, 26)));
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
  main.ShopButton = &MakeButton(*right, "ShopButton", "$", glm::vec2(0.5f), glm::vec2(0, 60),
                                glm::vec2(96, 96), GuiPalette::Action);
  main.TalentsButton = &MakeButton(*right, "TalentsButton", "\u2605", glm::vec2(0.5f),
                                   glm::vec2(0, -60), glm::vec2(96, 96), GuiPalette::Secondary);

  std::shared_ptr<SceneObject> bottom = Element(*screen, "BottomPanel", Strip(0.0f, 150.0f));
  main.BottomPanel = bottom.get();
  // The middle of the bottom stays free: the castle stands there.
  main.PlayButton = &MakeButton(*bottom, "BattleButton", "\u25B6", glm::vec2(1.0f, 0.5f),
                                glm::vec2(-118, 0), glm::vec2(200, 88), GuiPalette::Action);
  main.ReplayButton = &MakeButton(*bottom, "ReplayButton", "\u21BB", glm::vec2(1.0f, 1.0f),
                                  glm::vec2(-68, 36), glm::vec2(100, 56), GuiPalette::Secondary);
  GameButton& town = MakeButton(*bottom, "TownButton", "", glm::vec2(0.0f, 0.5f), glm::vec2(76, 0),
                                glm::vec2(112, 72), GuiPalette::Secondary);
  main.TownButton = &town;
  SceneObject& townObject = *town.Object();
  RectLayout icon = Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -8), glm::vec2(28, 28));
  std::shared_ptr<SceneObject> townIcon = Element(townObject, "TownIcon", icon);
  Fill(*townIcon, glm::vec4(0.55f, 0.85f, 0.45f, 1.0f), false, 6.0f);
  std::shared_ptr<SceneObject> barricadesIcon = Element(townObject, "BarricadesIcon", icon);
  Fill(*barricadesIcon, glm::vec4(0.80f, 0.62f, 0.42f, 1.0f), false, 2.0f);
  main.TownIcon = townIcon.get();
  main.BarricadesIcon = barricadesIcon.get();
  main.TownText = &MakeLabel(townObject, "TownText", Strings::GetDefault("button_town"), 18.0f,
                             Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0, 18), glm::vec2(108, 26)));

  std::shared_ptr<SceneObject> battleBottom =
      Element(*screen, "BattleBottomPanel", Strip(0.0f, 110.0f));
  main.BattleBottomPanel = battleBottom.get();
  main.EndBattleButton =
      &MakeButton(*battleBottom, "EndBattleButton", Strings::GetDefault("end_battle"),
                  glm::vec2(1.0f, 0.5f), glm::vec2(-80, 0), glm::vec2(128, 64), GuiPalette::Danger);
  battleBottom->SetActive(false);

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
  window.Services = WindowServices{_services.Tweens, _services.Sound};
  std::shared_ptr<SceneObject> frame = Element(
      *object, name + "Frame", Anchored(glm::vec2(0.5f), glm::vec2(0, 0), glm::vec2(480, 660)));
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
  MakeWindow<ChooseHeroWindow>(Strings::GetDefault("heroes"));
  MakeWindow<HeroWindow>("");
  MakeWindow<TalentsWindow>("");
  MakeWindow<PubWindow>("");
  MakeWindow<BuffBuildingWindow>("");
  MakeWindow<PromotionTreeWindow>("");
  MakeWindow<ShopPanel>("");
  MakeWindow<SettingsPanel>("");
}

TextMessage& Gui::MakeTextMessage(const std::string& name, glm::vec2 position, glm::vec2 size,
                                  glm::vec4 color) {
  std::shared_ptr<SceneObject> object =
      Element(*_root, name, Anchored(glm::vec2(0.5f), position, size));
  Fill(*object, color, false, 22.0f);
  TextMessage& message = object->AddBehaviour<TextMessage>();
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
      Element(*holder, name, Anchored(glm::vec2(0.5f), glm::vec2(0, 80), glm::vec2(420, 200)));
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
  std::shared_ptr<SceneObject> wave = Element(
      *_root, "WavePanel", Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -130), glm::vec2(300, 56)));
  wave->AddBehaviour<OpacityGroup>();
  Fill(*wave, GuiPalette::Panel, false, 16.0f);
  WavePanel& panel = wave->AddBehaviour<WavePanel>();
  panel.Tweens = _services.Tweens;
  std::shared_ptr<SceneObject> bar = Element(
      *wave, "WaveProgress", Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0, 10), glm::vec2(280, 10)));
  panel.ProgressBar = &Fill(*bar, GuiPalette::Action, false, 5.0f);
  panel.WaveText =
      &MakeLabel(*wave, "WaveText", "", 22.0f,
                 Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -20), glm::vec2(280, 30)), true);
  std::shared_ptr<SceneObject> boss = Element(
      *wave, "BossMarker", Anchored(glm::vec2(1.0f, 0.5f), glm::vec2(-18, 4), glm::vec2(22, 22)));
  Fill(*boss, GuiPalette::Danger, false, 11.0f);
  panel.BossMarker = boss.get();
  wave->SetActive(false);
  HudWavePanel = &panel;

  CommonMessage =
      &MakeTextMessage("CommonMessage", glm::vec2(0, 120), glm::vec2(460, 96), GuiPalette::Message);
  TextOnlyMessage =
      &MakeTextMessage("TextOnlyMessage", glm::vec2(0, 220), glm::vec2(460, 72), glm::vec4(0.0f));
  NotEnoughSoftMessage =
      &MakeTextMessage("NotEnoughSoftMessage", glm::vec2(0, 0), glm::vec2(440, 120), GuiPalette::Message);
  NotEnoughCoinsMessage =
      &MakeTextMessage("NotEnoughCoinsMessage", glm::vec2(0, 0), glm::vec2(440, 120), GuiPalette::Message);
  LevelUpPanel = &MakeTextMessage("LevelUpPanel", glm::vec2(0, 200), glm::vec2(400, 110),
                                  glm::vec4(0.20f, 0.45f, 0.25f, 0.95f));
  WaveMessage =
      &MakeTextMessage("WaveMessage", glm::vec2(0, 260), glm::vec2(420, 100), GuiPalette::Message);
  DefeatHintPanel =
      &MakeTextMessage("DefeatHintPanel", glm::vec2(0, -120), glm::vec2(460, 110), GuiPalette::Message);
  VictoryPanel =
      &MakeBackgroundPanel("VictoryPanel", "\u2605", glm::vec4(0.20f, 0.50f, 0.28f, 1.0f));
  DefeatPanel = &MakeBackgroundPanel("DefeatPanel", "\u2716", glm::vec4(0.55f, 0.18f, 0.18f, 1.0f));
}

void Gui::Open(WindowBehaviour& window, WindowPriority priority) {
  _windowManager.OpenQueued(window, priority);
}

void Gui::OpenShop() {
  OpenWindow(WindowKind::ShopPanel, WindowPriority::OnTop, Entity{});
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
}

void Gui::ShowLevelUpPanel(float seconds) {
  Record("LevelUpPanel");
  LevelUpPanel->Show(Strings::GetDefault("level_up"), seconds);
}

void Gui::ShowCommonMessage(const Text& text, float seconds) {
  Record("CommonMessage");
  CommonMessage->Show(Strings::Get(text), seconds);
}

void Gui::ShowTextOnlyMessage(const Text& text, float seconds) {
  Record("TextOnlyMessage");
  TextOnlyMessage->Show(Strings::Get(text), seconds);
}

void Gui::ShowNotEnoughSoft() {
  Record("NotEnoughSoftMessage");
  NotEnoughSoftMessage->Show(Strings::GetDefault("not_enough_soft"), NotEnoughSeconds);
}

void Gui::ShowNotEnoughCoins() {
  Record("NotEnoughCoinsMessage");
  NotEnoughCoinsMessage->Show("\u2716", NotEnoughSeconds);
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
  WaveMessage->Show(Strings::GetDefault("wave") + " " + std::to_string(wave), WaveMessageSeconds);
}

void Gui::ShowWavePanel(float seconds, int32_t wave, bool hasBoss) {
  HudWavePanel->Show(seconds, wave, hasBoss);
}

void Gui::HideWavePanel() {
  HudWavePanel->Hide();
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
  DefeatHintPanel->Show("", seconds);
}

}  // namespace bulwark
