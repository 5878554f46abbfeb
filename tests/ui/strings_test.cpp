// Term lookup with its fallbacks, the positional and named formatters, and locale file reading.
#include "ui/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bulwark {
namespace {

// Checks how a key or a number becomes the text on screen: looking terms up, filling placeholders,
// shortening large amounts, and reading the terms from JSON. The term table, the short number
// setting and the buffer of the named formatter are shared state behind Strings, so fixtures that
// change the table or the setting reset them after each test. A lookup lower-cases the key; when
// it finds nothing, the Get calls show the key as written, while Find and TryGet report that there
// is no text. The last tests fill a table of their own and leave the shared one alone.
class StringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TermTable table;
    table.Set("level_full", "Level");
    table.Set("wave_required", "Available after wave {0}");
    table.Set("pub_window_description", "Earns {0} coins every {1} s");
    table.Set("talents/heroesdamage", "Heroes hit harder");
    table.Set("tutorial/tutorial2_phrase1", "Tap the spell!");
    table.Set("greeting", "Hello {Name}, meet {name} and {other}");
    table.Set("short", "{a}");
    Strings::SetTerms(std::move(table));
  }
  void TearDown() override { Strings::SetTerms({}); }
};

struct LookupCase {
  std::string Key;
  std::string Expected;
};

class GetDefaultTest : public StringsTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(GetDefaultTest, LooksUpTheLowerCasedKeyAndFallsBackToTheKeyAsWritten) {
  EXPECT_EQ(Strings::GetDefault(GetParam().Key), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, GetDefaultTest,
                         ::testing::Values(LookupCase{"level_full", "Level"},
                                           LookupCase{"LEVEL_Full", "Level"},
                                           LookupCase{"Talents/HeroesDamage", "Heroes hit harder"},
                                           LookupCase{"Missing_Key", "Missing_Key"},
                                           LookupCase{"talents/missing", "talents/missing"},
                                           LookupCase{"", ""}));

TEST_F(StringsTest, TalentAndTutorialLookupsAddTheirNamespace) {
  // The namespace goes in front and the search is in lower case, so HeroesDamage finds
  // talents/heroesdamage.
  EXPECT_EQ(Strings::GetTalent("HeroesDamage"), "Heroes hit harder");
  EXPECT_EQ(Strings::GetTutorial("Tutorial2_phrase1"), "Tap the spell!");
  // Missing: the key as given, without the namespace.
  EXPECT_EQ(Strings::GetTalent("BonusGold"), "BonusGold");
  EXPECT_EQ(Strings::GetTutorial("Tutorial9_Phrase1"), "Tutorial9_Phrase1");
  // The namespace is the lookup's own, not a plain key of the same text.
  EXPECT_EQ(Strings::GetTalent("level_full"), "level_full");
}

TEST_F(StringsTest, WithoutATableEveryLookupShowsItsKey) {
  Strings::SetTerms({});
  EXPECT_EQ(Strings::GetDefault("Level_Full"), "Level_Full");
  // The key stands in for the text and is then formatted. It has no {name} in it, so it comes out
  // unchanged.
  EXPECT_EQ(Strings::Get("greeting", {"name", "Ann"}), "greeting");
  EXPECT_EQ(Strings::Find("level_full"), nullptr);
  EXPECT_EQ(Strings::TryGet("level_full"), std::nullopt);
}

TEST_F(StringsTest, TryGetGivesTheTextOrNothingInsteadOfTheKey) {
  EXPECT_EQ(Strings::TryGet("Level_Full"), "Level");
  EXPECT_EQ(Strings::TryGet("abilities/unknown"), std::nullopt);
}

TEST_F(StringsTest, SkillTextsAndMessagesFillPositionalPlaceholders) {
  // The arguments are finished texts and are inserted as they are, so 8.0 keeps its decimal.
  EXPECT_EQ(Strings::GetSkill("pub_window_description", "45", "8.0"), "Earns 45 coins every 8.0 s");
  EXPECT_EQ(Strings::Get(Text{"wave_required", {"10"}}), "Available after wave 10");
  // A message whose key has no text still shows the key.
  EXPECT_EQ(Strings::Get(Text{"no_such_term", {"1"}}), "no_such_term");
}

struct FormatCase {
  std::string Text;
  std::vector<std::string> Args;
  std::string Expected;
};

class PositionalFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PositionalFormatTest, FillsWhatFitsAndLeavesTheRestAsWritten) {
  EXPECT_EQ(Strings::Format(GetParam().Text, GetParam().Args), GetParam().Expected);
}

// Whatever follows the index after a colon or comma is dropped: {1,5} gives 7 without padding.
// Doubled braces stand for single ones, so {{0}} comes out as {0}. Empty braces, signs and spaces
// do not make an index, and a number too long for an integer must stay as text instead of
// overflowing into some valid index.
INSTANTIATE_TEST_SUITE_P(
    Texts, PositionalFormatTest,
    ::testing::Values(FormatCase{"{1} before {0}", {"a", "b"}, "b before a"},
                      FormatCase{"{0}{0}", {"x"}, "xx"},
                      FormatCase{"{0:F1} s, {1,5}", {"2.5", "7"}, "2.5 s, 7"},
                      FormatCase{"{{0}} is {0}", {"x"}, "{0} is x"},
                      FormatCase{"missing {2}", {"a", "b"}, "missing {2}"},
                      FormatCase{"named {name} stays", {"a"}, "named {name} stays"},
                      FormatCase{"stray { and } and {", {"a"}, "stray { and } and {"},
                      FormatCase{"{}{-1}{+0}{ 0}", {"a"}, "{}{-1}{+0}{ 0}"},
                      FormatCase{"{99999999999999999999999}", {"a"}, "{99999999999999999999999}"},
                      FormatCase{"{0}", {"{1}"}, "{1}"},  // an argument is never formatted again
                      FormatCase{"", {}, ""}));

TEST_F(StringsTest, NamedFormatMatchesTheNameIgnoringCaseAndReplacesOnlyTheFirst) {
  EXPECT_EQ(Strings::Get("greeting", {"NAME", "Ann"}), "Hello Ann, meet {name} and {other}");
  // Each parameter takes the first match still left. Ann fills {Name}, after which Bob finds
  // {name}, although both were passed under the same name.
  EXPECT_EQ(Strings::Get("greeting", {"name", "Ann"}, {"name", "Bob"}),
            "Hello Ann, meet Bob and {other}");
  EXPECT_EQ(Strings::Get("greeting", {"other", "Cy"}, {"name", "Ann"}),
            "Hello Ann, meet {name} and Cy");
}

TEST_F(StringsTest, NamedFormatLeavesTheTextAloneWhenTheNameDoesNotFit) {
  EXPECT_EQ(Strings::Get("greeting", {"nobody", "x"}), "Hello {Name}, meet {name} and {other}");
  // A placeholder needs both braces around exactly the name.
  EXPECT_EQ(Strings::Get("greeting", {"nam", "x"}), "Hello {Name}, meet {name} and {other}");
  // A name longer than the whole text, and one that fills it exactly.
  EXPECT_EQ(Strings::Get("short", {"abc", "x"}), "{a}");
  // The placeholder is the entire text here, so the search must accept a match that ends on the
  // last character. The name abc above would need five characters where the text has three.
  EXPECT_EQ(Strings::Get("short", {"A", "x"}), "x");
  // No text: the key is formatted.
  EXPECT_EQ(Strings::Get("Key_{who}", {"who", "me"}), "Key_me");
}

TEST_F(StringsTest, NamedFormatStepsShareOneBufferThatEachBeginResets) {
  Strings::BeginFormat("greeting");
  Strings::ParamFormat({"name", "Ann"});
  // Beginning again drops the half-filled greeting, so only the second text comes out. Two texts
  // therefore cannot be built in turns: each must be ended before the next begins.
  Strings::BeginFormat("short");
  Strings::ParamFormat({"a", "1"});
  EXPECT_EQ(Strings::EndFormat(), "1");
}

struct AmountCase {
  int64_t Amount;
  std::string Short;
};

class ShortAmountTest : public ::testing::TestWithParam<AmountCase> {
 protected:
  void TearDown() override { Strings::SetShortNumbers(false); }
};

TEST_P(ShortAmountTest, WritesAmountsPastFourDigitsWithASuffixAndOneCutDecimal) {
  const AmountCase& c = GetParam();
  EXPECT_EQ(Strings::ShortAmount(c.Amount), c.Short);
  // The setting chooses between the two forms; off is the plain decimal.
  Strings::SetShortNumbers(false);
  EXPECT_EQ(Strings::Amount(c.Amount), std::to_string(c.Amount));
  Strings::SetShortNumbers(true);
  EXPECT_EQ(Strings::Amount(c.Amount), c.Short);
}

// Amounts below 10,000 are written in full. Above that the value is divided by the largest fitting
// power of 1000 and the decimal is cut, not rounded: 999,999 gives 999.9K and not 1M. A zero
// decimal is left out, so 1,003,946 is 1M. INT64_MIN is listed because its positive counterpart
// does not fit in an int64_t, so simply negating it would overflow.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ShortAmountTest,
    ::testing::Values(AmountCase{0, "0"}, AmountCase{999, "999"}, AmountCase{1'000, "1000"},
                      AmountCase{9'999, "9999"}, AmountCase{10'000, "10K"},
                      AmountCase{12'345, "12.3K"}, AmountCase{999'999, "999.9K"},
                      AmountCase{1'000'000, "1M"}, AmountCase{1'003'946, "1M"},
                      AmountCase{3'400'000'000, "3.4B"}, AmountCase{7'250'000'000'000, "7.2T"},
                      AmountCase{5'000'000'000'000'000, "5Qa"}, AmountCase{INT64_MAX, "9.2Qi"},
                      AmountCase{-999, "-999"}, AmountCase{-12'345, "-12.3K"},
                      AmountCase{INT64_MIN, "-9.2Qi"}));

TEST_F(StringsTest, ColourTagsAreTheTextMarkupOfTheirColours) {
  EXPECT_EQ(Strings::GreenColor, "<#8ACA4A>");
  EXPECT_EQ(Strings::WhiteColor, "<#FFFFFF>");
  EXPECT_EQ(Strings::RedColor, "<#ED5665>");
}

// Path is a slash followed by the key of the faulty entry, and is empty when the document as a
// whole is at fault. An empty key therefore leaves just the slash.
struct LocaleFileCase {
  std::string Name;
  std::string Text;
  std::string Path;  // of the fault
};

class TermTableRefusalTest : public ::testing::TestWithParam<LocaleFileCase> {};

TEST_P(TermTableRefusalTest, RefusesTheFileAndKeepsThePreviousTable) {
  TermTable table;
  table.Set("kept", "Kept");
  auto error = ParseTermTable(GetParam().Text, "en.json", table);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->File, "en.json");
  EXPECT_EQ(error->Path, GetParam().Path);
  // Some cases have a valid entry before the faulty one, such as a before b in NotAString. A size
  // of 1 shows that no such entry was added on the way to the error.
  EXPECT_EQ(table.Size(), 1u);
  ASSERT_NE(table.Find("kept"), nullptr);
}

// Capitals in a key are refused because Strings lower-cases a key before searching and would never
// find such a term. A repeated key is refused too, so neither of its texts silently wins.
INSTANTIATE_TEST_SUITE_P(
    Files, TermTableRefusalTest,
    ::testing::Values(LocaleFileCase{"NotJson", "{\"a\": ", ""},
                      LocaleFileCase{"NotAnObject", "[\"a\"]", ""},
                      LocaleFileCase{"NotAString", R"({"a": "A", "b": 2})", "/b"},
                      LocaleFileCase{"Nested", R"({"a": {"b": "B"}})", "/a"},
                      LocaleFileCase{"Capitals", R"({"Level_Full": "Level"})", "/Level_Full"},
                      LocaleFileCase{"EmptyKey", R"({"": "Nothing"})", "/"},
                      LocaleFileCase{"Duplicate", R"({"a": "A", "a": "B"})", "/a"}),
    [](const auto& info) { return info.param.Name; });

TEST(TermTableTest, ReadsAFlatObjectOfTexts) {
  TermTable table;
  auto error = ParseTermTable(R"({"level_full": "Level", "talents/x": "X {0}", "empty": ""})",
                              "en.json", table);
  ASSERT_FALSE(error.has_value()) << error->Message();
  EXPECT_EQ(table.Size(), 3u);
  EXPECT_EQ(*table.Find("talents/x"), "X {0}");
  // An empty text is a valid entry and differs from a missing one, for which Find returns null.
  EXPECT_EQ(*table.Find("empty"), "");
  EXPECT_EQ(table.Find("Level_Full"), nullptr);  // the table itself matches exactly
}

TEST(TermTableTest, AMissingFileIsAnErrorNamingIt) {
  TermTable table;
  auto error = LoadTermTable("/nonexistent/locale/en.json", table);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->Message().find("/nonexistent/locale/en.json"), std::string::npos);
}

}  // namespace
}  // namespace bulwark
