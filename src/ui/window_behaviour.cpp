// Window opening, closing and fading, and the manager's queue and main-screen bookkeeping.
#include "ui/window_behaviour.h"

#include <algorithm>

#include "frame/tap_gate.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/opacity_group.h"
#include "ui/game_button.h"

namespace bulwark {

namespace {
// A request enters at OpenQueued, which weighs it against the open windows and either calls
// OpenFromQueue or puts the window in _queue. An opening window sets its flags, wakes its entry in
// the manager that fades it, starts its scale tween and reports to OnOpenWindow. UpdateFades then
// moves its opacity, and after a soft Close brings it back to zero, where FinishClose deactivates
// the object. Close also reports to OnCloseWindow, whose timer lets ProcessQueue open a waiting
// window. Both reports change _showFieldGui, which FrameStep turns into one change of the main
// screen.
constexpr float FadeInSeconds = 0.3f;
constexpr float FadeOutSeconds = 0.15f;

void SetCatchesInput(OpacityGroup* group, bool catches) {
  if (group == nullptr) return;
  group->Interactable = catches;
  group->BlocksRaycasts = catches;
}
}  // namespace

bool IsHighPriority(WindowPriority priority) {
  return priority != WindowPriority::Low;
}

// --- WindowBehaviour

void WindowBehaviour::Initialize() {
  // Opening and closing both start here, so later calls must change nothing. Without an object
  // _isLoaded stays false, and the next call tries again.
  if (_isLoaded) return;
  SceneObject* object = Object();
  if (object == nullptr) return;
  _canvas = object->GetBehaviour<OpacityGroup>();
  if (_canvas == nullptr) _canvas = &object->AddBehaviour<OpacityGroup>();
  _canvas->Alpha = 0.0f;
  SetCatchesInput(_canvas, false);
  if (_isClose) object->SetActive(false);
  _isLoaded = true;
}

// A null manager keeps the one from an earlier opening. The priority is stored before OnOpenWindow
// runs, because that method reads it to decide about the main screen.
void WindowBehaviour::OpenFromQueue(WindowManager* manager, WindowPriority priority) {
  Initialize();
  SceneObject* object = Object();
  if (_isOpen || object == nullptr) return;
  if (manager != nullptr) _manager = manager;
  _priority = priority;
  // Still fading out: the close is cut short so that the request is not lost.
  if (!_isClose) FinishClose();
  if (Services.Sound != nullptr) Services.Sound->Play(Sound::OpenWindow);
  object->SetActive(true);
  SetCatchesInput(_canvas, true);
  _isClose = false;
  _isOpen = true;
  // UpdateFades skips the entry of a closed window, so without this call the window would stay at
  // opacity 0.
  if (_fader != nullptr) _fader->Wake(*this);
  // The tween starts from the scale it finds, and the last close left its own behind.
  object->Local.Scale = glm::vec3(SmallScale);
  TweenScale(1.0f, ShowDuration);
  if (_manager != nullptr) _manager->OnOpenWindow(*this);
  OnOpen();
}

// Input and IsOpen go off at once, while the object stays active until the fade ends. A hard close
// ends it here, which also stops the scale tween just started. The manager hears of it last, when
// the window no longer counts as open.
void WindowBehaviour::Close(bool hard) {
  Initialize();
  if (!_isOpen) return;
  OnClosing();
  TweenScale(HideScale, HideDuration);
  _isOpen = false;
  SetCatchesInput(_canvas, false);
  if (hard) FinishClose();
  if (_manager != nullptr) _manager->OnCloseWindow(*this);
}

void WindowBehaviour::FinishClose() {
  if (_isClose) return;
  if (_canvas != nullptr) _canvas->Alpha = 0.0f;
  _isClose = true;
  if (Services.Tweens != nullptr) Services.Tweens->KillAll(this);
  if (SceneObject* object = Object()) object->SetActive(false);
}

void WindowBehaviour::TweenScale(float to, float duration) {
  if (Services.Tweens == nullptr) {
    // Without a tween manager the scale lands at once (tests, tools).
    if (SceneObject* object = Object()) object->Local.Scale = glm::vec3(to);
    return;
  }
  // One scale tween at a time: a close during the opening takes over from the scale reached so
  // far.
  Services.Tweens->KillAll(this);
  // The tween may outlive the object, so both callbacks lock a weak reference. Once the object is
  // gone, the getter answers 1 and the setter does nothing.
  std::weak_ptr<SceneObject> weak = ObjectRef();
  Services.Tweens
      ->To(
          [weak] {
            auto object = weak.lock();
            return object ? object->Local.Scale : glm::vec3(1.0f);
          },
          [weak](glm::vec3 scale) {
            if (auto object = weak.lock()) object->Local.Scale = scale;
          },
          glm::vec3(to), duration)
      .SetEase(Ease::OutElastic, ElasticAmplitude, ElasticPeriod)
      .SetUpdate(_manager != nullptr && _manager->IsUnscaled() ? TimeBase::Unscaled
                                                               : TimeBase::Scaled)
      .SetTarget(this);
}

void WindowBehaviour::UpdateFade(float deltaTime) {
  // The negated comparison turns away NaN together with zero and negative steps.
  if (_canvas == nullptr || !(deltaTime > 0.0f)) return;
  if (_isOpen) {
    _canvas->Alpha = std::min(1.0f, _canvas->Alpha + deltaTime / FadeInSeconds);
  } else if (!_isClose) {
    // The fade starts from the opacity reached so far: a window closed at 0.4 is gone after 0.06
    // s.
    _canvas->Alpha = std::max(0.0f, _canvas->Alpha - deltaTime / FadeOutSeconds);
    if (_canvas->Alpha <= 0.0f) FinishClose();
  }
}

void WindowBehaviour::OnPointerClick(GuiPointerEventData& data) {
  if (data.Hit != nullptr && data.Hit == Object()) CloseByPlayer();
}

// True means that the close was let through; a window that was not open gives true as well.
bool WindowBehaviour::CloseByPlayer() {
  SceneObject* object = Object();
  if (object == nullptr) return false;
  if (Services.TapGate != nullptr && !Services.TapGate->AllowTapForObject(object->Name()))
    return false;
  Close(false);
  return true;
}

void WindowWithCloseButtons::SetCloseButtons(std::vector<GameButton*> buttons) {
  _closeButtons = std::move(buttons);
  for (GameButton* button : _closeButtons) {
    if (button == nullptr) continue;
    button->OnClick.RemoveAllListeners();
    // The button may outlast the window, hence the weak reference. This path goes straight to
    // Close and does not ask the tap gate.
    std::weak_ptr<WindowBehaviour> self = WeakRef<WindowBehaviour>(this);
    button->OnClick.AddListener([self] {
      if (auto window = self.lock()) window->Close(false);
    });
  }
}

// --- WindowManager

WindowManager::~WindowManager() {
  // The queue timers hold a pointer to this manager, so they go first.
  _disposable.Dispose();
  for (const Registered& registered : _windows) {
    const std::shared_ptr<WindowBehaviour> window = registered.Window.lock();
    // A window registered with another manager since then keeps that one.
    if (window != nullptr && window->_fader == this) window->_fader = nullptr;
  }
}

void WindowManager::SetMainScreen(SceneObject* mainScreen) {
  _mainScreen = mainScreen != nullptr ? mainScreen->weak_from_this() : std::weak_ptr<SceneObject>();
}

void WindowManager::Register(WindowBehaviour& window) {
  // UpdateFades walks the list by index, and erasing during that walk would shift the entries
  // still to come. Erased entries may have been awake, so the count is taken anew.
  if (!_fading) {
    std::erase_if(_windows, [](const Registered& r) { return Live(r.Window) == nullptr; });
    _awake = static_cast<size_t>(
        std::count_if(_windows.begin(), _windows.end(), [](const Registered& r) { return r.Awake; }));
  }
  const bool awake = !window.IsClosed();
  _windows.push_back(Registered{WeakRef(&window), awake});
  if (awake) ++_awake;
  window._fader = this;
}

void WindowManager::Wake(WindowBehaviour& window) {
  for (Registered& registered : _windows) {
    // Passing over entries already awake keeps _awake equal to the number of set flags.
    if (registered.Awake || Live(registered.Window) != &window) continue;
    registered.Awake = true;
    ++_awake;
  }
}

// The lock ends with this call and the pointer owns nothing, so use it at once and do not store
// it.
WindowBehaviour* WindowManager::Live(const Ref& ref) {
  std::shared_ptr<WindowBehaviour> window = ref.lock();
  if (window == nullptr || !window->IsAlive()) return nullptr;
  return window.get();
}

void WindowManager::Prune(std::vector<Ref>& list) {
  std::erase_if(list, [](const Ref& ref) { return Live(ref) == nullptr; });
}

// An open OnTopUltimate window holds back every request, even another OnTopUltimate; an open Quest
// window holds back all but OnTopUltimate. Otherwise only Low waits, and only while something is
// open: OnTop over an open Low window opens at once.
bool WindowManager::MustWait(WindowPriority priority) const {
  bool anyOpen = false;
  for (const Ref& ref : _openedWindows) {
    const WindowBehaviour* open = Live(ref);
    if (open == nullptr) continue;
    anyOpen = true;
    if (open->Priority() == WindowPriority::OnTopUltimate) return true;
    if (open->Priority() == WindowPriority::Quest && priority != WindowPriority::OnTopUltimate)
      return true;
  }
  return !IsHighPriority(priority) && anyOpen;
}

void WindowManager::OpenQueued(WindowBehaviour& window, WindowPriority priority) {
  if (window.IsOpen()) return;
  // The checks below use empty() and front(), which must not answer for destroyed windows.
  Prune(_openedWindows);
  const bool mustWait = MustWait(priority);
  bool openNow = !mustWait;
  if (window.Priority() == WindowPriority::Tutorial && !_openedWindows.empty()) {
    const WindowBehaviour* first = Live(_openedWindows.front());
    openNow = !mustWait && !(first != nullptr && first->Priority() == WindowPriority::OnTop);
  }
  if (openNow) {
    window.OpenFromQueue(this, priority);
    return;
  }
  // A window already waiting keeps its place, even when it is now asked for with a higher
  // priority.
  for (const Ref& ref : _queue) {
    if (Live(ref) == &window) return;
  }
  Ref ref = WeakRef(&window);
  // The latest high request goes first: high A, then high B, then Low C wait as B, A, C.
  if (IsHighPriority(priority)) {
    _queue.insert(_queue.begin(), ref);
  } else {
    _queue.push_back(ref);
  }
}

void WindowManager::OnOpenWindow(WindowBehaviour& window) {
  // The close applies the same test with the opposite sign. The two match because an open window's
  // priority cannot change: OpenFromQueue returns early for it.
  if (window.Priority() != WindowPriority::Tutorial && window.HideResourcePanel()) --_showFieldGui;
  _openedWindows.push_back(WeakRef(&window));
}

void WindowManager::OnCloseWindow(WindowBehaviour& window) {
  if (window.Priority() != WindowPriority::Tutorial && window.HideResourcePanel()) ++_showFieldGui;
  std::erase_if(_openedWindows, [&](const Ref& ref) {
    std::shared_ptr<WindowBehaviour> open = ref.lock();
    return open == nullptr || open.get() == &window;
  });
  // After two closes in a row two timers run; if the first opens a window, the second finds it
  // open and does nothing.
  if (_scheduler != nullptr)
    _disposable.Add(_scheduler->After(QueueDelay, [this] { ProcessQueue(); }));
}

void WindowManager::ProcessQueue() {
  if (HasOpen() || _queue.empty()) return;
  Ref head = _queue.front();
  // The head leaves the queue before it opens, so code run by the opening does not find it still
  // waiting.
  _queue.erase(_queue.begin());
  // Always Low, whatever it was queued with.
  if (WindowBehaviour* window = Live(head)) window->OpenFromQueue(this, WindowPriority::Low);
}

void WindowManager::UpdateFades(float deltaTime) {
  if (_awake == 0) return;
  // A fade may open or close others: one opened by a fade is faded in its turn, as are the ones
  // still to come; one registered meanwhile waits for the next frame.
  _fading = true;
  const size_t count = _windows.size();
  for (size_t i = 0; i < count; ++i) {
    if (!_windows[i].Awake) continue;
    const Ref ref = _windows[i].Window;  // the list may grow meanwhile
    if (WindowBehaviour* window = Live(ref)) window->UpdateFade(deltaTime);
  }
  _fading = false;
  // Windows are put to sleep only after all fades, since one that closed early in the loop may
  // have been reopened by a later fade. An open window stays awake even at full opacity.
  for (Registered& registered : _windows) {
    if (!registered.Awake) continue;
    const WindowBehaviour* window = Live(registered.Window);
    if (window != nullptr && !window->IsClosed()) continue;
    registered.Awake = false;
    --_awake;
  }
}

void WindowManager::FrameStep() {
  std::shared_ptr<SceneObject> mainScreen = _mainScreen.lock();
  // A window closing and another opening in the same frame give +1 - 1 = 0, so the main screen
  // does not flicker. Without a main screen the count is kept until there is one.
  if (_showFieldGui == 0 || mainScreen == nullptr || mainScreen->IsDestroyed()) return;
  mainScreen->SetActive(_showFieldGui > 0);
  _showFieldGui = 0;
}

bool WindowManager::HasWindow(std::type_index type) {
  Prune(_openedWindows);
  for (const Ref& ref : _openedWindows) {
    WindowBehaviour* window = Live(ref);
    if (window != nullptr && std::type_index(typeid(*window)) == type) return true;
  }
  return false;
}

bool WindowManager::HasOpen() {
  Prune(_openedWindows);
  return !_openedWindows.empty();
}

void WindowManager::CloseAll() {
  // Close edits this list, so each pass starts again from the front. The queue is left alone, and
  // the timers started by these closes may open waiting windows afterwards.
  while (!_openedWindows.empty()) {
    WindowBehaviour* first = Live(_openedWindows.front());
    if (first != nullptr && first->IsOpen()) {
      first->Close();
      // A window closed without this manager would never leave the list.
      if (!_openedWindows.empty() && Live(_openedWindows.front()) == first)
        _openedWindows.erase(_openedWindows.begin());
    } else {
      _openedWindows.erase(_openedWindows.begin());
    }
  }
}

// Being const, this cannot prune the list, so it passes over the dead entries.
std::vector<WindowBehaviour*> WindowManager::OpenWindows() const {
  std::vector<WindowBehaviour*> result;
  for (const Ref& ref : _openedWindows) {
    if (WindowBehaviour* window = Live(ref)) result.push_back(window);
  }
  return result;
}

std::vector<WindowBehaviour*> WindowManager::QueuedWindows() const {
  std::vector<WindowBehaviour*> result;
  for (const Ref& ref : _queue) {
    if (WindowBehaviour* window = Live(ref)) result.push_back(window);
  }
  return result;
}

}  // namespace bulwark
