// The behaviour registry, the references a behaviour's fields may make, and the frame's own
// behaviours.
#include "frame/behaviour_registry.h"

#include <fmt/format.h>

#include "frame/character_animation.h"
#include "frame/gun_audio_component.h"
#include "frame/prefab_view.h"
#include "frame/scene_loader.h"
#include "frame/weapon.h"

namespace bulwark {

// --- BehaviourContext

SceneObject* BehaviourContext::FindDescendant(const ContentValue& value,
                                              const std::string& name) const {
  // An empty name skips the search and takes the same fault path as a name that matches nothing.
  SceneObject* found = name.empty() ? nullptr : _object.FindInChildren(name, true);
  if (found == nullptr) {
    value.Fail(fmt::format("the name of {} or of one of its descendants", _object.Name()));
  }
  return found;
}

// Writes `out` only once the object is found, so a false result leaves the earlier reference in
// place. A field that is present but wrong fails even when it is optional.
bool BehaviourContext::ReadDescendant(std::string_view key, std::weak_ptr<SceneObject>& out,
                                      bool required) {
  ContentValue value = _fields.Field(key);
  if (!value.IsPresent() && !required) return true;
  std::string name;
  if (!value.Read(name)) return false;
  SceneObject* found = FindDescendant(value, name);
  if (found == nullptr) return false;
  // A weak reference, because the behaviour hangs on an object of the same tree: a shared one back
  // to its own object would form a cycle and keep both alive.
  out = found->weak_from_this();
  return true;
}

bool BehaviourContext::ReadDescendants(std::string_view key,
                                       std::vector<std::weak_ptr<SceneObject>>& out) {
  ContentValue value = _fields.Field(key);
  if (!value.IsPresent()) return true;
  // Names are gathered in a local list first, so `out` is replaced as a whole or, when the array
  // read fails, not touched at all.
  std::vector<std::weak_ptr<SceneObject>> found;
  bool ok = value.ReadArray([&](const ContentValue& item) {
    std::string name;
    if (!item.Read(name)) return;
    if (SceneObject* object = FindDescendant(item, name)) found.push_back(object->weak_from_this());
  });
  if (!ok) return false;
  out = std::move(found);
  return true;
}

bool BehaviourContext::ClaimUnique(const ContentValue& value, std::string_view kind,
                                   const std::string& key) {
  // The map's transparent comparison finds a string_view without building a string; one is made
  // only for the first key of a new kind.
  auto it = _claimed.find(kind);
  if (it == _claimed.end()) it = _claimed.emplace(std::string(kind), std::set<std::string>{}).first;
  // insert reports false in `second` when the key is already in the set. Sets are separate by
  // kind, so one key may be claimed once under each of two kinds.
  if (!it->second.insert(key).second) {
    value.Fail(fmt::format("a {} not used before in this file", kind));
    return false;
  }
  return true;
}

// --- BehaviourRegistry

bool BehaviourRegistry::Register(std::string typeName, BehaviourFactory factory) {
  // An empty std::function counts as no factory and is refused here, because calling one later
  // would throw.
  if (typeName.empty() || !factory || _factories.count(typeName) != 0) return false;
  _factories.emplace(std::move(typeName), std::move(factory));
  return true;
}

const BehaviourFactory* BehaviourRegistry::Find(std::string_view typeName) const {
  auto it = _factories.find(typeName);
  // The pointer stays good while more behaviours are registered, since adding to a std::map does
  // not move its existing elements.
  return it == _factories.end() ? nullptr : &it->second;
}

std::string BehaviourRegistry::Names() const {
  std::string names;
  for (const auto& [name, factory] : _factories) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

// --- The frame's behaviours

namespace {

// Length above 0; events (when asked for) at least one, in order, inside the clip.
void ReadClip(const ContentValue& value, bool withEvents, AnimationClip& clip) {
  value.ReadObject([&](ContentObject& object) {
    // Stops when Length cannot be read, because the event times below are checked against it.
    if (!ReadNumberFrom(object.Field("Length"), 0.0f, true, clip.Length)) return;
    if (!withEvents) return;
    ContentValue events = object.Field("FireEvents");
    float previous = 0.0f;
    bool read = events.ReadArray([&](const ContentValue& item) {
      float time = 0.0f;
      if (!item.Read(time)) return;
      // Equal times pass. With Length 1.0, the times 0.2, 0.5, 0.5 are accepted, then 0.4 is a
      // fault because it lies before 0.5. A refused time does not move `previous`, so the next one
      // is still compared with 0.5.
      if (time < previous || time > clip.Length) {
        item.Fail(fmt::format("a time from {} to the clip's Length {}", previous, clip.Length));
        return;
      }
      previous = time;
      clip.Events.push_back(time);
    });
    // An attack whose blow never lands would never deal damage.
    if (read && clip.Events.empty()) events.Fail("at least one fire event time");
  });
}

void ReadCharacterAnimation(CharacterAnimation& animation, BehaviourContext& context) {
  ContentObject& fields = context.Fields();
  AnimationDescription& description = animation.Description;
  // Attack is read with no presence test, unlike Death and Hurt, whose descriptions keep their
  // defaults when the fields are missing.
  ReadClip(fields.Field("Attack"), true, description.Attack);
  ContentValue death = fields.Field("Death");
  if (death.IsPresent()) ReadClip(death, false, description.Death);
  ContentValue hurt = fields.Field("Hurt");
  if (hurt.IsPresent()) ReadClip(hurt, false, description.Hurt);
  fields.Optional("MoveWithAnimation", description.MoveWithAnimation);
  fields.Optional("AttackSound", description.AttackSound);
  ContentValue volume = fields.Field("AttackVolume");
  // ReadNumberFrom checks the lower bound only, and the false lets 0 itself through. The upper
  // bound is tested here, after the number has been stored: 1.2 is already in the description when
  // the fault is raised.
  if (volume.IsPresent() && ReadNumberFrom(volume, 0.0f, false, description.AttackVolume) &&
      description.AttackVolume > 1.0f) {
    volume.Fail("a volume from 0 to 1");
  }
  fields.Optional("AbilitySound", description.AbilitySound);
  ContentValue abilityVolume = fields.Field("AbilityVolume");
  if (abilityVolume.IsPresent() &&
      ReadNumberFrom(abilityVolume, 0.0f, false, description.AbilityVolume) &&
      description.AbilityVolume > 1.0f) {
    abilityVolume.Fail("a volume from 0 to 1");
  }
}

// The results of the reads are not used: a bad name raises its fault on the value itself, and the
// remaining fields are still read. Only Origin is required.
void ReadWeapon(Weapon& weapon, BehaviourContext& context) {
  context.ReadDescendant("Origin", weapon.Origin);
  context.ReadDescendant("AbilityOrigin", weapon.AbilityOrigin, false);
  context.ReadDescendant("Flash", weapon.Flash, false);
  ContentValue delay = context.Fields().Field("Delay");
  if (delay.IsPresent()) ReadNumberFrom(delay, 0.0f, false, weapon.Delay);
}

// A clip of the game's own by name; "" names none (the gun keeps that sound to itself).
void ReadGunClip(ContentObject& fields, std::string_view key, std::optional<BuiltInClip>& clip) {
  ContentValue value = fields.Field(key);
  if (!value.IsPresent()) return;
  std::string name;
  if (!value.Read(name)) return;
  if (name.empty()) {
    // An empty name clears a clip that may hold a default, whereas a missing field returned
    // earlier and left that default alone.
    clip.reset();
    return;
  }
  // An unknown name parses to an empty optional, so the clip ends up unset as well as faulted.
  clip = ParseBuiltInClip(name);
  if (!clip) value.Fail(fmt::format("a sound the game has (there is no \"{}\")", name));
}

}  // namespace

void RegisterFrameBehaviours(BehaviourRegistry& registry, GunAudioServices audio) {
  registry.Register<PrefabView>("PrefabView");
  registry.Register<CharacterAnimation>("CharacterAnimation", ReadCharacterAnimation);
  registry.Register<Weapon>("Weapon", ReadWeapon);
  // Uses the plain factory overload because GunAudioComponent takes its services and clips in the
  // constructor, while the typed overload default-constructs the behaviour. `audio` is captured by
  // value since the factory runs after this function has returned.
  registry.Register("GunAudio", [audio](BehaviourContext& context) {
    GunAudioComponent::Clips clips;
    ReadGunClip(context.Fields(), "Shot", clips.Shot);
    ReadGunClip(context.Fields(), "Reload", clips.Reload);
    context.Object().AttachBehaviour(std::make_shared<GunAudioComponent>(audio, clips));
  });
}

}  // namespace bulwark
