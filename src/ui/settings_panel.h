// The settings: music, sound and shadows switched on and off and kept in the preferences. The
// main screen stays visible behind it.
#pragma once

#include <functional>
#include <string>

#include "ui/game_window.h"
#include "ui/languages.h"

namespace bulwark {

struct EngineSettings;
class GameButton;
class Label;
class Preferences;
class SceneObject;
class SoundController;

class SettingsPanel final : public KindWindow<WindowKind::SettingsPanel> {
 public:
  static constexpr const char* MusicPreference = "Music";
  static constexpr const char* SoundPreference = "Sound";
  static constexpr const char* ShadowsPreference = "Shadows";
  static constexpr const char* CameraShakePreference = "CameraShake";
  static constexpr const char* UiScalePreference = "UiScale";
  // Amounts past four digits written short ("12.3K"); off by default.
  static constexpr const char* ShortNumbersPreference = "ShortNumbers";

  // Given by whoever owns both (the session); it outlives the panel's binds. Null: the panel
  // stores the music and sound switches itself, as the controller would.
  class SoundController* SoundController = nullptr;
  GameButton* SoundButton = nullptr;
  GameButton* MusicButton = nullptr;
  GameButton* ShadowsButton = nullptr;
  SceneObject* SoundOn = nullptr;
  SceneObject* SoundOff = nullptr;
  SceneObject* MusicOn = nullptr;
  SceneObject* MusicOff = nullptr;
  SceneObject* ShadowsOn = nullptr;
  SceneObject* ShadowsOff = nullptr;
  GameButton* ShakeButton = nullptr;
  SceneObject* ShakeOn = nullptr;
  SceneObject* ShakeOff = nullptr;
  // The language and the GUI's scale: buttons that show the current value and step to the next.
  GameButton* LanguageButton = nullptr;
  Label* LanguageValue = nullptr;
  GameButton* ScaleButton = nullptr;
  Label* ScaleValue = nullptr;
  GameButton* ShortNumbersButton = nullptr;
  SceneObject* ShortNumbersOn = nullptr;
  SceneObject* ShortNumbersOff = nullptr;
  // Runs after the short-numbers switch changed, so what is on screen is written anew.
  std::function<void()> OnNumbersChanged;

  void Build(const GuiKit& kit, SceneObject& frame) override;
  // Takes the game's preferences, its engine settings and the scene's sound controller.
  void Bind(Game& game) override;
  void Unbind() override;
  // For a panel without a running game (tests, tools); either may be null.
  void SetPreferences(Preferences* prefs, EngineSettings* engine);

  void ToggleMusic();
  void ToggleSound();
  void ToggleShadows();
  void ToggleShake();
  // The language is kept for the next start, when every text is read anew; the panel says so.
  void NextLanguage();
  // The text grows or shrinks at once.
  void NextScale();
  void ToggleShortNumbers();

  bool Music() const { return _music; }
  bool Sound() const { return _sound; }
  bool Shadows() const { return _shadows; }
  bool CameraShake() const { return _shake; }
  int UiScale() const { return _uiScale; }
  bool ShortNumbers() const { return _shortNumbers; }

 protected:
  // The states are read anew on every opening, so the panel always shows what is stored.
  void OnOpen() override;

 private:
  void Refresh();

  Preferences* _prefs = nullptr;
  EngineSettings* _engine = nullptr;
  bool _shake = true;
  Language _startLanguage = Language::English;
  int _uiScale = 100;
  Label* _restartHint = nullptr;
  bool _music = true;
  bool _sound = true;
  bool _shadows = true;
  bool _shortNumbers = false;
};

}  // namespace bulwark
