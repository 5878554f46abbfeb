// The battle's part of the content pack, and the checks that keep a broken one out.
#include "battle/battle_content_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_behaviours.h"
#include "battle/unit_blueprint.h"
#include "battle/wave_description.h"
#include "frame/behaviour_registry.h"
#include "frame/content_loader.h"
#include "frame/scene_loader.h"
#include "frame/view_library.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_system.h"

namespace bulwark {
namespace {

// The build passes the content directory in as a macro, so PackTest checks the real pack on disk
// rather than a fixture of its own.
const std::filesystem::path kContent = BULWARK_CONTENT_DIR;

// Loads views, then units, then waves from the pack before each test, since each stage looks names
// up in what the one before it loaded. googletest builds a new fixture per test, so anything a
// test adds, such as a bullet, is gone by the next.
class PackTest : public ::testing::Test {
 protected:
  // Behaviours are registered first because parsing the views takes the registry. A failed ASSERT
  // here skips the test body, but TearDown still runs and ends the log capture.
  void SetUp() override {
    Log::StartCapture();
    RegisterFrameBehaviours(_behaviours);
    RegisterBattleBehaviours(_behaviours, _navigation);
    auto error = ParseViewsFile("views/units.json");
    ASSERT_FALSE(error) << error->Message();
    error = LoadUnitBlueprints(kContent, &_views, _blueprints);
    ASSERT_FALSE(error) << error->Message();
    error = LoadWaves(kContent, _blueprints, _configuration);
    ASSERT_FALSE(error) << error->Message();
  }
  void TearDown() override { Log::StopCapture(); }

  // Returns no value on success. A failed read reports through the `error` out-parameter, while a
  // failed parse returns its own error. Repeated calls add to the same library, which is how a
  // test puts the effects beside the unit views.
  std::optional<ContentError> ParseViewsFile(const std::string& relative) {
    std::optional<ContentError> error;
    auto text = ContentReader::ReadFile(kContent / relative, error);
    if (!text) return error;
    return ParseViews(*text, relative, _behaviours, _views);
  }

  // The dictionary holds blueprints of several kinds, so the cast keeps the units and drops the
  // rest. The pointers stay owned by `_blueprints` and must not outlive it.
  std::vector<const UnitBlueprint*> Units() {
    std::vector<const UnitBlueprint*> units;
    for (const auto& blueprint : _blueprints.InLoadOrder()) {
      if (auto* unit = dynamic_cast<const UnitBlueprint*>(blueprint.get())) units.push_back(unit);
    }
    return units;
  }

  // Declared first so that it is destroyed last: the agents inside the views point at this system.
  NavigationSystem _navigation;
  BehaviourRegistry _behaviours;
  ViewLibrary _views;
  BlueprintDictionary _blueprints;
  GameConfiguration _configuration;
};

// The counts are exact, so adding or removing an enemy in the pack means changing them here too.
TEST_F(PackTest, HasFiveMobKindsAndTwoBossesEachWithALook) {
  int mobs = 0;
  int bosses = 0;
  int ranged = 0;
  // A set of bools reaches size two only when both body types have been seen.
  std::set<bool> bodies;
  std::vector<float> difficulties;
  for (const UnitBlueprint* unit : Units()) {
    if (unit->Team() != TeamId::Enemy) continue;
    EXPECT_FALSE(unit->Prefab().empty()) << unit->GetId();
    // The look's name follows from the kind and the id: a mob "spitter" must list exactly
    // "mob_spitter", with no second look.
    const std::string look = (unit->IsBoss() ? "boss_" : "mob_") + unit->GetId();
    EXPECT_EQ(unit->PrefabIds(), std::vector<std::string>{look});
    // Bosses stop here, so they count neither towards the ranged mobs and body types nor towards
    // the spacing of difficulties.
    if (unit->IsBoss()) {
      ++bosses;
      continue;
    }
    ++mobs;
    bodies.insert(unit->IsHumanoid());
    // A reach above 5 is what makes a mob ranged for this test, and such a mob has to name a
    // bullet to shoot.
    if (unit->AttackStats().Range > 5.0f) {
      ++ranged;
      EXPECT_FALSE(unit->BulletId().empty()) << unit->GetId();
    }
    difficulties.push_back(unit->Difficulty());
  }
  EXPECT_EQ(mobs, 5);
  EXPECT_EQ(bosses, 2);
  EXPECT_EQ(ranged, 1);
  EXPECT_EQ(bodies.size(), 2u);  // humanoid and not
  std::sort(difficulties.begin(), difficulties.end());
  // After sorting, the closest pair is always a pair of neighbours, so comparing neighbours covers
  // all pairs. Difficulties of 1.0 and 1.1 would fail, being 0.1 apart.
  for (size_t i = 1; i < difficulties.size(); ++i)
    EXPECT_GT(difficulties[i] - difficulties[i - 1], 0.15f) << "mobs too alike to tell apart";
}

TEST_F(PackTest, ThirtyHandMadeLevelsWithBossesBeforeTwenty) {
  // Fatal on a mismatch, because the checks below take the front and back of the list, which an
  // empty list does not have.
  ASSERT_EQ(_configuration.Waves.size(), 30u);
  bool bossBeforeTwenty = false;
  for (size_t i = 0; i < _configuration.Waves.size(); ++i) {
    const WaveDescription& wave = *_configuration.Waves[i];
    // Wave numbers count from one while the list counts from zero, so `Waves[0]` must carry number
    // 1.
    EXPECT_EQ(wave.WaveNumber, static_cast<int32_t>(i) + 1);
    // Level 20 itself does not count: index 18 is level 19 and qualifies, index 19 does not.
    if (i + 1 < 20 && wave.HasBoss()) bossBeforeTwenty = true;
  }
  EXPECT_TRUE(bossBeforeTwenty);
  // Each level asks more of the player than the first and the last asks the most.
  const float first = _configuration.Waves.front()->Difficulty;
  for (const auto& wave : _configuration.Waves)
    EXPECT_GE(wave->Difficulty, first);
  // The two loops only bound the levels by the first and the last. Ties pass, and a level in
  // between may be easier than the one before it.
  for (const auto& wave : _configuration.Waves)
    EXPECT_LE(wave->Difficulty, _configuration.Waves.back()->Difficulty);
}

// Walks the 170 levels after the hand-made ones and compares each generated wave with the target
// difficulty for its level.
TEST_F(PackTest, GenerationCoversEveryLaterLevelWithRisingDifficultyAndBosses) {
  float previousTarget = 0.0f;
  int bossLevels = 0;
  for (int32_t level = 31; level <= 200; ++level) {
    const WaveDescription wave = GetGeneratedWave(_configuration, level);
    ASSERT_FALSE(wave.Waves.empty()) << level;
    // Fitting truncates each group's share, so it lands within one mob per group of the target.
    const float target = BalanceContainer::GetWaveDifficultyForLevel(level);
    // The tolerance is the worth of one mob from each group. With three groups whose mobs are
    // worth 2, 3 and 5 at this level, the wave may miss its target by up to 10.
    float oneOfEach = 0.0f;
    for (const WaveComponent& group : wave.Waves)
      oneOfEach += group.MobToSpawn->CalculateDifficulty(level - 1);
    EXPECT_NEAR(wave.Difficulty, target, oneOfEach) << level;
    // Truncating a small share could leave a group with less than one mob, which would then add
    // nothing to the wave.
    for (const WaveComponent& group : wave.Waves)
      EXPECT_GE(group.Amount, 1.0f) << level << " " << group.MobToSpawn->GetId();
    // The rise is strict, and starting from zero also makes the first target positive.
    EXPECT_GT(target, previousTarget);
    previousTarget = target;
    if (wave.HasBoss()) ++bossLevels;
  }
  EXPECT_GT(bossLevels, 10);
  // Reads everything logged since SetUp, so a single level that had no prototype to generate from
  // fails the test even if its wave passed the other checks.
  for (const std::string& line : Log::Captured())
    EXPECT_EQ(line.find("No generation prototype"), std::string::npos) << line;
}

TEST_F(PackTest, TheSpawnEffectNamesAnEffectTemplate) {
  // SetUp fills the fixture's configuration with waves alone, so the spawn effect's name comes
  // from a separate load of the whole pack.
  ContentLoadResult pack = LoadGameConfiguration(kContent);
  ASSERT_TRUE(pack.Configuration) << pack.Error->Message();
  ASSERT_FALSE(pack.Configuration->SpawnParticles.empty());
  auto error = ParseViewsFile("views/effects.json");
  ASSERT_FALSE(error) << error->Message();
  EXPECT_NE(_views.Find(pack.Configuration->SpawnParticles), nullptr);
}

// Bullets are linked in a step after the units are loaded. The test runs that step without the
// bullet and then with it, on the same dictionary, so a failed attempt must leave the units fit
// for another.
TEST_F(PackTest, TheSpitterShootsOnceTheBulletsAreLoaded) {
  const UnitBlueprint* spitter = _blueprints.FindAs<UnitBlueprint>("spitter");
  ASSERT_NE(spitter, nullptr);
  auto error = ResolveUnitBullets(kContent, _blueprints);
  ASSERT_TRUE(error);  // no bullet blueprints in this dictionary
  EXPECT_NE(error->Expected.find("\"spit\""), std::string::npos);
  EXPECT_EQ(error->Path, "/3/Bullet");  // the spitter is the fourth unit of the file

  ASSERT_TRUE(_blueprints.Add(std::make_shared<BulletBlueprint>("spit")));
  EXPECT_FALSE(ResolveUnitBullets(kContent, _blueprints));
  // Compares addresses: the unit must hold the very blueprint in the dictionary, not an equal one.
  EXPECT_EQ(spitter->GetBullet(), _blueprints.FindAs<BulletBlueprint>("spit"));
}

TEST_F(PackTest, EveryUnitLookWalksWithAnAgentAsWideAsItsBody) {
  for (const UnitBlueprint* unit : Units()) {
    // `Prefab()` and `PrefabIds()` are parallel lists, so the same index gives a look and its name
    // for the failure message.
    for (size_t i = 0; i < unit->Prefab().size(); ++i) {
      const SceneObject* look = unit->Prefab()[i];
      const auto* agent = look->GetBehaviourInChildren<NavMeshAgent>(/*includeInactive=*/true);
      ASSERT_NE(agent, nullptr) << unit->PrefabIds()[i];
      // The agent must belong to the system given to RegisterBattleBehaviours in SetUp.
      EXPECT_EQ(agent->System(), &_navigation) << unit->PrefabIds()[i];
      // Agents keep their radii apart; one much smaller than the body lets bodies overlap.
      ASSERT_TRUE(look->Collider) << unit->PrefabIds()[i];
      // The wider horizontal side decides and height is ignored: a collider 0.8 by 0.6 needs a
      // radius of 0.4, give or take 0.01.
      const float halfWidth = 0.5f * std::max(look->Collider->Size.x, look->Collider->Size.z);
      EXPECT_NEAR(agent->Radius, halfWidth, 0.01f) << unit->PrefabIds()[i];
    }
  }
}

// A unit entry with every required field but Hp and Reward; `fields` adds to it.
std::string Unit(const std::string& fields) {
  // The object is left open here, so `fields` has to start with a comma, as in `, "Hp": 3`.
  return R"([{"Id": "walker", "Speed": 2, "Damage": 5, "AttackCooldown": 1, "Range": 2,
             "Views": [], "Experience": 1)" +
         fields + "}]";
}

// `Path` points at the offending value with zero-based indices, so "/0/Hp" is the first unit's
// health. It is empty when the text is not JSON at all. `Name` becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores.
struct UnitErrorCase {
  const char* Name;
  std::string Text;
  std::string Path;
};

class UnitErrorTest : public ::testing::TestWithParam<UnitErrorCase> {};

// Loading is all or nothing: the blueprint added beforehand must be the sole one left after the
// refusal.
TEST_P(UnitErrorTest, RefusesTheFileAndKeepsTheDictionary) {
  Log::StartCapture();
  BlueprintDictionary blueprints;
  ASSERT_TRUE(blueprints.Add(std::make_shared<BulletBlueprint>("kept")));
  ViewLibrary views;
  // A bare object with no agent. Its name resolves, so the case that lists it fails for the
  // missing agent and not for an unknown view.
  auto look = SceneObject::Create("mob_walker");
  views.Add(look);
  auto error = ParseUnitBlueprints(GetParam().Text, "units.json", &views, blueprints);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, "units.json");
  EXPECT_EQ(error->Path, GetParam().Path);
  EXPECT_EQ(blueprints.Size(), 1u);
  Log::StopCapture();
}

// Cases that change the cooldown or the views spell out the whole entry, because `Unit` already
// sets those keys and a key named twice is an error of its own, as NamedTwice shows.
INSTANTIATE_TEST_SUITE_P(
    Table, UnitErrorTest,
    ::testing::Values(
        UnitErrorCase{"MissingHp", Unit(R"(, "Reward": 1)"), "/0/Hp"},
        UnitErrorCase{"NoHealth", Unit(R"(, "Hp": 0, "Reward": 1)"), "/0/Hp"},
        UnitErrorCase{"NoCooldown",
                      R"([{"Id": "w", "Speed": 2, "Hp": 3, "Damage": 5,
                                        "AttackCooldown": 0, "Range": 2, "Views": [],
                                        "Experience": 1, "Reward": 1}])",
                      "/0/AttackCooldown"},
        UnitErrorCase{"WalkerWithoutAnAgent",
                      R"([{"Id": "w", "Speed": 2, "Hp": 3, "Damage": 5,
                                        "AttackCooldown": 1, "Range": 2, "Views": ["mob_walker"],
                                        "Experience": 1, "Reward": 1}])",
                      "/0/Views/0"},
        UnitErrorCase{"UnknownTeam", Unit(R"(, "Hp": 3, "Reward": 1, "Team": "Zombies")"),
                      "/0/Team"},
        UnitErrorCase{"UnknownView",
                      R"([{"Id": "w", "Speed": 2, "Hp": 3, "Damage": 5,
                                        "AttackCooldown": 1, "Range": 2, "Views": ["nope"],
                                        "Experience": 1, "Reward": 1}])",
                      "/0/Views/0"},
        UnitErrorCase{"MistypedField", Unit(R"(, "Hp": 3, "Reward": 1, "Rewards": 4)"),
                      "/0/Rewards"},
        UnitErrorCase{"NegativeReward", Unit(R"(, "Hp": 3, "Reward": -1)"), "/0/Reward"},
        UnitErrorCase{"NamedTwice", Unit(R"(, "Hp": 3, "Reward": 1, "Hp": 4)"), "/0/Hp"},
        UnitErrorCase{"NotJson", "[{", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Neither an empty id nor a repeated one is a parse error: the file is accepted and one of its
// three entries survives.
TEST(UnitLoaderTest, AnEmptyIdIsLoggedAndTheFirstOfAnIdWins) {
  Log::StartCapture();
  BlueprintDictionary blueprints;
  const std::string text = R"([
    {"Asset": "Nameless", "Id": "", "Speed": 1, "Hp": 1, "Damage": 1, "AttackCooldown": 1,
     "Range": 1, "Views": [], "Experience": 0, "Reward": 0},
    {"Asset": "First", "Id": "walker", "Speed": 1, "Hp": 10, "Damage": 1, "AttackCooldown": 1,
     "Range": 1, "Views": [], "Experience": 0, "Reward": 0},
    {"Asset": "Second", "Id": "walker", "Speed": 1, "Hp": 20, "Damage": 1, "AttackCooldown": 1,
     "Range": 1, "Views": [], "Experience": 0, "Reward": 0}])";
  // A null view library is enough here because the entries list no views.
  EXPECT_FALSE(ParseUnitBlueprints(text, "units.json", nullptr, blueprints));
  ASSERT_EQ(blueprints.Size(), 1u);
  EXPECT_EQ(blueprints.FindAs<UnitBlueprint>("walker")->GetMaxHp(), 10);
  EXPECT_EQ(blueprints.FindAs<UnitBlueprint>("walker")->GetName(), "First");
  const std::vector<std::string> logged = Log::Captured();
  // The message must appear exactly once and carry the entry's "Asset" name, the one thing that
  // identifies a unit without an id.
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                          [](const std::string& line) {
                            return line.find("Почему то ID пустой: Nameless") != std::string::npos;
                          }),
            1);
  Log::StopCapture();
}

struct WaveErrorCase {
  const char* Name;
  std::string Text;
  std::string Path;
};

class WaveErrorTest : public ::testing::TestWithParam<WaveErrorCase> {};

// The "walker" lets the cases about amounts, delays and prototypes get past the mob lookup. The
// "spit" is present but is a bullet, so NotAUnit fails on the type rather than on a missing id.
TEST_P(WaveErrorTest, RefusesTheFileAndKeepsTheConfiguration) {
  BlueprintDictionary blueprints;
  ASSERT_TRUE(blueprints.Add(std::make_shared<UnitBlueprint>("walker", UnitBlueprint::Fields{})));
  ASSERT_TRUE(blueprints.Add(std::make_shared<BulletBlueprint>("spit")));
  GameConfiguration configuration;
  auto error = ParseWaves(GetParam().Text, "waves.json", blueprints, configuration);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Path, GetParam().Path);
  // NoPrototypes has valid waves ahead of its bad entry, so this holds only if nothing is stored
  // until the whole file has been accepted.
  EXPECT_TRUE(configuration.Waves.empty());
  EXPECT_TRUE(configuration.GenerationWaves.empty());
}

// An unknown mob and one of the wrong kind are reported at the same path. An amount of zero is
// refused, while a delay of zero is accepted and a negative one is not.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveErrorTest,
    ::testing::Values(
        WaveErrorCase{"NoLevels", R"({"Waves": []})", "/Waves"},
        WaveErrorCase{"UnknownMob",
                      R"({"Waves": [{"Groups": [{"Mob": "ghost", "Amount": 1, "Interval": 1,
                                                 "Delay": 0}]}]})",
                      "/Waves/0/Groups/0/Mob"},
        WaveErrorCase{"NotAUnit",
                      R"({"Waves": [{"Groups": [{"Mob": "spit", "Amount": 1, "Interval": 1,
                                                 "Delay": 0}]}]})",
                      "/Waves/0/Groups/0/Mob"},
        WaveErrorCase{"NoAmount",
                      R"({"Waves": [{"Groups": [{"Mob": "walker", "Amount": 0, "Interval": 1,
                                                 "Delay": 0}]}]})",
                      "/Waves/0/Groups/0/Amount"},
        WaveErrorCase{"NegativeDelay",
                      R"({"Waves": [{"Groups": [{"Mob": "walker", "Amount": 1, "Interval": 1,
                                                 "Delay": -2}]}]})",
                      "/Waves/0/Groups/0/Delay"},
        WaveErrorCase{"NoGroups", R"({"Waves": [{"Groups": []}]})", "/Waves/0/Groups"},
        WaveErrorCase{"NoPrototypes",
                      R"({"Waves": [{"Groups": [{"Mob": "walker", "Amount": 1, "Interval": 1,
                                                 "Delay": 0}]}],
                          "GenerationWaves": [{"MinWave": 31, "MaxWave": 31,
                                               "Prototypes": []}]})",
                      "/GenerationWaves/0/Prototypes"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace bulwark
