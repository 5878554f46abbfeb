// Any world made of saved components, written, read back and written again,
// gives the same document: reading loses nothing the writer put down.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/resource.h"
#include "frame/components.h"
#include "frame/singleton_components.h"
#include "frame/talents.h"
#include "persistence/component_registration.h"
#include "persistence/save_document.h"
#include "persistence_test_support.h"
#include "town/town_components.h"
#include "tutorial/tutorial_step.h"

namespace bulwark {
namespace {

using test_support::TestBlueprints;

// Built once, on first use, and kept to the end, so the tower pointers put into worlds stay valid
// over all generated cases. The same dictionary resolves the ids when the document is read back.
const TestBlueprints& Blueprints() {
  static const TestBlueprints blueprints;
  return blueprints;
}

// Ids as the game uses them, and arbitrary bytes. The one text a saved id
// cannot be is "{}", which the tolerant readers take for an empty value.
std::string AnyText() {
  // Half fixed ids, the empty one among them, and half random strings, which try the escaping of
  // odd bytes.
  std::string text =
      *rc::gen::oneOf(rc::gen::element<std::string>("Soft", "Hard", "slot_3", "", "Forge", "intro"),
                      rc::gen::string<std::string>());
  // Discards the whole generated case, not only this text; the text is rarely "{}", so few cases
  // are lost.
  RC_PRE(text != "{}");
  return text;
}

// Levels and waves count from 1; a stored 0 would legitimately read back as 1.
int32_t AnyLevel() {
  // The upper end is exclusive, so the largest level made is one below the maximum of int32_t.
  return *rc::gen::inRange<int32_t>(1, std::numeric_limits<int32_t>::max());
}

const TowerBlueprint* AnyTower() {
  // A null pointer is among the choices, so slots and settings without a tower are written and
  // read as well.
  return *rc::gen::element<const TowerBlueprint*>(nullptr, Blueprints().Tower("Archer"),
                                                  Blueprints().Tower("Mage"),
                                                  Blueprints().Tower("Ballista"));
}

// Must match the cases 0 to 19 of AddComponent. A newly registered component needs a case there
// and a higher count here, and the two unsaved kinds move up behind it.
constexpr int kRegisteredKinds = 20;
constexpr int kKinds = kRegisteredKinds + 2;  // and two that are never saved

// Get adds the component when the entity lacks it, so the bare calls are enough for tags. Values
// are random only within what the readers give back unchanged; one that they would repair, such as
// a level of 0, would make the second document differ.
void AddComponent(World& world, Entity e, int kind) {
  switch (kind) {
    case 0:
      world.Get<IsCompleted>(e);
      break;
    case 1:
      world.Get<IsSingleton>(e);
      break;
    case 2: {
      TutorialStep& step = world.Get<TutorialStep>(e);
      step.StepId = AnyText();
      step.StepIndex = *rc::gen::arbitrary<int32_t>();
      step.Delay = *rc::gen::arbitrary<float>();  // not saved
      break;
    }
    case 3:
      world.Get<PlayerLevel>(e).Value = AnyLevel();
      break;
    case 4:
      world.Get<CastleLevel>(e).Value = *rc::gen::arbitrary<int32_t>();
      break;
    case 5:
      world.Get<Wave>(e).Value = AnyLevel();
      break;
    case 6:
      world.Get<MaxWaveSoftEarned>(e).Value = *rc::gen::positive<int64_t>();
      break;
    case 7: {
      TowerSlotComponent& slot = world.Get<TowerSlotComponent>(e);
      slot.TowerBlueprint = AnyTower();
      slot.UnlockLevel = *rc::gen::arbitrary<int32_t>();
      slot.Index = *rc::gen::arbitrary<int32_t>();
      slot.SlotId = AnyText();
      break;
    }
    case 8:
      world.Get<TowerSettings>(e).TowerBlueprint = AnyTower();
      break;
    case 9:
      world.Get<Level>(e).Value = AnyLevel();
      break;
    case 10: {
      Resource& resource = world.Get<Resource>(e);
      resource.Id = AnyText();
      resource.Amount = *rc::gen::arbitrary<int64_t>();
      resource.Capacity = *rc::gen::arbitrary<int64_t>();
      break;
    }
    case 11: {
      auto& component = world.Get<CharacterProgressComponent>(e);
      // Leaves Progress null about half the time, since a component without progress must survive
      // the trip too.
      if (*rc::gen::arbitrary<bool>()) {
        component.Progress = std::make_shared<CharacterProgress>(
            CharacterProgress{*rc::gen::arbitrary<int32_t>(), *rc::gen::arbitrary<int32_t>(),
                              *rc::gen::arbitrary<int32_t>(), *rc::gen::arbitrary<bool>()});
      }
      break;
    }
    case 12: {
      Talents& talents = world.Get<Talents>(e);
      // Levels that exist but are empty are a different state from no levels at all; both are
      // generated.
      if (*rc::gen::arbitrary<bool>()) talents._levels.emplace();
      for (TalentType type : AllTalentTypes) {
        if (*rc::gen::arbitrary<bool>()) talents.SetLevel(type, *rc::gen::arbitrary<int32_t>());
      }
      break;
    }
    case 13:
      world.Get<HeroTag>(e);
      break;
    case 14:
      world.Get<TurretTag>(e);
      break;
    case 15:
      world.Get<BackgroundTurretTag>(e);
      break;
    case 16:
      world.Get<Profile>(e).PlayTime = *rc::gen::arbitrary<float>();
      break;
    case 17:
      world.Get<PubTag>(e);
      break;
    case 18:
      world.Get<BuildStage>(e);
      break;
    case 19: {
      RestoreBuildingComponent& building = world.Get<RestoreBuildingComponent>(e);
      building.Level = AnyLevel();
      building.Id = AnyText();
      building.MaxLevel = *rc::gen::arbitrary<int32_t>();
      break;
    }
    case 20:
      // This kind and the default one are not saved. They are mixed in to show that they neither
      // disturb the document nor the count of entities read.
      world.Get<BattleOnly>(e);
      break;
    default:
      world.Get<IsOpen>(e);
      break;
  }
}

// Entities with random subsets of the components in random order, some of
// them saved, some destroyed again so that indices are reused.
void BuildRandomWorld(World& world) {
  std::vector<Entity> made;
  // Two rounds, because entities destroyed at the end of the first free their indices for the
  // second.
  for (int round = 0; round < 2; ++round) {
    int count = *rc::gen::inRange(0, 12);
    for (int i = 0; i < count; ++i) {
      Entity e = world.NewEntity();
      made.push_back(e);
      // A random subset of the kinds in random order: a partial shuffle.
      std::vector<int> kinds(kKinds);
      for (int k = 0; k < kKinds; ++k)
        kinds[k] = k;
      const int used = *rc::gen::inRange(0, kKinds + 1);
      // Swaps position k with one from k to the end, so the first used places hold distinct kinds
      // in random order. With used = 3, three swaps are made and the resize below drops the other
      // 19.
      for (int k = 0; k < used; ++k)
        std::swap(kinds[k], kinds[*rc::gen::inRange(k, kKinds)]);
      kinds.resize(used);
      // About one entity in five stays without Serializable and must be missing from the document.
      bool saved = *rc::gen::weightedElement<bool>({{4, true}, {1, false}});
      size_t serializableAt = *rc::gen::inRange<size_t>(0, kinds.size() + 1);
      // Runs one step past the last kind, so Serializable can also be added after all the
      // components. With two kinds, serializableAt is 0, 1 or 2, and 2 means last.
      for (size_t k = 0; k <= kinds.size(); ++k) {
        if (saved && k == serializableAt) world.Get<Serializable>(e).Collection = AnyText();
        if (k < kinds.size()) AddComponent(world, e, kinds[k]);
      }
    }
    for (Entity e : made) {
      // The list still holds entities destroyed in the first round, hence the check that they are
      // alive. About one in five of the others goes.
      if (world.IsAlive(e) && *rc::gen::weightedElement<bool>({{1, true}, {4, false}})) {
        world.Destroy(e);
      }
    }
  }
}

// Compares the two texts, not the two worlds, because parts of a world are deliberately not saved.
RC_GTEST_PROP(SaveRoundTripProperty, WrittenWorldReadsBackToTheSameDocument, ()) {
  ComponentRegistration::Register();
  World world;
  BuildRandomWorld(world);
  const std::string first = WriteDocument(world);

  World loaded;
  ReadDocumentResult result = ReadDocument(first, loaded, Blueprints().Context());
  RC_ASSERT(result.Readable);
  // Without this check, entities lost by both the writer and the reader could go unnoticed, as the
  // texts alone would still agree.
  RC_ASSERT(result.EntitiesRead == world.GetFilter(Include<Serializable>{}).Count());
  const std::string second = WriteDocument(loaded);
  RC_ASSERT(second == first);
}

}  // namespace
}  // namespace bulwark
