// The GUI root: builds the main screen, the windows and the messages on a 540x960 canvas, owns
// the window manager and answers the game's GUI requests.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/time/frame_loop.h"
#include "platform/ui/canvas.h"
#include "ui/common_message.h"
#include "ui/debug_battle_stat_message.h"
#include "ui/game_windows.h"
#include "ui/gdpr_panel.h"
#include "ui/gui_kit.h"
#include "ui/main_screen.h"
#include "ui/message_base.h"
#include "ui/not_enough_soft_message.h"
#include "ui/ports/gui_condition.h"
#include "ui/ports/gui_port.h"
#include "ui/wave_message.h"
#include "ui/wave_panel.h"
#include "ui/window_behaviour.h"

namespace bulwark {

class AdvertisingManager;
class AdvertisingMessage;
class AdvertisingOfferMessage;
class AdvertisingPanel;
class CharacterDialog;
class DropProfit;
class Game;
class GameButton;
class Image;
class ITapGate;
class Label;
class Preferences;
class Scene;
class Scheduler;
class TutorialArrow;
class TweenManager;

class BattleHud;
class WallHpBar;

class Gui : public IGui {
 public:
  static constexpr float NotEnoughSeconds = 15.0f;
  static constexpr float WaveMessageSeconds = 1.4f;
  // How far above a town building's foot its name hangs.
  static constexpr glm::vec3 BuildingNameOffset{0.0f, 5.0f, 0.0f};
  // The post-battle advert offer's place: below the result window, the battle's panels and the
  // defeat hint, and clear of the play and replay buttons.
  static constexpr glm::vec2 AdvertOfferPlace = GuiLayout::Adverts::Offer.Position;
  // The general notice's own place; a tutorial hint moves beside what the arrow points at.
  static constexpr glm::vec2 CommonMessagePlace = GuiLayout::Messages::Common.Position;
  static constexpr float HintMargin = 10.0f;
  static constexpr float TopBarHeight = GuiLayout::TopBar::Height;
  // Half the arrow's drawn box (its rim reaches past its element), and half the square taken for a
  // town object it points at.
  static constexpr glm::vec2 ArrowHalfSize{52.0f, 51.0f};
  static constexpr float TownTargetHalfSize = 30.0f;
  // What the arrow covers as it bobs, from the GUI root's centre.
  GuiRect TutorialArrowReach() const;

  // Builds every element under a new root of `guiScene`.
  Gui(Scene& guiScene, GuiServices services);
  ~Gui() override;
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  // Runs the window fades and then the manager's step and the conditions in their frame phases.
  void HookInto(FrameLoop& loop);
  void Unhook();
  // Connects the windows to the running game once it has started, and lets them go again
  // before it ends.
  void Bind(Game& game);
  void Unbind();
  // The two pieces of per-frame work, for a caller without a loop.
  void UpdateFades(float scaledDelta) { _windowManager.UpdateFades(scaledDelta); }
  void FrameStep();
  // Lays the GUI out at the bound game's GUI scale (its percent setting); a change in the
  // settings shows from the next frame on.
  void ApplyUiScale();

  Canvas& GetCanvas() { return _canvas; }
  SceneObject& Root() const { return *_root; }
  WindowManager& Windows() { return _windowManager; }
  MainScreen& GetMainScreen() { return *_mainScreen; }

  void Open(WindowBehaviour& window, WindowPriority priority);
  void OpenShop();
  bool HasOpenedWindow(std::type_index type) { return _windowManager.HasWindow(type); }
  GameWindow* Window(WindowKind kind) const;
  void AddConditionListener(IGuiCondition* condition);
  void RemoveConditionListener(IGuiCondition* condition);

  // For the console: the open windows' class names in opening order, and the name of every
  // message shown so far.
  std::vector<std::string> OpenWindowNames() const;
  const std::vector<std::string>& ShownMessages() const { return _shownMessages; }

  // IGui
  void RefreshMainScreen(GameActiveMode mode) override;
  void ShowLevelUpPanel(float seconds) override;
  void ShowCommonMessage(const Text& text, float seconds) override;
  void ShowTextOnlyMessage(const Text& text, float seconds) override;
  void ShowNotEnoughSoft() override;
  void ShowNotEnoughCoins() override;
  void OpenWindow(WindowKind kind, WindowPriority priority, Entity subject) override;
  bool IsWindowOpen(WindowKind kind) const override;
  void ShowWaveMessage(int32_t wave) override;
  void ShowWavePanel(float seconds, int32_t wave, bool hasBoss) override;
  void HideWavePanel() override;
  void ShowIncomeLabel(SceneObject* target, const std::string& resourceId,
                       int64_t amount) override;
  BattleHud* GetBattleHud() override { return _hud.get(); }
  void ShowVictoryPanel() override;
  void ShowDefeatPanel(std::function<void()> onHide) override;
  void ShowDefeatHintPanel(float seconds) override;
  void ShowAdvertisingOffer(int32_t reward) override;
  void ShowAdvertPanel(float seconds, std::function<void(bool)> onClosed) override;
  // Cancels a pending post-battle offer and hides a shown one (a tutorial step took the screen).
  void HideAdvertisingPanel() override;

  void ShowBattleResult(const BattleResult& result) override;
  // The battle's pause: windows animate in real time while it lasts.
  void SetPaused(bool paused) { _windowManager.SetUnscaled(paused); }
  // The battle waiting for its result window, if any (the window opens once the battle's own
  // panels and hint are done).
  bool IsResultPending() const { return _pendingResult.has_value(); }
  ResultWindow* Results() const;
  class PausePanel* Pause() const;
  WallHpBar* WallBar = nullptr;

  // The developer's battle statistics, until closed.
  void ShowDebugBattleStat(const std::string& text);

  // The tutorial's dialog and arrow.
  void ShowDialog(std::vector<DialogCharacterDescription> phrases,
                  std::function<void()> onComplete) override;
  bool PointTutorialArrowAtGui(const std::string& name) override;
  void PointTutorialArrowAtTown(SceneObject* target) override;
  void HideTutorialArrow() override;
  // Wires the privacy panel and shows it unless `prefs` says it was accepted; call once, right
  // after the GUI is made. Without this call the panel stays hidden (tools, tests).
  void SetUpPrivacyPanel(Preferences* prefs, PrivacyLinks links, UrlOpener opener);
  CharacterDialog& Dialog() const { return *_dialog; }
  TutorialArrow& Arrow() const { return *_arrow; }
  GdprPanel& PrivacyPanel() const { return *_gdprPanel; }
  // The layer of the bubbles that hang over world objects (over the main screen, under the
  // windows), and the template of the restore price bubble shown there.
  SceneObject& MarkersContainer() const { return *_markers; }
  const std::shared_ptr<SceneObject>& RestoreBubbleTemplate() const { return _restoreBubble; }
  // The advertising manager the post-battle offer and the shop's offers use from the next Bind
  // on; null (the default) leaves both without adverts. Its owner keeps it alive while bound.
  void SetAdvertising(AdvertisingManager* advertising);
  // The post-battle offer's logic, made when the game is bound with an advertising manager;
  // null otherwise. Its pending pop-ups are the battle end's.
  class AdvertisingMessage* AdvertisingOfferLogic() const { return _advertisingOffer.get(); }
  // Where a flying resource lands: the shop's counter while the shop is open, else the main
  // screen's (canvas units; the zero vector for a resource without a counter).
  glm::vec3 ResourceDestination(const std::string& resourceId) const;

  class CommonMessage* CommonMessage = nullptr;
  class CommonMessage* TextOnlyMessage = nullptr;
  class NotEnoughSoftMessage* NotEnoughSoftMessage = nullptr;
  class NotEnoughSoftMessage* NotEnoughCoinsMessage = nullptr;
  TextMessage* LevelUpPanel = nullptr;
  class WaveMessage* WaveMessage = nullptr;
  class DebugBattleStatMessage* DebugBattleStatMessage = nullptr;
  // The post-battle advert offer, the advert's full-screen panel and the reward flights.
  AdvertisingOfferMessage* AdvertisingOffer = nullptr;
  AdvertisingPanel* AdvertPanel = nullptr;
  class DropProfit* DropProfit = nullptr;
  TextMessage* DefeatHintPanel = nullptr;
  MessageBackgroundPanel* VictoryPanel = nullptr;
  MessageBackgroundPanel* DefeatPanel = nullptr;
  WavePanel* HudWavePanel = nullptr;

 private:
  void BuildMainScreen();
  void BuildWindows();
  void BuildMessages();
  template <class T = TextMessage>
  T& MakeTextMessage(const std::string& name, const GuiPlace& place, glm::vec4 color);
  MessageBackgroundPanel& MakeBackgroundPanel(const std::string& name, const std::string& caption,
                                              glm::vec4 color);
  template <class T>
  T& MakeWindow(const std::string& title);
  void Record(const std::string& message) { _shownMessages.push_back(message); }
  void BuildAdverts();
  void BuildDropProfit();
  void BindAdverts(Game& game);
  void BuildTutorialAndPrivacy();
  // A name over each town building, shown while the town is.
  void BuildBuildingNames(Game& game);
  void ShowBuildingNames(bool shown);
  void UpdateBuildingNames();

  Scene& _scene;
  GuiServices _services;
  GuiKit _kit;
  Canvas _canvas;
  std::shared_ptr<SceneObject> _root;
  std::shared_ptr<SceneObject> _markers;
  std::shared_ptr<SceneObject> _restoreBubble;
  std::vector<std::shared_ptr<SceneObject>> _buildingNames;
  WindowManager _windowManager;
  MainScreen* _mainScreen = nullptr;
  std::array<GameWindow*, WindowKindCount> _windows{};
  std::vector<IGuiCondition*> _conditions;
  std::vector<std::string> _shownMessages;
  void OpenPendingResult();
  // Puts the general notice in its place, or beside the arrow's object while the arrow shows.
  void PlaceCommonMessage();
  // What the tutorial arrow points at (from the GUI root's centre), while it shows.
  std::optional<GuiRect> _hintTarget;
  std::optional<BattleResult> _pendingResult;
  // A lost battle's hint is still to come; it shows before the result window.
  bool _defeatHintDue = false;
  // Real seconds since the defeat panel hid while the hint was due: the hint may have been
  // called off (a tutorial step took the screen), and the result does not wait for it forever.
  float _hintWait = 0.0f;
  Game* _game = nullptr;
  FrameLoop* _loop = nullptr;
  LoopHookId _fadeHook = 0;
  LoopHookId _stepHook = 0;
  LoopHookId _widgetHook = 0;
  AdvertisingManager* _advertising = nullptr;
  std::unique_ptr<class AdvertisingMessage> _advertisingOffer;
  CharacterDialog* _dialog = nullptr;
  TutorialArrow* _arrow = nullptr;
  GdprPanel* _gdprPanel = nullptr;
  // Last, so it goes first: its pool lives in the GUI scene.
  std::unique_ptr<BattleHud> _hud;
};

}  // namespace bulwark
