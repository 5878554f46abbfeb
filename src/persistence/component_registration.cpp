// The JSON form of every saved component, and their registration.
#include "persistence/component_registration.h"

#include <memory>
#include <string>

#include "economy/resource.h"
#include "frame/blueprint.h"
#include "frame/components.h"
#include "frame/singleton_components.h"
#include "frame/talents.h"
#include "persistence/serialization_helper.h"
#include "town/town_components.h"
#include "tutorial/tutorial_step.h"

namespace bulwark {
namespace {

// How a replacement is written in the log.
template <class T>
std::string Shown(const T& value) {
  return Json(value).dump();
}

// The value under key as T; the default when the key is absent or empty. A
// value that is there but cannot be used (wrong kind, out of T's range) is
// noted as replaced, so the original save is kept before it is overwritten.
template <class T>
T Field(const Json& token, const char* key, T defaultValue, const SerializationContext& context) {
  if (!token.is_object()) return defaultValue;
  auto it = token.find(key);
  if (it == token.end() || JsonUtils::IsNullOrEmpty(&*it)) return defaultValue;
  T value{};
  if (JsonUtils::TryConvert(*it, &value)) return value;
  context.Replaced(key, *it, Shown(defaultValue));
  return defaultValue;
}

// A component saved as an object that arrived as something else: every
// field takes its default.
void ExpectObject(const Json& token, const SerializationContext& context) {
  if (!token.is_object() && !JsonUtils::IsNullOrEmpty(token)) {
    context.Replaced("", token, "the defaults");
  }
}

// A tag is saved as null and read back by its presence alone.
template <class T>
struct TagForm {
  // With no value to write, Read has nothing to restore and leaves the component as it is.
  static std::optional<Json> Write(const T&) { return std::nullopt; }
  static void Read(const Json&, const SerializationContext&, T&) {}
};

// Levels, waves and counters saved as one integer. Nothing counts from
// zero, so anything below 2 (absent, damaged, zero, negative) reads as 1.
template <class T, bool kWriteAtLeastOne = false>
struct SingleIntegerForm {
  using Value = decltype(T::Value);
  static std::optional<Json> Write(const T& component) {
    if (kWriteAtLeastOne && component.Value <= 0) return Json(Value{1});
    return Json(component.Value);
  }
  static void Read(const Json& token, const SerializationContext& context, T& component) {
    Value value{};
    // Not a number, or negative: 0 is what a fresh component saves; a negative count never is.
    const bool unreadable =
        !JsonUtils::IsNullOrEmpty(token) && !JsonUtils::TryConvert(token, &value);
    if (unreadable || value < 0) context.Replaced("", token, "1");
    component.Value = value < 2 ? Value{1} : value;
  }
};

// A saved tower id turned back into the game's blueprint; an id the game no
// longer knows, or one of another kind of blueprint, leaves the reference empty.
const TowerBlueprint* FindTowerBlueprint(const Json& token, const SerializationContext& context) {
  std::string id = Field<std::string>(token, "BlueprintId", "", context);
  if (id.empty() || context.Blueprints == nullptr) return nullptr;
  return context.Blueprints->FindAs<TowerBlueprint>(id);
}

struct TutorialStepForm {
  static std::optional<Json> Write(const TutorialStep& step) {
    Json value = Json::object();
    value["StepId"] = step.StepId;
    value["StepIndex"] = step.StepIndex;
    return value;
  }
  static void Read(const Json& token, const SerializationContext& context, TutorialStep& step) {
    ExpectObject(token, context);
    step.StepId = Field<std::string>(token, "StepId", "", context);
    step.StepIndex = Field<int32_t>(token, "StepIndex", 1, context);
  }
};

struct TowerSlotForm {
  static std::optional<Json> Write(const TowerSlotComponent& slot) {
    Json value = Json::object();
    if (slot.TowerBlueprint != nullptr) value["BlueprintId"] = slot.TowerBlueprint->GetId();
    value["UnlockLevel"] = slot.UnlockLevel;
    value["Index"] = slot.Index;
    value["SlotId"] = slot.SlotId;
    return value;
  }
  static void Read(const Json& token, const SerializationContext& context,
                   TowerSlotComponent& slot) {
    ExpectObject(token, context);
    slot.TowerBlueprint = FindTowerBlueprint(token, context);
    slot.UnlockLevel = Field<int32_t>(token, "UnlockLevel", 0, context);
    slot.Index = Field<int32_t>(token, "Index", 0, context);
    slot.SlotId = Field<std::string>(token, "SlotId", "", context);
  }
};

struct TowerSettingsForm {
  static std::optional<Json> Write(const TowerSettings& settings) {
    Json value = Json::object();
    if (settings.TowerBlueprint != nullptr) value["BlueprintId"] = settings.TowerBlueprint->GetId();
    return value;
  }
  static void Read(const Json& token, const SerializationContext& context,
                   TowerSettings& settings) {
    ExpectObject(token, context);
    settings.TowerBlueprint = FindTowerBlueprint(token, context);
  }
};

struct ResourceForm {
  static std::optional<Json> Write(const Resource& resource) {
    Json value = Json::object();
    value["Id"] = resource.Id;
    value["Amount"] = resource.Amount;
    value["Capacity"] = resource.Capacity;
    return value;
  }
  static void Read(const Json& token, const SerializationContext& context, Resource& resource) {
    ExpectObject(token, context);
    resource.Id = Field<std::string>(token, "Id", "", context);
    resource.Amount = Field<int64_t>(token, "Amount", 0, context);
    resource.Capacity = Field<int64_t>(token, "Capacity", 0, context);
  }
};

struct CharacterProgressForm {
  static std::optional<Json> Write(const CharacterProgressComponent& component) {
    // A component whose progress was never made saves as a fresh one, which
    // is also what reading it back gives.
    const CharacterProgress progress =
        component.Progress ? *component.Progress : CharacterProgress{};
    Json value = Json::object();
    value["Level"] = progress.Level;
    value["PromotionDepth"] = progress.PromotionDepth;
    value["PromotionVariant"] = progress.PromotionVariant;
    value["IsOpen"] = progress.IsOpen;
    return value;
  }
  static void Read(const Json& token, const SerializationContext& context,
                   CharacterProgressComponent& component) {
    ExpectObject(token, context);
    auto progress = std::make_shared<CharacterProgress>();
    progress->Level = Field<int32_t>(token, "Level", 1, context);
    progress->PromotionDepth = Field<int32_t>(token, "PromotionDepth", 0, context);
    progress->PromotionVariant = Field<int32_t>(token, "PromotionVariant", 0, context);
    progress->IsOpen = Field<bool>(token, "IsOpen", false, context);
    component.Progress = std::move(progress);
  }
};

// The level table travels as JSON text inside a string, keyed by talent name.
struct TalentsForm {
  static std::optional<Json> Write(const Talents& talents) {
    Json table = Json::object();
    if (talents._levels) {
      for (const auto& [type, level] : *talents._levels) {
        std::string_view name = ToString(type);
        if (!name.empty()) table[std::string(name)] = level;
      }
    }
    return Json(table.dump());
  }
  static void Read(const Json& token, const SerializationContext& context, Talents& talents) {
    talents._levels.emplace();
    if (JsonUtils::IsNullOrEmpty(token)) return;
    if (!token.is_string()) {
      context.Replaced("", token, "no talents");
      return;
    }
    Json table = JsonUtils::ParseUntrusted(token.get_ref<const std::string&>());
    if (!table.is_object()) {
      context.Replaced("", token, "no talents");
      return;
    }
    for (const auto& [name, level] : table.items()) {
      std::optional<TalentType> type = ParseTalentType(name);
      // Talents that no longer exist are dropped; they vanish at the next save.
      if (!type) continue;
      int32_t value = 0;
      if (JsonUtils::TryConvert(level, &value)) {
        (*talents._levels)[*type] = value;
      } else {
        context.Replaced(name, level, "no level");
      }
    }
  }
};

struct ProfileForm {
  static std::optional<Json> Write(const Profile& profile) {
    Json value = Json::object();
    value["Playtime"] = JsonUtils::FloatToJson(profile.PlayTime);
    return value;
  }
  static void Read(const Json& token, const SerializationContext& context, Profile& profile) {
    ExpectObject(token, context);
    profile.PlayTime = Field<float>(token, "Playtime", 0.0f, context);
  }
};

struct RestoreBuildingForm {
  static std::optional<Json> Write(const RestoreBuildingComponent& building) {
    Json value = Json::object();
    value["Level"] = building.Level;
    value["Id"] = building.Id;
    value["MaxLevel"] = building.MaxLevel;
    return value;
  }
  static void Read(const Json& token, const SerializationContext& context,
                   RestoreBuildingComponent& building) {
    ExpectObject(token, context);
    int32_t level = Field<int32_t>(token, "Level", 1, context);
    if (level <= 0) context.Replaced("Level", Json(level), "1");
    building.Level = level <= 0 ? 1 : level;
    building.Id = Field<std::string>(token, "Id", "", context);
    building.MaxLevel = Field<int32_t>(token, "MaxLevel", 1, context);
  }
};

}  // namespace

// Ties each component type to a name and to the form that writes and reads it. The LoadSystem
// constructor calls this, so the forms are in place before its Init reads the file. A new saved
// component needs its own line here besides its form.
void ComponentRegistration::Register() {
  using H = SerializationHelper;
  H::Register<IsCompleted, TagForm<IsCompleted>>("IsCompleted");
  H::Register<IsSingleton, TagForm<IsSingleton>>("IsSingleton");
  H::Register<TutorialStep, TutorialStepForm>("TutorialStep");
  H::Register<PlayerLevel, SingleIntegerForm<PlayerLevel>>("PlayerLevel");
  // The one counter registered with the flag: a castle level of 0 is already written as 1, while
  // the other counters write 0 and are corrected when read.
  H::Register<CastleLevel, SingleIntegerForm<CastleLevel, /*kWriteAtLeastOne=*/true>>(
      "CastleLevel");
  H::Register<Wave, SingleIntegerForm<Wave>>("Wave");
  H::Register<MaxWaveSoftEarned, SingleIntegerForm<MaxWaveSoftEarned>>("MaxWaveSoftEarned");
  H::Register<TowerSlotComponent, TowerSlotForm>("TowerSlotComponent");
  H::Register<TowerSettings, TowerSettingsForm>("TowerSettings");
  H::Register<Level, SingleIntegerForm<Level>>("Level");
  H::Register<Resource, ResourceForm>("Resource");
  H::Register<CharacterProgressComponent, CharacterProgressForm>("CharacterProgressComponent");
  H::Register<Talents, TalentsForm>("Talents");
  H::Register<HeroTag, TagForm<HeroTag>>("HeroTag");
  H::Register<TurretTag, TagForm<TurretTag>>("TurretTag");
  H::Register<BackgroundTurretTag, TagForm<BackgroundTurretTag>>("BackgroundTurretTag");
  H::Register<Profile, ProfileForm>("Profile");
  H::Register<PubTag, TagForm<PubTag>>("PubTag");
  H::Register<BuildStage, TagForm<BuildStage>>("BuildStage");
  H::Register<RestoreBuildingComponent, RestoreBuildingForm>("RestoreBuildingComponent");
}

}  // namespace bulwark
