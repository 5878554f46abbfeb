// The singleton entity: the first loaded one, or a new saved one with wave 1.
#include "frame/singleton_system.h"

#include "frame/components.h"
#include "frame/singleton_components.h"

namespace bulwark {

SingletonSystem::SingletonSystem(Game& game, World& world)
    : _game(game), _world(world), _singletons(world.GetFilter(Include<IsSingleton>{})) {}

void SingletonSystem::Init() {
  Entity singleton = _singletons.First();
  if (singleton.IsNull()) {
    singleton = _world.NewEntity();
    _world.Get<IsSingleton>(singleton);
    _world.Get<Serializable>(singleton);
  }
  _game.SingletonEntity = singleton;
  if (!_world.Has<Wave>(singleton)) _world.Get<Wave>(singleton).Value = 1;
}

}  // namespace bulwark
