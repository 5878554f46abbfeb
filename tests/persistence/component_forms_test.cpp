// The JSON form of every saved component: what a stored value reads as, and
// how the component is written again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "economy/resource.h"
#include "frame/components.h"
#include "frame/singleton_components.h"
#include "frame/talents.h"
#include "persistence/component_registration.h"
#include "persistence/save_document.h"
#include "persistence/serialization_helper.h"
#include "persistence_test_support.h"
#include "town/town_components.h"
#include "tutorial/tutorial_step.h"

namespace bulwark {
namespace {

using test_support::ReadAndWriteBack;
using test_support::TestBlueprints;

// One entity read from In and written again must give Out.
struct FormCase {
  // CaseName makes this the test's name, so it must be unique within its suite and hold only
  // letters, digits or underscores.
  const char* Name;
  // A single entity object without the brackets around it; the test adds those, since a document
  // is an array of entities.
  const char* In;
  // Compared as exact text, so property order and number format count: a playtime of zero has to
  // come out as 0.0.
  const char* Out;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormCase. Failures then show the JSON that was read instead of raw bytes.
void PrintTo(const FormCase& row, std::ostream* out) {
  *out << row.In;
}

class ComponentFormTest : public ::testing::TestWithParam<FormCase> {};

// Reading and writing are tested as one step, so a case shows what a saved value turns into after
// one load and save. The blueprints are a local that outlives the call, because the context
// resolves tower ids through them.
TEST_P(ComponentFormTest, ReadsAndWritesBack) {
  TestBlueprints blueprints;
  std::string in = std::string("[") + GetParam().In + "]";
  std::string out = std::string("[") + GetParam().Out + "]";
  EXPECT_EQ(ReadAndWriteBack(in, blueprints.Context()), out);
}

std::string CaseName(const ::testing::TestParamInfo<FormCase>& info) {
  return info.param.Name;
}

// Levels fall back to 1 for zero, negative, null, text, fractional and object values. A whole
// number written as 7.0 still counts as 7. The value 1e12 does not fit in 32 bits and gives 1
// instead of being cut to the largest level, while MaxWaveSoftEarned keeps 5000000000, which is
// above the 32-bit limit of 2147483647.
INSTANTIATE_TEST_SUITE_P(
    SingleIntegers, ComponentFormTest,
    ::testing::Values(FormCase{"SingletonWaveZero", R"({"IsSingleton":null,"Wave":0})",
                               R"({"IsSingleton":null,"Wave":1})"},
                      FormCase{"LevelOne", R"({"Level":1})", R"({"Level":1})"},
                      FormCase{"LevelNegative", R"({"Level":-5})", R"({"Level":1})"},
                      FormCase{"LevelSeven", R"({"Level":7})", R"({"Level":7})"},
                      FormCase{"LevelAsText", R"({"Level":"7"})", R"({"Level":1})"},
                      FormCase{"LevelFraction", R"({"Level":7.5})", R"({"Level":1})"},
                      FormCase{"LevelWholeFloat", R"({"Level":7.0})", R"({"Level":7})"},
                      FormCase{"LevelTooLarge", R"({"Level":1e12})", R"({"Level":1})"},
                      FormCase{"LevelObject", R"({"Level":{"Value":7}})", R"({"Level":1})"},
                      FormCase{"PlayerLevelNull", R"({"PlayerLevel":null})",
                               R"({"PlayerLevel":1})"},
                      FormCase{"CastleLevelZero", R"({"CastleLevel":0})", R"({"CastleLevel":1})"},
                      FormCase{"CastleLevelFour", R"({"CastleLevel":4})", R"({"CastleLevel":4})"},
                      FormCase{"MaxWaveSoftEarned64Bit", R"({"MaxWaveSoftEarned":5000000000})",
                               R"({"MaxWaveSoftEarned":5000000000})"}),
    CaseName);

// A BlueprintId is written back only if it named a known tower: Gone and Zombie both lose it while
// the rest of the slot stays. Wrong kinds give the property's default, which is 0 or empty text
// for a slot but 1 for the progress level. Properties come out in one fixed order however they
// were stored, and a tag is written as null even if it was stored with a value.
INSTANTIATE_TEST_SUITE_P(
    Towers, ComponentFormTest,
    ::testing::Values(
        FormCase{"EmptySlotStaysWithoutBlueprintId",
                 R"({"TowerSlotComponent":{"UnlockLevel":3,"Index":2,"SlotId":"s2"}})",
                 R"({"TowerSlotComponent":{"UnlockLevel":3,"Index":2,"SlotId":"s2"}})"},
        FormCase{
            "SlotWithHero",
            R"({"TowerSlotComponent":{"BlueprintId":"Archer","UnlockLevel":1,"Index":0,"SlotId":"s0"}})",
            R"({"TowerSlotComponent":{"BlueprintId":"Archer","UnlockLevel":1,"Index":0,"SlotId":"s0"}})"},
        FormCase{
            "SlotPropertiesInWrittenOrder",
            R"({"TowerSlotComponent":{"SlotId":"a","Index":1,"UnlockLevel":2,"BlueprintId":"Mage"}})",
            R"({"TowerSlotComponent":{"BlueprintId":"Mage","UnlockLevel":2,"Index":1,"SlotId":"a"}})"},
        FormCase{
            "SlotWithRemovedTower",
            R"({"TowerSlotComponent":{"BlueprintId":"Gone","UnlockLevel":1,"Index":0,"SlotId":"s"}})",
            R"({"TowerSlotComponent":{"UnlockLevel":1,"Index":0,"SlotId":"s"}})"},
        FormCase{
            "SlotNamingANonTower",
            R"({"TowerSlotComponent":{"BlueprintId":"Zombie","UnlockLevel":1,"Index":0,"SlotId":"s"}})",
            R"({"TowerSlotComponent":{"UnlockLevel":1,"Index":0,"SlotId":"s"}})"},
        FormCase{"SlotDefaults", R"({"TowerSlotComponent":{}})",
                 R"({"TowerSlotComponent":{"UnlockLevel":0,"Index":0,"SlotId":""}})"},
        FormCase{
            "SlotWrongKinds",
            R"({"TowerSlotComponent":{"BlueprintId":5,"UnlockLevel":"3","Index":[],"SlotId":7}})",
            R"({"TowerSlotComponent":{"UnlockLevel":0,"Index":0,"SlotId":""}})"},
        FormCase{"SlotNotAnObject", R"({"TowerSlotComponent":12})",
                 R"({"TowerSlotComponent":{"UnlockLevel":0,"Index":0,"SlotId":""}})"},
        FormCase{"SettingsWithoutBlueprint", R"({"TowerSettings":{}})", R"({"TowerSettings":{}})"},
        FormCase{"SettingsWithHero", R"({"TowerSettings":{"BlueprintId":"Mage"}})",
                 R"({"TowerSettings":{"BlueprintId":"Mage"}})"},
        FormCase{"SettingsWithRemovedTower", R"({"TowerSettings":{"BlueprintId":"Gone"}})",
                 R"({"TowerSettings":{}})"},
        FormCase{
            "ProgressDefaults", R"({"CharacterProgressComponent":{}})",
            R"({"CharacterProgressComponent":{"Level":1,"PromotionDepth":0,"PromotionVariant":0,"IsOpen":false}})"},
        FormCase{
            "ProgressFull",
            R"({"CharacterProgressComponent":{"Level":9,"PromotionDepth":2,"PromotionVariant":1,"IsOpen":true}})",
            R"({"CharacterProgressComponent":{"Level":9,"PromotionDepth":2,"PromotionVariant":1,"IsOpen":true}})"},
        FormCase{
            "ProgressWrongKinds",
            R"({"CharacterProgressComponent":{"Level":"9","IsOpen":1,"PromotionDepth":0.5}})",
            R"({"CharacterProgressComponent":{"Level":1,"PromotionDepth":0,"PromotionVariant":0,"IsOpen":false}})"},
        FormCase{
            "Tags",
            R"({"HeroTag":null,"TurretTag":null,"BackgroundTurretTag":null,"PubTag":null,"BuildStage":null,"IsCompleted":null})",
            R"({"HeroTag":null,"TurretTag":null,"BackgroundTurretTag":null,"PubTag":null,"BuildStage":null,"IsCompleted":null})"},
        FormCase{"TagWithAValue", R"({"HeroTag":{"x":1}})", R"({"HeroTag":null})"}),
    CaseName);

// A capacity of -1 is kept as it is. The largest amount is the top of the signed 64-bit range,
// which would not survive a trip through a double. An amount of 1e30 is beyond that range and
// becomes 0, not the maximum, and the Id beside it is still read. Property names are case
// sensitive, so PlayTime is ignored and Playtime gets its default 0.0.
INSTANTIATE_TEST_SUITE_P(
    Economy, ComponentFormTest,
    ::testing::Values(
        FormCase{"UnlimitedCapacity", R"({"Resource":{"Id":"Soft","Amount":1200,"Capacity":-1}})",
                 R"({"Resource":{"Id":"Soft","Amount":1200,"Capacity":-1}})"},
        FormCase{"LargestAmount",
                 R"({"Resource":{"Id":"Hard","Amount":9223372036854775807,"Capacity":0}})",
                 R"({"Resource":{"Id":"Hard","Amount":9223372036854775807,"Capacity":0}})"},
        FormCase{"ResourceDefaults", R"({"Resource":{}})",
                 R"({"Resource":{"Id":"","Amount":0,"Capacity":0}})"},
        FormCase{"ResourceNotAnObject", R"({"Resource":5})",
                 R"({"Resource":{"Id":"","Amount":0,"Capacity":0}})"},
        FormCase{"ResourceWrongKinds", R"({"Resource":{"Id":7,"Amount":"12","Capacity":1.5}})",
                 R"({"Resource":{"Id":"","Amount":0,"Capacity":0}})"},
        FormCase{"ResourceAmountOverflow", R"({"Resource":{"Id":"Soft","Amount":1e30}})",
                 R"({"Resource":{"Id":"Soft","Amount":0,"Capacity":0}})"},
        FormCase{"ProfilePlaytime", R"({"Profile":{"Playtime":812.5}})",
                 R"({"Profile":{"Playtime":812.5}})"},
        FormCase{"ProfileKeyIsLowerCase", R"({"Profile":{"PlayTime":812.5}})",
                 R"({"Profile":{"Playtime":0.0}})"},
        FormCase{"ProfileWrongKind", R"({"Profile":{"Playtime":"812"}})",
                 R"({"Profile":{"Playtime":0.0}})"}),
    CaseName);

// Talents are saved as a string that itself holds JSON, hence the escaped quotes. A bad entry
// costs only that entry: Flying is dropped and CastleDefense stays at 4. Text that cannot be
// parsed, or that holds something other than an object, gives an empty table. Entries are written
// in the order of the talent types, so BonusGold moves ahead of HeroesDamage.
INSTANTIATE_TEST_SUITE_P(
    Talents, ComponentFormTest,
    ::testing::Values(
        FormCase{"EmptyTable", R"({"Talents":"{}"})", R"({"Talents":"{}"})"},
        FormCase{"OneTalent", R"({"Talents":"{\"HeroesDamage\":2}"})",
                 R"({"Talents":"{\"HeroesDamage\":2}"})"},
        FormCase{"TalentsInTypeOrder", R"({"Talents":"{\"HeroesDamage\":2,\"BonusGold\":1}"})",
                 R"({"Talents":"{\"BonusGold\":1,\"HeroesDamage\":2}"})"},
        FormCase{"UnknownTalentDropped", R"({"Talents":"{\"Flying\":3,\"CastleDefense\":4}"})",
                 R"({"Talents":"{\"CastleDefense\":4}"})"},
        FormCase{"LevelNotAnInteger", R"({"Talents":"{\"CastleDefense\":\"4\"}"})",
                 R"({"Talents":"{}"})"},
        FormCase{"TextNotJson", R"({"Talents":"{oops"})", R"({"Talents":"{}"})"},
        FormCase{"TextNotAnObject", R"({"Talents":"[1,2]"})", R"({"Talents":"{}"})"},
        FormCase{"NotAString", R"({"Talents":{"HeroesDamage":2}})", R"({"Talents":"{}"})"},
        FormCase{"Null", R"({"Talents":null})", R"({"Talents":"{}"})"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Buildings, ComponentFormTest,
    ::testing::Values(
        FormCase{"StepDefaults", R"({"TutorialStep":{}})",
                 R"({"TutorialStep":{"StepId":"","StepIndex":1}})"},
        FormCase{"Step", R"({"TutorialStep":{"StepIndex":3,"StepId":"intro"}})",
                 R"({"TutorialStep":{"StepId":"intro","StepIndex":3}})"},
        FormCase{"BuildingDefaults", R"({"RestoreBuildingComponent":{}})",
                 R"({"RestoreBuildingComponent":{"Level":1,"Id":"","MaxLevel":1}})"},
        FormCase{"BuildingLevelZero",
                 R"({"RestoreBuildingComponent":{"Level":0,"Id":"Forge","MaxLevel":5}})",
                 R"({"RestoreBuildingComponent":{"Level":1,"Id":"Forge","MaxLevel":5}})"},
        FormCase{"BuildingLevelNegative",
                 R"({"RestoreBuildingComponent":{"Level":-3,"Id":"Forge","MaxLevel":5}})",
                 R"({"RestoreBuildingComponent":{"Level":1,"Id":"Forge","MaxLevel":5}})"},
        FormCase{"Building",
                 R"({"RestoreBuildingComponent":{"Level":4,"Id":"Forge","MaxLevel":5}})",
                 R"({"RestoreBuildingComponent":{"Level":4,"Id":"Forge","MaxLevel":5}})"},
        FormCase{"UnknownPropertyDropped", R"({"Unknown":{"a":1},"Wave":3,"NeedSave":null})",
                 R"({"Wave":3})"},
        FormCase{"UnicodeText",
                 R"({"Resource":{"Id":"Gold \u00e9\ud83d\ude00","Amount":1,"Capacity":1}})",
                 "{\"Resource\":{\"Id\":\"Gold \xc3\xa9\xf0\x9f\x98\x80\",\"Amount\":1,"
                 "\"Capacity\":1}}"}),
    CaseName);

class ComponentReadTest : public ::testing::Test {
 protected:
  // Components are found by their registered names, so this has to run before the first read.
  // Repeating it for each test adds nothing twice.
  ComponentReadTest() { ComponentRegistration::Register(); }

  // Reads one entity and returns it.
  Entity ReadOne(const std::string& element) {
    // Expectations are used here and not assertions, because a fatal assertion needs a function
    // that returns void.
    ReadDocumentResult result = ReadDocument("[" + element + "]", _world, _blueprints.Context());
    EXPECT_TRUE(result.Readable);
    EXPECT_EQ(result.EntitiesRead, 1u);
    // Takes the first entity with Serializable, so call this once per test; after a second read
    // the world would hold two.
    return _world.GetFilter(Include<Serializable>{}).First();
  }

  World _world;
  TestBlueprints _blueprints;
};

TEST_F(ComponentReadTest, SingletonGetsWaveOneAndAnEmptyCollection) {
  Entity e = ReadOne(R"({"IsSingleton":null,"Wave":0})");
  EXPECT_TRUE(_world.Has<IsSingleton>(e));
  EXPECT_EQ(_world.Get<Wave>(e).Value, 1);
  EXPECT_EQ(_world.Get<Serializable>(e).Collection, "");
  // IsSingleton and Wave from the text, and the Serializable that reading adds.
  EXPECT_EQ(_world.ComponentCount(e), 3u);
}

TEST_F(ComponentReadTest, SlotFindsItsTowerAndLeavesViewsEmpty) {
  Entity e = ReadOne(
      R"({"TowerSlotComponent":{"BlueprintId":"Archer","UnlockLevel":2,"Index":1,"SlotId":"s1"}})");
  const TowerSlotComponent& slot = _world.Get<TowerSlotComponent>(e);
  // The id is resolved to the dictionary's own blueprint object, so the pointers are equal.
  EXPECT_EQ(slot.TowerBlueprint, _blueprints.Tower("Archer"));
  EXPECT_EQ(slot.UnlockLevel, 2);
  EXPECT_EQ(slot.Index, 1);
  EXPECT_EQ(slot.SlotId, "s1");
  // The view and the tower entity have no saved property, so a slot that was just read has
  // neither.
  EXPECT_EQ(slot.SlotView, nullptr);
  EXPECT_TRUE(slot.TowerEntity.IsNull());
}

TEST_F(ComponentReadTest, WithoutADictionaryEveryTowerIsUnknown) {
  // Read directly, since ReadOne would pass a context that knows Archer. The component itself is
  // still created, which is why the filter below finds it.
  ReadDocument(R"([{"TowerSettings":{"BlueprintId":"Archer"}}])", _world, SerializationContext{});
  Entity e = _world.GetFilter(Include<TowerSettings>{}).First();
  EXPECT_EQ(_world.Get<TowerSettings>(e).TowerBlueprint, nullptr);
}

TEST_F(ComponentReadTest, ProgressIsAFreshSharedObject) {
  Entity e = ReadOne(
      R"({"CharacterProgressComponent":{"Level":3,"PromotionDepth":1,"PromotionVariant":2,"IsOpen":true}})");
  const auto& progress = _world.Get<CharacterProgressComponent>(e).Progress;
  // The component holds its progress by pointer, and one with no progress is possible, as the
  // write tests show.
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->Level, 3);
  EXPECT_EQ(progress->PromotionDepth, 1);
  EXPECT_EQ(progress->PromotionVariant, 2);
  EXPECT_TRUE(progress->IsOpen);
}

TEST_F(ComponentReadTest, TalentsTextBecomesTheLevelTable) {
  Entity e = ReadOne(R"({"Talents":"{\"HeroesDamage\":2,\"BonusGold\":5}"})");
  const Talents& talents = _world.Get<Talents>(e);
  // _levels is optional, so it has to hold a table before its size can be read below.
  ASSERT_TRUE(talents._levels.has_value());
  EXPECT_EQ(talents.GetLevel(TalentType::HeroesDamage), 2);
  EXPECT_EQ(talents.GetLevel(TalentType::BonusGold), 5);
  EXPECT_EQ(talents._levels->size(), 2u);
}

TEST_F(ComponentReadTest, EmptyTalentsTextGivesAnEmptyTable) {
  Entity e = ReadOne(R"({"Talents":"{}"})");
  const Talents& talents = _world.Get<Talents>(e);
  // Empty text still leaves a table in place, one with no entries.
  ASSERT_TRUE(talents._levels.has_value());
  EXPECT_TRUE(talents._levels->empty());
}

// A repeated key is not an error: 3 is read first and 8 replaces it.
TEST_F(ComponentReadTest, LaterPropertyOfTheSameNameWins) {
  Entity e = ReadOne(R"({"Wave":3,"Wave":8})");
  EXPECT_EQ(_world.Get<Wave>(e).Value, 8);
}

class ComponentWriteTest : public ::testing::Test {
 protected:
  ComponentWriteTest() { ComponentRegistration::Register(); }

  // Makes an entity ready for saving. Get adds Serializable because the new entity has none;
  // neither that component nor its collection name shows up in the written text.
  Entity Saved() {
    Entity e = _world.NewEntity();
    _world.Get<Serializable>(e).Collection = "Towers";
    return e;
  }

  World _world;
  TestBlueprints _blueprints;
};

TEST_F(ComponentWriteTest, CastleLevelIsNeverWrittenBelowOne) {
  for (int32_t level : {0, -3}) {
    // A new world for each level, so that the document holds one entity and not those of earlier
    // rounds.
    World world;
    Entity e = world.NewEntity();
    // Called for its effect alone: it adds the component.
    world.Get<Serializable>(e);
    world.Get<CastleLevel>(e).Value = level;
    EXPECT_EQ(WriteDocument(world), R"([{"CastleLevel":1}])") << level;
  }
}

// Only the castle level is raised on writing. A level of -2 is saved as it is, and it is reading
// that turns a negative level into 1.
TEST_F(ComponentWriteTest, OtherLevelsAreWrittenAsTheyAre) {
  Entity e = Saved();
  _world.Get<Wave>(e).Value = 0;
  _world.Get<Level>(e).Value = -2;
  EXPECT_EQ(WriteDocument(_world), R"([{"Wave":0,"Level":-2}])");
}

// Components are written in the order in which the entity got them, not in the order of
// registration: Talents comes first here although it is registered after TowerSlotComponent.
// Progress that was never set is written with its default values, and settings without a blueprint
// as an empty object.
TEST_F(ComponentWriteTest, AbsentPartsAreWrittenInTheirEmptyForms) {
  Entity e = Saved();
  _world.Get<Talents>(e);
  _world.Get<CharacterProgressComponent>(e);
  _world.Get<TowerSlotComponent>(e).SlotId = "s";
  _world.Get<TowerSettings>(e);
  EXPECT_EQ(
      WriteDocument(_world),
      R"([{"Talents":"{}","CharacterProgressComponent":{"Level":1,"PromotionDepth":0,"PromotionVariant":0,"IsOpen":false},)"
      R"("TowerSlotComponent":{"UnlockLevel":0,"Index":0,"SlotId":"s"},"TowerSettings":{}}])");
}

TEST_F(ComponentWriteTest, BlueprintIdComesFromTheBlueprint) {
  Entity e = Saved();
  // The component stores no id of its own; the text gets it from the blueprint it points to.
  _world.Get<TowerSettings>(e).TowerBlueprint = _blueprints.Tower("Ballista");
  EXPECT_EQ(WriteDocument(_world), R"([{"TowerSettings":{"BlueprintId":"Ballista"}}])");
}

TEST_F(ComponentWriteTest, TalentLevelsAreWrittenByName) {
  Entity e = Saved();
  Talents& talents = _world.Get<Talents>(e);
  // Set in the opposite order to the one expected below, so the test also shows that levels are
  // sorted by type.
  talents.SetLevel(TalentType::SummonedUnitsDefense, 3);
  talents.SetLevel(TalentType::BonusExperience, 1);
  EXPECT_EQ(WriteDocument(_world),
            R"([{"Talents":"{\"BonusExperience\":1,\"SummonedUnitsDefense\":3}"}])");
}

TEST_F(ComponentWriteTest, InvalidUtf8IsReplacedNotFatal) {
  Entity e = Saved();
  // The byte ff never occurs in valid UTF-8. The literal is split because f is a hex digit, and
  // written in one piece the escape would swallow it.
  _world.Get<Resource>(e).Id =
      "So\xff"
      "ft";
  std::string document = WriteDocument(_world);
  // The bad byte becomes the replacement character U+FFFD, whose UTF-8 bytes are ef bf bd, and the
  // letters around it are kept.
  EXPECT_EQ(document,
            "[{\"Resource\":{\"Id\":\"So\xef\xbf\xbd"
            "ft\",\"Amount\":0,\"Capacity\":0}}]");
  // One broken text must not make the whole save unreadable.
  EXPECT_TRUE(IsReadableDocument(document));
}

// The second call must leave the list as it was, since each fixture here registers again in the
// same process. The list is compared in order, so a new type has to be added at its place below as
// well.
TEST(ComponentRegistrationTest, RegistersTheTwentyTypesOnceInOrder) {
  ComponentRegistration::Register();
  ComponentRegistration::Register();
  std::vector<std::string> names;
  for (const auto& info : SerializationHelper::RegisteredTypes())
    names.push_back(info.Name);
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "IsCompleted",   "IsSingleton", "TutorialStep",      "PlayerLevel",
                "CastleLevel",   "Wave",        "MaxWaveSoftEarned", "TowerSlotComponent",
                "TowerSettings", "Level",       "Resource",          "CharacterProgressComponent",
                "Talents",       "HeroTag",     "TurretTag",         "BackgroundTurretTag",
                "Profile",       "PubTag",      "BuildStage",        "RestoreBuildingComponent"}));
  EXPECT_EQ(SerializationHelper::FindByName("Wave")->TypeId, TypeIdOf<Wave>());
  EXPECT_EQ(SerializationHelper::FindByType(TypeIdOf<Resource>())->Name, "Resource");
  // Serializable marks an entity for saving but is not a saved type itself, so neither lookup
  // knows it, and both answer with null instead of failing.
  EXPECT_EQ(SerializationHelper::FindByName("Serializable"), nullptr);
  EXPECT_EQ(SerializationHelper::FindByType(TypeIdOf<Serializable>()), nullptr);
}

TEST(ComponentRegistrationTest, ProfilePathIsTheNameWithJsonInTheFolder) {
  EXPECT_EQ(SerializationHelper::GetProfilePathForWorld("/data/bulwark", "Save"),
            std::filesystem::path("/data/bulwark/Save.json"));
}

}  // namespace
}  // namespace bulwark
