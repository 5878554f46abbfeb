// Readers of the town's scene behaviours.
#include "town/town_behaviours.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "frame/scene_loader.h"
#include "town/pub_building.h"
#include "town/restore_bubble_gui.h"
#include "town/restore_building_view.h"
#include "town/tower_slot.h"

namespace bulwark {
namespace {

// Each reader here fills one scene behaviour from its content fields, using small helpers that
// check a value and report a bad one on the field itself. RegisterTownBehaviours hands the readers
// to the registry under the names the content uses. The fields that identify a behaviour are read
// first, and a failure there ends the reader, while a bad optional field is reported and the
// reading goes on.
constexpr std::array<std::pair<std::string_view, TowerType>, 3> kTowerTypes{{
    {"Hero", TowerType::Hero},
    {"Turret", TowerType::Turret},
    {"BackgroundTurret", TowerType::BackgroundTurret},
}};

// `out` is written before the emptiness check, so after a false return it may hold an empty
// string.
bool ReadNonEmpty(ContentObject& fields, std::string_view key, std::string& out,
                  std::string_view what) {
  ContentValue value = fields.Field(key);
  if (!value.Read(out)) return false;
  if (out.empty()) {
    value.Fail(fmt::format("a non-empty {}", what));
    return false;
  }
  return true;
}

void ReadOptionalAtLeast(ContentObject& fields, std::string_view key, int32_t min, int32_t& out) {
  ContentValue value = fields.Field(key);
  if (!value.IsPresent()) return;
  // Read into a local first, so an absent, unreadable or too small value leaves the caller's
  // default in `out`. With min 1 and a field of 0, UnlockLevel is reported and stays 1.
  int32_t read = 0;
  if (!value.Read(read)) return;
  if (read < min) {
    value.Fail(fmt::format("an integer of at least {}", min));
    return;
  }
  out = read;
}

void ReadOptionalColor(ContentObject& fields, std::string_view key, glm::vec4& out) {
  ContentValue value = fields.Field(key);
  if (value.IsPresent()) ReadColor(value, out);
}

// A site object and at least one look.
template <class View>
void ReadLooks(View& view, BehaviourContext& context) {
  context.ReadDescendant("BuildStage", view.BuildStageTransform);
  ContentValue levels = context.Fields().Field("Levels");
  if (!levels.IsPresent()) {
    levels.Fail("a list of look object names, but the field is missing");
    return;
  }
  // The emptiness error is added only when the names were read successfully, so a failed read does
  // not get a second message about an empty list.
  if (context.ReadDescendants("Levels", view.Levels) && view.Levels.empty()) {
    levels.Fail("at least one look object name");
  }
}

void ReadTowerSlot(TowerSlot& slot, BehaviourContext& context) {
  ContentObject& fields = context.Fields();
  // This handle lets ClaimUnique tie a duplicate id to the SlotId field.
  ContentValue slotId = fields.Field("SlotId");
  if (!ReadNonEmpty(fields, "SlotId", slot.SlotComponent.SlotId, "slot id")) return;
  if (!context.ClaimUnique(slotId, "slot id", slot.SlotComponent.SlotId)) return;

  ContentValue type = fields.Field("TowerType");
  std::string typeName;
  if (!type.Read(typeName)) return;
  bool known = false;
  for (const auto& [name, member] : kTowerTypes) {
    // The match is exact and case-sensitive: "Hero" is accepted, "hero" ends in the error below.
    if (name == typeName) {
      slot.TowerType = member;
      known = true;
    }
  }
  if (!known) {
    type.Fail("a tower type (one of Hero, Turret, BackgroundTurret)");
    return;
  }
  // The component itself defaults to 0, so the scene default of 1 has to be set before the
  // optional read.
  slot.SlotComponent.UnlockLevel = 1;
  ReadOptionalAtLeast(fields, "UnlockLevel", 1, slot.SlotComponent.UnlockLevel);
  // The blueprint may be left out, but a field that is present must not be empty.
  if (fields.Has("TowerBlueprint")) {
    ReadNonEmpty(fields, "TowerBlueprint", slot.TowerBlueprintId, "tower blueprint id");
  }
  ReadOptionalColor(fields, "SelectColor", slot.SelectColor);
  ReadOptionalColor(fields, "DefaultColor", slot.DefaultColor);
  ReadOptionalColor(fields, "EmptyColor", slot.EmptyColor);
}

void ReadPubBuilding(PubBuilding& pub, BehaviourContext& context) {
  ReadLooks(pub, context);
}

void ReadRestoreBuildingView(RestoreBuildingView& view, BehaviourContext& context) {
  ContentObject& fields = context.Fields();
  ContentValue id = fields.Field("Id");
  if (!ReadNonEmpty(fields, "Id", view.RestoreComponent.Id, "building id")) return;
  if (!context.ClaimUnique(id, "building id", view.RestoreComponent.Id)) return;
  // The pub and this view share ReadLooks because both have BuildStageTransform and Levels. It
  // returns nothing, so the optional numbers below are read even after a bad look list.
  ReadLooks(view, context);
  ReadOptionalAtLeast(fields, "Level", 0, view.RestoreComponent.Level);
  ReadOptionalAtLeast(fields, "MaxLevel", 1, view.RestoreComponent.MaxLevel);
  ReadOptionalAtLeast(fields, "RequiredWave", 1, view.RequiredWave);
}

}  // namespace

void RegisterTownBehaviours(BehaviourRegistry& registry) {
  registry.Register<TowerSlot>("TowerSlot", ReadTowerSlot);
  registry.Register<PubBuilding>("PubBuilding", ReadPubBuilding);
  registry.Register<RestoreBuildingView>("RestoreBuildingView", ReadRestoreBuildingView);
  registry.Register<RestoreBubbleGui>("RestoreBubbleGui");
}

}  // namespace bulwark
