// Writing the world's saved entities as a JSON array and reading them back.
#include "persistence/save_document.h"

#include <exception>
#include <vector>

#include "frame/components.h"

namespace bulwark {
namespace {

void AppendValue(std::string& out, const Json& value) {
  out += value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

JsonUtils::ShapeLimits Shape(const SaveLimits& limits) {
  JsonUtils::ShapeLimits shape;
  shape.MaxOuterItems = limits.MaxEntities;
  shape.MaxInnerKeys = limits.MaxComponents;
  shape.OuterName = "entities";
  shape.InnerName = "components";
  return shape;
}

void ReadEntity(const Json& element, World& world, const SerializationContext& context,
                std::vector<Entity>& created) {
  Entity entity = world.NewEntity();
  created.push_back(entity);
  world.Get<Serializable>(entity);
  if (context.Repairs != nullptr) context.Repairs->At(created.size() - 1, "");
  if (!element.is_object()) {
    if (!JsonUtils::IsNullOrEmpty(element)) context.Replaced("", element, "an empty entity");
    return;
  }
  for (const auto& [name, value] : element.items()) {
    // Components the game no longer has are dropped; they vanish at the next save.
    if (const auto* info = SerializationHelper::FindByName(name)) {
      if (context.Repairs != nullptr) context.Repairs->At(created.size() - 1, name);
      info->Deserialize(value, entity, context);
    }
  }
}

}  // namespace

std::string WriteDocument(World& world) {
  Filter& saved = world.GetFilter(Include<Serializable>{});
  std::string out;
  out.reserve(saved.Count() * 64);
  out += '[';
  bool firstEntity = true;
  for (Entity entity : saved) {
    // Destruction runs before saving; a mark set after it still means the
    // entity is gone for the player.
    if (world.Has<IsDestroyEntityRequest>(entity)) continue;
    if (!firstEntity) out += ',';
    firstEntity = false;
    out += '{';
    bool firstComponent = true;
    for (ComponentTypeId type : world.ComponentOrder(entity)) {
      const SerializableComponentTypeInfo* info = SerializationHelper::FindByType(type);
      if (info == nullptr) continue;
      const IComponentPool* pool = world.FindPool(type);
      std::optional<Json> value = info->Serialize(pool->GetRaw(entity.Index));
      if (!firstComponent) out += ',';
      firstComponent = false;
      out += '"';
      out += info->Name;
      out += "\":";
      if (value) {
        AppendValue(out, *value);
      } else {
        out += "null";
      }
    }
    out += '}';
  }
  out += ']';
  return out;
}

ReadDocumentResult ReadDocument(std::string_view text, World& world,
                                const SerializationContext& context) {
  ReadDocumentResult result;
  std::vector<Entity> created;
  SerializationContext noting = context;
  noting.Repairs = &result.Repairs;
  try {
    Json document = JsonUtils::ParseUntrusted(text, &result.Error, Shape(context.Limits));
    if (document.is_discarded()) return result;
    if (!document.is_array()) {
      result.Error = std::string("not a JSON array but ") + document.type_name();
      return result;
    }
    created.reserve(document.size());
    for (const Json& element : document)
      ReadEntity(element, world, noting, created);
    result.Readable = true;
    result.EntitiesRead = created.size();
  } catch (const std::exception& error) {
    // Only running out of memory gets here. Half a save is worse than none:
    // the entities made so far go again.
    for (Entity entity : created) {
      if (world.IsAlive(entity)) world.Destroy(entity);
    }
    result = ReadDocumentResult{};
    result.Error = std::string("cannot be read: ") + error.what();
  }
  return result;
}

bool IsReadableDocument(std::string_view text, const SaveLimits& limits) {
  try {
    return JsonUtils::ParseUntrusted(text, nullptr, Shape(limits)).is_array();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace bulwark
