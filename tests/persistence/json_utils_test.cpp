// The tolerant JSON readers: what counts as empty, and that a value of the
// wrong kind or out of range reads as the default.
#include "persistence/json_utils.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace bulwark {
namespace {

struct EmptyCase {
  // Parsed before the check, so it must be valid JSON. A JSON string needs its own quotes inside
  // the literal.
  const char* Json;
  bool Empty;
};

void PrintTo(const EmptyCase& row, std::ostream* out) {
  *out << row.Json;
}

class IsNullOrEmptyTest : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(IsNullOrEmptyTest, Classifies) {
  Json token = Json::parse(GetParam().Json);
  EXPECT_EQ(JsonUtils::IsNullOrEmpty(token), GetParam().Empty) << GetParam().Json;
}

// Besides null and empty containers, the string "{}" counts as empty, the form an empty talents
// table is stored in. The string "[]" and a single space do not. Nor do 0 and false, which are
// real values, or an object whose only key holds null.
INSTANTIATE_TEST_SUITE_P(Tokens, IsNullOrEmptyTest,
                         ::testing::Values(EmptyCase{"null", true}, EmptyCase{"[]", true},
                                           EmptyCase{"{}", true}, EmptyCase{R"("")", true},
                                           EmptyCase{R"("{}")", true}, EmptyCase{"0", false},
                                           EmptyCase{"false", false}, EmptyCase{R"(" ")", false},
                                           EmptyCase{R"("[]")", false}, EmptyCase{"[0]", false},
                                           EmptyCase{R"({"a":null})", false},
                                           EmptyCase{R"("x")", false}));

TEST(IsNullOrEmptyTest, MissingTokenIsEmpty) {
  EXPECT_TRUE(JsonUtils::IsNullOrEmpty(nullptr));
}

// One row: the value stored under "v" (nullptr = key absent), the type read,
// and the JSON of the expected result. Defaults: 42, 42, 0.5, true, "d".
struct ValueCase {
  // A null pointer leaves the key out altogether, while the text "null" stores a JSON null under
  // it. Both cases must give the default.
  const char* Stored;
  // One of the names ReadAs compares against; other text is read as a string.
  const char* Type;
  const char* Expected;
};

void PrintTo(const ValueCase& row, std::ostream* out) {
  *out << row.Type << " from " << (row.Stored ? row.Stored : "(absent)");
}

// Picks the template instance for a type named at run time and wraps the result in Json, so that
// one test body can compare every type. Each default differs from the values most rows store,
// which makes a fallback visible.
Json ReadAs(const Json& object, const std::string& type) {
  if (type == "int32") return JsonUtils::GetValueSafe<int32_t>(object, "v", 42);
  if (type == "int64") return JsonUtils::GetValueSafe<int64_t>(object, "v", 42);
  if (type == "float") return JsonUtils::GetValueSafe<float>(object, "v", 0.5f);
  if (type == "bool") return JsonUtils::GetValueSafe<bool>(object, "v", true);
  return JsonUtils::GetValueSafe<std::string>(object, "v", "d");
}

class GetValueSafeTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(GetValueSafeTest, ReadsValueOrDefault) {
  const ValueCase& row = GetParam();
  Json object = Json::object();
  if (row.Stored != nullptr) object["v"] = Json::parse(row.Stored);
  Json result = ReadAs(object, row.Type);
  EXPECT_EQ(result, Json::parse(row.Expected))
      << row.Type << " from " << (row.Stored ? row.Stored : "(absent)");
}

// Both int32 limits are accepted, and one step past either gives 42 instead of wrapping round.
// Being whole is not enough: 7.0 reads as 7, but 1e10 is out of range. true is not taken as 1, nor
// "7" as 7.
INSTANTIATE_TEST_SUITE_P(
    Int32, GetValueSafeTest,
    ::testing::Values(ValueCase{"7", "int32", "7"}, ValueCase{"-5", "int32", "-5"},
                      ValueCase{"7.0", "int32", "7"},
                      ValueCase{"2147483647", "int32", "2147483647"},
                      ValueCase{"-2147483648", "int32", "-2147483648"},
                      ValueCase{nullptr, "int32", "42"}, ValueCase{"null", "int32", "42"},
                      ValueCase{"7.5", "int32", "42"}, ValueCase{R"("7")", "int32", "42"},
                      ValueCase{"true", "int32", "42"}, ValueCase{"2147483648", "int32", "42"},
                      ValueCase{"-2147483649", "int32", "42"}, ValueCase{"1e10", "int32", "42"},
                      ValueCase{R"({"a":1})", "int32", "42"}, ValueCase{"[1]", "int32", "42"}));

// 9223372036854775808 is one above the int64 maximum, and 18446744073709551615 is the largest
// uint64, which a plain cast would turn into -1. Both must give the default. 9.2e18 is written as
// a floating-point number but is whole and in range, so it is converted.
INSTANTIATE_TEST_SUITE_P(
    Int64, GetValueSafeTest,
    ::testing::Values(ValueCase{"5000000000", "int64", "5000000000"},
                      ValueCase{"9223372036854775807", "int64", "9223372036854775807"},
                      ValueCase{"-9223372036854775808", "int64", "-9223372036854775808"},
                      ValueCase{"9.2e18", "int64", "9200000000000000000"},
                      ValueCase{"9223372036854775808", "int64", "42"},
                      ValueCase{"18446744073709551615", "int64", "42"},
                      ValueCase{"1e19", "int64", "42"}, ValueCase{"-1e19", "int64", "42"},
                      ValueCase{"1.5", "int64", "42"}, ValueCase{R"("12")", "int64", "42"}));

// Integers are accepted as floats. 1e39 fits a double but exceeds the largest float, about 3.4e38,
// so it gives the default 0.5 and not infinity.
INSTANTIATE_TEST_SUITE_P(
    Float, GetValueSafeTest,
    ::testing::Values(ValueCase{"812.5", "float", "812.5"}, ValueCase{"3", "float", "3.0"},
                      ValueCase{"-2", "float", "-2.0"}, ValueCase{"1e39", "float", "0.5"},
                      ValueCase{"-1e39", "float", "0.5"}, ValueCase{R"("1")", "float", "0.5"},
                      ValueCase{"false", "float", "0.5"}, ValueCase{"[]", "float", "0.5"}));

// The default is true, so 0 and "false" coming back as true shows that neither is converted to a
// bool.
INSTANTIATE_TEST_SUITE_P(Bool, GetValueSafeTest,
                         ::testing::Values(ValueCase{"false", "bool", "false"},
                                           ValueCase{"true", "bool", "true"},
                                           ValueCase{"0", "bool", "true"},
                                           ValueCase{R"("false")", "bool", "true"},
                                           ValueCase{nullptr, "bool", "true"}));

// The strings "" and "{}" give the default because they count as empty, although they have the
// right kind. A single space is not empty and is returned as it is.
INSTANTIATE_TEST_SUITE_P(String, GetValueSafeTest,
                         ::testing::Values(ValueCase{R"("abc")", "string", R"("abc")"},
                                           ValueCase{R"(" ")", "string", R"(" ")"},
                                           ValueCase{R"("")", "string", R"("d")"},
                                           ValueCase{R"("{}")", "string", R"("d")"},
                                           ValueCase{"null", "string", R"("d")"},
                                           ValueCase{"5", "string", R"("d")"},
                                           ValueCase{R"(["a"])", "string", R"("d")"},
                                           ValueCase{R"({"a":"b"})", "string", R"("d")"}));

TEST(GetValueSafeTest, TokenThatIsNotAnObjectGivesTheDefault) {
  // The array row contains an object with the key "v", but the lookup does not search inside
  // arrays, so it gives the default as well.
  for (const char* text : {"5", R"("v")", R"([{"v":1}])", "null", "true"}) {
    Json token = Json::parse(text);
    EXPECT_EQ(JsonUtils::GetValueSafe<int32_t>(token, "v", 9), 9) << text;
    EXPECT_EQ(JsonUtils::GetValueSafe<std::string>(token, "v", "d"), "d") << text;
  }
}

TEST(ValueSafeTest, ReadsIntegersAndGivesZeroOtherwise) {
  // Unlike GetValueSafe there is no default to pass: a missing, wrong-kind or out-of-range value
  // gives 0.
  EXPECT_EQ(JsonUtils::ValueSafe<int32_t>(nullptr), 0);
  EXPECT_EQ(JsonUtils::ValueSafe<int32_t>(Json(5)), 5);
  EXPECT_EQ(JsonUtils::ValueSafe<int32_t>(Json(-5)), -5);
  EXPECT_EQ(JsonUtils::ValueSafe<int64_t>(Json(int64_t{1} << 40)), int64_t{1} << 40);
  EXPECT_EQ(JsonUtils::ValueSafe<int32_t>(Json(int64_t{1} << 40)), 0);
  EXPECT_EQ(JsonUtils::ValueSafe<int32_t>(Json("5")), 0);
  EXPECT_EQ(JsonUtils::ValueSafe<int32_t>(Json(2.5)), 0);
  EXPECT_EQ(JsonUtils::ValueSafe<int32_t>(Json()), 0);
  EXPECT_EQ(JsonUtils::ValueSafe<int32_t>(Json::object()), 0);
}

struct FloatCase {
  float Value;
  const char* Text;
};

void PrintTo(const FloatCase& row, std::ostream* out) {
  *out << row.Text;
}

class FloatToJsonTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatToJsonTest, PrintsTheShortestForm) {
  EXPECT_EQ(JsonUtils::FloatToJson(GetParam().Value).dump(), GetParam().Text);
}

// The digits are the fewest that identify the float. Widening 0.1f to double first would print
// 0.10000000149011612. Whole values keep their ".0", so 60.0f stays a floating-point number in the
// file. NaN and the infinities have no JSON form and are written as 0.0.
INSTANTIATE_TEST_SUITE_P(
    Floats, FloatToJsonTest,
    ::testing::Values(FloatCase{0.1f, "0.1"}, FloatCase{812.5f, "812.5"},
                      FloatCase{1.0f / 3.0f, "0.33333334"}, FloatCase{60.0f, "60.0"},
                      FloatCase{-0.25f, "-0.25"},
                      FloatCase{std::numeric_limits<float>::quiet_NaN(), "0.0"},
                      FloatCase{std::numeric_limits<float>::infinity(), "0.0"},
                      FloatCase{-std::numeric_limits<float>::infinity(), "0.0"}));

// Whatever the float, its text reads back as the very same float.
RC_GTEST_PROP(FloatToJsonProperty, ReadsBackBitForBit, (uint32_t bits)) {
  float value;
  // Building the float from random bits reaches subnormals and negative zero, which a generator of
  // ordinary numbers might seldom produce. The copy avoids the undefined behaviour of a pointer
  // cast.
  std::memcpy(&value, &bits, sizeof(value));
  // NaN and infinity are written as 0.0, so they cannot come back and are left out of the
  // property.
  RC_PRE(std::isfinite(value));
  Json read = Json::parse(JsonUtils::FloatToJson(value).dump());
  float back = 0.0f;
  RC_ASSERT(JsonUtils::TryConvert(read, &back));
  uint32_t backBits;
  std::memcpy(&backBits, &back, sizeof(back));
  // Compares bits because -0.0 == 0.0 holds for floats, and a lost sign would go unnoticed.
  RC_ASSERT(backBits == bits);
}

}  // namespace
}  // namespace bulwark
