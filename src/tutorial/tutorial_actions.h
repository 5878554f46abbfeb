// What a tutorial step waits for, what it does, and what its character says.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/ports/gui_port.h"

namespace bulwark {

class ICondition {
 public:
  virtual ~ICondition() = default;
  virtual bool IsCompleted() const = 0;
};

using TutorialAction = std::function<void()>;

struct TutorialActions {
  std::vector<std::unique_ptr<ICondition>> Conditions;
  std::vector<TutorialAction> StartActions;
  std::vector<TutorialAction> EndActions;
  std::vector<DialogCharacterDescription> DialogPhrases;
};

}  // namespace bulwark
