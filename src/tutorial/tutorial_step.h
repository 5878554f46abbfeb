// A tutorial step entity's saved identity and what it does when it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bulwark {

struct TutorialActions;  // conditions, actions and dialog of a step
class IGui;

struct TutorialStep {
  int32_t StepIndex = 0;  // 1 to 10
  std::string StepId;
  float Delay = 0.0f;                         // not saved
  std::string ButtonNameToClick;              // not saved
  std::shared_ptr<TutorialActions> _actions;  // not saved

  void InitializeConditions(std::shared_ptr<TutorialActions> actions, std::string buttonNameToClick,
                            float delay);
  // False without actions; otherwise every condition holds (checked in order, stopping at the
  // first that does not; no conditions at all count as fulfilled).
  bool IsConditionsComplete() const;
  void DoStartActions() const;
  // Shows the dialog when the step has phrases and a GUI to show them; `onDialogComplete` runs
  // when it closes. False when nothing was shown: the caller goes on at once.
  bool ShowStartDialogs(IGui* gui, std::function<void()> onDialogComplete) const;
  void DoEndActions() const;
};

}  // namespace bulwark
