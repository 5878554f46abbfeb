// The field reads every content loader shares: what each accepts, and the words of a refusal.
#include "frame/content_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "frame/buff_names.h"

namespace bulwark {
namespace {

// The first fault of reading `text` (an object) with `body`; none when it was read.
std::optional<ContentError> ReadObject(const std::string& text,
                                       const std::function<void(ContentObject&)>& body) {
  ContentReader reader("test.json");
  // The body runs only when the text parsed; otherwise the parse error is what comes back. Checks
  // inside a body can thus be skipped, so the tests also check the results outside it.
  if (reader.Parse(text)) reader.Root().ReadObject(body);
  return reader.Error();
}

// Leaves four of the six targets. It is constexpr because the table made from it is sized at
// compile time.
constexpr bool IsGroupOfUnits(BuffTarget target) {
  return target != BuffTarget::Global && target != BuffTarget::Personal;
}

TEST(ContentFieldsTest, ANameOfTheTableIsReadAndAnyOtherRefusedWithTheList) {
  BuffTarget target = BuffTarget::Global;
  EXPECT_FALSE(ReadObject(R"({"Target": "Summon"})", [&](ContentObject& object) {
    EXPECT_TRUE(ReadNamed(object, "Target", kBuffTargetNames, "a buff group", target));
  }));
  // Proves that the body really ran, since the target started as Global.
  EXPECT_EQ(target, BuffTarget::Summon);

  // Names are matched by case, so the lower-case form is refused, and the refusal lists the whole
  // table in its own order.
  const auto error = ReadObject(R"({"Target": "summon"})", [&](ContentObject& object) {
    EXPECT_FALSE(ReadNamed(object, "Target", kBuffTargetNames, "a buff group", target));
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, "test.json");
  EXPECT_EQ(error->Path, "/Target");
  EXPECT_EQ(error->Expected,
            "a buff group (one of StaticTowers, Heroes, BackTurrets, Summon, Global, Personal)");
  // Still the value of the first read: a refused name leaves the variable alone.
  EXPECT_EQ(target, BuffTarget::Summon);
}

TEST(ContentFieldsTest, APartOfATableKeepsItsOrderAndRefusesTheRest) {
  // The size of the result is a template argument, so the names are first counted and then copied.
  // Both passes need the same predicate, or the size would not fit the selection.
  constexpr auto kGroups =
      SelectNames<CountNames(kBuffTargetNames, IsGroupOfUnits)>(kBuffTargetNames, IsGroupOfUnits);
  static_assert(kGroups.size() == 4);
  EXPECT_EQ(JoinNames(kGroups), "StaticTowers, Heroes, BackTurrets, Summon");

  BuffTarget target = BuffTarget::Heroes;
  // Global is a name of the full table, but the reader knows only the part it was given.
  const auto error = ReadObject(R"({"Target": "Global"})", [&](ContentObject& object) {
    ReadNamed(object, "Target", kGroups, "a group of units", target);
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Expected, "a group of units (one of StaticTowers, Heroes, BackTurrets, Summon)");
  EXPECT_EQ(target, BuffTarget::Heroes);
}

// Count and Ratio are what the variables hold after the reads, for refused texts too.
struct BoundCase {
  const char* Name;
  const char* Text;
  Presence Need;
  // The refusal's expectation; empty when the text is accepted.
  const char* Expected;
  int32_t Count;
  float Ratio;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
  *os << c.Name;
}

class BoundedNumberTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundedNumberTest, IsReadOrRefusedAtTheField) {
  const BoundCase& c = GetParam();
  // Neither default appears as a value in the texts, so a result of 7 or 0.5 shows that the field
  // was not written.
  int32_t count = 7;
  float ratio = 0.5f;
  const auto error = ReadObject(c.Text, [&](ContentObject& object) {
    // The order matters: once Count is refused, Ratio is no longer read and keeps its default, and
    // the first fault is the one reported.
    ReadAtLeast(object, "Count", c.Need, 1, count);
    ReadAtLeast(object, "Ratio", c.Need, 0.0f, ratio);
  });
  if (std::string(c.Expected).empty()) {
    EXPECT_FALSE(error) << error->Message();
  } else {
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Expected, c.Expected);
  }
  EXPECT_EQ(count, c.Count);
  EXPECT_FLOAT_EQ(ratio, c.Ratio);
}

// A number below its bound is stored before it is refused, so Count ends as 0 and Ratio as -0.5 in
// the last two cases; after an error the variables must not be used. With Count missing, Ratio
// stays 0.5 although the text says 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedNumberTest,
    ::testing::Values(
        BoundCase{"AtTheBounds", R"({"Count": 1, "Ratio": 0})", Presence::Required, "", 1, 0.0f},
        BoundCase{"MissingOptionalKeepsTheDefaults", "{}", Presence::Optional, "", 7, 0.5f},
        BoundCase{"MissingRequired", R"({"Ratio": 2})", Presence::Required,
                  "an integer, but the field is missing", 7, 0.5f},
        BoundCase{"IntegerBelow", R"({"Count": 0, "Ratio": 1})", Presence::Optional,
                  "an integer of at least 1", 0, 0.5f},
        BoundCase{"NumberBelow", R"({"Count": 3, "Ratio": -0.5})", Presence::Required,
                  "a number of at least 0", 3, -0.5f}));

TEST(ContentFieldsTest, AnEmptyTextIsRefusedAndAMissingOptionalOneKeepsItsDefault) {
  std::string name = "default";
  EXPECT_FALSE(ReadObject("{}", [&](ContentObject& object) {
    ReadNonEmpty(object, "Name", Presence::Optional, name, "view template name");
  }));
  EXPECT_EQ(name, "default");

  // Optional excuses only an absent field; one that is present but empty is still refused.
  const auto error = ReadObject(R"({"Name": ""})", [&](ContentObject& object) {
    ReadNonEmpty(object, "Name", Presence::Optional, name, "view template name");
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Path, "/Name");
  EXPECT_EQ(error->Expected, "a non-empty view template name");

  // The same empty object that passed as optional is a fault once the field is required.
  EXPECT_TRUE(ReadObject("{}", [&](ContentObject& object) {
    ReadNonEmpty(object, "Name", Presence::Required, name, "view template name");
  }));
}

}  // namespace
}  // namespace bulwark
