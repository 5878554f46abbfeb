// The restorable buildings as the content pack writes them, and the shipped buildings' fit with
// the tutorial.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/building_balance.h"
#include "frame/content_loader.h"
#include "frame/content_reader.h"

namespace bulwark {
namespace {

// Writes the standard Tent, with the extra text placed after the Buff object and before the
// closing brace. Any extra field must therefore bring its own leading comma, and an empty string
// gives a valid building.
std::string Building(const std::string& fields) {
  return R"({"Id": "Tent", "Level": 1, "MaxLevel": 5, "RequiredWave": 11,
             "Buff": {"Type": "GoldIncome", "Target": "Global", "ValuePerLevel": 5,
                      "CostPerLevel": 8})" +
         fields + "}";
}

// Wraps the buildings in the document's outer object. An empty list gives an empty array, and the
// separator is written only from the second building on.
std::string File(const std::vector<std::string>& buildings) {
  std::string list;
  for (const std::string& building : buildings)
    list += (list.empty() ? "" : ", ") + building;
  return R"({"Buildings": [)" + list + "]}";
}

// One field of the standard building replaced (the reader refuses a field named twice, so the
// replacement is spliced in).
std::string BuildingWith(const std::string& from, const std::string& to) {
  // Only the first match is replaced, and the text to replace must occur in the standard building
  // exactly as written, spacing included; otherwise find returns npos and replace throws. The
  // opening quote in "Level" keeps it from matching inside "MaxLevel".
  std::string text = Building("");
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(BuildingContentTest, ReadsEveryField) {
  std::vector<BuildingBalance> buildings;
  std::optional<ContentError> error = ParseBuildingsBalance(
      File({Building(""), R"({"Id": "Forge", "Level": 2, "MaxLevel": 9, "RequiredWave": 15,
           "Buff": {"Type": "AttackDamage", "Target": "Heroes", "ValuePerLevel": 2.5,
                    "CostPerLevel": 20}})"}),
      "buildings.json", buildings);
  // The message is evaluated only when the assertion fails, which is exactly when the error holds
  // a value.
  ASSERT_FALSE(error.has_value()) << error->Message();
  ASSERT_EQ(buildings.size(), 2u);
  // The second entry is checked because its values all differ from the standard Tent's, so a field
  // taken from the wrong building would show.
  const BuildingBalance& forge = buildings[1];
  EXPECT_EQ(forge.Id, "Forge");
  EXPECT_EQ(forge.Level, 2);
  EXPECT_EQ(forge.MaxLevel, 9);
  EXPECT_EQ(forge.RequiredWave, 15);
  EXPECT_EQ(forge.Buff.Type, BuffType::AttackDamage);
  EXPECT_EQ(forge.Buff.Target, BuffTarget::Heroes);
  // 2.5 has an exact float representation, so plain equality is enough.
  EXPECT_EQ(forge.Buff.ValuePerLevel, 2.5f);
  // With the flag true the cost at level 2 is the CostPerLevel of 20 taken once; with it false it
  // is 60, three times as much.
  EXPECT_EQ(forge.Buff.GetUpgradeCost(2, true), 20);
  EXPECT_EQ(forge.Buff.GetUpgradeCost(2, false), 60);
}

// Path is where the reader must place the fault, written as a slash-separated route with list
// positions counted from 0. Expected is the reader's wording of what should have stood there,
// compared in full.
struct BrokenBuildings {
  const char* Name;
  std::string Text;
  const char* Path;
  std::string Expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// place of its raw bytes.
void PrintTo(const BrokenBuildings& c, std::ostream* os) {
  *os << c.Name;
}

class BrokenBuildingContentTest : public ::testing::TestWithParam<BrokenBuildings> {};

TEST_P(BrokenBuildingContentTest, IsRefusedAndLeavesTheListAlone) {
  // The list starts with one marked entry. A reader that cleared the list or appended to it before
  // finding the fault would change the size or the Id checked at the end.
  std::vector<BuildingBalance> buildings(1);
  buildings[0].Id = "Before";
  std::optional<ContentError> error =
      ParseBuildingsBalance(GetParam().Text, "buildings.json", buildings);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Path, GetParam().Path);
  EXPECT_EQ(error->Expected, GetParam().Expected);
  ASSERT_EQ(buildings.size(), 1u);
  EXPECT_EQ(buildings[0].Id, "Before");
}

// Each case spoils one thing in an otherwise valid document, so the path and the wording can only
// come from that fault. For a duplicate id the error points at the second building and names the
// first. For MaxBelowLevel the message quotes the building's own Level, here 1. A misspelt field
// is refused by name, not skipped.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenBuildingContentTest,
    ::testing::Values(
        BrokenBuildings{"NoList", "{}", "/Buildings", "an array, but the field is missing"},
        BrokenBuildings{"EmptyId", File({BuildingWith(R"("Id": "Tent")", R"("Id": "")")}),
                        "/Buildings/0/Id", "a non-empty building id"},
        BrokenBuildings{"DuplicateId", File({Building(""), Building("")}), "/Buildings/1/Id",
                        R"(a unique id ("Tent" is already used at /Buildings/0))"},
        BrokenBuildings{"LevelZero", File({BuildingWith(R"("Level": 1)", R"("Level": 0)")}),
                        "/Buildings/0/Level", "an integer of at least 1"},
        BrokenBuildings{"MaxBelowLevel",
                        File({BuildingWith(R"("MaxLevel": 5)", R"("MaxLevel": 0)")}),
                        "/Buildings/0/MaxLevel", "an integer of at least the Level 1"},
        BrokenBuildings{"WaveZero",
                        File({BuildingWith(R"("RequiredWave": 11)", R"("RequiredWave": 0)")}),
                        "/Buildings/0/RequiredWave", "an integer of at least 1"},
        BrokenBuildings{"UnknownBuff", File({BuildingWith(R"("GoldIncome")", R"("MoreGold")")}),
                        "/Buildings/0/Buff/Type",
                        "a buff kind (one of CastleHpMax, ManaMax, HitPoison, AttackSpeed, "
                        "AttackDamage, GoldIncome, ExperienceIncome, AbilityCooldown, "
                        "EnergyRegeneration, Health, AoeDamage, SlowEffect, CriticalChance)"},
        BrokenBuildings{"UnknownGroup", File({BuildingWith(R"("Global")", R"("Everyone")")}),
                        "/Buildings/0/Buff/Target",
                        "a buff group (one of StaticTowers, Heroes, BackTurrets, Summon, Global, "
                        "Personal)"},
        BrokenBuildings{"NegativeCost",
                        File({BuildingWith(R"("CostPerLevel": 8)", R"("CostPerLevel": -8)")}),
                        "/Buildings/0/Buff/CostPerLevel", "an integer of at least 0"},
        BrokenBuildings{"MistypedField", File({Building(R"(, "RequiredWaves": 3)")}),
                        "/Buildings/0/RequiredWaves",
                        "only the fields Id, Level, MaxLevel, RequiredWave, Buff"}));

// The tutorial sends the player to the Tent at wave 11, after ten won battles and so with at
// least ten "Hard" (one per win).
TEST(BuildingContentTest, TheShippedTentCanBeRestoredWithTenWinsOfHard) {
  std::optional<ContentError> readError;
  std::optional<std::string> text = ContentReader::ReadFile(
      std::filesystem::path(BULWARK_CONTENT_DIR) / ContentFiles::BuildingsBalance, readError);
  // The text is dereferenced below, so a file that cannot be read has to end the test here.
  ASSERT_TRUE(text.has_value());
  std::vector<BuildingBalance> buildings;
  std::optional<ContentError> error = ParseBuildingsBalance(*text, "buildings.json", buildings);
  ASSERT_FALSE(error.has_value()) << error->Message();
  EXPECT_GE(buildings.size(), 3u);
  // Points into the vector, which is not changed after parsing, so the pointer stays valid until
  // the end of the test.
  const BuildingBalance* tent = nullptr;
  for (const BuildingBalance& building : buildings) {
    if (building.Id == "Tent") tent = &building;
    // Restoring costs something, and the building promises something.
    EXPECT_GT(building.Buff.GetUpgradeCost(building.Level, true), 0) << building.Id;
    EXPECT_GT(building.Buff.ValuePerLevel, 0.0f) << building.Id;
  }
  // The checks below dereference the pointer, so a pack without a Tent must stop the test first.
  ASSERT_NE(tent, nullptr);
  EXPECT_EQ(tent->RequiredWave, 11);
  // The wave and the price belong together: ten wins bring at least 10 Hard, so any price up to 10
  // can be paid when wave 11 opens the Tent.
  EXPECT_LE(tent->Buff.GetUpgradeCost(tent->Level, true), 10);
}

}  // namespace
}  // namespace bulwark
