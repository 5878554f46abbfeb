// The GUI root: builds the main screen, the windows and the messages on a 540x960 canvas, owns
// the window manager and answers the game's GUI requests.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/time/frame_loop.h"
#include "platform/ui/canvas.h"
#include "ui/game_windows.h"
#include "ui/gui_kit.h"
#include "ui/main_screen.h"
#include "ui/message_base.h"
#include "ui/ports/gui_port.h"
#include "ui/window_behaviour.h"

namespace bulwark {

class Game;
class GameButton;
class Image;
class ITapGate;
class Label;
class Scene;
class Scheduler;
class TweenManager;

// A tutorial condition checked once per frame.
class IGuiCondition {
 public:
  virtual ~IGuiCondition() = default;
  virtual void CheckState() = 0;
};

// The HUD's wave panel: a bar that fills over the wave's time, the level and a boss mark.
class WavePanel : public SceneBehaviour {
 public:
  TweenManager* Tweens = nullptr;
  Image* ProgressBar = nullptr;
  Label* WaveText = nullptr;
  SceneObject* BossMarker = nullptr;
  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }
  void Show(float seconds, int32_t wave, bool hasBoss);
  void Hide();
};


class Gui : public IGui {
 public:
  static constexpr float NotEnoughSeconds = 15.0f;
  static constexpr float WaveMessageSeconds = 1.4f;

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
  void ShowVictoryPanel() override;
  void ShowDefeatPanel(std::function<void()> onHide) override;
  void ShowDefeatHintPanel(float seconds) override;

  TextMessage* CommonMessage = nullptr;
  TextMessage* TextOnlyMessage = nullptr;
  TextMessage* NotEnoughSoftMessage = nullptr;
  TextMessage* NotEnoughCoinsMessage = nullptr;
  TextMessage* LevelUpPanel = nullptr;
  TextMessage* WaveMessage = nullptr;
  TextMessage* DefeatHintPanel = nullptr;
  MessageBackgroundPanel* VictoryPanel = nullptr;
  MessageBackgroundPanel* DefeatPanel = nullptr;
  WavePanel* HudWavePanel = nullptr;

 private:
  void BuildMainScreen();
  void BuildWindows();
  void BuildMessages();
  GameButton& MakeButton(SceneObject& parent, const std::string& name, const std::string& caption,
                         glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color);
  TextMessage& MakeTextMessage(const std::string& name, glm::vec2 position, glm::vec2 size,
                               glm::vec4 color);
  MessageBackgroundPanel& MakeBackgroundPanel(const std::string& name, const std::string& caption,
                                              glm::vec4 color);
  template <class T>
  T& MakeWindow(const std::string& title);
  void Record(const std::string& message) { _shownMessages.push_back(message); }

  Scene& _scene;
  GuiServices _services;
  GuiKit _kit;
  Canvas _canvas;
  std::shared_ptr<SceneObject> _root;
  WindowManager _windowManager;
  MainScreen* _mainScreen = nullptr;
  std::array<GameWindow*, 8> _windows{};
  std::vector<IGuiCondition*> _conditions;
  std::vector<std::string> _shownMessages;
  Game* _game = nullptr;
  FrameLoop* _loop = nullptr;
  LoopHookId _fadeHook = 0;
  LoopHookId _stepHook = 0;
};

}  // namespace bulwark
