// The cheat panel's screen, built in code like the rest of the GUI.
#include "ui/cheat_panel_view.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/toggle.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"

namespace bulwark {

namespace {

// A debug tool: its purple keeps it apart from the game's own buttons.
constexpr glm::vec4 CheatColor{0.52f, 0.32f, 0.72f, 1.0f};

// Builds the cheat panel and connects its buttons to callbacks supplied from outside.
// BuildCheatPanel creates the objects, stores them in the view's fields and wires them with an
// empty set of actions; a later SetActions puts the real ones in place. Wire clears a button's
// listeners before adding the new one, so SetActions can be called again without a press running
// twice. The listeners look the callbacks up in _actions when pressed, and an empty one is
// skipped.
void Wire(GameButton* button, std::function<void()> action) {
  if (button == nullptr) return;
  button->OnClick.RemoveAllListeners();
  button->OnClick.AddListener(std::move(action));
}

}  // namespace

void CheatPanelView::SetActions(CheatPanelActions actions) {
  // Stored in the view because the listeners below capture only the view; the parameter itself is
  // gone once this call returns.
  _actions = std::move(actions);
  Wire(CloseButton, [this] { Hide(); });
  Wire(AddSoftButton, [this] {
    if (_actions.AddSoft) _actions.AddSoft();
  });
  Wire(AddHardButton, [this] {
    if (_actions.AddHard) _actions.AddHard();
  });
  Wire(AddAllButton, [this] {
    if (_actions.AddAll) _actions.AddAll();
  });
  Wire(GoToWaveButton, [this] {
    if (!_actions.GoToWave) return;
    // The text is passed on as typed, so the action has to cope with an empty field or one that
    // holds no number. Without a field it receives an empty string, and without a toggle it
    // receives false.
    _actions.GoToWave(WaveNumber != nullptr ? WaveNumber->Text() : std::string(),
                      UpgradeOnWave != nullptr && UpgradeOnWave->IsOn());
  });
  Wire(AutoUpgradeButton, [this] {
    if (_actions.AutoUpgrade) _actions.AutoUpgrade();
  });
}

CheatPanelParts BuildCheatPanel(const GuiKit& kit, SceneObject& root, SceneObject& buttonParent) {
  CheatPanelParts parts;
  // No listener is added to this button here; whoever receives the parts decides what opening
  // does.
  parts.OpenButton =
      &kit.Button(buttonParent, "CheatButton", Strings::GetDefault("cheat/button"), glm::vec2(0.5f),
                  glm::vec2(0, 174), glm::vec2(96, 60), CheatColor);

  std::shared_ptr<SceneObject> object =
      Element(root, "CheatPanel", Anchored(glm::vec2(0.5f), glm::vec2(0, 0), glm::vec2(460, 640)));
  // The panel catches the pointer, so a tap on it never reaches the town below.
  Fill(*object, GuiPalette::Window, true, 24.0f);
  CheatPanelView& panel = object->AddBehaviour<CheatPanelView>();
  panel.Tweens = kit.Services().Tweens;
  parts.Panel = &panel;

  MakeLabel(*object, "CheatPanelTitle", Strings::GetDefault("cheat/title"), 30.0f,
            Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -44), glm::vec2(340, 48)), true);
  panel.CloseButton = &kit.Button(*object, "CheatCloseButton", "X", glm::vec2(1.0f),
                                  glm::vec2(-40, -40), glm::vec2(56, 56), GuiPalette::Danger);

  // Places a full-width button, with y measured from the panel's top edge. The three grant buttons
  // sit 84 units apart (-126, -210, -294), and at a height of 70 that leaves gaps of 14.
  auto wide = [&](const std::string& name, const char* term, float y, glm::vec4 color) {
    return &kit.Button(*object, name, Strings::GetDefault(term), glm::vec2(0.5f, 1.0f),
                       glm::vec2(0, y), glm::vec2(400, 70), color);
  };
  panel.AddSoftButton = wide("CheatAddSoftButton", "cheat/add_soft", -126, GuiPalette::Secondary);
  panel.AddHardButton = wide("CheatAddHardButton", "cheat/add_hard", -210, GuiPalette::Secondary);
  panel.AddAllButton = wide("CheatAddAllButton", "cheat/add_all", -294, GuiPalette::Secondary);

  // The wave field and its jump button share a row.
  std::shared_ptr<SceneObject> field =
      Element(*object, "CheatWaveInput",
              Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(-104, -392), glm::vec2(192, 70)));
  Fill(*field, GuiPalette::Card, true, 18.0f);
  InputField& input = field->AddBehaviour<InputField>();
  // Counts characters, not digits: the largest number that fits is 999999.
  input.CharacterLimit = 6;
  Label& text = MakeLabel(*field, "CheatWaveInputText", "", 28.0f, Stretched(), true);
  input.SetTextObject(text.ObjectRef());
  Label& placeholder = MakeLabel(*field, "CheatWaveInputPlaceholder",
                                 Strings::GetDefault("cheat/wave_placeholder"), 24.0f);
  placeholder.Color = GuiPalette::MutedText;
  input.SetPlaceholder(placeholder.ObjectRef());
  panel.WaveNumber = &input;
  // Together with the field this fills the width of the 400-unit buttons: the field spans -200 to
  // -8 and the button 4 to 200, with 12 units between them.
  panel.GoToWaveButton =
      &kit.Button(*object, "CheatGoToWaveButton", Strings::GetDefault("cheat/go_to_wave"),
                  glm::vec2(0.5f, 1.0f), glm::vec2(102, -392), glm::vec2(196, 70), CheatColor);

  std::shared_ptr<SceneObject> box =
      Element(*object, "CheatUpgradeOnWaveToggle",
              Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(-176, -474), glm::vec2(48, 48)));
  Fill(*box, GuiPalette::Card, true, 10.0f);
  Toggle& toggle = box->AddBehaviour<Toggle>();
  std::shared_ptr<SceneObject> tick =
      Element(*box, "CheatUpgradeOnWaveCheck",
              Anchored(glm::vec2(0.5f), glm::vec2(0, 0), glm::vec2(28, 28)));
  // Unlike the box, the tick does not catch the pointer, so a press on it still reaches the toggle
  // underneath.
  Fill(*tick, GuiPalette::Positive, false, 6.0f);
  toggle.SetCheckmark(tick);
  panel.UpgradeOnWave = &toggle;
  // Centred at 30 with a width of 340, the text runs from -140 to 200: it starts 12 units right of
  // the box, which ends at -152, and ends level with the wide buttons.
  Label& toggleText =
      MakeLabel(*object, "CheatUpgradeOnWaveText", Strings::GetDefault("cheat/upgrade_on_wave"),
                22.0f, Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(30, -474), glm::vec2(340, 48)));
  toggleText.Alignment = TextAlignment::MiddleLeft;

  panel.AutoUpgradeButton =
      wide("CheatAutoUpgradeButton", "cheat/auto_upgrade", -568, GuiPalette::Action);

  // Makes the close button work from the start, while the other buttons do nothing until the
  // caller supplies its actions.
  panel.SetActions({});
  panel.Initialize();
  return parts;
}

}  // namespace bulwark
