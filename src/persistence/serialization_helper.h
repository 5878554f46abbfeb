// The registry of save-capable component types: for each, the property name
// used in the save document, how to read it onto an entity and how to write it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/blueprint.h"
#include "frame/game_configuration.h"
#include "persistence/json_utils.h"
#include "platform/ecs/world.h"

namespace bulwark {

// The values of a save that its readers could not use and replaced by their
// defaults (a string where a number belongs, a negative level): said in the
// log, and the reason the original file is kept before anything overwrites it.
class SaveRepairs {
 public:
  // Where the reader is: the entity's position in the document and the
  // component being read. Notes name them.
  void At(size_t entity, std::string_view component) {
    _entity = entity;
    _component = component;
  }
  // `property` of the current component (empty for the component as a whole)
  // held `found` and was replaced by `used`.
  void Replaced(std::string_view property, const Json& found, std::string_view used);

  bool Empty() const { return _count == 0; }
  size_t Count() const { return _count; }
  // The first notes, "entity 3, Wave: "50" replaced by 1"; a save in which
  // everything is wrong does not fill the log.
  const std::vector<std::string>& Notes() const { return _notes; }
  static constexpr size_t MaxNotes = 20;

 private:
  size_t _entity = 0;
  std::string _component;
  size_t _count = 0;
  std::vector<std::string> _notes;
};

// What readers need beyond the token: saved blueprint ids are turned back
// into the game's blueprints. No dictionary = every id is unknown.
struct SerializationContext {
  SerializationContext() = default;
  explicit SerializationContext(const BlueprintDictionary* blueprints) : Blueprints(blueprints) {}

  const BlueprintDictionary* Blueprints = nullptr;
  // Where readers note each value they replaced; null = not noted.
  SaveRepairs* Repairs = nullptr;
  // A document larger than these is not read at all.
  SaveLimits Limits;

  void Replaced(std::string_view property, const Json& found, std::string_view used) const {
    if (Repairs != nullptr) Repairs->Replaced(property, found, used);
  }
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
