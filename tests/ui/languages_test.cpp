// The game's languages: the system's locale picks the default, the player's choice in the
// preferences wins, every language has every term with the same placeholders, and plurals go
// through the language's rule.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "frame/text_format.h"
#include "platform/storage/preferences.h"
#include "ui/languages.h"
#include "ui/term_table.h"

namespace bulwark {
namespace {

// Checks how a language is chosen, how plural forms are picked, and that the locale files agree
// with each other. The plural tests go through FormatPositional, which depends on a shared current
// rule, so each saves that rule, sets its own and puts the old one back. The coverage tests load
// term tables from the content directory and reduce each text to its placeholders, with English as
// the reference for the other languages.
const std::filesystem::path kContentDir = BULWARK_CONTENT_DIR;

// The locale variables in the order they are consulted, null for one that is unset. They are
// passed as plain arguments, so no case has to change the process environment.
struct LocaleCase {
  const char* LcAll;
  const char* LcMessages;
  const char* Lang;
  Language Expected;
};

class LanguageFromLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageFromLocaleTest, TakesTheFirstSetVariable) {
  const LocaleCase& c = GetParam();
  EXPECT_EQ(LanguageFromLocale(c.LcAll, c.LcMessages, c.Lang), c.Expected);
}

// An empty string counts as unset, so {"", "", "ru"} reaches Lang and gives Russian. "C" counts as
// set: it ends the search with English although Lang is Russian. A language the game lacks, such
// as de_DE, gives English too. Case, region and modifier do not matter, as "RU_ru@latin" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFromLocaleTest,
    ::testing::Values(LocaleCase{nullptr, nullptr, nullptr, Language::English},
                      LocaleCase{nullptr, nullptr, "ru_RU.UTF-8", Language::Russian},
                      LocaleCase{nullptr, "ru_UA", "en_GB.UTF-8", Language::Russian},
                      LocaleCase{"en_US.UTF-8", "ru_RU", "ru_RU", Language::English},
                      LocaleCase{"", "", "ru", Language::Russian},
                      LocaleCase{"C", nullptr, "ru_RU.UTF-8", Language::English},
                      LocaleCase{nullptr, nullptr, "POSIX", Language::English},
                      LocaleCase{nullptr, nullptr, "de_DE.UTF-8", Language::English},
                      LocaleCase{nullptr, nullptr, "RU_ru@latin", Language::Russian}));

TEST(LanguagesTest, ThePlayersChoiceWinsOverTheSystem) {
  Preferences prefs;
  // The preference holds the enum's integer value, so renumbering Language would change what a
  // stored choice means.
  prefs.SetInt(std::string(LanguagePref), static_cast<int>(Language::Russian));
  EXPECT_EQ(PreferredLanguage(prefs), Language::Russian);
  prefs.SetInt(std::string(LanguagePref), static_cast<int>(Language::English));
  EXPECT_EQ(PreferredLanguage(prefs), Language::English);
  // A number that is no language falls back to the system's.
  prefs.SetInt(std::string(LanguagePref), 42);
  // Compared with SystemLanguage() and not a fixed language, because the result depends on the
  // machine running the test.
  EXPECT_EQ(PreferredLanguage(prefs), SystemLanguage());
  // Stepping past the last language wraps round to the first.
  EXPECT_EQ(NextLanguage(Language::English), Language::Russian);
  EXPECT_EQ(NextLanguage(Language::Russian), Language::English);
}

// Number is text because the formatter takes arguments already formatted, such as "1 234" or
// "1.5", and must pick the form from that.
struct PluralCase {
  PluralRule Rule;
  std::string Number;
  std::string Expected;
};

class PluralTest : public ::testing::TestWithParam<PluralCase> {};

TEST_P(PluralTest, PicksTheFormOfTheLanguage) {
  const PluralCase& c = GetParam();
  // The rule outlives the test, so without restoring it later tests would format with this case's
  // language.
  const PluralRule before = CurrentPluralRule();
  SetPluralRule(c.Rule);
  const std::string args[] = {c.Number};
  // "{0}" prints the argument and "{0|...}" picks a form by the same argument: "5" under the
  // Russian rule gives "5 монет". Russian has three forms, English two.
  const std::string text = c.Rule == PluralRule::Russian ? "{0} {0|монета|монеты|монет}"
                                                         : "{0} {0|coin|coins}";
  EXPECT_EQ(FormatPositional(text, args), c.Number + " " + c.Expected);
  SetPluralRule(before);
}

// In Russian the last digit decides, except that endings 11 to 14 take the third form: 21 and 101
// give "монета", but 11 and 111 give "монет". The grouped "1 234" goes by its final 4, not its
// leading 1. A fraction takes the second form in Russian and the plural in English.
INSTANTIATE_TEST_SUITE_P(
    Cases, PluralTest,
    ::testing::Values(PluralCase{PluralRule::Russian, "1", "монета"},
                      PluralCase{PluralRule::Russian, "2", "монеты"},
                      PluralCase{PluralRule::Russian, "4", "монеты"},
                      PluralCase{PluralRule::Russian, "5", "монет"},
                      PluralCase{PluralRule::Russian, "11", "монет"},
                      PluralCase{PluralRule::Russian, "12", "монет"},
                      PluralCase{PluralRule::Russian, "14", "монет"},
                      PluralCase{PluralRule::Russian, "21", "монета"},
                      PluralCase{PluralRule::Russian, "22", "монеты"},
                      PluralCase{PluralRule::Russian, "111", "монет"},
                      PluralCase{PluralRule::Russian, "101", "монета"},
                      PluralCase{PluralRule::Russian, "0", "монет"},
                      PluralCase{PluralRule::Russian, "1 234", "монеты"},
                      PluralCase{PluralRule::Russian, "1.5", "монеты"},
                      PluralCase{PluralRule::English, "1", "coin"},
                      PluralCase{PluralRule::English, "0", "coins"},
                      PluralCase{PluralRule::English, "21", "coins"},
                      PluralCase{PluralRule::English, "1.5", "coins"}));

TEST(PluralTest, FewerFormsThanTheRuleTakeTheLast) {
  const PluralRule before = CurrentPluralRule();
  SetPluralRule(PluralRule::Russian);
  const std::string five[] = {"5"};
  // 5 asks for the third Russian form; with only two written, the second is used.
  EXPECT_EQ(FormatPositional("{0|штука|штуки}", five), "штуки");
  // An argument that is missing leaves the text as written.
  EXPECT_EQ(FormatPositional("{1|a|b}", five), "{1|a|b}");
  SetPluralRule(before);
}

// The placeholders of a text: "{0}", "{1:0.0}" and "{0|a|b}" as their numbers, named ones by
// name, and the colour tags, so a translation that drops or adds one is caught.
std::multiset<std::string> Placeholders(const std::string& text) {
  std::multiset<std::string> found;
  // Group 1 catches a number, with any format or plural forms after it skipped up to the brace;
  // group 2 catches a name. Colour tags match with neither group set, which the branches below
  // rely on.
  static const std::regex placeholder(R"(\{([0-9]+)[^}]*\}|\{([A-Za-z_]+)\}|</?color>|<#[0-9A-Fa-f]{6}>)");
  // Numbers are collected in a set because a translation may need the same argument more often,
  // for instance to add a plural form. Names and tags go straight into the multiset, so their
  // repeats count.
  std::set<std::string> indices;
  for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      indices.insert("{" + m[1].str() + "}");
    } else if (m[2].matched) {
      found.insert("{" + m[2].str() + "}");
    } else {
      found.insert(m[0].str());
    }
  }
  found.insert(indices.begin(), indices.end());
  return found;
}

TEST(LocaleCoverageTest, EveryLanguageHasEveryTermWithTheSamePlaceholders) {
  TermTable english;
  auto error = LoadTermTable(kContentDir / ContentFiles::EnglishLocale, english);
  ASSERT_FALSE(error.has_value()) << error->Message();
  // A nearly empty English table would let the loops below pass with almost nothing compared.
  ASSERT_GT(english.Size(), 100u);
  for (const LanguageInfo& language : Languages) {
    if (language.Id == Language::English) continue;
    TermTable translated;
    auto loaded = LoadTermTable(kContentDir / language.LocaleFile, translated);
    ASSERT_FALSE(loaded.has_value()) << loaded->Message();
    for (const auto& [key, text] : english.All()) {
      const std::string* other = translated.Find(key);
      if (other == nullptr) {
        ADD_FAILURE() << language.LocaleFile << " has no \"" << key << "\"";
        // Skips the checks that dereference the missing text, while the recorded failure lets one
        // run list every absent key.
        continue;
      }
      EXPECT_EQ(Placeholders(*other), Placeholders(text))
          << language.LocaleFile << " \"" << key << "\": " << *other << " / " << text;
      // A text of spaces alone counts as empty.
      EXPECT_NE(other->find_first_not_of(' '), std::string::npos) << key;
    }
    // The other direction: finds keys that stayed in a translation after English dropped or
    // renamed them.
    for (const auto& [key, text] : translated.All()) {
      EXPECT_TRUE(english.Contains(key)) << language.LocaleFile << " has \"" << key
                                         << "\", which English has not";
    }
  }
}

TEST(LocaleCoverageTest, PlaceholderSetsTellTranslationsApart) {
  // Both sides reduce to {0} and {1}: the repeated {0} counts once and the order in the text is
  // ignored.
  EXPECT_EQ(Placeholders("{0} {0|coin|coins} every {1} s"), Placeholders("{1} s: {0}"));
  EXPECT_NE(Placeholders("{0} coins"), Placeholders("{1} coins"));
  // A lone closing tag is enough to make two texts differ.
  EXPECT_NE(Placeholders("{0}%</color>"), Placeholders("{0}%"));
  EXPECT_NE(Placeholders("{amount}"), Placeholders("{0}"));
}

}  // namespace
}  // namespace bulwark
