// Modal windows: the open and close animation of one window, and the manager that decides which
// window opens at once and which waits its turn.
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/reactive/reactive.h"
#include "platform/scene/scene_behaviour.h"
#include "platform/ui/gui_pointer.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class ITapGate;
class OpacityGroup;
class SceneObject;
class GameButton;
class TweenManager;
class WindowManager;

class IWindowBehaviour {
 public:
  virtual ~IWindowBehaviour() = default;
  // The priority the window was last opened with (Low before its first opening).
  virtual WindowPriority Priority() const = 0;
  // From the moment it opens until a close starts.
  virtual bool IsOpen() const = 0;
  virtual void OpenFromQueue(WindowManager* manager, WindowPriority priority) = 0;
  virtual void Close() = 0;
  // Whether the main screen hides while this window is open.
  virtual bool HideResourcePanel() const = 0;
};

// What every window needs from the game around it; either may be null (a test, the console
// without sound).
struct WindowServices {
  TweenManager* Tweens = nullptr;
  ISoundController* Sound = nullptr;
  // Asked before a tap on the backdrop or the back key closes the window; null lets both through.
  ITapGate* TapGate = nullptr;
};

// A window lives inactive under the GUI root and cycles closed -> open -> fading out -> closed.
// It scales in with an elastic ease and fades its opacity group in and out once per frame in
// game time, so a slowed game also slows its windows (unless its manager runs unscaled, as it
// does while the game is paused).
class WindowBehaviour : public SceneBehaviour, public IWindowBehaviour, public IGuiPointerHandler {
 public:
  using Manager = WindowManager;

  WindowServices Services;
  float ShowDuration = 0.5f;
  float HideDuration = 0.3f;
  float SmallScale = 0.3f;
  float HideScale = 0.6f;
  float ElasticAmplitude = 1.2f;
  float ElasticPeriod = 1.0f;

  // Windows are built in code, never copied from a template.
  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // The one-time set-up: takes (or adds) the opacity group, makes it transparent and deaf.
  void Initialize();

  WindowPriority Priority() const override { return _priority; }
  bool IsOpen() const override { return _isOpen; }
  bool IsClosed() const { return _isClose; }
  bool IsFadingOut() const { return !_isOpen && !_isClose; }
  bool HideResourcePanel() const override { return true; }

  // Opening on behalf of `manager` (null for a window opened on its own). A window still fading
  // out finishes its close at once and opens again, so a request never gets lost.
  void OpenFromQueue(WindowManager* manager, WindowPriority priority) override;
  void Close() override { Close(false); }
  // A hard close skips the fade.
  void Close(bool hard);

  // The fade of one frame, in scaled seconds.
  void UpdateFade(float deltaTime);

  // A click whose hit is the window's own object (its backdrop) closes it, as the back key does,
  // unless the tutorial is pointing at something in it: a step that waits for a tap inside the
  // window would otherwise be left with nothing to tap, and the game slowed for good.
  void OnPointerClick(GuiPointerEventData& data) override;
  // The back key's close; false when the tutorial holds the window open.
  bool CloseByPlayer();

 protected:
  virtual void OnOpen() {}
  virtual void OnClosing() {}

 private:
  void FinishClose();
  void TweenScale(float to, float duration);

  WindowManager* _manager = nullptr;
  // The manager that fades it (the one it is registered with), told when it opens.
  WindowManager* _fader = nullptr;
  friend class WindowManager;
  WindowPriority _priority = WindowPriority::Low;
  OpacityGroup* _canvas = nullptr;
  bool _isClose = true;
  bool _isOpen = false;
  bool _isLoaded = false;
};

// A window with buttons that close it; their earlier listeners are dropped.
class WindowWithCloseButtons : public WindowBehaviour {
 public:
  // Call once the buttons exist (the window's own creation step runs first).
  virtual void SetCloseButtons(std::vector<GameButton*> buttons);

 private:
  std::vector<GameButton*> _closeButtons;
};

// The open windows in opening order, the waiting queue, and the pending change of the main
// screen's visibility.
class WindowManager {
 public:
  // `scheduler` runs the queue timers; null means the queue only moves through ProcessQueue.
  explicit WindowManager(Scheduler* scheduler) : _scheduler(scheduler) {}
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  static constexpr float QueueDelay = 0.5f;

  // The object hidden while a window that asks for it is open; may be null.
  void SetMainScreen(SceneObject* mainScreen);
  // Windows whose fade UpdateFades drives.
  void Register(WindowBehaviour& window);
  // A registered window has left its closed state: it fades again from the next UpdateFades.
  void Wake(WindowBehaviour& window);

  void OpenQueued(WindowBehaviour& window, WindowPriority priority);
  void OnOpenWindow(WindowBehaviour& window);
  void OnCloseWindow(WindowBehaviour& window);
  void ProcessQueue();

  // Every registered window's fade (the frame's window-fade work), in the order they were
  // registered. A closed window's fade does nothing: only those opened or fading out since are
  // looked at.
  void UpdateFades(float deltaTime);
  // While the game is paused the windows scale and fade in real time, so a window opened then
  // (the pause panel, the settings) appears at a time scale of 0; otherwise in game time.
  void SetUnscaled(bool unscaled) { _unscaled = unscaled; }
  bool IsUnscaled() const { return _unscaled; }
  // Applies the net change of the main screen's visibility of this frame.
  void FrameStep();

  // An open window of exactly this type (no subclass match).
  bool HasWindow(std::type_index type);
  template <class T>
  bool HasWindow() {
    return HasWindow(std::type_index(typeid(T)));
  }
  bool HasOpen();
  bool HasAnyWindow() { return HasOpen(); }
  template <class T>
  T* TryGet() {
    return FirstOf<T>(_openedWindows);
  }
  template <class T>
  T* TryGetQueued() {
    return FirstOf<T>(_queue);
  }
  void CloseAll();

  // Open windows in opening order, and the waiting ones from the head (destroyed ones left out).
  std::vector<WindowBehaviour*> OpenWindows() const;
  std::vector<WindowBehaviour*> QueuedWindows() const;
  int PendingMainScreenChange() const { return _showFieldGui; }

 private:
  using Ref = std::weak_ptr<WindowBehaviour>;
  static WindowBehaviour* Live(const Ref& ref);
  static void Prune(std::vector<Ref>& list);
  template <class T>
  T* FirstOf(std::vector<Ref>& list) {
    Prune(list);
    for (const Ref& ref : list) {
      if (auto* found = dynamic_cast<T*>(Live(ref))) return found;
    }
    return nullptr;
  }
  bool MustWait(WindowPriority priority) const;

  Scheduler* _scheduler;
  bool _unscaled = false;
  std::vector<Ref> _openedWindows;
  std::vector<Ref> _queue;
  struct Registered {
    Ref Window;
    // Not closed when last looked at.
    bool Awake = false;
  };
  std::vector<Registered> _windows;
  size_t _awake = 0;
  bool _fading = false;
  int _showFieldGui = 0;
  DisposableGroup _disposable;
  std::weak_ptr<SceneObject> _mainScreen;
};

bool IsHighPriority(WindowPriority priority);

}  // namespace bulwark
