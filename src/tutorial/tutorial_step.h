// A tutorial step entity's saved identity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace bulwark {

struct TutorialActions;  // conditions, actions and dialog of a step

struct TutorialStep {
  int32_t StepIndex = 0;   // 1 to 10
  std::string StepId;
  float Delay = 0.0f;             // not saved
  std::string ButtonNameToClick;  // not saved
  std::shared_ptr<TutorialActions> _actions;  // not saved
};

}  // namespace bulwark
