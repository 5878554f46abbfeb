// Scene behaviours by type name, so that scene and view files can attach them with their
// fields. Each library registers its own behaviours at start.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/content_reader.h"
#include "frame/gun_audio_component.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

// What a behaviour's reader sees: the object being built (its children already exist) and the
// fields of the behaviour's entry. Faults go to the entry's reader, like every content fault.
class BehaviourContext {
 public:
  // Keys claimed so far in one file, by kind.
  using ClaimedKeys = std::map<std::string, std::set<std::string>, std::less<>>;

  BehaviourContext(SceneObject& object, ContentObject& fields, ClaimedKeys& claimed)
      : _object(object), _fields(fields), _claimed(claimed) {}

  SceneObject& Object() const { return _object; }
  ContentObject& Fields() const { return _fields; }

  // The object named in field `key`: the behaviour's own object or one of its descendants,
  // inactive ones included. A missing optional field leaves `out` as it was.
  bool ReadDescendant(std::string_view key, std::weak_ptr<SceneObject>& out, bool required = true);
  // A list of such names; a missing field leaves `out` as it was.
  bool ReadDescendants(std::string_view key, std::vector<std::weak_ptr<SceneObject>>& out);
  // Records `key` as used under `kind` in this file; a second use is a fault at `value`.
  bool ClaimUnique(const ContentValue& value, std::string_view kind, const std::string& key);

 private:
  SceneObject* FindDescendant(const ContentValue& value, const std::string& name) const;

  SceneObject& _object;
  ContentObject& _fields;
  ClaimedKeys& _claimed;
};

// Creates one behaviour, reads its fields and attaches it to the context's object.
using BehaviourFactory = std::function<void(BehaviourContext&)>;

class BehaviourRegistry {
 public:
  // False (nothing changed) when the name is empty or taken.
  bool Register(std::string typeName, BehaviourFactory factory);

  // A behaviour of type T whose fields `read` fills in before it is attached (so its
  // activation hooks see them). Without `read` the entry may carry no fields.
  template <class T>
  bool Register(std::string typeName, std::function<void(T&, BehaviourContext&)> read = {}) {
    return Register(std::move(typeName), [read = std::move(read)](BehaviourContext& context) {
      auto behaviour = std::make_shared<T>();
      if (read) read(*behaviour, context);
      context.Object().AttachBehaviour(std::move(behaviour));
    });
  }

  const BehaviourFactory* Find(std::string_view typeName) const;
  bool Contains(std::string_view typeName) const { return Find(typeName) != nullptr; }
  // "A, B, C" in name order, for messages.
  std::string Names() const;

 private:
  std::map<std::string, BehaviourFactory, std::less<>> _factories;
};

// The frame's own behaviours: "PrefabView" (no fields), "CharacterAnimation", "Weapon" and
// "GunAudio" (optional "Shot" and "Reload": the names of sounds the game has, "" for none); the
// guns' sources come from `audio`, and without it they are silent.
void RegisterFrameBehaviours(BehaviourRegistry& registry, GunAudioServices audio = {});

}  // namespace bulwark
