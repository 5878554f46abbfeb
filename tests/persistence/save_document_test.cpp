// The document as a whole: which entities and components are written, in
// what order, and which texts are documents at all.
#include "persistence/save_document.h"

#include <gtest/gtest.h>

#include <string>

#include "economy/resource.h"
#include "frame/components.h"
#include "frame/singleton_components.h"
#include "persistence/component_registration.h"
#include "persistence_test_support.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

using test_support::ReadAndWriteBack;
using test_support::TestBlueprints;

// GoogleTest builds a new fixture for each test, so the world starts empty and the entity counts
// below are absolute. Registration happens in the constructor, before any document is read or
// written, and is repeated per test, so Register has to tolerate repeated calls.
class SaveDocumentTest : public ::testing::Test {
 protected:
  SaveDocumentTest() { ComponentRegistration::Register(); }
  World _world;
  TestBlueprints _blueprints;
};

// The comparison is byte for byte, so it also pins key order, the null written for a component
// without data, the form of 812.5 and the -1 capacity.
TEST_F(SaveDocumentTest, ExampleDocumentWritesBackIdentically) {
  const std::string example =
      R"([{"IsSingleton":null,"Wave":4,"Level":3,"CastleLevel":2,"Profile":{"Playtime":812.5}},)"
      R"({"Resource":{"Id":"Soft","Amount":1200,"Capacity":-1}}])";
  ReadDocumentResult result = ReadDocument(example, _world, _blueprints.Context());
  EXPECT_TRUE(result.Readable);
  EXPECT_EQ(result.EntitiesRead, 2u);
  EXPECT_EQ(WriteDocument(_world), example);
}

TEST_F(SaveDocumentTest, EmptyArrayLoadsNothing) {
  ReadDocumentResult result = ReadDocument("[]", _world, _blueprints.Context());
  EXPECT_TRUE(result.Readable);
  EXPECT_EQ(result.EntitiesRead, 0u);
  EXPECT_EQ(_world.EntityCount(), 0u);
  EXPECT_EQ(WriteDocument(_world), "[]");
}

// Each of the six elements yields one entity, whatever its kind. The nested array counts as one
// element too: the Wave inside it is not read, which the component count of 1 confirms.
TEST_F(SaveDocumentTest, ElementsThatAreNotObjectsGiveBareSavedEntities) {
  ReadDocumentResult result =
      ReadDocument(R"([5,"x",null,[{"Wave":3}],{},true])", _world, _blueprints.Context());
  EXPECT_TRUE(result.Readable);
  EXPECT_EQ(result.EntitiesRead, 6u);
  for (Entity e : _world.AllEntities()) {
    EXPECT_EQ(_world.ComponentCount(e), 1u);
    EXPECT_TRUE(_world.Has<Serializable>(e));
  }
  EXPECT_EQ(WriteDocument(_world), "[{},{},{},{},{},{}]");
}

// Serializable decides whether an entity is written but is not written itself. Of the five
// components on the first entity, Level and HeroTag reach the text. The second has nothing to
// write and still takes its place as {}.
TEST_F(SaveDocumentTest, WritesOnlySavedEntitiesAndRegisteredComponentsInTheirOrder) {
  Entity plain = _world.NewEntity();
  // Get adds the component when the entity lacks it, which is why the bare calls below are enough
  // to tag an entity.
  _world.Get<Wave>(plain).Value = 9;  // not saved: no Serializable
  Entity first = _world.NewEntity();
  _world.Get<BattleOnly>(first);
  _world.Get<Level>(first).Value = 2;
  _world.Get<Serializable>(first).Collection = "Towers";
  _world.Get<HeroTag>(first);
  _world.Get<NeedSave>(first);
  Entity second = _world.NewEntity();
  _world.Get<Serializable>(second);
  Entity third = _world.NewEntity();
  _world.Get<Resource>(third) = Resource{"Bolts", 3, 10};
  _world.Get<Serializable>(third);
  EXPECT_EQ(
      WriteDocument(_world),
      R"([{"Level":2,"HeroTag":null},{},{"Resource":{"Id":"Bolts","Amount":3,"Capacity":10}}])");
}

// The doomed entity is still in the world and still has Serializable when the document is written.
// The destroy request alone excludes it.
TEST_F(SaveDocumentTest, EntitiesMarkedForDestructionAreLeftOut) {
  Entity kept = _world.NewEntity();
  _world.Get<Serializable>(kept);
  _world.Get<Wave>(kept).Value = 2;
  Entity doomed = _world.NewEntity();
  _world.Get<Serializable>(doomed);
  _world.Get<Wave>(doomed).Value = 3;
  _world.Get<IsDestroyEntityRequest>(doomed);
  EXPECT_EQ(WriteDocument(_world), R"([{"Wave":2}])");
}

// Both resources use the Id "Soft", so this would fail if reading matched entities by resource
// instead of creating new ones: the existing amount would become 7.
TEST_F(SaveDocumentTest, ReadEntitiesAreNewAndLeaveExistingOnesAlone) {
  Entity existing = _world.NewEntity();
  _world.Get<Serializable>(existing);
  _world.Get<Resource>(existing) = Resource{"Soft", 5, -1};
  ReadDocument(R"([{"Resource":{"Id":"Soft","Amount":7,"Capacity":-1}}])", _world,
               _blueprints.Context());
  EXPECT_EQ(_world.EntityCount(), 2u);
  EXPECT_EQ(_world.Get<Resource>(existing).Amount, 5);
}

class UnreadableDocumentTest : public ::testing::TestWithParam<std::string> {};

// There is no fixture here, so the test registers the components itself. IsReadableDocument has to
// agree with ReadDocument on the same text.
TEST_P(UnreadableDocumentTest, CreatesNothing) {
  ComponentRegistration::Register();
  World world;
  TestBlueprints blueprints;
  ReadDocumentResult result = ReadDocument(GetParam(), world, blueprints.Context());
  EXPECT_FALSE(result.Readable);
  EXPECT_FALSE(result.Error.empty());
  EXPECT_EQ(world.EntityCount(), 0u);
  EXPECT_FALSE(IsReadableDocument(GetParam()));
}

// The NUL case needs its explicit length of 3: built from a plain literal, the string would end at
// the NUL and become the readable "[]". In the last case the byte order mark is acceptable, but
// the top level is an object, not an array.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadableDocumentTest,
                         ::testing::Values("", " ", "{", "{}", R"({"Wave":3})", "5", R"("[]")",
                                           "nul", "[1,", R"([{"Wave":3})", "[\xff]",
                                           std::string("[]\0", 3), "[] []", "\xef\xbb\xbf{}"),
                         test_support::CaseIndex<std::string>);

TEST(ReadableDocumentTest, LeadingByteOrderMarkIsAccepted) {
  EXPECT_TRUE(IsReadableDocument("\xef\xbb\xbf[]"));
}

// The JSON library copies nested objects recursively and finds keys by
// searching: text nested or wide beyond anything the game writes is refused
// before it can exhaust the stack or take hours.
std::string Nested(size_t depth) {
  // Nested(3) gives "[[[]]]".
  return std::string(depth, '[') + std::string(depth, ']');
}

// WideObject(2) gives [{"k0":0,"k1":0}]. The keys are all different and name no component.
std::string WideObject(size_t keys) {
  std::string text = "[{";
  for (size_t i = 0; i < keys; ++i)
    text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  return text + "}]";
}

struct OversizedCase {
  const char* Name;
  // A function pointer rather than a finished string, so the large texts are built when their test
  // runs, not when the cases are listed. The lambdas capture nothing and therefore convert to it.
  std::string (*Make)();
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const OversizedCase& row, std::ostream* out) {
  *out << row.Name;
}

class OversizedDocumentTest : public ::testing::TestWithParam<OversizedCase> {};

TEST_P(OversizedDocumentTest, IsUnreadableAndHarmless) {
  ComponentRegistration::Register();
  World world;
  ReadDocumentResult result = ReadDocument(GetParam().Make(), world, SerializationContext{});
  EXPECT_FALSE(result.Readable);
  EXPECT_EQ(world.EntityCount(), 0u);
}

// The outer array and object already take two levels, so Nested(63) reaches 65, one more than the
// 64 accepted further down. Likewise 257 keys is one more than the accepted 256.
INSTANTIATE_TEST_SUITE_P(
    Texts, OversizedDocumentTest,
    ::testing::Values(
        OversizedCase{"DeepArrays", [] { return Nested(200000); }},
        OversizedCase{"DeepValueBeforeAnotherKey",
                      [] { return R"([{"Resource":)" + Nested(100000) + R"(,"Wave":3}])"; }},
        OversizedCase{"JustTooDeep",
                      [] { return R"([{"Resource":)" + Nested(63) + R"(,"Wave":3}])"; }},
        OversizedCase{"TooManyKeys", [] { return WideObject(257); }}),
    [](const ::testing::TestParamInfo<OversizedCase>& info) {
      return std::string(info.param.Name);
    });

// These are the accepted sides of both limits: 2 + 62 = 64 levels and 256 keys. An array where
// Resource expects an object leaves a default Resource, and Wave after it is still read. The 100
// brackets in the Id would break the depth limit if they were counted, and the escaped quote must
// not be taken for the end of the string.
TEST(ReadableDocumentTest, NestingAndWidthWithinTheLimitsRead) {
  TestBlueprints blueprints;
  EXPECT_EQ(
      ReadAndWriteBack(R"([{"Resource":)" + Nested(62) + R"(,"Wave":3}])", blueprints.Context()),
      R"([{"Resource":{"Id":"","Amount":0,"Capacity":0},"Wave":3}])");
  EXPECT_EQ(ReadAndWriteBack(WideObject(256), blueprints.Context()), "[{}]");
  // Brackets inside strings are text, not nesting.
  EXPECT_EQ(
      ReadAndWriteBack(R"([{"Resource":{"Id":")" + std::string(100, '[') + R"(\"{"}}])",
                       blueprints.Context()),
      R"([{"Resource":{"Id":")" + std::string(100, '[') + R"(\"{","Amount":0,"Capacity":0}}])");
}

// Talents is a JSON text stored inside a JSON string. The outer document passes because its
// brackets lie within a string; the inner text is refused by itself and gives an empty table,
// without making the whole save unreadable.
TEST(ReadableDocumentTest, OverlyNestedTalentsTextIsAnEmptyTable) {
  TestBlueprints blueprints;
  EXPECT_EQ(
      ReadAndWriteBack(R"([{"Talents":"{\"BonusGold\":)" + std::string(100000, '[') + R"("}])",
                       blueprints.Context()),
      R"([{"Talents":"{}"}])");
}

}  // namespace
}  // namespace bulwark
