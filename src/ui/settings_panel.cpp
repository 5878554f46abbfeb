// The settings window's rows and switches.
#include "ui/settings_panel.h"

#include <memory>

#include "frame/game.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/preferences.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/sound_controller.h"
#include "ui/strings.h"

namespace bulwark {

namespace {

struct Switch {
  GameButton* Button = nullptr;
  SceneObject* On = nullptr;
  SceneObject* Off = nullptr;
};

// A row with the setting's name and a switch that shows "On" or "Off".
Switch MakeRow(const GuiKit& kit, SceneObject& frame, const std::string& name,
               const std::string& caption, float y) {
  std::shared_ptr<SceneObject> card =
      Element(frame, name + "Row",
              Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0.0f, y), glm::vec2(420.0f, 104.0f)));
  Fill(*card, GuiPalette::Card, false, 22.0f);
  Label& label = MakeLabel(
      *card, name + "Label", caption, 28.0f,
      Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(128.0f, 0.0f), glm::vec2(220.0f, 44.0f)), true);
  label.Alignment = TextAlignment::MiddleLeft;
  Switch result;
  result.Button = &kit.Button(*card, name + "Button", "", glm::vec2(1.0f, 0.5f),
                              glm::vec2(-92.0f, 0.0f), glm::vec2(144.0f, 64.0f), glm::vec4(0.0f));
  SceneObject& button = *result.Button->Object();
  auto marker = [&](const std::string& suffix, const std::string& text, glm::vec4 color) {
    std::shared_ptr<SceneObject> state = Element(button, name + suffix, Stretched());
    Fill(*state, color, false, 20.0f);
    MakeLabel(*state, name + suffix + "Caption", text, 24.0f, Stretched(), true);
    return state.get();
  };
  result.On = marker("On", Strings::GetDefault("settings_on"), GuiPalette::Positive);
  result.Off = marker("Off", Strings::GetDefault("settings_off"), GuiPalette::Disabled);
  return result;
}

void Mark(SceneObject* on, SceneObject* off, bool state) {
  if (on != nullptr) on->SetActive(state);
  if (off != nullptr) off->SetActive(!state);
}

}  // namespace

void SettingsPanel::Build(const GuiKit& kit, SceneObject& frame) {
  // Four rows and the credit need less than the standard frame; the title and close button
  // follow its top.
  if (frame.Layout) frame.Layout->Size.y = 720.0f;
  if (SceneObject* title = frame.FindChild("SettingsPanelTitle")) {
    if (Label* label = title->GetBehaviour<Label>(); label != nullptr && label->Value.empty())
      label->Value = Strings::GetDefault("settings");
  }
  const Switch music = MakeRow(kit, frame, "Music", Strings::GetDefault("settings_music"), -150.0f);
  const Switch sound = MakeRow(kit, frame, "Sound", Strings::GetDefault("settings_sound"), -270.0f);
  const Switch shadows =
      MakeRow(kit, frame, "Shadows", Strings::GetDefault("settings_shadows"), -390.0f);
  const Switch shortNumbers =
      MakeRow(kit, frame, "ShortNumbers", Strings::GetDefault("settings_short_numbers"), -510.0f);
  Label& hint =
      MakeLabel(frame, "SettingsHint", Strings::GetDefault("settings_hint"), 20.0f,
                Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0.0f, 40.0f), glm::vec2(420.0f, 30.0f)));
  hint.Color = GuiPalette::MutedText;
  // The icon set's licence asks for its authors to be named where the icons are shown.
  Label& credit = MakeLabel(
      frame, "SettingsIconCredit", Strings::GetDefault("settings_icon_credit"), 17.0f,
      Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0.0f, 92.0f), glm::vec2(440.0f, 52.0f)));
  credit.WordWrap = true;
  credit.Color = GuiPalette::MutedText;
  MusicButton = music.Button;
  MusicOn = music.On;
  MusicOff = music.Off;
  SoundButton = sound.Button;
  SoundOn = sound.On;
  SoundOff = sound.Off;
  ShadowsButton = shadows.Button;
  ShadowsOn = shadows.On;
  ShadowsOff = shadows.Off;
  ShortNumbersButton = shortNumbers.Button;
  ShortNumbersOn = shortNumbers.On;
  ShortNumbersOff = shortNumbers.Off;

  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  auto wire = [this, self](GameButton* button, void (SettingsPanel::*toggle)()) {
    button->OnClick.AddListener([this, self, toggle] {
      if (self.lock()) (this->*toggle)();
    });
  };
  wire(SoundButton, &SettingsPanel::ToggleSound);
  wire(MusicButton, &SettingsPanel::ToggleMusic);
  wire(ShadowsButton, &SettingsPanel::ToggleShadows);
  wire(ShortNumbersButton, &SettingsPanel::ToggleShortNumbers);
  Refresh();
}

void SettingsPanel::Bind(Game& game) {
  SetPreferences(&game.Platform().Prefs, &game.Engine);
  SoundController = bulwark::SoundController::Instance();
}

void SettingsPanel::Unbind() {
  SetPreferences(nullptr, nullptr);
  SoundController = nullptr;
}

void SettingsPanel::SetPreferences(Preferences* prefs, EngineSettings* engine) {
  _prefs = prefs;
  _engine = engine;
  Refresh();
}

void SettingsPanel::OnOpen() {
  Refresh();
}

void SettingsPanel::Refresh() {
  // Without preferences everything shows its default: on.
  auto read = [this](const char* key) { return _prefs == nullptr || _prefs->GetInt(key, 1) > 0; };
  _music = read(MusicPreference);
  _sound = read(SoundPreference);
  _shadows = read(ShadowsPreference);
  Mark(MusicOn, MusicOff, _music);
  Mark(SoundOn, SoundOff, _sound);
  Mark(ShadowsOn, ShadowsOff, _shadows);
  _shortNumbers = _prefs != nullptr && _prefs->GetInt(ShortNumbersPreference, 0) > 0;
  Mark(ShortNumbersOn, ShortNumbersOff, _shortNumbers);
}

void SettingsPanel::ToggleMusic() {
  if (SoundController != nullptr) {
    SoundController->SetMusicEnabled(!_music);
  } else if (_prefs != nullptr) {
    _prefs->SetInt(MusicPreference, _music ? 0 : 1);
  }
  Refresh();
}

void SettingsPanel::ToggleSound() {
  if (SoundController != nullptr) {
    SoundController->SetSoundEnabled(!_sound);
  } else if (_prefs != nullptr) {
    _prefs->SetInt(SoundPreference, _sound ? 0 : 1);
  }
  Refresh();
}

void SettingsPanel::ToggleShadows() {
  if (_prefs != nullptr) _prefs->SetInt(ShadowsPreference, _shadows ? 0 : 1);
  // The front ends read the engine settings when they draw.
  if (_engine != nullptr) _engine->HardShadows = !_shadows;
  Refresh();
}

void SettingsPanel::ToggleShortNumbers() {
  if (_prefs != nullptr) _prefs->SetInt(ShortNumbersPreference, _shortNumbers ? 0 : 1);
  Refresh();
  Strings::SetShortNumbers(_shortNumbers);
  if (OnNumbersChanged) OnNumbersChanged();
}

}  // namespace bulwark
