// The settings window's rows and switches.
#include "ui/settings_panel.h"

#include <memory>

#include "frame/game.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/sound_controller.h"
#include "ui/languages.h"
#include "ui/strings.h"

namespace bulwark {

namespace {

namespace Place = GuiLayout::Settings;

// Rows stacked from the top of the window.
float RowY(int row) {
  // Y grows upwards, so each further row subtracts a step: row 0 lies at FirstRowY, row 3 at
  // FirstRowY minus three steps.
  return Place::FirstRowY - Place::RowStep * static_cast<float>(row);
}

// Plain pointers to parts that belong to the window's frame. On and Off are two faces lying over
// the same button, and Mark shows one of them at a time.
struct Switch {
  GameButton* Button = nullptr;
  SceneObject* On = nullptr;
  SceneObject* Off = nullptr;
};

// A row with the setting's name and a switch that shows "On" or "Off".
Switch MakeRow(const GuiKit& kit, SceneObject& frame, const std::string& name,
               const std::string& caption, float y) {
  std::shared_ptr<SceneObject> card =
      Element(frame, name + "Row", Place::Row.Moved(glm::vec2(0.0f, y)).Layout());
  Fill(*card, GuiPalette::Card, false, Place::RowCorner);
  Label& label =
      MakeLabel(*card, name + "Label", caption, Place::RowFont, Place::RowLabel.Layout(), true);
  label.Alignment = TextAlignment::MiddleLeft;
  Switch result;
  // The button itself has no caption and a fully transparent colour; what the player sees is the
  // marker on top of it.
  result.Button = &kit.Button(*card, name + "Button", "", Place::Switch, glm::vec4(0.0f));
  SceneObject& button = *result.Button->Object();
  // Builds one face, stretched over the whole button. Both faces start active, so a row is not
  // ready to show until Mark or the caller has hidden one; Build does this through its closing
  // Refresh.
  auto marker = [&](const std::string& suffix, const std::string& text, glm::vec4 color) {
    std::shared_ptr<SceneObject> state = Element(button, name + suffix, Stretched());
    Fill(*state, color, false, Place::SwitchCorner);
    MakeLabel(*state, name + suffix + "Caption", text, Place::SwitchFont, Stretched(), true);
    return state.get();
  };
  result.On = marker("On", Strings::GetDefault("settings_on"), GuiPalette::Positive);
  result.Off = marker("Off", Strings::GetDefault("settings_off"), GuiPalette::Disabled);
  return result;
}

// Exactly one of the two faces is active afterwards. Missing faces are skipped, so Refresh can run
// before Build has made them.
void Mark(SceneObject* on, SceneObject* off, bool state) {
  if (on != nullptr) on->SetActive(state);
  if (off != nullptr) off->SetActive(!state);
}

}  // namespace

void SettingsPanel::Build(const GuiKit& kit, SceneObject& frame) {
  // Four rows and the credit need less than the standard frame; the title and close button
  // follow its top.
  if (frame.Layout) frame.Layout->Size.y = Place::FrameHeight;
  if (SceneObject* title = frame.FindChild("SettingsPanelTitle")) {
    // The title is filled in only when it is empty, so a text it was already given is kept.
    if (Label* label = title->GetBehaviour<Label>(); label != nullptr && label->Value.empty())
      label->Value = Strings::GetDefault("settings");
  }
  const Switch music = MakeRow(kit, frame, "Music", Strings::GetDefault("settings_music"), RowY(0));
  const Switch sound = MakeRow(kit, frame, "Sound", Strings::GetDefault("settings_sound"), RowY(1));
  const Switch shadows =
      MakeRow(kit, frame, "Shadows", Strings::GetDefault("settings_shadows"), RowY(2));
  const Switch shortNumbers =
      MakeRow(kit, frame, "ShortNumbers", Strings::GetDefault("settings_short_numbers"), RowY(3));
  const Switch shake =
      MakeRow(kit, frame, "CameraShake", Strings::GetDefault("settings_camera_shake"), RowY(4));
  // Rows whose button shows a value instead of On and Off: the language and the GUI's scale.
  auto valueRow = [&](const std::string& name, const std::string& caption, int row,
                      Label*& value) {
    // Borrows a normal switch row: the Off face is hidden for good, and the On face is recoloured
    // and its caption becomes the value text. Refresh never calls Mark for these rows, so this
    // state lasts.
    Switch made = MakeRow(kit, frame, name, caption, RowY(row));
    made.Off->SetActive(false);
    made.On->SetActive(true);
    if (SceneObject* marker = made.On) {
      if (Image* face = marker->GetBehaviour<Image>()) face->Color = GuiPalette::Secondary;
      // The caption is found by the name MakeRow composes, "LanguageOnCaption" for the language
      // row. If the naming there changes, this lookup finds nothing and the value stays unset.
      if (SceneObject* text = marker->FindChild(name + "OnCaption")) value = text->GetBehaviour<Label>();
    }
    return made.Button;
  };
  LanguageButton = valueRow("Language", Strings::GetDefault("settings_language"), 5, LanguageValue);
  ScaleButton = valueRow("UiScale", Strings::GetDefault("settings_ui_scale"), 6, ScaleValue);
  _restartHint = &MakeLabel(
      frame, "SettingsRestartHint", Strings::GetDefault("settings_restart_hint"),
      Place::RestartHintFont,
      Anchored(GuiLayout::Top, glm::vec2(0.0f, RowY(6) - Place::RestartHintBelowRow),
               Place::RestartHintSize));
  _restartHint->Color = GuiPalette::MutedText;
  _restartHint->Object()->SetActive(false);
  Label& hint = MakeLabel(frame, "SettingsHint", Strings::GetDefault("settings_hint"),
                          Place::HintFont, Place::Hint.Layout());
  hint.Color = GuiPalette::MutedText;
  // The icon set's licence asks for its authors to be named where the icons are shown.
  Label& credit = MakeLabel(frame, "SettingsIconCredit",
                            Strings::GetDefault("settings_icon_credit"), Place::CreditFont,
                            Place::Credit.Layout());
  credit.WordWrap = true;
  credit.Color = GuiPalette::MutedText;
  // Refresh works on these members, not on the local switches, so they must be filled before the
  // call at the end of Build.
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
  ShakeButton = shake.Button;
  ShakeOn = shake.On;
  ShakeOff = shake.Off;

  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  // Ties a button to one of the panel's methods. The weak pointer is checked at each press, so a
  // press after the panel is gone does not touch `this`.
  auto wire = [this, self](GameButton* button, void (SettingsPanel::*toggle)()) {
    button->OnClick.AddListener([this, self, toggle] {
      if (self.lock()) (this->*toggle)();
    });
  };
  wire(SoundButton, &SettingsPanel::ToggleSound);
  wire(MusicButton, &SettingsPanel::ToggleMusic);
  wire(ShadowsButton, &SettingsPanel::ToggleShadows);
  wire(ShortNumbersButton, &SettingsPanel::ToggleShortNumbers);
  wire(ShakeButton, &SettingsPanel::ToggleShake);
  wire(LanguageButton, &SettingsPanel::NextLanguage);
  wire(ScaleButton, &SettingsPanel::NextScale);
  Refresh();
}

// The panel keeps plain pointers into the game, so Unbind must be called before the game goes
// away.
void SettingsPanel::Bind(Game& game) {
  SetPreferences(&game.Platform().Prefs, &game.Engine);
}

void SettingsPanel::Unbind() {
  SetPreferences(nullptr, nullptr);
}

void SettingsPanel::SetPreferences(Preferences* prefs, EngineSettings* engine) {
  _prefs = prefs;
  _engine = engine;
  // The texts on the screen are in the language the game started with.
  _startLanguage = _prefs != nullptr ? PreferredLanguage(*_prefs) : SystemLanguage();
  Refresh();
}

// The settings may have changed while the panel was closed, so they are read again.
void SettingsPanel::OnOpen() {
  Refresh();
}

// The one place where the stored settings become the panel's state and faces. The toggles work out
// the new value from these members and then call this, so the switches show what is stored rather
// than what was pressed.
void SettingsPanel::Refresh() {
  // Without preferences everything shows its default: on.
  auto read = [this](const char* key) { return _prefs == nullptr || _prefs->GetInt(key, 1) > 0; };
  _music = read(MusicPreference);
  _sound = read(SoundPreference);
  _shadows = read(ShadowsPreference);
  _shake = read(CameraShakePreference);
  _uiScale = ClampUiScale(_prefs != nullptr ? _prefs->GetInt(UiScalePreference, 100) : 100);
  Mark(MusicOn, MusicOff, _music);
  Mark(SoundOn, SoundOff, _sound);
  Mark(ShadowsOn, ShadowsOff, _shadows);
  Mark(ShakeOn, ShakeOff, _shake);
  const Language language = _prefs != nullptr ? PreferredLanguage(*_prefs) : SystemLanguage();
  if (LanguageValue != nullptr) LanguageValue->Value = std::string(InfoOf(language).Name);
  if (ScaleValue != nullptr) ScaleValue->Value = std::to_string(_uiScale) + " %";
  if (_restartHint != nullptr) {
    // The hint needs a language the player has chosen and one that differs from the starting
    // language. Stepping through the languages back to the first one hides it again.
    const bool changed = _prefs != nullptr && _prefs->HasKey(std::string(LanguagePref)) &&
                         language != _startLanguage;
    _restartHint->Object()->SetActive(changed);
  }
  // Unlike the switches above, this one is off when its key is missing or there are no
  // preferences.
  _shortNumbers = _prefs != nullptr && _prefs->GetInt(ShortNumbersPreference, 0) > 0;
  Mark(ShortNumbersOn, ShortNumbersOff, _shortNumbers);
}

// When there is a sound controller the change goes through it and the panel writes no preference
// itself. Without one the preference is written directly, and without either the switch stays as
// it was.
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

void SettingsPanel::ToggleShake() {
  // _shake still holds the old state on both lines, and Refresh must come after them. From on, 0
  // is stored, the engine's shake is turned off, and Refresh then reads the 0 back.
  if (_prefs != nullptr) _prefs->SetInt(CameraShakePreference, _shake ? 0 : 1);
  if (_engine != nullptr) _engine->CameraShake = !_shake;
  Refresh();
}

void SettingsPanel::NextLanguage() {
  if (_prefs == nullptr) return;
  // The qualifier is needed because inside the class the plain name means this method, not the
  // free function. Only the stored choice changes here; the restart hint tells the player when the
  // new texts will show.
  const Language next = bulwark::NextLanguage(PreferredLanguage(*_prefs));
  _prefs->SetInt(std::string(LanguagePref), static_cast<int>(next));
  Refresh();
}

void SettingsPanel::NextScale() {
  // The first scale is the fallback for a current value that is not in the list. Otherwise the
  // next entry is taken, and the modulo leads from the last back to the first: with three scales,
  // index 2 gives (2 + 1) % 3 = 0.
  int next = UiScales[0];
  for (size_t i = 0; i < std::size(UiScales); ++i) {
    if (UiScales[i] == _uiScale) next = UiScales[(i + 1) % std::size(UiScales)];
  }
  if (_prefs != nullptr) _prefs->SetInt(UiScalePreference, next);
  if (_engine != nullptr) _engine->UiScalePercent = next;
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
  // Refresh comes first because _shortNumbers holds the old state until it is read back. Strings
  // then gets the new one, and the callback runs last so that texts rebuilt in it already use the
  // new format.
  Refresh();
  Strings::SetShortNumbers(_shortNumbers);
  if (OnNumbersChanged) OnNumbersChanged();
}

}  // namespace bulwark
