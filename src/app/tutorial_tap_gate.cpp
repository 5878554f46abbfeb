// Forwarding taps to the running game's tutorial.
#include "app/tutorial_tap_gate.h"

#include "frame/game.h"
#include "tutorial/tutorial_system.h"

namespace bulwark {

// Passes each tap question to the tutorial of the current game, fetched anew per call so that no
// pointer outlives its game. Without a game or a tutorial the answers differ by method: taps are
// allowed, clicks are dropped and no button counts as active.
ITapGate* RunningTutorialGate::Target() {
  Game* game = Game::Instance();
  return game != nullptr ? game->TutorialSystem : nullptr;
}

bool RunningTutorialGate::AllowTapForObject(const std::string& name) {
  ITapGate* tutorial = Target();
  return tutorial == nullptr || tutorial->AllowTapForObject(name);
}

void RunningTutorialGate::OnClick(const std::string& name) {
  if (ITapGate* tutorial = Target()) tutorial->OnClick(name);
}

bool RunningTutorialGate::IsActiveButton(const std::string& name) {
  ITapGate* tutorial = Target();
  return tutorial != nullptr && tutorial->IsActiveButton(name);
}

ITapGate& TutorialGate() {
  static RunningTutorialGate gate;
  return gate;
}

}  // namespace bulwark
