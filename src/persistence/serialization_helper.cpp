// The process-wide registry of save-capable component types.
#include "persistence/serialization_helper.h"

#include <map>

namespace bulwark {
namespace {

// Keeps the save-capable component types in one vector, with a name index and a type id index
// holding positions in it, and words the notes about replaced save values. Registration fills all
// three together; lookups only read them. A later registration can reallocate the vector, so
// pointers from the lookups hold only once registering is over.
struct Registry {
  std::vector<SerializableComponentTypeInfo> Ordered;
  // Positions in Ordered; the writer looks up by type id, the reader by name.
  std::map<std::string, size_t, std::less<>> SerializableComponentTypesByName;
  std::vector<size_t> ByType;  // type id -> position + 1 (0 = not save-capable)
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void SaveRepairs::Replaced(std::string_view property, const Json& found, std::string_view used) {
  // Counted before the cap, so 25 replacements give 20 notes and a count of 25, from which the log
  // derives "5 more".
  ++_count;
  if (_notes.size() >= MaxNotes) return;
  // A huge value is quoted by its start only.
  std::string text = found.dump(-1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace);
  // The dump is pure ASCII, so a cut at 60 bytes cannot split a UTF-8 character.
  constexpr size_t kQuoted = 60;
  if (text.size() > kQuoted) text = text.substr(0, kQuoted) + "...";
  std::string where = "entity " + std::to_string(_entity);
  if (!_component.empty()) where += ", " + _component;
  if (!property.empty()) where += (_component.empty() ? ", " : ".") + std::string(property);
  _notes.push_back(where + ": " + text + " replaced by " + std::string(used));
}

bool SerializationHelper::Register(SerializableComponentTypeInfo info) {
  Registry& registry = TheRegistry();
  // Every check comes before the first change, so a refused entry leaves the indexes untouched.
  if (info.Name.empty() || info.Read == nullptr || info.Write == nullptr) return false;
  if (registry.SerializableComponentTypesByName.count(info.Name) != 0) return false;
  if (FindByType(info.TypeId) != nullptr) return false;
  size_t position = registry.Ordered.size();
  registry.SerializableComponentTypesByName.emplace(info.Name, position);
  // Type id 5 with a table of 3 grows it to 6; the skipped ids get 0 and stay unregistered.
  if (info.TypeId >= registry.ByType.size()) registry.ByType.resize(info.TypeId + 1, 0);
  registry.ByType[info.TypeId] = position + 1;
  // Moved last, because the name and type id are still read above; it lands at the position taken
  // before.
  registry.Ordered.push_back(std::move(info));
  return true;
}

const SerializableComponentTypeInfo* SerializationHelper::FindByName(std::string_view name) {
  Registry& registry = TheRegistry();
  auto it = registry.SerializableComponentTypesByName.find(name);
  return it == registry.SerializableComponentTypesByName.end() ? nullptr
                                                               : &registry.Ordered[it->second];
}

const SerializableComponentTypeInfo* SerializationHelper::FindByType(ComponentTypeId type) {
  Registry& registry = TheRegistry();
  if (type >= registry.ByType.size() || registry.ByType[type] == 0) return nullptr;
  return &registry.Ordered[registry.ByType[type] - 1];
}

const std::vector<SerializableComponentTypeInfo>& SerializationHelper::RegisteredTypes() {
  return TheRegistry().Ordered;
}

std::filesystem::path SerializationHelper::GetProfilePathForWorld(
    const std::filesystem::path& dataFolder, std::string_view name) {
  return dataFolder / (std::string(name) + ".json");
}

}  // namespace bulwark
