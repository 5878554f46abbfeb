// Reading the bullet blueprints from the content pack.
#include "battle/bullet_blueprint_loader.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "frame/blueprint_file.h"
#include "platform/log/log.h"
#include "town/tower_blueprint_loader.h"

namespace bulwark {

namespace {

// A number of at least `minimum` (above it when `exclusive`), and at most `maximum` when given.
// A missing optional one keeps `out`.
void ReadNumber(ContentObject& object, std::string_view key, bool required, float minimum,
                bool exclusive, std::optional<float> maximum, float& out) {
  ContentValue value = object.Field(key);
  // Only an absent optional field leaves here quietly; an absent required one goes on to the read
  // below, so it is not mistaken for a default.
  if (!required && !value.IsPresent()) return;
  if (!value.Read(out)) return;
  // The comparisons are negated so that a NaN counts as out of range. With a minimum of 0, a value
  // of 0 passes when inclusive and is too low when exclusive.
  const bool low = exclusive ? !(out > minimum) : !(out >= minimum);
  const bool high = maximum && !(out <= *maximum);
  if (!low && !high) return;
  // Callers that give a maximum use an inclusive minimum, which is what "from" says; a new caller
  // with an exclusive one would need other wording.
  if (maximum) {
    value.Fail(fmt::format("a number from {} to {}", minimum, *maximum));
  } else {
    value.Fail(fmt::format("a number {} {}", exclusive ? "greater than" : "of at least", minimum));
  }
}

// A view template id; with a library it must name one there.
const SceneObject* ReadTemplate(ContentObject& object, std::string_view key,
                                const ViewLibrary* views, std::string_view what) {
  ContentValue value = object.Field(key);
  std::string id;
  if (!value.Read(id)) return nullptr;
  if (id.empty()) {
    value.Fail(fmt::format("a non-empty {} id", what));
    return nullptr;
  }
  // Without a library the id is checked only for being non-empty, and the bullet's template
  // pointer stays null.
  if (views == nullptr) return nullptr;
  const SceneObject* found = views->Find(id);
  if (found == nullptr) value.Fail(fmt::format("the id of {} (\"{}\" is none)", what, id));
  return found;
}

// An effect given as an object: present means the hit does it.
bool ReadEffect(ContentObject& object, std::string_view key,
                const std::function<void(ContentObject&)>& body) {
  ContentValue value = object.Field(key);
  // Presence alone decides the flag: an empty object still switches the effect on, and its
  // required numbers are then asked for by the body.
  if (!value.IsPresent()) return false;
  value.ReadObject(body);
  return true;
}

// Blueprint stays null if the entry's body never runs, so a list of these is fit for use only
// after the reader's Ok check.
struct ReadBullet {
  std::string Asset;
  std::shared_ptr<const BulletBlueprint> Blueprint;
};

ReadBullet ReadBulletEntry(const ContentValue& item, const ViewLibrary* views) {
  ReadBullet read;
  item.ReadObject([&](ContentObject& object) {
    // The entry's place in the file stands in as its name until an Asset field replaces it.
    read.Asset = item.Path();
    if (object.Has("Asset")) {
      ContentValue asset = object.Field("Asset");
      // The emptiness check runs only after a successful read, so a value of the wrong type gets
      // no second complaint.
      if (asset.Read(read.Asset) && read.Asset.empty()) asset.Fail("a non-empty asset name");
    }
    std::string id;
    object.Optional("Id", id);
    BulletBlueprint::Fields fields;
    fields.Prefab = ReadTemplate(object, "View", views, "a view template");
    // A bullet that does not move never arrives.
    ReadNumber(object, "Speed", true, 0.0f, true, std::nullopt, fields.MoveComponent.Speed);
    ReadNumber(object, "Radius", false, 0.0f, false, std::nullopt, fields.RadiusDamage);
    object.Optional("Ballistic", fields.BallisticMovement);
    fields.Stun = ReadEffect(object, "Stun", [&](ContentObject& stun) {
      ReadNumber(stun, "Duration", true, 0.0f, true, std::nullopt, fields.StunDuration);
    });
    fields.KnockBack = ReadEffect(object, "KnockBack", [&](ContentObject& knockBack) {
      ReadNumber(knockBack, "Velocity", true, 0.0f, true, std::nullopt, fields.KnockBackVelocity);
    });
    fields.Slow = ReadEffect(object, "Slow", [&](ContentObject& slow) {
      ReadNumber(slow, "Duration", true, 0.0f, true, std::nullopt, fields.SlowDuration);
      // Above 100 % a slowed unit would walk backwards.
      ReadNumber(slow, "Percent", true, 0.0f, false, 100.0f, fields.SlowPercent);
    });
    // ReadTemplate treats its field as required, so an optional template has to be tested for here
    // first.
    if (object.Has("Explosion")) {
      fields.ExplosionEffect = ReadTemplate(object, "Explosion", views, "an effect view template");
    }
    if (object.Has("ExplosionSound")) {
      ContentValue sound = object.Field("ExplosionSound");
      if (sound.Read(fields.ExplosionSound) && fields.ExplosionSound.empty()) {
        sound.Fail("a non-empty clip id");
      } else if (!object.Has("Explosion")) {
        // The sound plays with the explosion; alone it would never be heard.
        sound.Fail("a clip beside an Explosion");
      }
    }
    // The default must be set before the read, which leaves it alone when the field is missing: no
    // field gives 0.5, 0 and 1 are accepted, 1.2 is refused.
    fields.ExplosionVolume = 0.5f;
    ReadNumber(object, "ExplosionVolume", false, 0.0f, false, 1.0f, fields.ExplosionVolume);
    ReadNumber(object, "DeathTime", false, 0.0f, false, std::nullopt, fields.DeathTime);
    // Built even when a field above was refused; ParseBulletBlueprints drops the whole batch in
    // that case. Both id and fields are moved from here.
    read.Blueprint = std::make_shared<BulletBlueprint>(std::move(id), std::move(fields));
  });
  return read;
}

}  // namespace

// All or nothing: one faulty entry keeps every bullet of the file out, and the dictionary is left
// as it was.
std::optional<ContentError> ParseBulletBlueprints(std::string_view text, const std::string& file,
                                                  const ViewLibrary* views,
                                                  BlueprintDictionary& out) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  std::vector<ReadBullet> read;
  reader.Root().ReadArray(
      [&](const ContentValue& item) { read.push_back(ReadBulletEntry(item, views)); });
  if (!reader.Ok()) return reader.Error();
  // Adding to a copy and moving it back keeps the caller's dictionary whole even if an exception
  // interrupts the adding.
  BlueprintDictionary blueprints = out;
  AddBlueprintsInFileOrder(read, blueprints);
  out = std::move(blueprints);
  return std::nullopt;
}

std::optional<ContentError> LoadBulletBlueprints(const std::filesystem::path& contentDir,
                                                 const ViewLibrary* views,
                                                 BlueprintDictionary& out) {
  const std::filesystem::path path = contentDir / ContentFiles::BulletBlueprints;
  try {
    std::optional<ContentError> error;
    std::optional<std::string> text = ContentReader::ReadFile(path, error);
    if (!text) return error;
    return ParseBulletBlueprints(*text, path.string(), views, out);
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here.
    return ContentError{path.string(), "", fmt::format("a readable file ({})", e.what())};
  }
}

// Reads the tower file a second time to find where an entry stands, since the blueprint offers
// only its id here. It runs only once a fault is certain, so its cost does not matter to a good
// load. An empty result means the place was not found.
std::string EntryFieldPath(const std::filesystem::path& file, const std::string& id,
                           std::string_view field) {
  try {
    std::optional<ContentError> error;
    std::optional<std::string> text = ContentReader::ReadFile(file, error);
    if (!text) return "";
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // and so ends at the next check.
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_array()) return "";
    for (size_t i = 0; i < document.size(); ++i) {
      const nlohmann::json& entry = document[i];
      if (!entry.is_object()) continue;
      auto found = entry.find("Id");
      // The index counts skipped entries too, so it matches the file: if the first two entries do
      // not match and the third does, i is 2. With duplicate ids the first entry is the one named.
      if (found == entry.end() || !found->is_string() || found->get<std::string>() != id) continue;
      return AppendPath(AppendPath("", i), field);
    }
  } catch (const std::exception&) {
    // Only resource exhaustion gets here; the fault is still reported, without its place.
  }
  return "";
}

// Call it once both towers and bullets are in the dictionary. It stops at the first tower whose
// bullet is missing; towers before that one are already linked by then.
std::optional<ContentError> ResolveTowerBullets(const std::filesystem::path& contentDir,
                                                const BlueprintDictionary& blueprints) {
  for (const auto& blueprint : blueprints.InLoadOrder()) {
    const auto* tower = dynamic_cast<const TowerBlueprint*>(blueprint.get());
    if (tower == nullptr || tower->Bullet().empty()) continue;
    const auto* bullet = blueprints.FindAs<BulletBlueprint>(tower->Bullet());
    if (bullet == nullptr) {
      const std::filesystem::path file = contentDir / ContentFiles::TowerBlueprints;
      return ContentError{file.string(), EntryFieldPath(file, tower->GetId(), "Bullet"),
                          fmt::format("the id of a bullet blueprint in {} (\"{}\" is none)",
                                      ContentFiles::BulletBlueprints, tower->Bullet())};
    }
    // The tower is handed a plain pointer to a blueprint found in the dictionary, so that
    // blueprint has to stay alive as long as the tower uses it.
    tower->SetMainBullet(bullet);
  }
  return std::nullopt;
}

}  // namespace bulwark
