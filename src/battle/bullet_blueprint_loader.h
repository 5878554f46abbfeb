// Reads the bullet blueprints of the content pack and links the towers that fire them.
//
// blueprints/bullets.json is an array of bullets:
//   {"Asset": name (optional), "Id": id, "View": view template id, "Speed": n (above 0),
//    "Radius": n (area radius, at least 0; default 0 = a single target),
//    "Ballistic": bool (flies along an arc; default false),
//    "Stun": {"Duration": seconds}, "KnockBack": {"Velocity": n},
//    "Slow": {"Duration": seconds, "Percent": 0 to 100} (each optional: present = the hit does it),
//    "Explosion": effect view template id (optional), "ExplosionSound": clip (optional,
//    only with an Explosion),
//    "ExplosionVolume": 0 to 1 (default 0.5), "DeathTime": seconds a spent bullet lingers
//    (at least 0; default 1)}
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frame/blueprint.h"
#include "frame/content_reader.h"
#include "frame/view_library.h"

namespace bulwark {

namespace ContentFiles {
inline constexpr std::string_view BulletBlueprints = "blueprints/bullets.json";
}  // namespace ContentFiles

// Adds the bullets of the file to `out` in file order. As with every blueprint the first of an id
// wins and later ones are skipped silently; an entry with an empty id is logged ("Почему то ID
// пустой: " and the asset's name) and skipped. With `views`, the view and the explosion must
// name templates there; without, the bullets get neither. Any other fault refuses the file and
// leaves `out` as it was. Never throws.
std::optional<ContentError> ParseBulletBlueprints(std::string_view text, const std::string& file,
                                                  const ViewLibrary* views,
                                                  BlueprintDictionary& out);
std::optional<ContentError> LoadBulletBlueprints(const std::filesystem::path& contentDir,
                                                 const ViewLibrary* views,
                                                 BlueprintDictionary& out);

// The JSON path of `field` in the first entry of the array file `file` whose "Id" is `id`
// ("/3/Bullet"), for faults found after the file was read; "" when the file has no such entry.
std::string EntryFieldPath(const std::filesystem::path& file, const std::string& id,
                           std::string_view field);

// Links every tower's main bullet by the id its blueprint names. An id that names no bullet
// blueprint is an error naming the towers file; a tower that names none strikes directly.
std::optional<ContentError> ResolveTowerBullets(const std::filesystem::path& contentDir,
                                                const BlueprintDictionary& blueprints);

}  // namespace bulwark
