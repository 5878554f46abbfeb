// Reads the scene (content/scene.json) and the view templates (content/views/*.json) into
// scene objects, refusing anything that is not valid with the file, field path and expectation.
//
// An object entry, in the scene and in views alike:
//   "Name"        the object's name (a view's root takes "Id" instead)
//   "Template"    optional: start as a copy of this view template (loaded before)
//   "Active"      optional bool, default true (not on a view's root: templates wait inactive)
//   "Position", "Rotation" (Euler degrees), "Scale"   optional [x, y, z]
//   "Shapes"      optional [{"Type": "Box|Sphere|Capsule|Quad", "Color": "#RRGGBB[AA]",
//                             "Size": [x, y, z], "Offset": [x, y, z]}]; replaces a template's
//   "Collider"    optional {"Type": "Box", "Center": [..], "Size": [..], "Enabled": bool} or
//                 {"Type": "Sphere", "Center": [..], "Radius": r, "Enabled": bool}
//   "Children"    optional [object entries], appended after a template's children
//   "Behaviours"  optional [{"Type": registered name, ...its fields}], attached after the
//                 children exist, so their fields may name descendants
//
// The scene file: {"Camera": {"Battle": framing, "Town": framing}, "Objects": [entries]} with
// a framing {"Position": [..], "Rotation": [Euler degrees], "FieldOfView": degrees}.
// A view file: {"Views": [entries with "Id"]}; ids are unique across all view files.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "frame/behaviour_registry.h"
#include "frame/content_reader.h"
#include "frame/scene_data.h"
#include "frame/view_library.h"
#include "platform/scene/scene.h"

namespace bulwark {

namespace ContentFiles {
inline constexpr std::string_view Scene = "scene.json";
inline constexpr std::string_view ViewsFolder = "views";
// The view files a pack must have (it may have more).
inline constexpr std::array<std::string_view, 6> RequiredViewFiles = {
    "buildings.json", "bullets.json", "effects.json", "markers.json", "towers.json", "units.json"};
}  // namespace ContentFiles

// Names of the scene objects the game reaches through its scene data.
namespace SceneNames {
inline constexpr std::string_view PlayerBaseWall = "PlayerBaseWall";
inline constexpr std::string_view PlayerTowersContainer = "PlayerTowersContainer";
inline constexpr std::string_view TurretsContainer = "TurretsContainer";
inline constexpr std::string_view BackgroundTurretsContainer = "BackgroundTurretsContainer";
inline constexpr std::string_view SpawnCollider = "SpawnCollider";
inline constexpr std::string_view PlayerUnitSpawnCollider = "PlayerUnitSpawnCollider";
inline constexpr std::string_view StageLevelsContainer = "StageLevelsContainer";
inline constexpr std::string_view PubBuilding = "PubBuilding";
inline constexpr std::string_view TownContainer = "TownContainer";
inline constexpr std::string_view BattleEffectsContainer = "BattleEffectsContainer";
inline constexpr std::string_view MarkersContainer = "MarkersContainer";
}  // namespace SceneNames

// Typed reads for behaviour readers. A vector is [x, y, z]; a colour "#RRGGBB" or "#RRGGBBAA".
bool ReadVector3(const ContentValue& value, glm::vec3& out);
bool ReadColor(const ContentValue& value, glm::vec4& out);
// A number of at least `min`, or (when `exclusive`) above it.
bool ReadNumberFrom(const ContentValue& value, float min, bool exclusive, float& out);

struct SceneFramings {
  CameraFraming Battle;
  CameraFraming Town;
};

// Reads one view file into `library`; templates may use those of earlier files (and earlier
// in this one). On a fault `library` is left as it was. Never throws.
std::optional<ContentError> ParseViews(std::string_view text, const std::string& file,
                                       const BehaviourRegistry& behaviours, ViewLibrary& library);
// Every *.json of `folder`, in file name order.
std::optional<ContentError> LoadViews(const std::filesystem::path& folder,
                                      const BehaviourRegistry& behaviours, ViewLibrary& library);

// Reads the scene file; on success its objects become the last roots of `scene` (activated
// once all of them are there) and the camera framings are filled. On a fault nothing changes.
std::optional<ContentError> ParseScene(std::string_view text, const std::string& file,
                                       const BehaviourRegistry& behaviours,
                                       const ViewLibrary& views, Scene& scene,
                                       SceneFramings& framings);
std::optional<ContentError> LoadScene(const std::filesystem::path& file,
                                      const BehaviourRegistry& behaviours, const ViewLibrary& views,
                                      Scene& scene, SceneFramings& framings);

// Points the scene data at the scene's objects by their names (SceneNames); the spawn volumes
// must carry box colliders. `file` is the scene file that errors name. On a fault `data` is
// left as it was.
std::optional<ContentError> BindSceneData(const Scene& scene, const std::string& file,
                                          SceneData& data);

// The views folder, the scene and the binding of the pack in `contentDir`, in that order;
// `data` also gets the camera framings and the view library.
std::optional<ContentError> LoadScenePack(const std::filesystem::path& contentDir,
                                          const BehaviourRegistry& behaviours, ViewLibrary& views,
                                          Scene& scene, SceneData& data);

}  // namespace bulwark
