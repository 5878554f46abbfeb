// The content reader's kinds, ranges and paths, independent of any one content file.
#include "frame/content_reader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../peak_memory.h"

namespace bulwark {
namespace {

// Parses `text` and hands its root object to `body`; returns the reader for inspection.
ContentReader ReadObject(const std::string& text, const std::function<void(ContentObject&)>& body) {
  ContentReader reader("test.json");
  // `body` runs only when the text parses. After a syntax error, a repeated field or too much
  // nesting it is skipped, and the returned reader holds that error.
  if (reader.Parse(text)) reader.Root().ReadObject(body);
  return reader;
}

TEST(ContentReaderTest, ReadsEveryKind) {
  std::string name;
  int32_t small = 0;
  int64_t big = 0;
  float ratio = 0;
  bool flag = false;
  std::vector<float> list;
  // Small and Big sit at the ends of their ranges; 9223372036854775807 would be rounded up by a
  // trip through a double, so it shows that integers are read exactly. 0.25 and 2.5 have exact
  // binary forms, which is why the floats can be compared for equality.
  ContentReader reader = ReadObject(
      R"({"Name": "Tent", "Small": -2147483648, "Big": 9223372036854775807, "Ratio": 0.25,
          "Flag": true, "List": [1, 2.5]})",
      [&](ContentObject& object) {
        object.Required("Name", name);
        object.Required("Small", small);
        object.Required("Big", big);
        object.Required("Ratio", ratio);
        object.Required("Flag", flag);
        object.Required("List", list);
      });
  ASSERT_TRUE(reader.Ok()) << reader.Error()->Message();
  EXPECT_EQ(name, "Tent");
  EXPECT_EQ(small, INT32_MIN);
  EXPECT_EQ(big, INT64_MAX);
  EXPECT_EQ(ratio, 0.25f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(list, (std::vector<float>{1.0f, 2.5f}));
}

struct KindCase {
  const char* Json;      // the value of the field "V"
  const char* Kind;      // which reader to use
  const char* Expected;  // empty when the value is accepted
};

// Shows the case as, for example, "int32 from 1.5" in a failure, in place of the raw bytes of the
// struct.
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.Kind << " from " << c.Json;
}

class ContentKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ContentKindTest, AcceptsOrRefusesWithTheKind) {
  const KindCase& c = GetParam();
  ContentReader reader =
      ReadObject(std::string(R"({"V": )") + c.Json + "}", [&](ContentObject& object) {
        // The type of the target picks the overload of Required, so there is one variable for each
        // kind and the string selects which is read. A new kind needs both a variable and a line
        // here.
        const std::string kind = c.Kind;
        std::string s;
        int32_t i32 = 0;
        int64_t i64 = 0;
        float f = 0;
        bool b = false;
        if (kind == "string") object.Required("V", s);
        if (kind == "int32") object.Required("V", i32);
        if (kind == "int64") object.Required("V", i64);
        if (kind == "float") object.Required("V", f);
        if (kind == "bool") object.Required("V", b);
      });
  // Expected is a C string, so it is wrapped to test for empty text rather than compare pointers.
  if (std::string(c.Expected).empty()) {
    EXPECT_TRUE(reader.Ok()) << reader.Error()->Message();
  } else {
    ASSERT_FALSE(reader.Ok());
    EXPECT_EQ(reader.Error()->Path, "/V");
    EXPECT_EQ(reader.Error()->Expected, c.Expected);
  }
}

// Limits come in pairs where possible: 2147483647 is accepted as int32 and 2147483648 is not. A
// whole number that is too large gets the range message, even when written as 1e19, while 1.5 gets
// the kind message. An integer such as 3 is accepted as a float.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContentKindTest,
    ::testing::Values(KindCase{R"("x")", "string", ""}, KindCase{"1", "string", "a string"},
                      KindCase{"null", "string", "a string"}, KindCase{"2147483647", "int32", ""},
                      KindCase{"2147483648", "int32", "an integer from -2147483648 to 2147483647"},
                      KindCase{"-2147483649", "int32", "an integer from -2147483648 to 2147483647"},
                      KindCase{"1.5", "int32", "an integer"},
                      KindCase{"[1]", "int32", "an integer"},
                      KindCase{"-9223372036854775808", "int64", ""},
                      KindCase{"9223372036854775808", "int64",
                               "an integer from -9223372036854775808 to 9223372036854775807"},
                      KindCase{"1e19", "int64",
                               "an integer from -9223372036854775808 to 9223372036854775807"},
                      KindCase{"3", "float", ""}, KindCase{"-3.4e38", "float", ""},
                      KindCase{"3.5e38", "float", "a number from -3.4e38 to 3.4e38"},
                      KindCase{R"("1")", "float", "a number"}, KindCase{"false", "bool", ""},
                      KindCase{"0", "bool", "true or false"}));

TEST(ContentReaderTest, OptionalFieldKeepsItsDefaultButNotAWrongKind) {
  // The default is whatever the variable holds before the read; an absent field leaves it as it
  // is.
  int32_t capacity = -1;
  ContentReader absent = ReadObject("{}", [&](ContentObject& o) { o.Optional("Cap", capacity); });
  EXPECT_TRUE(absent.Ok());
  EXPECT_EQ(capacity, -1);

  ContentReader wrong =
      ReadObject(R"({"Cap": "5"})", [&](ContentObject& o) { o.Optional("Cap", capacity); });
  ASSERT_FALSE(wrong.Ok());
  EXPECT_EQ(wrong.Error()->Path, "/Cap");
  EXPECT_EQ(wrong.Error()->Expected, "an integer");
}

TEST(ContentReaderTest, NestedPathsNameArrayItemsAndEscapedKeys) {
  // The first wave reads well and the second fails, so the path must carry index 1. Keys are
  // escaped as in JSON Pointer, where ~ becomes ~0 and / becomes ~1, so "a/b~" appears as a~1b~0.
  ContentReader reader =
      ReadObject(R"({"Waves": [{"a/b~": 1}, {"a/b~": "x"}]})", [&](ContentObject& object) {
        object.RequiredArray("Waves", [&](const ContentValue& wave) {
          wave.ReadObject([&](ContentObject& fields) {
            int32_t value = 0;
            fields.Required("a/b~", value);
          });
        });
      });
  ASSERT_FALSE(reader.Ok());
  EXPECT_EQ(reader.Error()->Path, "/Waves/1/a~1b~0");
  EXPECT_EQ(reader.Error()->Expected, "an integer");
}

TEST(ContentReaderTest, FieldNamedTwiceIsFoundInsideArrays) {
  ContentReader reader("test.json");
  // Parse itself refuses the repeat, before anything asks for a field. The path counts array items
  // from 0, so the object holding C is item 3.
  EXPECT_FALSE(reader.Parse(R"({"A": [1, [2], {"B": 1}, {"C": {"D": 1, "D": 2}}]})"));
  ASSERT_TRUE(reader.Error().has_value());
  EXPECT_EQ(reader.Error()->Path, "/A/3/C/D");
  EXPECT_EQ(reader.Error()->Expected, "each field only once");
}

TEST(ContentReaderTest, NestingAtTheLimitIsRead) {
  std::string text = std::string(ContentReader::MaxDepth, '[') + std::string(ContentReader::MaxDepth, ']');
  ContentReader reader("test.json");
  EXPECT_TRUE(reader.Parse(text)) << reader.Error()->Message();
}

TEST(ContentReaderTest, NestingPastTheLimitIsRefusedWithItsPath) {
  // The brackets are left unclosed on purpose. Parsing has to stop at the depth limit, because
  // reaching the end of the text would give a syntax error instead.
  std::string text = R"({"Views": [{"Children": )" + std::string(ContentReader::MaxDepth, '[');
  ContentReader reader("views/deep.json");
  EXPECT_FALSE(reader.Parse(text));
  ASSERT_TRUE(reader.Error().has_value());
  std::string path = "/Views/0/Children";
  // The object, the Views array and its item already use three levels, so 61 of the arrays fit
  // within 64. The next one is refused, and it lies 61 steps of /0 below Children; the loop from 3
  // to 63 adds exactly those.
  for (size_t i = 3; i < ContentReader::MaxDepth; ++i)
    path += "/0";
  EXPECT_EQ(reader.Error()->Path, path);
  EXPECT_EQ(reader.Error()->Expected, "no more than 64 levels of nesting");
}

// A few hundred kilobytes nested to the end: every level used to copy the whole path.
TEST(ContentReaderTest, DeepNestingIsRefusedInLittleMemory) {
  // Each level adds the two characters /0 to the path, so a separate copy at each of 300000 levels
  // would come to about 90 GB in all.
  std::string text = R"({"Objects": )" + std::string(300000, '[') + std::string(300000, ']') + "}";
  ContentReader reader("scene.json");
  std::optional<long> growth =
      test_support::PeakMemoryGrowthMb([&] { EXPECT_FALSE(reader.Parse(text)); });
  ASSERT_TRUE(reader.Error().has_value());
  EXPECT_EQ(reader.Error()->File, "scene.json");
  // A search limited to position 0 is a prefix test; the rest of the long path is left open.
  EXPECT_EQ(reader.Error()->Path.rfind("/Objects/0/0/", 0), 0u);
  // The checks on the error come before this line, so they still count on platforms where memory
  // cannot be measured.
  if (!growth) GTEST_SKIP() << "the peak memory of the process cannot be measured here";
  EXPECT_LT(*growth, 50) << "MB";
}

TEST(ContentReaderTest, SameFieldInSiblingObjectsIsNoDuplicate) {
  ContentReader reader("test.json");
  // Names are compared within one object only. The third item shows it for nesting as well: Inner
  // has an Id, and so does the object around it.
  EXPECT_TRUE(reader.Parse(R"([{"Id": 1}, {"Id": 2}, {"Inner": {"Id": 3}, "Id": 4}])"));
}

TEST(ContentReaderTest, DictionaryObjectsReadEveryFieldInKeyOrder) {
  std::map<std::string, int32_t> prices;
  ContentReader reader =
      ReadObject(R"({"Prices": {"Tent": 5, "Forge": 7}})", [&](ContentObject& object) {
        object.RequiredObject("Prices", [&](ContentObject& dictionary) {
          // Here the keys are data, so visiting them all also counts them as known and none is
          // refused. prices[key] creates the entry at 0, and Read then fills it.
          dictionary.ForEachField(
              [&](const std::string& key, const ContentValue& value) { value.Read(prices[key]); });
        });
      });
  ASSERT_TRUE(reader.Ok()) << reader.Error()->Message();
  EXPECT_EQ(prices, (std::map<std::string, int32_t>{{"Forge", 7}, {"Tent", 5}}));
}

TEST(ContentReaderTest, UnknownFieldIsRefusedOnlyAfterTheKnownOnesRead) {
  int32_t value = 0;
  // The unknown field comes first in the text, yet Value is still read as 2. Unknown fields can be
  // judged only after the body has run, because the fields it asked for form the list of allowed
  // names in the error.
  ContentReader reader = ReadObject(R"({"Valeu": 1, "Value": 2})", [&](ContentObject& object) {
    object.Required("Value", value);
  });
  ASSERT_FALSE(reader.Ok());
  EXPECT_EQ(value, 2);
  EXPECT_EQ(reader.Error()->Path, "/Valeu");
  EXPECT_EQ(reader.Error()->Expected, "only the fields Value");
}

TEST(ContentReaderTest, KeepsTheFirstFaultAndStopsReading) {
  int32_t first = 0;
  int32_t second = 0;
  ContentReader reader = ReadObject(R"({"A": "x", "B": 3})", [&](ContentObject& object) {
    object.Required("A", first);
    // B holds a valid 3, but the fault at A is already recorded, so the read returns false and
    // leaves `second` at 0. The first error is thus not overwritten by later ones.
    EXPECT_FALSE(object.Required("B", second));
  });
  ASSERT_FALSE(reader.Ok());
  EXPECT_EQ(reader.Error()->Path, "/A");
  EXPECT_EQ(second, 0);
}

TEST(ContentReaderTest, ArrayIsReplacedOnlyWhenEveryItemReads) {
  // The old content must survive although 1 and 2 read well before "3" fails, so items cannot be
  // stored in the target one by one.
  std::vector<int32_t> table = {9};
  ContentReader reader = ReadObject(R"({"T": [1, 2, "3"]})",
                                    [&](ContentObject& object) { object.Required("T", table); });
  ASSERT_FALSE(reader.Ok());
  EXPECT_EQ(reader.Error()->Path, "/T/2");
  EXPECT_EQ(table, std::vector<int32_t>{9});
}

}  // namespace
}  // namespace bulwark
