// The steps' own work: checking their conditions, running their actions, starting their dialog.
#include "tutorial/tutorial_step.h"

#include <utility>

#include "tutorial/tutorial_actions.h"

namespace bulwark {

void TutorialStep::InitializeConditions(std::shared_ptr<TutorialActions> actions,
                                        std::string buttonNameToClick, float delay) {
  _actions = std::move(actions);
  ButtonNameToClick = std::move(buttonNameToClick);
  Delay = delay;
}

bool TutorialStep::IsConditionsComplete() const {
  if (_actions == nullptr) return false;
  for (const auto& condition : _actions->Conditions) {
    if (condition == nullptr || !condition->IsCompleted()) return false;
  }
  return true;
}

void TutorialStep::DoStartActions() const {
  if (_actions == nullptr) return;
  for (const TutorialAction& action : _actions->StartActions) {
    if (action) action();
  }
}

bool TutorialStep::ShowStartDialogs(IGui* gui, std::function<void()> onDialogComplete) const {
  if (gui == nullptr || _actions == nullptr || _actions->DialogPhrases.empty()) return false;
  // The dialog eats its list as it goes; the step keeps its own for a later run.
  gui->ShowDialog(_actions->DialogPhrases, std::move(onDialogComplete));
  return true;
}

void TutorialStep::DoEndActions() const {
  if (_actions == nullptr) return;
  for (const TutorialAction& action : _actions->EndActions) {
    if (action) action();
  }
}

}  // namespace bulwark
