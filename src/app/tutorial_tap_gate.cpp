// Forwarding taps to the running game's tutorial.
#include "app/tutorial_tap_gate.h"

namespace bulwark {

// Counts a refusal only when a tutorial exists and says no. Without one, taps are allowed but
// IsActiveButton answers false; Target() is asked anew on each call.
bool RunningTutorialGate::AllowTapForObject(const std::string& name) {
  ITapGate* tutorial = Target();
  if (tutorial == nullptr || tutorial->AllowTapForObject(name)) return true;
  ++_refusals;
  return false;
}

void RunningTutorialGate::OnClick(const std::string& name) {
  if (ITapGate* tutorial = Target()) tutorial->OnClick(name);
}

bool RunningTutorialGate::IsActiveButton(const std::string& name) {
  ITapGate* tutorial = Target();
  return tutorial != nullptr && tutorial->IsActiveButton(name);
}

}  // namespace bulwark
