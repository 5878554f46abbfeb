// Every term key the code and the content pack use has an English text.
//
// The code's keys are found by scanning src/ for the lookup forms listed in ui/strings.h; the
// content's keys come from the pack as the game reads it (hero names, abilities, traits,
// buildings) and from the talents, whose keys are built from their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "abilities/ability_content_loader.h"
#include "frame/blueprint.h"
#include "frame/content_loader.h"
#include "frame/talents.h"
#include "town/hero_balance.h"
#include "town/tower_blueprint_loader.h"
#include "ui/strings.h"
#include "ui/term_table.h"

namespace bulwark {
namespace {

const std::filesystem::path kSourceDir = BULWARK_TEST_SOURCE_DIR "/src";
const std::filesystem::path kContentDir = BULWARK_CONTENT_DIR;

// Key -> where it was seen, for the failure message.
using KeyUses = std::map<std::string, std::set<std::string>>;

// The code with comments blanked out, so the examples in comments are not taken for uses. String
// and character literals are kept whole (a "//" inside a string is not a comment).
std::string StripComments(const std::string& code) {
  std::string out;
  out.reserve(code.size());
  size_t i = 0;
  while (i < code.size()) {
    const char c = code[i];
    const char next = i + 1 < code.size() ? code[i + 1] : '\0';
    if (c == '/' && next == '/') {
      while (i < code.size() && code[i] != '\n')
        ++i;
      continue;
    }
    if (c == '/' && next == '*') {
      const size_t end = code.find("*/", i + 2);
      i = end == std::string::npos ? code.size() : end + 2;
      out += ' ';
      continue;
    }
    if (c == 'R' && next == '"') {
      // A raw string: R"delim( ... )delim".
      const size_t open = code.find('(', i + 2);
      if (open != std::string::npos) {
        // Appended, not prefixed: gcc 12 at -O3 takes a literal plus a string for an
        // overlapping copy (-Wrestrict).
        std::string close = ")";
        close += code.substr(i + 2, open - i - 2);
        close += '"';
        const size_t end = code.find(close, open);
        const size_t stop = end == std::string::npos ? code.size() : end + close.size();
        out.append(code, i, stop - i);
        i = stop;
        continue;
      }
    }
    if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < code.size() && code[j] != c && code[j] != '\n')
        j += code[j] == '\\' ? 2 : 1;
      const size_t stop = std::min(code.size(), j + 1);
      out.append(code, i, stop - i);
      i = stop;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// A lookup form: the name before the key literal, what opens the call, the namespace the lookup
// adds, and what may follow the literal. A literal followed by "+" is the start of a key built
// at run time; those come from content.
struct LookupForm {
  std::string_view Name;
  std::string_view Openers;
  std::string_view Prefix;
  std::string_view Closers;
  bool NameIsSuffix = false;  // "Term" ends a constant's name: NotEnoughPointsTerm = "..."
};

constexpr LookupForm kLookupForms[] = {
    {"Text", "{", "", ",}"},
    {"Strings::GetDefault", "(", "", ",)"},
    {"Strings::Get", "(", "", ",)"},
    {"Strings::GetSkill", "(", "", ",)"},
    {"Strings::BeginFormat", "(", "", ",)"},
    {"Strings::GetTalent", "(", "talents/", ")"},
    {"Strings::GetTutorial", "(", "tutorial/", ")"},
    {"TermKey", "(", "", ")"},
    {"TutorialTermKey", "(", "tutorial/", ")"},
    {"Term", "={", "", ";,}", true},
};

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

size_t SkipSpaces(const std::string& code, size_t i) {
  while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
    ++i;
  return i;
}

// The keys the code looks up, as the lookups see them (namespaced, lower case).
std::vector<std::string> KeysInCode(const std::string& code) {
  const std::string stripped = StripComments(code);
  std::vector<std::string> keys;
  for (const LookupForm& form : kLookupForms) {
    for (size_t at = stripped.find(form.Name); at != std::string::npos;
         at = stripped.find(form.Name, at + 1)) {
      const size_t after = at + form.Name.size();
      // The whole name: "Strings::Get" is not "Strings::GetSkill", "Text" not "RichText".
      if (after < stripped.size() && IsWordChar(stripped[after])) continue;
      if (!form.NameIsSuffix && at > 0 && IsWordChar(stripped[at - 1])) continue;
      size_t i = SkipSpaces(stripped, after);
      if (i >= stripped.size() || form.Openers.find(stripped[i]) == std::string_view::npos) {
        continue;
      }
      i = SkipSpaces(stripped, i + 1);
      if (i >= stripped.size() || stripped[i] != '"') continue;
      const size_t close = stripped.find_first_of("\"\\\n", i + 1);
      if (close == std::string::npos || stripped[close] != '"') continue;
      const size_t next = SkipSpaces(stripped, close + 1);
      if (next >= stripped.size() || form.Closers.find(stripped[next]) == std::string_view::npos) {
        continue;
      }
      keys.push_back(
          Strings::ToLower(std::string(form.Prefix) + stripped.substr(i + 1, close - i - 1)));
    }
  }
  return keys;
}

KeyUses KeysInSources() {
  KeyUses uses;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream stream(entry.path());
    std::stringstream text;
    text << stream.rdbuf();
    for (std::string& key : KeysInCode(text.str())) {
      uses[std::move(key)].insert(std::filesystem::relative(entry.path(), kSourceDir).string());
    }
  }
  return uses;
}

void AddSkillKeys(KeyUses& uses, const std::string& key, const std::string& where) {
  const std::string term = Strings::ToLower("abilities/" + key);
  uses[term].insert(where);
  uses[term + "_description"].insert(where);
}

KeyUses KeysInContent() {
  KeyUses uses;
  ContentLoadResult loaded = LoadGameConfiguration(kContentDir);
  EXPECT_TRUE(loaded.Configuration.has_value()) << loaded.Error->Message();
  if (loaded.Configuration) {
    for (const BuildingBalance& building : loaded.Configuration->BalanceContainer.Buildings) {
      const std::string where = "building " + building.Id;
      uses[Strings::ToLower(building.Id)].insert(where);
      uses[Strings::ToLower(building.Id + "_description")].insert(where);
    }
  }

  BlueprintDictionary blueprints;
  auto error = LoadTowerBlueprints(kContentDir, blueprints);
  EXPECT_FALSE(error.has_value()) << error->Message();
  for (const auto& blueprint : blueprints.InLoadOrder()) {
    const auto* tower = dynamic_cast<const TowerBlueprint*>(blueprint.get());
    if (tower == nullptr || tower->Balance() == nullptr) continue;
    const HeroBalance& balance = *tower->Balance();
    const std::string where = "tower " + tower->GetId();
    uses[Strings::ToLower(balance.GetName())].insert(where);

    std::vector<const HeroPromotionBalance*> promotions = {&balance.GetHeroPromotionBalance1()};
    for (const auto& p : balance.GetHeroPromotionBalance2())
      promotions.push_back(&p);
    for (const auto& p : balance.GetHeroPromotionBalance3())
      promotions.push_back(&p);
    for (const HeroPromotionBalance* promotion : promotions) {
      if (!promotion->Ability.empty()) AddSkillKeys(uses, promotion->Ability, where);
      for (const auto& buff : promotion->Buffs) {
        // A trait without an id is shown under the hero's name.
        if (buff) AddSkillKeys(uses, buff->Id.empty() ? balance.GetName() : buff->Id, where);
      }
    }
  }

  // Every spell of the pack, also one no hero carries yet.
  std::optional<ContentError> fileError;
  const std::filesystem::path abilitiesFile = kContentDir / ContentFiles::AbilityBalances;
  if (std::optional<std::string> text = ContentReader::ReadFile(abilitiesFile, fileError)) {
    const nlohmann::json spells = nlohmann::json::parse(*text, nullptr, false);
    EXPECT_TRUE(spells.is_array()) << abilitiesFile;
    for (const nlohmann::json& spell : spells.is_array() ? spells : nlohmann::json::array()) {
      if (spell.contains("Id") && spell["Id"].is_string()) {
        AddSkillKeys(uses, spell["Id"].get<std::string>(), "spell");
      }
    }
  }

  for (TalentType type : AllTalentTypes) {
    const std::string name = Strings::ToLower(ToString(type));
    uses["talents/" + name].insert("talent " + std::string(ToString(type)));
    uses["talents/" + name + "_title"].insert("talent " + std::string(ToString(type)));
  }
  return uses;
}

TermTable EnglishTerms() {
  TermTable table;
  auto error = LoadTermTable(kContentDir / ContentFiles::EnglishLocale, table);
  EXPECT_FALSE(error.has_value()) << error->Message();
  return table;
}

std::string Missing(const KeyUses& uses, const TermTable& table) {
  std::string missing;
  for (const auto& [key, where] : uses) {
    if (table.Contains(key)) continue;
    missing += "\n  \"" + key + "\" used in";
    for (const std::string& w : where)
      missing += " " + w;
  }
  return missing;
}

TEST(LocaleCoverageTest, EveryKeyTheCodeUsesHasAnEnglishText) {
  const KeyUses uses = KeysInSources();
  // A scan that finds nothing would pass for the wrong reason: these uses exist today.
  ASSERT_TRUE(uses.count("pub_window_no_bolts"));
  ASSERT_TRUE(uses.count("wave_required"));
  ASSERT_TRUE(uses.count("talents/not_enough_points"));
  EXPECT_EQ(Missing(uses, EnglishTerms()), "") << "term keys without an English text";
}

TEST(LocaleCoverageTest, EveryKeyTheContentUsesHasAnEnglishText) {
  const KeyUses uses = KeysInContent();
  ASSERT_TRUE(uses.count("assaultgirl"));
  ASSERT_TRUE(uses.count("tent_description"));
  EXPECT_EQ(Missing(uses, EnglishTerms()), "") << "term keys without an English text";
}

// The screens' captions, notices and tutorial texts, looked up by the windows, the HUD and the
// tutorial by these fixed keys.
TEST(LocaleCoverageTest, TheScreensAndTheTutorialHaveTheirTexts) {
  const std::vector<std::string> keys = {
      "level_full", "max_level", "level_short", "wave", "heroes", "turrets", "level_up", "buy",
      "points_available", "coming_soon", "level_requires", "wave_required", "on_cooldown",
      "not_enough_energy", "button_town", "button_barricades", "pub_window_level",
      "pub_window_income", "pub_window_description", "pub_window_build_stage",
      "pub_window_no_bolts", "talents/select_talent", "talents/not_enough_points", "boss",
      "end_battle", "energy", "equip", "equipped", "hp", "not_enough_soft", "promote", "remove",
      "upgrade_castle", "upgrade_defenders",
      // Tutorial pop-ups (plain keys) and dialog phrases (under "tutorial/").
      "tutorial_spell_use", "tutorial_turrets_upgrade", "tutorial_castle_upgrade",
      "tutorial_town_go", "tutorial_pub_click", "tutorial_pub_upgrade",
      "tutorial/tutorial1_phrase1", "tutorial/tutorial1_phrase2", "tutorial/tutorial1_phrase3",
      "tutorial/tutorial2_phrase1", "tutorial/tutorial3_phrase1", "tutorial/tutorial3_phrase2",
      "tutorial/tutorial4_phrase1", "tutorial/tutorial4_phrase2", "tutorial/tutorial5_phrase1",
      "tutorial/tutorial5_phrase2", "tutorial/tutorial6_phrase1", "tutorial/tutorial6_phrase2",
      "tutorial/tutorial_tent_go", "tutorial/tutorial_tent_upgrade_1",
      "tutorial/tutorial_tent_upgrade_2", "tutorial/tutorial_tent_upgrade_message"};
  KeyUses uses;
  for (const std::string& key : keys)
    uses[key].insert("the screens");
  EXPECT_EQ(Missing(uses, EnglishTerms()), "") << "term keys without an English text";
}

TEST(LocaleCoverageTest, NoEnglishTextIsEmpty) {
  const TermTable terms = EnglishTerms();
  for (const auto& [key, text] : terms.All()) {
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << key;
  }
}

struct ScanCase {
  std::string Name;
  std::string Code;
  std::vector<std::string> Keys;
};

class TermKeyScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TermKeyScanTest, FindsTheKeysOfEveryLookupForm) {
  std::vector<std::string> keys = KeysInCode(GetParam().Code);
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> expected = GetParam().Keys;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TermKeyScanTest,
    ::testing::Values(
        ScanCase{"Message",
                 R"(gui->ShowCommonMessage(Text{"Pub_Window_No_Bolts", {}}, 3.0f);)",
                 {"pub_window_no_bolts"}},
        ScanCase{"MessageWithoutArgs", R"(Show(Text { "coming_soon" });)", {"coming_soon"}},
        ScanCase{"Lookups",
                 R"(a = Strings::GetDefault("level_full") + Strings::Get("greet", {"n", v});
                    b = Strings::GetSkill( "skill", x, y); Strings::BeginFormat("fmt");)",
                 {"level_full", "greet", "skill", "fmt"}},
        ScanCase{"Namespaces",
                 R"(Strings::GetTalent("HeroesDamage"); Strings::GetTutorial("Tutorial2_phrase1");
                    TutorialTermKey("tutorial1_phrase1"); TermKey("boss");)",
                 {"talents/heroesdamage", "tutorial/tutorial2_phrase1",
                  "tutorial/tutorial1_phrase1", "boss"}},
        ScanCase{"Constants",
                 R"(inline constexpr std::string_view NotEnoughPointsTerm = "talents/x";
                    const char* kWaveTerm{"wave"};)",
                 {"talents/x", "wave"}},
        ScanCase{"BuiltAtRunTime",
                 R"(Strings::GetDefault("abilities/" + id); Text{"x_" + name, {}};)",
                 {}},
        ScanCase{"Comments",
                 "// Text{\"in_a_comment\"}\n/* Strings::GetDefault(\"block\") */ "
                 "Text{\"real\"}; s = \"// Text{\\\"in_a_string\\\"}\";",
                 {"real"}},
        ScanCase{"OtherCalls", R"(Log("Text"); GetDefault("not_strings"); Term("x");)", {}}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace bulwark
