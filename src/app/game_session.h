// One running game with everything it stands on: the clock and loop, the
// reactive scheduler, random streams, preferences, logs, content and the game.
// Both front ends and the end-to-end tests drive the game through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_assembly.h"
#include "frame/battle_pace.h"
#include "frame/behaviour_registry.h"
#include "frame/camera_controller.h"
#include "frame/game.h"
#include "frame/game_configuration.h"
#include "frame/view_library.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/builtin_clips.h"
#include "platform/nav/navigation_system.h"
#include "platform/scene/camera.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/picking.h"
#include "platform/scene/scene.h"
#include "platform/services/advertising_client.h"
#include "platform/storage/storage.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_pointer_router.h"
#include "services/advertising_manager.h"
#include "services/analytics_controller.h"
#include "ui/gui.h"
#include "ui/icon_library.h"
#include "ui/ports/gui_port.h"
#include "ui/sound_controller.h"

namespace bulwark {

class CheatTools;
class GunReloadSounds;
class RunningTutorialGate;
class RestoreBubbleGui;

struct SessionOptions {
  std::optional<std::filesystem::path> DataDir;
  std::optional<std::filesystem::path> ContentDir;
  std::optional<uint64_t> Seed;
  bool LogToStderr = true;
  // Opens the privacy panel's web addresses; empty where there is no browser (the console).
  UrlOpener OpenUrl;
  // The cheat button, its panel and the console's cheat commands, which debug builds always
  // have (see CheatsEnabled).
  bool Cheats = false;
  // Rewarded videos play in the GUI's advert panel (the window) instead of ending as watched on
  // the next step (the console, the simulator).
  bool AdvertPanel = false;
  // False: no advertising service at all, so no advert offer is ever shown (the simulator).
  bool Adverts = true;
  // A window to open once the game has started, by its class name ("ShopPanel"); for
  // screenshots. A name that is no window's stops the start.
  std::string OpenWindow;
  // The icon set's icons.json; unset: looked for where bootstrap and installs put it
  // (FindIconSet). A path that names no file means no set: the GUI draws its glyphs.
  std::optional<std::filesystem::path> IconSet;
};

struct SessionError {
  std::string Message;
  int ExitCode = 1;
};

// What a tap or click reached: the object whose handlers took the press, or why none did.
struct TapResult {
  bool Taken = false;
  std::string Hit;
  std::string Error;
  // Why the object reached refused the tap ("tutorial": it is not the one the tutorial points
  // at); empty when it took it.
  std::string Refused;
};

class GameSession {
 public:
  // Loads content and preferences and starts the game. A content pack that
  // is not valid is an error with exit code 2; a data folder another game
  // holds is one with exit code 1.
  static std::unique_ptr<GameSession> Create(const SessionOptions& options, SessionError* error);
  ~GameSession();

  // The files of the data folder that are written atomically (through a temporary file).
  static const std::vector<std::string>& AtomicallyWrittenFiles();

  Game& GetGame() { return *_game; }
  GameAssembly& Assembly() { return *_assembly; }
  FrameLoop& Loop() { return _loop; }
  Time& Clock() { return _time; }
  const std::filesystem::path& DataFolder() const { return _dataFolder; }
  const std::filesystem::path& ContentFolder() const { return _contentFolder; }
  AnalyticsController& Analytics() { return *_analytics; }
  // Null in a session without adverts.
  AdvertisingManager* Advertising() { return _advertising.get(); }
  // The cheats, when this build or the options enable them; else null.
  CheatTools* Cheats() { return _cheats.get(); }

  // Fixed steps, each followed by the per-frame work (the console's `step`).
  void Step(int64_t count);
  // Real time in frames of 1/60 s, as the desktop loop runs it (`wait`).
  void Wait(double seconds);

  // The console's report of the game.
  nlohmann::ordered_json State();

  // The battle's speed and pause. The pause buttons and the console's commands go through these,
  // which also open and close the pause panel; the time scale follows at once.
  BattlePace& Pace() { return *_pace; }
  // False outside a battle (nothing to pause), with nothing changed.
  bool PauseBattle();
  void ResumeBattle();
  bool SetBattleSpeed(int speed);
  // Sets the game's time scale from the pace, the tutorial and the mode; runs every frame.
  void ApplyPace();
  // The guns' reload loops as the fight and the pause say; runs every frame and at once when
  // the battle is paused or resumed.
  void UpdateGuns();
  // Which guns reload; null before the game has started.
  const GunReloadSounds* GunSounds() const { return _gunSounds.get(); }

  // The portrait window the desktop game opens; pointer positions are pixels of it.
  static constexpr float WindowWidth = 540.0f;
  static constexpr float WindowHeight = 960.0f;

  // A press and release at the screen centre of the active object named `name` (a shown GUI
  // element first, then the centre of a scene object's collider, else its position), through the
  // routing a real pointer takes: the GUI gets the press first, then the scene.
  TapResult Tap(const std::string& name);
  // The same at window pixel (x, y), y counted down from the top.
  TapResult Click(float x, float y);

  // The GUI's share of a press at a screen point (pixels from the bottom left), before the
  // scene's: the open restore bubbles hear of it in the next per-frame work (a press elsewhere
  // closes them), and a bubble under the point takes it as a tap. The name of what took it, or
  // none. Every front end sends its presses here first.
  std::optional<std::string> PressGui(const glm::vec2& screen);

  // The GUI root: its windows, messages and main screen, on its own canvas scene.
  bulwark::Gui& GetGui() { return *_gui; }
  Preferences& Prefs() { return *_prefs; }
  // Presses go here first: the GUI takes what it covers, the rest reaches the scene's router.
  GuiPointerRouter& GuiPointer() { return *_guiPointer; }

  Scene& GetScene() { return _scene; }
  ObjectPool& Pool() { return *_pool; }
  Camera& MainCamera() { return _mainCamera; }
  NavigationSystem& Navigation() { return _navigation; }
  CameraController& GetCameraController() { return *_cameraController; }

  // The music and the game's sounds; they play through the silent null device until a front
  // end with speakers hands over its own.
  SoundController& Sound() { return *_sound; }
  AudioMixer& Mixer() { return _mixer; }
  // The built-in sounds, each made when first heard.
  ClipLibrary& Clips() { return _clips; }
  // Starts `device` in place of the current one. A device that cannot start (no sound card, no
  // sound server) is handed back, so its caller can tell why, and the current one plays on.
  std::unique_ptr<IAudioDevice> UseAudioDevice(std::unique_ptr<IAudioDevice> device);
  const IAudioDevice& AudioDevice() const { return *_audioDevice; }
  PointerRouter& Pointer() { return *_pointer; }
  const ViewLibrary& Views() const { return _views; }
  // The icons the content names, with their art when the icon set was found.
  const IconLibrary& Icons() const { return _icons; }
  const BehaviourRegistry& Behaviours() const { return _behaviours; }

 private:
  GameSession() = default;

  // Held for the whole session and released last.
  DataFolderLock _lock;
  Time _time;
  FrameLoop _loop{_time};
  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<TweenManager> _tweens;
  std::unique_ptr<RandomStreams> _random;
  std::unique_ptr<Preferences> _prefs;
  // The local clients write to analytics.jsonl in the data folder; the controller reports
  // through them and outlives the game, which holds it.
  std::unique_ptr<LocalAnalyticsServiceClient> _analyticsClient;
  std::unique_ptr<LocalAttributionClient> _attributionClient;
  std::unique_ptr<LocalEngineAnalytics> _engineAnalytics;
  std::unique_ptr<AnalyticsController> _analytics;
  // The local rewarded-video service and its facade; both outlive the GUI's offers.
  std::unique_ptr<LocalAdvertisingClient> _advertisingClient;
  std::unique_ptr<AdvertisingManager> _advertising;
  // The tutorial's say over taps, for the GUI and the town; it outlives both.
  std::unique_ptr<RunningTutorialGate> _tapGate;
  // The GUI's scene; the GUI root built in it is torn down before the tweens it uses.
  Scene _guiScene;
  std::unique_ptr<bulwark::Gui> _gui;
  std::unique_ptr<GuiPointerRouter> _guiPointer;
  // The mixer outlives its device (which pulls from it) and the controller (whose sources it
  // plays); all three outlive the GUI and the game, which hold the controller.
  AudioMixer _mixer;
  ClipLibrary _clips;
  std::unique_ptr<IAudioDevice> _audioDevice;
  std::unique_ptr<SoundController> _sound;
  LoopHookId _audioHook = 0;
  GameConfiguration _configuration;
  IconLibrary _icons;
  std::filesystem::path _dataFolder;
  std::filesystem::path _contentFolder;
  // Walks the units' agents in the per-frame work; it outlives the views that hold agents.
  NavigationSystem _navigation;
  // The scene outlives the game, whose entities borrow its objects.
  BehaviourRegistry _behaviours;
  ViewLibrary _views;
  Scene _scene;
  std::unique_ptr<ObjectPool> _pool;
  Camera _mainCamera;
  std::unique_ptr<CameraController> _cameraController;
  std::unique_ptr<PointerRouter> _pointer;
  GameAssembly* _assembly = nullptr;
  std::unique_ptr<Game> _game;
  // Goes before the game and the GUI, which it works on.
  std::unique_ptr<CheatTools> _cheats;

  // Lets time run again, leaving the pause panel as it is.
  void UnpauseTime();
  // A press and release at a screen point (pixels from the bottom left).
  TapResult PressAndRelease(const glm::vec2& screen);
  // Tap's work, before it is told whether the tutorial refused the tap.
  TapResult TapObject(const std::string& name);
  // `result`, with the tutorial's refusal if it refused a tap since it counted `refusals`.
  TapResult WithRefusal(TapResult result, int64_t refusals) const;

  // The restore bubbles shown now; the GUI root is the window, one GUI unit a pixel.
  std::vector<std::weak_ptr<RestoreBubbleGui>> OpenBubbles() const;
  // The per-frame check of every open bubble: a press elsewhere closes it.
  void CheckBubbles();

  // A press since the last per-frame work, and the bubbles that were open when it began (a
  // bubble the press itself opened is not closed by it).
  struct PendingPress {
    glm::vec2 Point{0.0f};
    std::vector<std::weak_ptr<RestoreBubbleGui>> OpenBubbles;
  };
  std::optional<PendingPress> _press;
  LoopHookId _bubbleHook = 0;
  std::unique_ptr<BattlePace> _pace;
  LoopHookId _paceHook = 0;
  std::unique_ptr<GunReloadSounds> _gunSounds;
  LoopHookId _gunHook = 0;
};

}  // namespace bulwark
