// The tower blueprints of the built-in pack, and how a tower blueprint file is read and refused.
#include "town/tower_blueprint_loader.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <string>
#include <vector>

#include "frame/content_loader.h"
#include "platform/log/log.h"
#include "town/hero_balance.h"

namespace bulwark {
namespace {

// Feeds tower blueprint JSON to the parser and the loader, then checks the dictionary they fill,
// the lines they log and the error they return, with its file, path and expected value. Tower()
// and List() put small file texts together, so a case spells out only the part it is about. A
// broken item refuses the whole text and leaves the dictionary as it was, while an item without an
// id is merely logged and skipped. The last tests load the built-in pack, configuration first and
// towers second, and pin the content that other parts of the game count on.
std::string Tower(std::string_view id, std::string_view type = "Hero",
                  std::string_view stage = R"({"Damage": 5, "View": "v"})",
                  std::string_view extra = "") {
  // Doubled braces come out as single ones. The extra text goes in unquoted between Type and
  // Balance, so it must bring its own trailing comma, as in "Prefabs": "p",. The id also forms the
  // asset name: an empty id gives "Asset_".
  return fmt::format(
      R"({{"Asset": "Asset_{}", "Id": "{}", "Type": "{}", {}
          "Balance": {{"Name": "n", "UnlockCost": 10, "UpgradeBaseCost": 100,
                       "HeroPromotion1": {}}}}})",
      id, id, type, extra, stage);
}

// An item's position in the vector is its index in the error path: the second one is found under
// "/1".
std::string List(const std::vector<std::string>& items) {
  return fmt::format("[{}]", fmt::join(items, ",\n"));
}

class TowerFileTest : public ::testing::Test {
 protected:
  // Capturing starts and stops with each test, so Logged() and the check for an empty log can look
  // at the lines of the running test.
  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  bool Logged(const std::string& text) const {
    for (const std::string& line : Log::Captured()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(TowerFileTest, ReadsEveryFieldOfABlueprintAndItsBalance) {
  // HeroPromotion1 is a single object, while HeroPromotion2 and HeroPromotion3 are lists of
  // variants to choose from.
  const std::string text = R"([{
    "Asset": "Gunner", "Id": "gunner", "Type": "Turret", "Prefab": "p", "Bullet": "b",
    "Balance": {
      "Name": "gunner", "IsFighter": false, "UnlockCost": 300, "UpgradeBaseCost": 1000,
      "ShotsPerPeriod": 3, "Range": 12.5,
      "HeroPromotion1": {
        "Damage": 10, "PromotionCost": 7, "Ability": "spell", "AttackTime": 0.5,
        "LevelRequired": 2, "View": "base", "AddDamagePercentPerLevel": 4, "Icon": "icon",
        "Buffs": [
          {"Kind": "SlowEffect", "Id": "slow", "Icon": "i", "BuffTarget": "StaticTowers",
           "PercentSlow": 25, "Duration": 1.5}
        ]
      },
      "HeroPromotion2": [{"Damage": 20, "View": "second"}],
      "HeroPromotion3": [{"Damage": 30, "View": "third_a"}, {"Damage": 31, "View": "third_b"}]
    }
  }])";
  BlueprintDictionary blueprints;
  // The parser returns an optional error, so an empty result means success.
  ASSERT_FALSE(ParseTowerBlueprints(text, "towers.json", blueprints).has_value());
  const TowerBlueprint* tower = blueprints.FindAs<TowerBlueprint>("gunner");
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->GetTowerType(), TowerType::Turret);
  EXPECT_EQ(tower->GetName(), "Gunner");
  EXPECT_EQ(tower->Prefab(), "p");
  EXPECT_EQ(tower->Bullet(), "b");
  const HeroBalance& balance = *tower->Balance();
  EXPECT_EQ(balance.GetName(), "gunner");
  EXPECT_FALSE(balance.IsFighter());
  EXPECT_EQ(balance.ShotsPerPeriod(), 3);
  EXPECT_FLOAT_EQ(balance.GetRange(), 12.5f);
  // Reaching level 1 costs the UnlockCost; the later levels are priced from UpgradeBaseCost, which
  // here gives 1550 for level 4.
  EXPECT_EQ(balance.GetUpgradeCostToLevel(1), 300);
  EXPECT_EQ(balance.GetUpgradeCostToLevel(4), 1550);
  const HeroPromotionBalance& base = balance.GetHeroPromotionBalance1();
  EXPECT_EQ(base.PromotionCost, 7);
  EXPECT_EQ(base.Ability, "spell");
  EXPECT_FLOAT_EQ(base.AttackTime, 0.5f);
  EXPECT_EQ(base.LevelRequired, 2);
  EXPECT_EQ(base.Icon, "icon");
  ASSERT_EQ(base.Buffs.size(), 1u);
  // The Kind string decides which trait is created. The percentage text below shows that
  // PercentSlow, a field of that kind alone, was read too.
  EXPECT_EQ(base.Buffs[0]->BuffType(), BuffType::SlowEffect);
  EXPECT_EQ(base.Buffs[0]->BuffTarget, BuffTarget::StaticTowers);
  EXPECT_EQ(base.Buffs[0]->GetTextValue1(1), "25%");
  CharacterProgress progress;
  // Depth 2 selects HeroPromotion3 and variant 1 its second entry, since variants count from zero:
  // the result is "third_b", not "third_a".
  progress.PromotionDepth = 2;
  progress.PromotionVariant = 1;
  EXPECT_EQ(balance.GetPrefab(&progress), "third_b");
}

TEST_F(TowerFileTest, AnEmptyOrMissingIdIsLoggedWithTheAssetNameAndSkipped) {
  // Written out by hand because Tower() puts an Id into every item. This one covers the missing
  // field, Tower("") the empty string.
  const std::string nameless = R"({"Asset": "Nameless", "Type": "Hero",
      "Balance": {"Name": "n", "UnlockCost": 1, "UpgradeBaseCost": 1,
                  "HeroPromotion1": {"Damage": 1, "View": "v"}}})";
  BlueprintDictionary blueprints;
  // The call still succeeds: an item without an id does not stop the ones after it from being
  // added.
  ASSERT_FALSE(ParseTowerBlueprints(List({nameless, Tower(""), Tower("kept")}), "t", blueprints)
                   .has_value());
  EXPECT_EQ(blueprints.Size(), 1u);
  EXPECT_NE(blueprints.Find("kept"), nullptr);
  EXPECT_TRUE(Logged("Почему то ID пустой: Nameless"));
  EXPECT_TRUE(Logged("Почему то ID пустой: Asset_"));
}

TEST_F(TowerFileTest, TheFirstBlueprintOfAnIdWinsWithoutAWord) {
  BlueprintDictionary blueprints;
  // The twins differ in type only, so the type found below tells which of them was kept.
  ASSERT_FALSE(
      ParseTowerBlueprints(List({Tower("twin", "Hero"), Tower("twin", "Turret")}), "t", blueprints)
          .has_value());
  ASSERT_EQ(blueprints.Size(), 1u);
  EXPECT_EQ(blueprints.FindAs<TowerBlueprint>("twin")->GetTowerType(), TowerType::Hero);
  EXPECT_TRUE(Log::Captured().empty());
}

struct BrokenCase {
  // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* Name;
  std::string Item;
  const char* Path;
  // Compared as a whole with the error's text, so adding a tower type, trait kind, buff target or
  // permitted field means updating the lists in these strings.
  std::string Expected;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.Name;
}

class BrokenTowerTest : public TowerFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTowerTest, IsRefusedWithPathAndLeavesTheDictionaryAlone) {
  BlueprintDictionary blueprints;
  // With this entry present and a good item ahead of the broken one, a size of 1 afterwards proves
  // two things: "fine" was not added, and the earlier content was not thrown away.
  blueprints.Add(std::make_shared<TowerBlueprint>("existing", TowerType::Hero));
  auto error =
      ParseTowerBlueprints(List({Tower("fine"), GetParam().Item}), "towers.json", blueprints);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->File, "towers.json");
  EXPECT_EQ(error->Path, GetParam().Path);
  EXPECT_EQ(error->Expected, GetParam().Expected);
  EXPECT_EQ(blueprints.Size(), 1u);
}

// Every path starts with "/1" because the broken item follows "fine" in the list. A missing field
// is reported at the path it would have had. The limits differ by field: AttackTime must be above
// 0, while UnlockCost and Damage may be 0. For a trait, the permitted fields depend on its Kind,
// which is why Radius is refused for CriticalChance.
INSTANTIATE_TEST_SUITE_P(
    Items, BrokenTowerTest,
    ::testing::Values(
        BrokenCase{"UnknownType", Tower("x", "Wall"), "/1/Type",
                   "a tower type (one of Hero, Turret, BackgroundTurret)"},
        BrokenCase{"NegativeUnlockCost",
                   R"({"Id": "x", "Type": "Hero", "Balance": {"Name": "n", "UnlockCost": -1,
                       "UpgradeBaseCost": 1, "HeroPromotion1": {"Damage": 1, "View": "v"}}})",
                   "/1/Balance/UnlockCost", "an integer of at least 0"},
        BrokenCase{"MissingBalance", R"({"Id": "x", "Type": "Hero"})", "/1/Balance",
                   "an object, but the field is missing"},
        BrokenCase{"StageWithoutView", Tower("x", "Hero", R"({"Damage": 5})"),
                   "/1/Balance/HeroPromotion1/View", "a string, but the field is missing"},
        BrokenCase{"ZeroAttackTime",
                   Tower("x", "Hero", R"({"Damage": 5, "View": "v", "AttackTime": 0})"),
                   "/1/Balance/HeroPromotion1/AttackTime", "a number greater than 0"},
        BrokenCase{"NegativeDamage", Tower("x", "Hero", R"({"Damage": -5, "View": "v"})"),
                   "/1/Balance/HeroPromotion1/Damage", "a number of at least 0"},
        BrokenCase{"UnknownTrait",
                   Tower("x", "Hero",
                         R"({"Damage": 5, "View": "v", "Buffs": [{"Kind": "Fire", "Id": "f"}]})"),
                   "/1/Balance/HeroPromotion1/Buffs/0/Kind",
                   "a hero trait kind (one of AoeDamage, SlowEffect, CriticalChance, HpMax, "
                   "PoisonHit)"},
        BrokenCase{
            "TraitOfAnotherKindsField",
            Tower(
                "x", "Hero",
                R"({"Damage": 5, "View": "v", "Buffs": [{"Kind": "CriticalChance", "Id": "c", "Radius": 3}]})"),
            "/1/Balance/HeroPromotion1/Buffs/0/Radius",
            "only the fields Kind, CriticalChance, Id, Icon, BuffTarget"},
        BrokenCase{
            "UnknownBuffTarget",
            Tower(
                "x", "Hero",
                R"({"Damage": 5, "View": "v", "Buffs": [{"Kind": "HpMax", "Id": "h", "BuffTarget": "Everyone"}]})"),
            "/1/Balance/HeroPromotion1/Buffs/0/BuffTarget",
            "a buff target (one of StaticTowers, Heroes, BackTurrets, Summon, Global, "
            "Personal)"},
        BrokenCase{"MistypedField",
                   Tower("x", "Hero", R"({"Damage": 5, "View": "v"})", R"("Prefabs": "p",)"),
                   "/1/Prefabs", "only the fields Asset, Id, Type, Prefab, Bullet, Balance"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TowerFileTest, TheBackgroundTurretOfTheConfigurationMustBeABackgroundTurret) {
  GameConfiguration configuration;
  BlueprintDictionary blueprints;
  ASSERT_FALSE(ParseTowerBlueprints(List({Tower("hero"), Tower("wall", "BackgroundTurret")}), "t",
                                    blueprints)
                   .has_value());
  configuration.BackgroundTurretBlueprint = "wall";
  EXPECT_EQ(FindBackgroundTurretBlueprint(configuration, blueprints),
            blueprints.FindAs<TowerBlueprint>("wall"));
  // A tower of the wrong type and an unknown id give the same null, so the caller cannot tell the
  // two apart.
  configuration.BackgroundTurretBlueprint = "hero";
  EXPECT_EQ(FindBackgroundTurretBlueprint(configuration, blueprints), nullptr);
  configuration.BackgroundTurretBlueprint = "nowhere";
  EXPECT_EQ(FindBackgroundTurretBlueprint(configuration, blueprints), nullptr);
}

TEST_F(TowerFileTest, APackWhoseConfigurationNamesNoBackgroundTurretIsRefused) {
  GameConfiguration configuration;
  configuration.BackgroundTurretBlueprint = "assault_girl";
  BlueprintDictionary blueprints;
  // The same towers load without error in the built-in tests below, so the refusal comes from the
  // check against the configuration. That is why the path points at a configuration field and not
  // into the tower list, and no tower stays in the dictionary.
  auto error = LoadTowerBlueprints(BULWARK_CONTENT_DIR, blueprints, &configuration);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Path, "/BackgroundTurretBlueprint");
  EXPECT_EQ(blueprints.Size(), 0u);
}

TEST_F(TowerFileTest, AMissingFileIsRefusedByName) {
  BlueprintDictionary blueprints;
  // The configuration argument is optional; without it there is no background turret to check.
  auto error = LoadTowerBlueprints("/nonexistent-bulwark-pack", blueprints);
  ASSERT_TRUE(error.has_value());
  // Searches for the relative part only, since the reported name may also hold the pack directory.
  EXPECT_NE(error->File.find("blueprints/towers.json"), std::string::npos);
}

// The shipped pack: what the town, the tutorial and the battle count on finding.
class BuiltInTowersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContentLoadResult result = LoadGameConfiguration(BULWARK_CONTENT_DIR);
    // Configuration may be dereferenced only once Error is known to be empty. A fatal failure in
    // SetUp also keeps the test body from running on half-loaded content.
    ASSERT_FALSE(result.Error.has_value()) << result.Error->Message();
    _configuration = std::move(*result.Configuration);
    // Needs the configuration loaded above, because the background turret it names is looked up
    // among these towers.
    auto error = LoadTowerBlueprints(BULWARK_CONTENT_DIR, _blueprints, &_configuration);
    ASSERT_FALSE(error.has_value()) << error->Message();
  }

  std::vector<const TowerBlueprint*> OfType(TowerType type) const {
    std::vector<const TowerBlueprint*> towers;
    for (const auto& blueprint : _blueprints.InLoadOrder()) {
      // The dictionary stores blueprints by their base type, so anything that is not a tower is
      // passed over here. The pointers returned belong to _blueprints and are valid only while it
      // keeps them.
      const auto* tower = dynamic_cast<const TowerBlueprint*>(blueprint.get());
      if (tower != nullptr && tower->GetTowerType() == type) towers.push_back(tower);
    }
    return towers;
  }

  GameConfiguration _configuration;
  BlueprintDictionary _blueprints;
};

TEST_F(BuiltInTowersTest, HasThreeHeroesTwoTurretsAndTheBackgroundTurret) {
  std::set<std::string> names;
  std::set<BuffType> traits;
  // Set by a single hero with two variants at both the second and the third stage; the others may
  // have fewer. The trait set likewise joins the base stages of all heroes, so it does not say who
  // has which trait.
  bool promoted = false;
  for (const TowerBlueprint* hero : OfType(TowerType::Hero)) {
    const HeroBalance& balance = *hero->Balance();
    names.insert(balance.GetName());
    for (const auto& trait : balance.GetHeroPromotionBalance1().Buffs) {
      traits.insert(trait->BuffType());
    }
    promoted = promoted || (balance.GetHeroPromotionBalance2().size() == 2 &&
                            balance.GetHeroPromotionBalance3().size() == 2);
  }
  EXPECT_EQ(names, (std::set<std::string>{"assaultgirl", "coolman", "nailgungirl"}));
  EXPECT_EQ(traits, (std::set<BuffType>{BuffType::AoeDamage, BuffType::SlowEffect,
                                        BuffType::CriticalChance}));
  EXPECT_TRUE(promoted);
  EXPECT_EQ(OfType(TowerType::Turret).size(), 2u);
  // An ASSERT, because the comparison below reads element 0.
  ASSERT_EQ(OfType(TowerType::BackgroundTurret).size(), 1u);
  EXPECT_EQ(FindBackgroundTurretBlueprint(_configuration, _blueprints),
            OfType(TowerType::BackgroundTurret)[0]);
}

TEST_F(BuiltInTowersTest, TheBackgroundTurretsGoToLevel41WithThreeLooksOrMore) {
  const BackgroundTurretUpgradeBalance& turrets =
      _configuration.BalanceContainer.BackgroundTurretBalance;
  EXPECT_EQ(turrets.MaxLevel, 41);
  EXPECT_GE(turrets.PrefabLevels.size(), 3u);
  // Every level a player can buy has a price that does not fall.
  for (int32_t level = 2; level < turrets.MaxLevel; ++level) {
    EXPECT_GE(turrets.GetUpgradeCostForLevel(level), turrets.GetUpgradeCostForLevel(level - 1))
        << "level " << level;
  }
}

// The tutorial tops Soft up to 100 before the first turret upgrade and to 200 before the first
// castle upgrade.
TEST_F(BuiltInTowersTest, TheTutorialGiftsPayForTheFirstUpgrades) {
  // Level 1 is the price of the first upgrade. The gift fills Soft up to the limit and no further,
  // so a price of exactly 100 can still be paid, but one of 101 would leave the player short at
  // that step.
  EXPECT_LE(_configuration.BalanceContainer.BackgroundTurretBalance.GetUpgradeCostForLevel(1), 100);
  EXPECT_LE(_configuration.BalanceContainer.CastleUpgradeBalance.GetUpgradeCostForLevel(1), 200);
}

}  // namespace
}  // namespace bulwark
