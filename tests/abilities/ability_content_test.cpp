// The spells of the built-in content pack, and how a broken spells file is refused.
#include "abilities/ability_content_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "abilities/spell_command_factory.h"
#include "abilities_fixture.h"
#include "battle/battle_content_loader.h"
#include "battle/unit_blueprint.h"
#include "town/hero_balance.h"
#include "town/tower_blueprint_loader.h"

namespace bulwark {
namespace {

// Loads the real content pack and checks that its towers, scene and spells agree, then feeds small
// inline files to the parser to see which faults it refuses. Units and towers load first, because
// spells name their units by blueprint id; bullets are linked in a separate, later step. The
// loaders report through their return value: empty means success, otherwise it carries the file
// and a JSON pointer to the fault. The inline tests use a hand-made dictionary and a catalogue
// with one spell, so an unwanted change shows in its size.
const std::filesystem::path kContent = BULWARK_CONTENT_DIR;

// The pack's units and towers, which the spells refer to.
BlueprintDictionary PackBlueprints() {
  // Both loaders fill the same dictionary. The checks are EXPECT because ASSERT returns without a
  // value and cannot be used in a function that returns one.
  BlueprintDictionary blueprints;
  EXPECT_FALSE(LoadUnitBlueprints(kContent, nullptr, blueprints));
  EXPECT_FALSE(LoadTowerBlueprints(kContent, blueprints));
  return blueprints;
}

// The tower blueprint standing in the first hero slot of the scene from the start.
std::string FirstHeroSlotTower() {
  std::ifstream file(kContent / "scene.json");
  const nlohmann::json scene = nlohmann::json::parse(file);
  std::string found;
  // A depth-first search; it is a std::function so that the lambda can call itself by name. Arrays
  // are walked in file order, but nlohmann::json visits an object's keys in sorted order, so
  // "first" depends on both.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
    // The return after a match leaves one level only; this check makes the remaining sibling calls
    // end at once and keeps a later slot from replacing the result.
    if (!found.empty()) return;
    if (node.is_object()) {
      // Absent keys read as empty text instead of throwing. A hero slot without a TowerBlueprint
      // is passed over, so the result is the first occupied one.
      if (node.value("Type", "") == "TowerSlot" && node.value("TowerType", "") == "Hero" &&
          node.contains("TowerBlueprint")) {
        found = node["TowerBlueprint"].get<std::string>();
        return;
      }
      for (const auto& [key, value] : node.items())
        walk(value);
    } else if (node.is_array()) {
      for (const auto& value : node)
        walk(value);
    }
  };
  walk(scene);
  return found;
}

class PackAbilitiesTest : public abilities_test::AbilitiesTest {
 protected:
  // The base class is built first, so its catalogue exists here, and the factory of the base reads
  // the same one. Each test gets a freshly loaded pack.
  PackAbilitiesTest() : _blueprints(PackBlueprints()) {
    const auto error = LoadAbilityBalances(kContent, _blueprints, _catalogue);
    // The streamed message is evaluated only when the check fails, so the error is read only when
    // there is one.
    EXPECT_FALSE(error) << error->Message();
  }

  BlueprintDictionary _blueprints;
};

TEST_F(PackAbilitiesTest, EverySpellAHeroNamesExists) {
  const auto error = CheckTowerAbilities(kContent, _blueprints, _catalogue);
  EXPECT_FALSE(error) << error->Message();
}

TEST_F(PackAbilitiesTest, TheHeroInTheFirstSlotCallsASquadFromItsSummonButton) {
  const std::string towerId = FirstHeroSlotTower();
  const auto* tower = _blueprints.FindAs<TowerBlueprint>(towerId);
  ASSERT_NE(tower, nullptr) << towerId;
  const Entity hero = AddHero();
  _factory.CreateSpellCommand(_world, hero, tower->Balance()->GetAbility(nullptr), 1);
  // Get adds a component that is absent, as AddHero relies on, so Has must come first or the
  // failure would be hidden.
  ASSERT_TRUE(_world.Has<SpellCommandComponent>(hero));
  EXPECT_EQ(_world.Get<SpellCommandComponent>(hero).Spell->GetId() + "Button",
            "SummonAbilityButton");
}

TEST_F(PackAbilitiesTest, TheHeroesCarryEveryKindOfSpellBetweenThem) {
  std::set<AbilityType> kinds;
  for (const auto& blueprint : _blueprints.InLoadOrder()) {
    const auto* tower = dynamic_cast<const TowerBlueprint*>(blueprint.get());
    if (tower == nullptr || tower->GetTowerType() != TowerType::Hero) continue;
    const HeroBalance& balance = *tower->Balance();
    std::vector<const HeroPromotionBalance*> stages = {&balance.GetHeroPromotionBalance1()};
    for (const auto& stage : balance.GetHeroPromotionBalance2())
      stages.push_back(&stage);
    for (const auto& stage : balance.GetHeroPromotionBalance3())
      stages.push_back(&stage);
    for (const HeroPromotionBalance* stage : stages) {
      // A stage whose spell is not in the catalogue is skipped here; CheckTowerAbilities covers
      // that in its own test.
      if (const AbilityBalance* ability = _catalogue.Find(stage->Ability)) {
        kinds.insert(ability->AbilityType());
      }
    }
  }
  // The sets must match exactly, so a hero with a further kind of spell fails this as well as a
  // lost kind.
  EXPECT_EQ(kinds, (std::set<AbilityType>{AbilityType::SummonMinions, AbilityType::Cooldown,
                                          AbilityType::TimedBuff, AbilityType::ProjectilesShot}));
}

TEST_F(PackAbilitiesTest, TheVolleysBulletIsLinkedOnceTheBulletsAreThere) {
  // This points at the catalogue's own object, so the fields that linking fills in later can be
  // read through it.
  const auto* volley =
      dynamic_cast<const AlternativeFireAbilityBalance*>(_catalogue.Find("coolman_grenade_volley"));
  ASSERT_NE(volley, nullptr);
  // The dictionary holds only units and towers so far, so linking has to fail and name the spell
  // that lacks its bullet.
  const auto missing = ResolveAbilityBullets(kContent, _blueprints, _catalogue);
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->File.find("abilities.json"), std::string::npos);
  EXPECT_NE(missing->Expected.find("coolman_grenade_volley"), std::string::npos);
  EXPECT_EQ(missing->Path, "/1/Blueprint");  // the volley is the second spell of the file

  BlueprintDictionary withBullets = _blueprints;
  BulletBlueprint::Fields slowing;
  slowing.Slow = true;
  slowing.SlowPercent = 30;
  slowing.SlowDuration = 1.5f;
  // The bullet takes its id from the loaded spell, so renaming it in the pack does not break this
  // test.
  withBullets.Add(std::make_shared<BulletBlueprint>(volley->BulletId, slowing));
  EXPECT_FALSE(ResolveAbilityBullets(kContent, withBullets, _catalogue));
  EXPECT_EQ(volley->Blueprint, withBullets.Find(volley->BulletId));
  // The description names the bullet's slow.
  EXPECT_EQ(volley->BulletSlowPercent, 30.0f);
  EXPECT_FLOAT_EQ(volley->BulletSlowDuration, 1.5f);
}

TEST_F(PackAbilitiesTest, ATowerNamingAnUnknownSpellIsAnError) {
  AbilityCatalogue partial;
  // With an empty catalogue, a spell named by a tower cannot be found. The error points to the
  // file holding the reference, not to the spells file.
  const auto error = CheckTowerAbilities(kContent, _blueprints, partial);
  ASSERT_TRUE(error);
  EXPECT_NE(error->File.find("towers.json"), std::string::npos);
}

// --- Broken files

class AbilityFileTest : public ::testing::Test {
 protected:
  // The soldier is on the player's team and may be summoned; the walker keeps the default fields
  // and is refused as a summon. The spell "kept" occupies an id and sets the starting size of 1.
  AbilityFileTest() {
    UnitBlueprint::Fields player;
    player.Team = TeamId::Player;
    _blueprints.Add(std::make_shared<UnitBlueprint>("soldier", player));
    _blueprints.Add(std::make_shared<UnitBlueprint>("walker", UnitBlueprint::Fields{}));
    auto kept = std::make_shared<CooldownAbilityBalance>();
    kept->Id = "kept";
    _catalogue.Add(kept);
  }

  BlueprintDictionary _blueprints;
  AbilityCatalogue _catalogue;
};

TEST_F(AbilityFileTest, AValidFileAddsItsSpellsWithTheirFields) {
  const auto error = ParseAbilityBalances(R"([
    {"Kind": "Summon", "Id": "squad", "ManaCost": 4, "Cooldown": 12, "Icon": "icon",
     "Blueprint": "soldier", "Count": 3, "DamagePercent": 50, "DamagePercentPerLevel": 10,
     "Duration": 12, "Hp": 100, "HpPercentPerLevel": 20, "ReplaceEnemy": true},
    {"Kind": "Buff", "Id": "rage", "ManaCost": 2, "Cooldown": 8, "BuffType": "AttackSpeed",
     "BuffTarget": "Heroes", "TimeInSeconds": -1, "PercentValue": 10}
  ])",
                                          "abilities.json", _blueprints, _catalogue);
  ASSERT_FALSE(error) << error->Message();
  // The spell "kept" from the fixture plus the two parsed ones.
  EXPECT_EQ(_catalogue.Size(), 3u);
  const auto* squad = dynamic_cast<const SummonAbilityBalance*>(_catalogue.Find("squad"));
  ASSERT_NE(squad, nullptr);
  // A summon's unit is linked during parsing, unlike a volley's bullet, so it must already be in
  // the dictionary.
  EXPECT_EQ(squad->Blueprint, _blueprints.Find("soldier"));
  EXPECT_EQ(squad->ManaCost, 4);
  EXPECT_FLOAT_EQ(squad->GetHp(3), 140.0f);
  EXPECT_TRUE(squad->ReplaceEnemy);
  const auto* rage = dynamic_cast<const BuffAbilityBalance*>(_catalogue.Find("rage"));
  ASSERT_NE(rage, nullptr);
  EXPECT_EQ(rage->BuffTarget, BuffTarget::Heroes);
  EXPECT_FLOAT_EQ(rage->TimeInSeconds, -1.0f);
}

struct BrokenCase {
  std::string Name;
  std::string Entry;
  std::string Path;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase; failures then show the case's name.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.Name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class BrokenAbilityFileTest : public AbilityFileTest,
                              public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenAbilityFileTest, IsRefusedAtTheFaultAndChangesNothing) {
  const std::string text = "[" + GetParam().Entry + "]";
  const auto error = ParseAbilityBalances(text, "abilities.json", _blueprints, _catalogue);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, "abilities.json");
  EXPECT_EQ(error->Path, GetParam().Path) << error->Message();
  // Nothing may be added before the whole array has passed: in SecondEntryTaken the first entry is
  // valid, yet the size stays 1.
  EXPECT_EQ(_catalogue.Size(), 1u);
}

const std::string kCooldownHead = R"("Kind": "Cooldown", "ManaCost": 1, "Cooldown": 5, )";

// Each path is the entry's index from zero and the field at fault. NoVolleyPause names a bullet
// the dictionary lacks but is refused at AttackCooldown, since bullets are not looked up while
// parsing. SecondEntryTaken closes one object and opens another within its text, so its fault lies
// at index 1.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenAbilityFileTest,
    ::testing::Values(
        BrokenCase{"UnknownKind", R"({"Kind": "Heal", "Id": "x", "ManaCost": 1, "Cooldown": 1})",
                   "/0/Kind"},
        BrokenCase{"TakenId", "{" + kCooldownHead + R"("Id": "kept", "TimeInSeconds": 1})",
                   "/0/Id"},
        BrokenCase{"EmptyId", "{" + kCooldownHead + R"("Id": "", "TimeInSeconds": 1})", "/0/Id"},
        BrokenCase{
            "NegativeCost",
            R"({"Kind": "Cooldown", "Id": "x", "ManaCost": -1, "Cooldown": 5, "TimeInSeconds": 1})",
            "/0/ManaCost"},
        BrokenCase{"UnknownField",
                   "{" + kCooldownHead + R"("Id": "x", "TimeInSeconds": 1, "Tme": 2})", "/0/Tme"},
        BrokenCase{"NegativeShortening", "{" + kCooldownHead + R"("Id": "x", "TimeInSeconds": -2})",
                   "/0/TimeInSeconds"},
        BrokenCase{
            "EnemySummon",
            R"({"Kind": "Summon", "Id": "x", "ManaCost": 1, "Cooldown": 1, "Blueprint": "walker",
                      "Count": 1, "Duration": 5, "Hp": 10})",
            "/0/Blueprint"},
        BrokenCase{
            "UnknownUnit",
            R"({"Kind": "Summon", "Id": "x", "ManaCost": 1, "Cooldown": 1, "Blueprint": "ghost",
                      "Count": 1, "Duration": 5, "Hp": 10})",
            "/0/Blueprint"},
        BrokenCase{
            "EmptySquad",
            R"({"Kind": "Summon", "Id": "x", "ManaCost": 1, "Cooldown": 1, "Blueprint": "soldier",
                      "Count": 0, "Duration": 5, "Hp": 10})",
            "/0/Count"},
        BrokenCase{
            "NoDuration",
            R"({"Kind": "Summon", "Id": "x", "ManaCost": 1, "Cooldown": 1, "Blueprint": "soldier",
                      "Count": 1, "Duration": 0, "Hp": 10})",
            "/0/Duration"},
        BrokenCase{"NoVolleyPause",
                   R"({"Kind": "AlternativeFire", "Id": "x", "ManaCost": 1, "Cooldown": 1,
                      "Blueprint": "grenade", "Count": 5, "AttackCooldown": 0})",
                   "/0/AttackCooldown"},
        BrokenCase{
            "BuffWithoutFamily",
            R"({"Kind": "Buff", "Id": "x", "ManaCost": 1, "Cooldown": 1, "BuffType": "ManaMax",
                      "BuffTarget": "Global", "TimeInSeconds": 5})",
            "/0/BuffType"},
        BrokenCase{
            "UnknownTarget",
            R"({"Kind": "Buff", "Id": "x", "ManaCost": 1, "Cooldown": 1, "BuffType": "Health",
                      "BuffTarget": "Everyone", "TimeInSeconds": 5})",
            "/0/BuffTarget"},
        BrokenCase{"SecondEntryTaken",
                   "{" + kCooldownHead + R"("Id": "y", "TimeInSeconds": 1}, {)" + kCooldownHead +
                       R"("Id": "y", "TimeInSeconds": 1})",
                   "/1/Id"}));

TEST_F(AbilityFileTest, TextThatIsNoJsonArrayIsRefused) {
  EXPECT_TRUE(ParseAbilityBalances("{", "abilities.json", _blueprints, _catalogue));
  // This is valid JSON, unlike the text before it, but an object is not accepted in place of the
  // array.
  EXPECT_TRUE(ParseAbilityBalances("{}", "abilities.json", _blueprints, _catalogue));
  EXPECT_EQ(_catalogue.Size(), 1u);
}

TEST(AbilityFileLoadTest, AMissingFileIsAnErrorNamingIt) {
  AbilityCatalogue catalogue;
  const auto error = LoadAbilityBalances(std::filesystem::path("/nonexistent/pack"),
                                         BlueprintDictionary{}, catalogue);
  ASSERT_TRUE(error);
  EXPECT_NE(error->File.find("abilities.json"), std::string::npos);
}

}  // namespace
}  // namespace bulwark
