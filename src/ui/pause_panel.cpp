// The pause panel's three ways on.
#include "ui/pause_panel.h"

#include <memory>

#include "platform/scene/scene_object.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"

namespace bulwark {

// Builds three buttons into the given frame and ties them to callbacks read at click time, so
// those may be set after building. Closing leads to OnClosing, which resumes the battle unless the
// end-battle button caused it.
void PausePanel::Build(const GuiKit& kit, SceneObject& frame) {
  namespace Place = GuiLayout::Pause;
  if (frame.Layout) frame.Layout->Size.y = Place::FrameHeight;
  if (SceneObject* title = frame.FindChild("PausePanelTitle")) {
    if (Label* label = title->GetBehaviour<Label>()) label->Value = Strings::GetDefault("pause");
  }
  auto button = [&](const std::string& name, const std::string& caption, float y, glm::vec4 color) {
    return &kit.Button(frame, name, caption, Place::Button.Moved(glm::vec2(0.0f, y)), color);
  };
  ResumeButton =
      button("PauseResumeButton", Strings::GetDefault("resume"), Place::ResumeY, GuiPalette::Action);
  SettingsButton = button("PauseSettingsButton", Strings::GetDefault("settings"), Place::SettingsY,
                          GuiPalette::Secondary);
  EndBattleButton = button("PauseEndBattleButton", Strings::GetDefault("end_battle"), Place::EndBattleY,
                           GuiPalette::Danger);
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  ResumeButton->OnClick.AddListener([this, self] {
    if (self.lock()) Close();
  });
  // Does not close the panel, so opening the settings does not resume the battle.
  SettingsButton->OnClick.AddListener([this, self] {
    if (self.lock() && OpenSettings) OpenSettings();
  });
  EndBattleButton->OnClick.AddListener([this, self] {
    if (!self.lock()) return;
    // The flag must be set before Close so that OnClosing skips Resume, and is cleared afterwards
    // so that the next ordinary close resumes again.
    _leaving = true;
    Close();
    _leaving = false;
    if (EndBattle) EndBattle();
  });
}

void PausePanel::OnClosing() {
  if (!_leaving && Resume) Resume();
}

}  // namespace bulwark
