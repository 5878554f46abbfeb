// Walking the pack's files for the fields that name ids of other files.
#include "app/content_references.h"

#include <array>
#include <exception>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "abilities/ability_content_loader.h"
#include "battle/bullet_blueprint_loader.h"
#include "frame/content_loader.h"
#include "frame/scene_loader.h"
#include "town/tower_blueprint_loader.h"

namespace bulwark {
namespace {

enum class IdKind { View, Icon, Sound, BuildingBalance };

// A field (by name, anywhere in the file) whose string value, or whose strings in an array, name
// ids of one kind. `Within` narrows it to objects whose "Type" is that behaviour.
struct Reference {
  std::string_view File;
  std::string_view Field;
  IdKind Kind;
  std::string_view Within = {};
};

constexpr std::array<Reference, 8> kReferences{{
    {ContentFiles::TowerBlueprints, "Prefab", IdKind::View},
    {ContentFiles::TowerBlueprints, "View", IdKind::View},
    {ContentFiles::TowerBlueprints, "Icon", IdKind::Icon},
    {ContentFiles::BulletBlueprints, "ExplosionSound", IdKind::Sound},
    {ContentFiles::AbilityBalances, "Icon", IdKind::Icon},
    {ContentFiles::Resources, "Icon", IdKind::Icon},
    {ContentFiles::BackgroundTurretBalance, "PrefabLevels", IdKind::View},
    {ContentFiles::Scene, "Id", IdKind::BuildingBalance, "RestoreBuildingView"},
}};

std::string_view Expectation(IdKind kind) {
  switch (kind) {
    case IdKind::View: return "a view template id";
    case IdKind::Icon: return "an icon id of icons.json";
    case IdKind::Sound: return "a sound the game has";
    case IdKind::BuildingBalance: return "a building id of balance/buildings.json";
  }
  return "a known id";
}

class Walker {
 public:
  Walker(const Reference& reference, const KnownContentIds& known, std::string file)
      : _reference(reference), _known(known), _file(std::move(file)) {}

  // Content files are already checked to be shallow; the walk follows them whole.
  void Walk(const nlohmann::json& value, const std::string& path) {
    if (Error) return;
    if (value.is_array()) {
      for (size_t i = 0; i < value.size() && !Error; ++i)
        Walk(value[i], AppendPath(path, i));
      return;
    }
    if (!value.is_object()) return;
    const bool inScope = _reference.Within.empty() || (value.contains("Type") &&
                                                      value["Type"] == _reference.Within);
    for (auto it = value.begin(); it != value.end() && !Error; ++it) {
      const std::string fieldPath = AppendPath(path, it.key());
      if (inScope && it.key() == _reference.Field) {
        CheckIds(it.value(), fieldPath);
      } else {
        Walk(it.value(), fieldPath);
      }
    }
  }

  std::optional<ContentError> Error;

 private:
  void CheckIds(const nlohmann::json& value, const std::string& path) {
    if (value.is_string()) {
      const std::string& id = value.get_ref<const std::string&>();
      // An empty id names nothing on purpose (no look, no sound); the readers decide.
      if (!id.empty() && !Knows(id)) {
        Error = ContentError{_file, path,
                             fmt::format("{} (there is no \"{}\")", Expectation(_reference.Kind), id)};
      }
      return;
    }
    if (value.is_array()) {
      for (size_t i = 0; i < value.size() && !Error; ++i)
        CheckIds(value[i], AppendPath(path, i));
    }
  }

  bool Knows(std::string_view id) const {
    const std::function<bool(std::string_view)>* known = nullptr;
    switch (_reference.Kind) {
      case IdKind::View: known = &_known.View; break;
      case IdKind::Icon: known = &_known.Icon; break;
      case IdKind::Sound: known = &_known.Sound; break;
      case IdKind::BuildingBalance: known = &_known.BuildingBalance; break;
    }
    // A kind the caller cannot tell (no icon file, say) is not checked.
    return known == nullptr || !*known || (*known)(id);
  }

  const Reference& _reference;
  const KnownContentIds& _known;
  std::string _file;
};

}  // namespace

std::optional<ContentError> CheckContentReferences(const std::filesystem::path& contentDir,
                                                   const KnownContentIds& known) {
  try {
    for (const Reference& reference : kReferences) {
      const std::filesystem::path path = contentDir / reference.File;
      std::optional<ContentError> error;
      std::optional<std::string> text = ContentReader::ReadFile(path, error);
      if (!text) return error;
      const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
      if (document.is_discarded()) return ContentError{path.string(), "", "valid JSON"};
      Walker walker(reference, known, path.string());
      walker.Walk(document, "");
      if (walker.Error) return walker.Error;
    }
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here.
    return ContentError{contentDir.string(), "", fmt::format("a readable pack ({})", e.what())};
  }
  return std::nullopt;
}

}  // namespace bulwark
