// The registry of save-capable component types: for each, the property name
// used in the save document, how to read it onto an entity and how to write it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/blueprint.h"
#include "persistence/json_utils.h"
#include "platform/ecs/world.h"

namespace bulwark {

// What readers need beyond the token: saved blueprint ids are turned back
// into the game's blueprints. No dictionary = every id is unknown.
struct SerializationContext {
  const BlueprintDictionary* Blueprints = nullptr;
};

struct SerializableComponentTypeInfo {
  std::string Name;
  ComponentTypeId TypeId = 0;
  // Reads one component of the type from token and puts it on entity,
  // replacing any it had.
  void (*Read)(const Json& token, Entity entity, const SerializationContext& context) = nullptr;
  // The component's saved value; nothing is written as JSON null.
  std::optional<Json> (*Write)(const void* component) = nullptr;

  void Deserialize(const Json& token, Entity entity, const SerializationContext& context) const {
    Read(token, entity, context);
  }
  std::optional<Json> Serialize(const void* component) const { return Write(component); }
};

// A form describes one component type's JSON value:
//   static std::optional<Json> Write(const T&);
//   static void Read(const Json& token, const SerializationContext&, T& into);
// Read starts from a value-initialised component.
template <class T, class Form>
SerializableComponentTypeInfo MakeTypeInfo(std::string name) {
  SerializableComponentTypeInfo info;
  info.Name = std::move(name);
  info.TypeId = TypeIdOf<T>();
  info.Read = [](const Json& token, Entity entity, const SerializationContext& context) {
    T component{};
    Form::Read(token, context, component);
    entity.Owner->Replace<T>(entity, std::move(component));
  };
  info.Write = [](const void* component) -> std::optional<Json> {
    return Form::Write(*static_cast<const T*>(component));
  };
  return info;
}

// Process-wide, filled once at start and only read afterwards.
class SerializationHelper {
 public:
  // False (and nothing changed) when the name or the type is already registered.
  static bool Register(SerializableComponentTypeInfo info);
  template <class T, class Form>
  static bool Register(std::string name) {
    return Register(MakeTypeInfo<T, Form>(std::move(name)));
  }

  static const SerializableComponentTypeInfo* FindByName(std::string_view name);
  static const SerializableComponentTypeInfo* FindByType(ComponentTypeId type);
  // In registration order.
  static const std::vector<SerializableComponentTypeInfo>& RegisteredTypes();

  // <dataFolder>/<name>.json
  static std::filesystem::path GetProfilePathForWorld(const std::filesystem::path& dataFolder,
                                                      std::string_view name);
};

}  // namespace bulwark
