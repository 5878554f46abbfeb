// Reading the unit blueprints and the waves from the content pack.
#include "battle/battle_content_loader.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "battle/bullet_blueprint_loader.h"
#include "battle/unit_blueprint.h"
#include "battle/wave_description.h"
#include "frame/blueprint_file.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh_agent.h"

namespace bulwark {

namespace {

// Turns the text of the unit and wave files into blueprints and wave lists, checking each value as
// it is read and reporting the first problem through the reader. Units come first, because wave
// groups look up their mobs in the blueprint dictionary. A unit's bullet may still be unknown when
// the unit is read; a later pass over the finished dictionary links it or fails. Parsed results
// are gathered in locals and handed to the caller only when the whole file was good.
void ReadNonEmpty(ContentObject& object, std::string_view key, std::string& out,
                  std::string_view what) {
  ContentValue value = object.Field(key);
  if (value.Read(out) && out.empty()) value.Fail(fmt::format("a non-empty {}", what));
}

// A number that must be at least `minimum` (above it when `exclusive`); a missing optional one
// keeps `out`.
template <class T>
void ReadBounded(ContentObject& object, std::string_view key, T minimum, bool exclusive,
                 bool required, T& out) {
  ContentValue value = object.Field(key);
  if (!required && !value.IsPresent()) return;
  if (!value.Read(out)) return;
  // Both tests are negated so that a NaN, which compares false with everything, is refused too.
  // With a minimum of 0, the value 0 fails when exclusive and passes otherwise.
  if (exclusive ? !(out > minimum) : !(out >= minimum)) {
    value.Fail(fmt::format("a number {} {}", exclusive ? "greater than" : "of at least", minimum));
  }
}

// One entry on its way into the dictionary. Blueprint stays null if the entry's fields were never
// read, so the reader must be checked before it is used.
struct ReadUnit {
  std::string Asset;
  std::shared_ptr<const UnitBlueprint> Blueprint;
};

// Without a view library the view ids are only checked for being non-empty, and Prefab stays empty
// while PrefabIds is filled.
ReadUnit ReadUnitEntry(const ContentValue& item, const ViewLibrary* views,
                       const BlueprintDictionary& known) {
  ReadUnit read;
  item.ReadObject([&](ContentObject& object) {
    // The entry's path in the file stands in as the asset name unless the entry gives one.
    read.Asset = item.Path();
    if (object.Has("Asset")) ReadNonEmpty(object, "Asset", read.Asset, "asset name");
    std::string id;
    object.Optional("Id", id);
    UnitBlueprint::Fields fields;
    ContentValue team = object.Field("Team");
    if (team.IsPresent()) {
      std::string name;
      if (team.Read(name)) {
        if (name == "Enemy") {
          fields.Team = TeamId::Enemy;
        } else if (name == "Player") {
          fields.Team = TeamId::Player;
        } else {
          team.Fail("a team (one of Enemy, Player)");
        }
      }
    }
    // Optional numbers get their default before the read, which leaves the value alone when the
    // field is missing.
    fields.Movement.SpeedMultiplier = 1.0f;
    ReadBounded(object, "Speed", 0.0f, false, true, fields.Movement.Speed);
    ReadBounded(object, "SpeedMultiplier", 0.0f, false, false, fields.Movement.SpeedMultiplier);
    // A unit without health would be dead before it appears.
    ReadBounded(object, "Hp", 1, false, true, fields.HealthBase.Value);
    ReadBounded(object, "Damage", 0.0f, false, true, fields.AttackStats.Damage);
    // The difficulty divides by it, and a cooldown of 0 would attack in every step.
    ReadBounded(object, "AttackCooldown", 0.0f, true, true, fields.AttackStats.AttackCooldown);
    ReadBounded(object, "Range", 0.0f, false, true, fields.AttackStats.Range);
    fields.AttackStats.ShotsPerPeriod = 1;
    ReadBounded(object, "ShotsPerPeriod", 1, false, false, fields.AttackStats.ShotsPerPeriod);
    ReadBounded(object, "Experience", 0, false, true, fields.Experience);
    ReadBounded(object, "Reward", 0, false, true, fields.Reward);
    object.Optional("IsBoss", fields.IsBoss);
    object.Optional("IsHumanoid", fields.IsHumanoid);
    object.Field("Views").ReadArray([&](const ContentValue& view) {
      std::string viewId;
      if (!view.Read(viewId)) return;
      if (viewId.empty()) {
        view.Fail("a non-empty view template id");
        return;
      }
      if (views != nullptr) {
        const SceneObject* found = views->Find(viewId);
        if (found == nullptr) {
          view.Fail(fmt::format("the id of a view template (\"{}\" is none)", viewId));
          return;
        }
        // Units walk by their view's agent; a look without one would leave the unit standing.
        if (fields.Movement.Speed > 0.0f &&
            found->GetBehaviourInChildren<NavMeshAgent>(/*includeInactive=*/true) == nullptr) {
          view.Fail(
              fmt::format("the id of a view template with a NavMeshAgent, as the unit walks "
                          "(\"{}\" has none)",
                          viewId));
          return;
        }
        // A raw pointer into the view library, which must therefore outlive the blueprint. Views
        // that fail a check return earlier and enter neither list, so with a library the two lists
        // keep matching positions.
        fields.Prefab.push_back(found);
      }
      fields.PrefabIds.push_back(std::move(viewId));
    });
    if (object.Has("Bullet")) {
      ReadNonEmpty(object, "Bullet", fields.BulletId, "bullet blueprint id");
      // Null when the bullet is not in the dictionary yet. That is no error here; the id is kept
      // so that ResolveUnitBullets can look again.
      fields.Bullet = known.FindAs<BulletBlueprint>(fields.BulletId);
    }
    // The asset name is copied, not moved like the rest, because the returned entry still needs
    // it.
    read.Blueprint = std::make_shared<UnitBlueprint>(std::move(id), std::move(fields), read.Asset);
  });
  return read;
}

// Runs a loader body and turns an exception into a ContentError, so that callers have a single way
// to learn of failure. The error carries the file but no field path.
template <class Body>
std::optional<ContentError> Guarded(const std::filesystem::path& path, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here.
    return ContentError{path.string(), "", fmt::format("a readable file ({})", e.what())};
  }
}

}  // namespace

// Adds the units to those already in the dictionary. On failure the dictionary is left as it was.
std::optional<ContentError> ParseUnitBlueprints(std::string_view text, const std::string& file,
                                                const ViewLibrary* views,
                                                BlueprintDictionary& out) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  std::vector<ReadUnit> read;
  reader.Root().ReadArray(
      [&](const ContentValue& item) { read.push_back(ReadUnitEntry(item, views, out)); });
  if (!reader.Ok()) return reader.Error();
  // Works on a copy, so an exception while adding cannot leave the caller with half of the units.
  BlueprintDictionary blueprints = out;
  AddBlueprintsInFileOrder(read, blueprints);
  out = std::move(blueprints);
  return std::nullopt;
}

std::optional<ContentError> LoadUnitBlueprints(const std::filesystem::path& contentDir,
                                               const ViewLibrary* views, BlueprintDictionary& out) {
  const std::filesystem::path path = contentDir / ContentFiles::UnitBlueprints;
  return Guarded(path, [&]() -> std::optional<ContentError> {
    std::optional<ContentError> error;
    std::optional<std::string> text = ContentReader::ReadFile(path, error);
    if (!text) return error;
    return ParseUnitBlueprints(*text, path.string(), views, out);
  });
}

// Call this once both units and bullets are in the dictionary. It stops at the first unknown id,
// and units before that one keep the bullets they were given.
std::optional<ContentError> ResolveUnitBullets(const std::filesystem::path& contentDir,
                                               const BlueprintDictionary& blueprints) {
  for (const auto& blueprint : blueprints.InLoadOrder()) {
    const auto* unit = dynamic_cast<const UnitBlueprint*>(blueprint.get());
    // The dictionary mixes kinds of blueprint, so the cast picks out the units; those naming no
    // bullet have nothing to link.
    if (unit == nullptr || unit->BulletId().empty()) continue;
    const auto* bullet = blueprints.FindAs<BulletBlueprint>(unit->BulletId());
    if (bullet == nullptr) {
      const std::filesystem::path file = contentDir / ContentFiles::UnitBlueprints;
      // No reader is at hand in this pass, so the field's place is found from the file and the
      // unit's id.
      return ContentError{file.string(), EntryFieldPath(file, unit->GetId(), "Bullet"),
                          fmt::format("the id of a bullet blueprint (\"{}\", the bullet of the "
                                      "unit \"{}\", is none)",
                                      unit->BulletId(), unit->GetId())};
    }
    unit->SetBullet(bullet);
  }
  return std::nullopt;
}

namespace {

// One description; WaveNumber is left to the caller.
std::shared_ptr<WaveDescription> ReadDescription(const ContentValue& value,
                                                 const BlueprintDictionary& blueprints) {
  auto description = std::make_shared<WaveDescription>();
  value.ReadObject([&](ContentObject& object) {
    object.Optional("PlayerLevel", description->PlayerLevel);
    ContentValue groups = object.Field("Groups");
    groups.ReadArray([&](const ContentValue& item) {
      item.ReadObject([&](ContentObject& fields) {
        WaveComponent group;
        ContentValue mob = fields.Field("Mob");
        std::string mobId;
        if (mob.Read(mobId)) {
          // The group keeps a raw pointer, so the dictionary's blueprints must outlive the waves.
          group.MobToSpawn = blueprints.FindAs<UnitBlueprint>(mobId);
          if (group.MobToSpawn == nullptr) {
            mob.Fail(fmt::format("the id of a unit blueprint (\"{}\" is none)", mobId));
          }
        }
        ReadBounded(fields, "Amount", 0.0f, true, true, group.Amount);
        ReadBounded(fields, "Interval", 0.0f, false, true, group.Interval);
        ReadBounded(fields, "Delay", 0.0f, false, true, group.Delay);
        // The group is added even if a field was bad. This keeps the emptiness check below from
        // firing for it, and the caller discards everything once the reader has failed.
        description->Waves.push_back(group);
      });
    });
    if (groups.IsPresent() && description->Waves.empty()) groups.Fail("a non-empty array");
  });
  return description;
}

}  // namespace

// Replaces both wave lists together, or neither when something in the file is wrong.
std::optional<ContentError> ParseWaves(std::string_view text, const std::string& file,
                                       const BlueprintDictionary& blueprints,
                                       GameConfiguration& out) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  std::vector<std::shared_ptr<const WaveDescription>> waves;
  std::vector<std::shared_ptr<const WaveGenerationDescription>> generation;
  reader.Root().ReadObject([&](ContentObject& object) {
    ContentValue list = object.Field("Waves");
    list.ReadArray([&](const ContentValue& item) {
      std::shared_ptr<WaveDescription> description = ReadDescription(item, blueprints);
      // The number comes from the position in the file, counted from 1: with two waves already
      // stored, the next is wave 3. Reordering the file therefore renumbers the waves.
      description->WaveNumber = static_cast<int32_t>(waves.size()) + 1;
      description->OnValidate();
      waves.push_back(std::move(description));
    });
    // Without a hand-made level there is nothing to fall back on.
    if (reader.Ok() && waves.empty()) list.Fail("a non-empty array");
    ContentValue generationList = object.Field("GenerationWaves");
    // The generated waves are optional; without them the configuration receives an empty list,
    // which also clears an earlier one.
    if (!generationList.IsPresent()) return;
    generationList.ReadArray([&](const ContentValue& item) {
      auto entry = std::make_shared<WaveGenerationDescription>();
      item.ReadObject([&](ContentObject& fields) {
        fields.Required("MinWave", entry->MinWave);
        fields.Required("MaxWave", entry->MaxWave);
        ContentValue prototypes = fields.Field("Prototypes");
        prototypes.ReadArray([&](const ContentValue& prototype) {
          std::shared_ptr<WaveDescription> description = ReadDescription(prototype, blueprints);
          description->OnValidate();
          // Prototypes are stored by value and get no wave number here, unlike the waves above.
          entry->Prototypes.push_back(std::move(*description));
        });
        // Checked only while the reader is still good, since an earlier failure may be the very
        // reason the list is empty.
        if (reader.Ok() && entry->Prototypes.empty()) prototypes.Fail("a non-empty array");
      });
      generation.push_back(std::move(entry));
    });
  });
  // Nothing has touched the configuration up to here, so returning now keeps its previous waves.
  if (!reader.Ok()) return reader.Error();
  out.Waves = std::move(waves);
  out.GenerationWaves = std::move(generation);
  return std::nullopt;
}

std::optional<ContentError> LoadWaves(const std::filesystem::path& contentDir,
                                      const BlueprintDictionary& blueprints,
                                      GameConfiguration& out) {
  const std::filesystem::path path = contentDir / ContentFiles::Waves;
  return Guarded(path, [&]() -> std::optional<ContentError> {
    std::optional<ContentError> error;
    std::optional<std::string> text = ContentReader::ReadFile(path, error);
    if (!text) return error;
    return ParseWaves(*text, path.string(), blueprints, out);
  });
}

}  // namespace bulwark
