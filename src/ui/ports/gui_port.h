// What the game asks of the GUI root, the main screen, the camera and the
// sound controller. The real screens implement these; until then, and in
// tests, the recording implementations below keep every call so it can be
// checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ecs/world.h"

namespace bulwark {

// The game's mode (frame/game_active_mode.h), named here so that the ports need nothing above the
// entity world.
enum class GameActiveMode : int32_t;
class BattleHud;
struct BattleResult;  // frame/battle_statistics.h
class SceneObject;

enum class CameraView { Battle, Town };

class ICameraController {
 public:
  virtual ~ICameraController() = default;
  virtual void MoveTo(CameraView view) = 0;
};

// Every window of the game, one row each, in the order the GUI builds them: the class that makes
// it (which is also its kind and the name the console knows it by) and the term of its title
// ("" = none). The kind, its name, the GUI's set of windows and their building all follow from
// this list; a new window is one row here and its own files (and its header in ui/game_windows.h).
#define BULWARK_WINDOWS(ROW)      \
  ROW(ChooseHeroWindow, "heroes") \
  ROW(HeroWindow, "")             \
  ROW(TalentsWindow, "")          \
  ROW(PubWindow, "")              \
  ROW(BuffBuildingWindow, "")     \
  ROW(PromotionTreeWindow, "")    \
  ROW(ShopPanel, "")              \
  ROW(SettingsPanel, "")          \
  ROW(ResultWindow, "")           \
  ROW(PausePanel, "")

// Windows the game opens by class.
enum class WindowKind {
#define BULWARK_WINDOW_KIND(Class, Title) Class,
  BULWARK_WINDOWS(BULWARK_WINDOW_KIND)
#undef BULWARK_WINDOW_KIND
};

inline constexpr std::array kWindowKindNames = {
#define BULWARK_WINDOW_NAME(Class, Title) std::string_view(#Class),
    BULWARK_WINDOWS(BULWARK_WINDOW_NAME)
#undef BULWARK_WINDOW_NAME
};

inline constexpr size_t WindowKindCount = kWindowKindNames.size();

// The class name of a window kind, as the console reports it.
constexpr std::string_view WindowKindName(WindowKind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < WindowKindCount ? kWindowKindNames[index] : std::string_view("Window");
}

// The kind of the window of this class name; none for a name no window has.
constexpr std::optional<WindowKind> ParseWindowKind(std::string_view name) {
  for (size_t i = 0; i < WindowKindCount; ++i) {
    if (kWindowKindNames[i] == name) return static_cast<WindowKind>(i);
  }
  return std::nullopt;
}

enum class WindowPriority { Low = 0, OnTop = 1, Tutorial = 2, Quest = 3, OnTopUltimate = 4 };

// A player-visible text: a term key and its arguments, looked up by the GUI.
struct Text {
  std::string Key;
  std::vector<std::string> Args;
  bool operator==(const Text&) const = default;
};

// One phrase of the tutorial's character dialog. `Text` is a term key for the default lookup
// (tutorial phrases carry their "tutorial/" prefix already); `Image` names the speaker's sprite.
struct DialogCharacterDescription {
  std::string Image;
  std::string Text;
  bool LeftSide = true;
  bool operator==(const DialogCharacterDescription&) const = default;
};

class IGui {
 public:
  virtual ~IGui() = default;
  // The main screen shows the buttons and panels of the mode.
  virtual void RefreshMainScreen(GameActiveMode mode) = 0;
  virtual void ShowLevelUpPanel(float seconds) = 0;
  // The general notice (CommonMessage) and the short battle notice (TextOnlyMessage).
  virtual void ShowCommonMessage(const Text& text, float seconds) = 0;
  virtual void ShowTextOnlyMessage(const Text& text, float seconds) = 0;
  // Missing "Soft" and missing "Hard".
  virtual void ShowNotEnoughSoft() = 0;
  virtual void ShowNotEnoughCoins() = 0;
  // Opens a window through the window manager's queue. `subject` is the
  // entity the window is about (a slot, a settings entity, a building), or null.
  virtual void OpenWindow(WindowKind kind, WindowPriority priority, Entity subject) = 0;
  virtual bool IsWindowOpen(WindowKind kind) const = 0;
  // The battle's wave notice with the level number, and the HUD's wave panel: its bar fills over
  // `seconds`, it names the level and marks a boss.
  virtual void ShowWaveMessage(int32_t wave) = 0;
  virtual void ShowWavePanel(float seconds, int32_t wave, bool hasBoss) = 0;
  virtual void HideWavePanel() = 0;
  // --- The battle's end and its kill rewards. They do nothing until a screen shows them.
  // The victory panel, without a hide action.
  virtual void ShowVictoryPanel() {}
  // The defeat panel; `onHide` runs once when the player hides it.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): a screen keeps it
  virtual void ShowDefeatPanel(std::function<void()> /*onHide*/) {}
  // The hint that follows a defeat, shown for `seconds`.
  virtual void ShowDefeatHintPanel(float /*seconds*/) {}
  // The rewarded-advert offer of `reward` Soft (AdvertisingMessage.Show).
  virtual void ShowAdvertisingOffer(int32_t /*reward*/) {}
  // The full-screen panel of a rewarded video with a countdown of `seconds`: `onClosed(true)` when
  // the countdown ran out, `onClosed(false)` when the player closed it early. Without a screen the
  // video counts as closed at once, unwatched.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): a screen keeps it
  virtual void ShowAdvertPanel(float /*seconds*/, std::function<void(bool)> onClosed) {
    if (onClosed) onClosed(false);
  }
  // A floating label over `target` telling what a kill paid (the pooled IncomeGui).
  virtual void ShowIncomeLabel(SceneObject* /*target*/, const std::string& /*resourceId*/,
                               int64_t /*amount*/) {}
  // The battle's HUD (spell buttons, health bars, boss bar) for the battle's view systems; null
  // without a screen, and the views then do nothing.
  virtual BattleHud* GetBattleHud() { return nullptr; }
  // --- The tutorial. They do nothing until a screen shows them.
  // The character dialog: one phrase at a time, the next on each tap of its button (the object
  // "DialogNextButton"); `onComplete` runs once, when the last phrase is dismissed. Its tweens run
  // in unscaled time, since the tutorial slows the game while it talks.
  // NOLINTBEGIN(performance-unnecessary-value-param): a screen keeps them
  virtual void ShowDialog(std::vector<DialogCharacterDescription> /*phrases*/,
                          std::function<void()> onComplete) {
    if (onComplete) onComplete();
  }
  // NOLINTEND(performance-unnecessary-value-param)
  // Shows the tutorial arrow over the GUI object named `name` (depth first from the GUI root,
  // the first match wins), raised by 30 plus half its height, bobbing 30 up and back over 0.8 s
  // (in-out cubic, yo-yo, unscaled time). False, with no arrow shown, when the GUI has no such
  // object.
  virtual bool PointTutorialArrowAtGui(const std::string& /*name*/) { return false; }
  // Shows the arrow over a town object: its world position projected to the viewport by the main
  // camera, as a GUI position (vx * W - W / 2, vy * H - H / 2 + 60), bobbing as above.
  virtual void PointTutorialArrowAtTown(SceneObject* /*target*/) {}
  // Hides the arrow, stops its tweens and gives it back to the pool.
  virtual void HideTutorialArrow() {}
  // Hides the advertising panel at once.
  virtual void HideAdvertisingPanel() {}
  // --- After a battle. The result window follows once the battle's own panels have run.
  virtual void ShowBattleResult(const BattleResult& /*result*/) {}
};

enum class Sound { OpenWindow, Click, UpgradeBought, TalentUp, BattleStart, BattleWon, BattleLost };

class ISoundController {
 public:
  virtual ~ISoundController() = default;
  virtual void Play(Sound sound) = 0;
  // A one-shot clip, named by its id, on the effects output at `volume` (0..1): an attack's
  // sound, a bullet's explosion.
  virtual void PlayEffectClip(const std::string& /*clip*/, float /*volume*/) {}
};

class RecordingCamera : public ICameraController {
 public:
  void MoveTo(CameraView view) override { Moves.push_back(view); }
  std::vector<CameraView> Moves;
};

class RecordingGui : public IGui {
 public:
  struct Message {
    std::string Kind;  // "CommonMessage", "TextOnlyMessage", "NotEnoughSoftMessage",
                       // "NotEnoughCoinsMessage"
    Text Content;
    float Seconds = 0.0f;
  };
  struct WavePanelShow {
    float Seconds = 0.0f;
    int32_t Wave = 0;
    bool HasBoss = false;
  };
  struct IncomeLabel {
    SceneObject* Target = nullptr;
    std::string ResourceId;
    int64_t Amount = 0;
  };
  struct OpenedWindow {
    WindowKind Kind;
    WindowPriority Priority;
    Entity Subject;
  };

  void RefreshMainScreen(GameActiveMode mode) override { MainScreenRefreshes.push_back(mode); }
  void ShowLevelUpPanel(float seconds) override { LevelUpPanels.push_back(seconds); }
  void ShowCommonMessage(const Text& text, float seconds) override {
    Messages.push_back({"CommonMessage", text, seconds});
  }
  void ShowTextOnlyMessage(const Text& text, float seconds) override {
    Messages.push_back({"TextOnlyMessage", text, seconds});
  }
  void ShowNotEnoughSoft() override { Messages.push_back({"NotEnoughSoftMessage", {}, 15.0f}); }
  void ShowNotEnoughCoins() override { Messages.push_back({"NotEnoughCoinsMessage", {}, 15.0f}); }
  void OpenWindow(WindowKind kind, WindowPriority priority, Entity subject) override {
    Windows.push_back({kind, priority, subject});
  }
  void ShowWaveMessage(int32_t wave) override { WaveMessages.push_back(wave); }
  void ShowWavePanel(float seconds, int32_t wave, bool hasBoss) override {
    WavePanels.push_back({seconds, wave, hasBoss});
  }
  void HideWavePanel() override { ++WavePanelHides; }
  void ShowVictoryPanel() override { ++VictoryPanels; }
  void ShowDefeatPanel(std::function<void()> onHide) override {
    DefeatPanels.push_back(std::move(onHide));
  }
  void ShowDefeatHintPanel(float seconds) override { DefeatHints.push_back(seconds); }
  void ShowAdvertisingOffer(int32_t reward) override { AdvertisingOffers.push_back(reward); }
  void ShowAdvertPanel(float seconds, std::function<void(bool)> onClosed) override {
    AdvertPanels.push_back({seconds, std::move(onClosed)});
  }
  void ShowIncomeLabel(SceneObject* target, const std::string& resourceId,
                       int64_t amount) override {
    IncomeLabels.push_back({target, resourceId, amount});
  }
  bool IsWindowOpen(WindowKind kind) const override {
    for (const auto& w : Windows) {
      if (w.Kind == kind) return true;
    }
    return false;
  }
  // The dialog stays open until a test runs its callback (see Dialogs).
  void ShowDialog(std::vector<DialogCharacterDescription> phrases,
                  std::function<void()> onComplete) override {
    Dialogs.push_back({std::move(phrases), std::move(onComplete)});
  }
  // Finds only the names listed in GuiObjectNames.
  bool PointTutorialArrowAtGui(const std::string& name) override {
    for (const auto& known : GuiObjectNames) {
      if (known == name) {
        ArrowTargets.push_back({name, nullptr});
        return true;
      }
    }
    return false;
  }
  void PointTutorialArrowAtTown(SceneObject* target) override {
    ArrowTargets.push_back({{}, target});
  }
  void HideTutorialArrow() override { ++ArrowHides; }
  void HideAdvertisingPanel() override { ++AdvertisingPanelHides; }

  std::vector<GameActiveMode> MainScreenRefreshes;
  std::vector<float> LevelUpPanels;
  std::vector<Message> Messages;
  std::vector<OpenedWindow> Windows;
  std::vector<int32_t> WaveMessages;
  std::vector<WavePanelShow> WavePanels;
  int WavePanelHides = 0;
  int VictoryPanels = 0;
  // The hide action of every defeat panel shown; a test runs one to hide that panel.
  std::vector<std::function<void()>> DefeatPanels;
  std::vector<float> DefeatHints;
  std::vector<int32_t> AdvertisingOffers;
  struct AdvertPanel {
    float Seconds = 0.0f;
    // Run it to close the panel: true as if the countdown ran out, false as if closed early.
    std::function<void(bool)> OnClosed;
  };
  std::vector<AdvertPanel> AdvertPanels;
  std::vector<IncomeLabel> IncomeLabels;
  struct Dialog {
    std::vector<DialogCharacterDescription> Phrases;
    std::function<void()> OnComplete;
  };
  // A test closes one by running its OnComplete.
  std::vector<Dialog> Dialogs;
  struct ArrowTarget {
    std::string GuiName;          // set for a GUI object
    SceneObject* Town = nullptr;  // set for a town object
  };
  std::vector<std::string> GuiObjectNames;
  std::vector<ArrowTarget> ArrowTargets;
  int ArrowHides = 0;
  int AdvertisingPanelHides = 0;
};

class RecordingSound : public ISoundController {
 public:
  struct EffectClip {
    std::string Clip;
    float Volume = 0.0f;
    bool operator==(const EffectClip&) const = default;
  };
  void Play(Sound sound) override { Played.push_back(sound); }
  void PlayEffectClip(const std::string& clip, float volume) override {
    EffectClips.push_back({clip, volume});
  }
  std::vector<Sound> Played;
  std::vector<EffectClip> EffectClips;
};

}  // namespace bulwark
