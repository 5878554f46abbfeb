// The tap gate of everything built before the tutorial exists: the GUI's buttons and the town's
// objects ask the running game's tutorial, and every tap counts while there is none.
#pragma once

#include <string>

#include "frame/tap_gate.h"

namespace bulwark {

class RunningTutorialGate final : public ITapGate {
 public:
  bool AllowTapForObject(const std::string& name) override;
  void OnClick(const std::string& name) override;
  bool IsActiveButton(const std::string& name) override;

 private:
  // The tutorial of the game running now, looked up on every tap: games come and go (a test
  // makes several), the GUI stays.
  static ITapGate* Target();
};

// The one gate shared by the GUI and the town. It holds no state, so sharing it is harmless.
ITapGate& TutorialGate();

}  // namespace bulwark
