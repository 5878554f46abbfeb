// The tap gate of everything built before the tutorial exists: the GUI's buttons and the town's
// objects ask the running game's tutorial, and every tap counts while there is none. It counts the
// taps the tutorial refused, so that the one who tapped can be told.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frame/tap_gate.h"

namespace bulwark {

class RunningTutorialGate final : public ITapGate {
 public:
  // `tutorial` names the running game's tutorial (null while there is none); it is asked on every
  // tap, as games come and go (a test makes several) while the GUI stays.
  explicit RunningTutorialGate(std::function<ITapGate*()> tutorial)
      : _tutorial(std::move(tutorial)) {}

  bool AllowTapForObject(const std::string& name) override;
  void OnClick(const std::string& name) override;
  bool IsActiveButton(const std::string& name) override;

  // Taps refused so far; a tap that raised it was refused by the tutorial.
  int64_t Refusals() const { return _refusals; }

 private:
  ITapGate* Target() const { return _tutorial ? _tutorial() : nullptr; }

  std::function<ITapGate*()> _tutorial;
  int64_t _refusals = 0;
};

}  // namespace bulwark
