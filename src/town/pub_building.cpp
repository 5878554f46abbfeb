// A tap on the pub building.
#include "town/pub_building.h"

#include "town/building_looks.h"
#include "town/pub_components.h"

namespace bulwark {

void PubBuilding::Connect(ITapGate* tapGate, ISoundController* sound) {
  _tutorialManager = tapGate;
  _sound = sound;
}

void PubBuilding::OnClick() {
  ITapGate& gate = _tutorialManager != nullptr ? *_tutorialManager : DefaultTapGate();
  SceneObject* object = Object();
  if (object == nullptr || object->IsDestroyed()) return;
  const std::string name = object->Name();
  if (!gate.AllowTapForObject(name)) return;
  gate.OnClick(name);
  // A pub not linked yet (or ended) has nothing to open.
  if (!_entity.IsAlive()) return;
  _entity.Owner->Get<PubClickEvent>(_entity);
  if (_sound != nullptr) _sound->Play(Sound::Click);
}

void PubBuilding::OnCloned(const CloneMap& map) {
  RemapLooks(map, BuildStageTransform, Levels);
}

}  // namespace bulwark
