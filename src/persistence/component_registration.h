// Registers every save-capable component type of the game with its JSON form.
#pragma once

namespace bulwark {

struct ComponentRegistration {
  // Registers the game's saved component types; calling it again changes nothing.
  static void Register();
};

}  // namespace bulwark
