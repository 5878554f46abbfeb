// The bullets of the content pack, the links from the towers, units and spells that fire them,
// and the checks that keep a broken bullets file out.
#include "battle/bullet_blueprint_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../platform/storage/temp_folder.h"
#include "battle/battle_behaviours.h"
#include "battle/battle_components.h"
#include "battle/battle_content_loader.h"
#include "battle/unit_blueprint.h"
#include "frame/behaviour_registry.h"
#include "frame/scene_loader.h"
#include "frame/view_library.h"
#include "platform/log/log.h"
#include "platform/nav/navigation_system.h"
#include "platform/scene/scene_object.h"
#include "town/hero_balance.h"
#include "town/tower_blueprint_loader.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

// Checks bullets at three levels. The first group loads the real content folder, whose path is set
// by the build, and looks at every bullet, tower and ranged unit in it. The second parses short
// texts against a library of two views, covering good entries and a table of refused ones. The
// last writes files into a temporary folder to test the second pass, in which towers and units
// that name a bullet by id are linked to it. Loading must come before linking, because the link
// looks the id up in the shared dictionary.
const fs::path kContent = BULWARK_CONTENT_DIR;

// --- The built-in pack ---------------------------------------------------------

class BulletPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture starts before any loading and is ended in TearDown, so one test's log lines do not
    // run into the next.
    Log::StartCapture();
    // Behaviours have to be registered before ParseViews, which is handed the registry to read the
    // views with.
    RegisterFrameBehaviours(_behaviours);
    RegisterBattleBehaviours(_behaviours, _navigation);
    // All three files go into one library: a bullet names both its own view and an explosion view,
    // and the units need theirs as well.
    for (const char* file : {"views/bullets.json", "views/effects.json", "views/units.json"}) {
      std::optional<ContentError> error;
      auto text = ContentReader::ReadFile(kContent / file, error);
      // A failed assertion here ends SetUp, and the test body is then not run, so no test works on
      // a half-loaded pack. The error is dereferenced only in the failure message, when it has
      // been set.
      ASSERT_TRUE(text) << error->Message();
      error = ParseViews(*text, file, _behaviours, _views);
      ASSERT_FALSE(error) << error->Message();
    }
    // The order of the game's start: towers first, bullets once the views exist, then units.
    auto error = LoadTowerBlueprints(kContent, _blueprints);
    ASSERT_FALSE(error) << error->Message();
    error = LoadBulletBlueprints(kContent, &_views, _blueprints);
    ASSERT_FALSE(error) << error->Message();
    // The towers were read before any bullet existed, so their bullet ids can be turned into
    // pointers only now.
    error = ResolveTowerBullets(kContent, _blueprints);
    ASSERT_FALSE(error) << error->Message();
    error = LoadUnitBlueprints(kContent, &_views, _blueprints);
    ASSERT_FALSE(error) << error->Message();
    // Units get their links in a second pass as well, once both they and the bullets are in the
    // dictionary.
    error = ResolveUnitBullets(kContent, _blueprints);
    ASSERT_FALSE(error) << error->Message();
  }
  void TearDown() override { Log::StopCapture(); }

  std::vector<const BulletBlueprint*> Bullets() const {
    std::vector<const BulletBlueprint*> bullets;
    for (const auto& blueprint : _blueprints.InLoadOrder()) {
      // The dictionary mixes towers, units and bullets, so the cast picks out the bullets. The
      // pointers belong to the dictionary and are good only while the fixture lives.
      if (auto* bullet = dynamic_cast<const BulletBlueprint*>(blueprint.get())) {
        bullets.push_back(bullet);
      }
    }
    return bullets;
  }

  NavigationSystem _navigation;
  BehaviourRegistry _behaviours;
  ViewLibrary _views;
  // Declared last and so destroyed first, before the views that its blueprints point to.
  BlueprintDictionary _blueprints;
};

TEST_F(BulletPackTest, EveryBulletHasAViewAndFliesAtSpeed) {
  // Without this check an empty pack would pass, since the loop would have nothing to test.
  ASSERT_FALSE(Bullets().empty());
  for (const BulletBlueprint* bullet : Bullets()) {
    EXPECT_NE(bullet->GetFields().Prefab, nullptr) << bullet->GetId();
    EXPECT_GT(bullet->GetFields().MoveComponent.Speed, 0.0f) << bullet->GetId();
    // A spent bullet lingers for its trail, not for the rest of the battle.
    EXPECT_LE(bullet->DeathTime(), 1.0f) << bullet->GetId();
  }
}

TEST_F(BulletPackTest, EveryKindOfFlightAndHitIsInThePack) {
  std::set<std::string> kinds;
  for (const BulletBlueprint* bullet : Bullets()) {
    const BulletBlueprint::Fields& f = bullet->GetFields();
    // Each bullet adds one kind of flight and as many kinds of hit as it has. An arcing shell with
    // a radius of 3 and a stun adds "arcing", "area" and "stunning".
    kinds.insert(f.BallisticMovement ? "arcing" : "straight");
    if (f.RadiusDamage > 0.0f) kinds.insert("area");
    if (f.Slow) kinds.insert("slowing");
    if (f.Stun) kinds.insert("stunning");
    if (f.KnockBack) kinds.insert("knock-back");
  }
  // The set must match exactly: a kind that no bullet in the pack has any more makes this fail,
  // even if the code for it still works.
  EXPECT_EQ(kinds, (std::set<std::string>{"arcing", "straight", "area", "slowing", "stunning",
                                          "knock-back"}));
}

TEST_F(BulletPackTest, EveryTowerShootsABulletOfThePack) {
  int towers = 0;
  const BulletBlueprint* arcingArea = nullptr;
  const BulletBlueprint* straightSlow = nullptr;
  for (const auto& blueprint : _blueprints.InLoadOrder()) {
    const auto* tower = dynamic_cast<const TowerBlueprint*>(blueprint.get());
    if (tower == nullptr) continue;
    ++towers;
    const BulletBlueprint* bullet = tower->MainBullet();
    ASSERT_NE(bullet, nullptr) << tower->GetId();
    // Compares addresses: the tower must point at the dictionary's own bullet, not at a copy with
    // the same id.
    EXPECT_EQ(bullet, _blueprints.FindAs<BulletBlueprint>(tower->Bullet())) << tower->GetId();
    // Heroes and background turrets need a bullet too, but only plain turrets count for the two
    // roles checked after the loop.
    if (tower->GetTowerType() != TowerType::Turret) continue;
    const BulletBlueprint::Fields& f = bullet->GetFields();
    if (f.BallisticMovement && f.RadiusDamage > 0.0f) arcingArea = bullet;
    if (!f.BallisticMovement && f.Slow) straightSlow = bullet;
  }
  EXPECT_GT(towers, 0);
  // One turret lobs area shells, the other slows with straight shots.
  EXPECT_NE(arcingArea, nullptr);
  // If several turrets fit a role, the last one is kept; only whether there is one matters.
  EXPECT_NE(straightSlow, nullptr);
}

TEST_F(BulletPackTest, EveryRangedUnitShootsABulletOfThePack) {
  int ranged = 0;
  for (const auto& blueprint : _blueprints.InLoadOrder()) {
    const auto* unit = dynamic_cast<const UnitBlueprint*>(blueprint.get());
    // A unit with no bullet id fights without one and is passed over; the count below makes sure
    // that not all of them were.
    if (unit == nullptr || unit->BulletId().empty()) continue;
    ++ranged;
    EXPECT_EQ(unit->GetBullet(), _blueprints.FindAs<BulletBlueprint>(unit->BulletId()))
        << unit->GetId();
  }
  EXPECT_GT(ranged, 0);
}

TEST_F(BulletPackTest, ABulletEntityCarriesWhatItsEntryDeclares) {
  const auto* shell = _blueprints.FindAs<BulletBlueprint>("mortar_shell");
  ASSERT_NE(shell, nullptr);
  World world;
  const Entity bullet = shell->CreateEntity(world, SceneData{});
  // Expected values are read from the blueprint, not written out, so new numbers in the pack do
  // not break the test.
  const BulletBlueprint::Fields& f = shell->GetFields();
  EXPECT_EQ(world.Get<MovementComponent>(bullet).Speed, f.MoveComponent.Speed);
  EXPECT_EQ(world.Has<Ballistic>(bullet), f.BallisticMovement);
  // A radius of 0 means no component at all, not a component holding 0. Comparing Has with the
  // field keeps the check right for either setting.
  EXPECT_EQ(world.Has<RadiusDamage>(bullet), f.RadiusDamage > 0.0f);
  EXPECT_EQ(world.Has<StunHitEffect>(bullet), f.Stun);
  EXPECT_EQ(world.Has<BulletExplosionEffect>(bullet), f.ExplosionEffect != nullptr);
}

// --- Reading one file ------------------------------------------------------------

class BulletFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::StartCapture();
    // These two names are the whole library, so any other view or explosion name in the texts
    // below is unknown.
    _views.Add(SceneObject::Create("look"));
    _views.Add(SceneObject::Create("boom"));
  }
  void TearDown() override { Log::StopCapture(); }

  std::optional<ContentError> Parse(const std::string& text) {
    // The text comes from memory; the file name serves only as the label that errors carry. An
    // empty result means success, which is why the tests assert that Parse is false.
    return ParseBulletBlueprints(text, "bullets.json", &_views, _blueprints);
  }
  const BulletBlueprint* Find(const std::string& id) const {
    return _blueprints.FindAs<BulletBlueprint>(id);
  }

  ViewLibrary _views;
  BlueprintDictionary _blueprints;
};

TEST_F(BulletFileTest, ReadsEveryField) {
  ASSERT_FALSE(Parse(R"([{"Asset": "Shell", "Id": "shell", "View": "look", "Speed": 20,
      "Radius": 3, "Ballistic": true, "Stun": {"Duration": 0.5}, "KnockBack": {"Velocity": 4},
      "Slow": {"Duration": 2, "Percent": 30}, "Explosion": "boom", "ExplosionSound": "explosion",
      "ExplosionVolume": 0.25, "DeathTime": 0.75}])"));
  const BulletBlueprint* shell = Find("shell");
  ASSERT_NE(shell, nullptr);
  const BulletBlueprint::Fields& f = shell->GetFields();
  EXPECT_EQ(f.Prefab, _views.Find("look"));
  EXPECT_EQ(f.MoveComponent.Speed, 20.0f);
  EXPECT_EQ(f.RadiusDamage, 3.0f);
  EXPECT_TRUE(f.BallisticMovement);
  EXPECT_TRUE(f.Stun);
  // Durations and volumes in this entry are halves and quarters, which a float holds exactly, so
  // plain equality is enough.
  EXPECT_EQ(f.StunDuration, 0.5f);
  EXPECT_TRUE(f.KnockBack);
  EXPECT_EQ(f.KnockBackVelocity, 4.0f);
  EXPECT_TRUE(f.Slow);
  EXPECT_EQ(f.SlowDuration, 2.0f);
  EXPECT_EQ(f.SlowPercent, 30.0f);
  EXPECT_EQ(f.ExplosionEffect, _views.Find("boom"));
  EXPECT_EQ(f.ExplosionSound, "explosion");
  EXPECT_EQ(f.ExplosionVolume, 0.25f);
  // 0.75 differs from the default of 1 second, so a field that was ignored would show up here.
  EXPECT_EQ(shell->DeathTime(), 0.75f);
}

TEST_F(BulletFileTest, APlainBulletDoesNothingButHit) {
  ASSERT_FALSE(Parse(R"([{"Id": "plain", "View": "look", "Speed": 50}])"));
  const BulletBlueprint* plain = Find("plain");
  ASSERT_NE(plain, nullptr);
  const BulletBlueprint::Fields& f = plain->GetFields();
  EXPECT_EQ(f.RadiusDamage, 0.0f);
  // Effects are off unless their entry is present; one flag set by mistake is enough to fail.
  EXPECT_FALSE(f.BallisticMovement || f.Stun || f.KnockBack || f.Slow);
  EXPECT_EQ(f.ExplosionEffect, nullptr);
  EXPECT_TRUE(f.ExplosionSound.empty());
  // The default is also the longest time that the pack test allows a bullet to linger.
  EXPECT_EQ(plain->DeathTime(), 1.0f);
}

TEST_F(BulletFileTest, TheFirstOfAnIdWinsAndAnEmptyIdIsLoggedAndSkipped) {
  ASSERT_FALSE(Parse(R"([{"Id": "a", "View": "look", "Speed": 1},
                         {"Id": "a", "View": "look", "Speed": 2},
                         {"Asset": "Nameless", "Id": "", "View": "look", "Speed": 3}])"));
  // Of three entries one is kept. Neither the repeated id nor the empty one makes the file an
  // error.
  ASSERT_EQ(_blueprints.Size(), 1u);
  // The speed tells the two entries with the same id apart: 1 is the first, and 2 would mean that
  // the later one had replaced it.
  EXPECT_EQ(Find("a")->GetFields().MoveComponent.Speed, 1.0f);
  // With no id to report, the log line names the entry by its Asset. The search is for part of a
  // line, so anything the log puts before or after it does not matter.
  bool logged = false;
  for (const std::string& line : Log::Captured())
    logged = logged || line.find("Почему то ID пустой: Nameless") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(BulletFileTest, WithoutALibraryTheBulletsHaveNoLooks) {
  // With no library, names are not looked up: "anything" and "whatever" pass here, while the same
  // unknown names would be errors with one.
  ASSERT_FALSE(ParseBulletBlueprints(
      R"([{"Id": "a", "View": "anything", "Speed": 1, "Explosion": "whatever"}])", "bullets.json",
      nullptr, _blueprints));
  EXPECT_EQ(Find("a")->GetFields().Prefab, nullptr);
  EXPECT_EQ(Find("a")->GetFields().ExplosionEffect, nullptr);
}

// One refused text and the place its error must point to. The path leads from the root of the JSON
// through index and field; it is empty when the file as a whole is at fault.
struct BulletErrorCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters
  // and digits.
  const char* Name;
  std::string Text;
  std::string Path;
};

// Takes the two-view library and Parse from the plain file tests and adds the table row as the
// parameter.
class BulletErrorTest : public BulletFileTest,
                        public ::testing::WithParamInterface<BulletErrorCase> {};

TEST_P(BulletErrorTest, RefusesTheFileAndKeepsTheDictionary) {
  // This earlier entry makes the size check at the end tell: the count must stay 1. Most texts
  // hold a good entry before the broken one, so adding entries while still reading would give 2. A
  // file is taken whole or not at all.
  ASSERT_TRUE(_blueprints.Add(std::make_shared<BulletBlueprint>("kept")));
  auto error = Parse(GetParam().Text);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, "bullets.json");
  EXPECT_EQ(error->Path, GetParam().Path) << error->Message();
  // Besides the place, an error has to say what was expected there.
  EXPECT_FALSE(error->Expected.empty());
  EXPECT_EQ(_blueprints.Size(), 1u);
}

// A valid entry (at index 1, after a good one) with `fields` added.
std::string Second(const std::string& fields) {
  // The entry is left open after its view, so `fields` must begin with a comma: ', "Speed": 0'
  // gives {"Id": "b", "View": "look", "Speed": 0}. An empty string is fine too and leaves the
  // entry without a speed.
  return R"([{"Id": "good", "View": "look", "Speed": 1}, {"Id": "b", "View": "look")" + fields +
         "}]";
}

// A path points at the smallest part at fault. A stun without a duration is reported at
// /1/Stun/Duration, though that field is absent; a stun given as true is reported at /1/Stun
// itself. Unknown field names are refused at any depth, so a typing slip cannot silently turn an
// effect off. Rows built by Second point to index 1.
INSTANTIATE_TEST_SUITE_P(
    Table, BulletErrorTest,
    ::testing::Values(
        BulletErrorCase{"NotJson", "[{", ""}, BulletErrorCase{"NotAnArray", R"({"Id": "a"})", ""},
        BulletErrorCase{"MissingSpeed", Second(""), "/1/Speed"},
        BulletErrorCase{"StandingStill", Second(R"(, "Speed": 0)"), "/1/Speed"},
        BulletErrorCase{"SpeedAsText", Second(R"(, "Speed": "fast")"), "/1/Speed"},
        BulletErrorCase{"MissingView", R"([{"Id": "a", "Speed": 1}])", "/0/View"},
        BulletErrorCase{"UnknownView", R"([{"Id": "a", "View": "nope", "Speed": 1}])", "/0/View"},
        BulletErrorCase{"EmptyView", R"([{"Id": "a", "View": "", "Speed": 1}])", "/0/View"},
        BulletErrorCase{"NegativeRadius", Second(R"(, "Speed": 1, "Radius": -1)"), "/1/Radius"},
        BulletErrorCase{"StunWithoutDuration", Second(R"(, "Speed": 1, "Stun": {})"),
                        "/1/Stun/Duration"},
        BulletErrorCase{"StunAsFlag", Second(R"(, "Speed": 1, "Stun": true)"), "/1/Stun"},
        BulletErrorCase{"NoPush", Second(R"(, "Speed": 1, "KnockBack": {"Velocity": 0})"),
                        "/1/KnockBack/Velocity"},
        BulletErrorCase{"SlowPastAHundred",
                        Second(R"(, "Speed": 1, "Slow": {"Duration": 1, "Percent": 150})"),
                        "/1/Slow/Percent"},
        BulletErrorCase{"SlowWithoutPercent", Second(R"(, "Speed": 1, "Slow": {"Duration": 1})"),
                        "/1/Slow/Percent"},
        BulletErrorCase{"UnknownExplosion", Second(R"(, "Speed": 1, "Explosion": "nope")"),
                        "/1/Explosion"},
        BulletErrorCase{"SoundWithoutExplosion",
                        Second(R"(, "Speed": 1, "ExplosionSound": "explosion")"),
                        "/1/ExplosionSound"},
        BulletErrorCase{"LoudExplosion",
                        Second(R"(, "Speed": 1, "Explosion": "boom", "ExplosionVolume": 2)"),
                        "/1/ExplosionVolume"},
        BulletErrorCase{"NegativeDeathTime", Second(R"(, "Speed": 1, "DeathTime": -1)"),
                        "/1/DeathTime"},
        BulletErrorCase{"MistypedField", Second(R"(, "Speed": 1, "Radious": 2)"), "/1/Radious"},
        BulletErrorCase{"MistypedEffectField",
                        Second(R"(, "Speed": 1, "Slow": {"Duration": 1, "Percent": 5, "For": 2})"),
                        "/1/Slow/For"}),
    [](const auto& info) { return info.param.Name; });

TEST(LoadBulletBlueprintsTest, AMissingFileIsAnErrorNamingIt) {
  BlueprintDictionary blueprints;
  auto error = LoadBulletBlueprints(kContent / "no-such-folder", nullptr, blueprints);
  ASSERT_TRUE(error);
  // Only the end of the path is looked for, since the folder in front depends on the machine.
  EXPECT_NE(error->File.find("blueprints/bullets.json"), std::string::npos);
  EXPECT_EQ(blueprints.Size(), 0u);
}

// --- Links by id -----------------------------------------------------------------

// A content folder of its own with one file, for faults found after reading.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::StartCapture();
    _folder = _temp.Path();
    // An empty path means that no temporary folder could be made; going on would write relative to
    // the working directory.
    ASSERT_FALSE(_folder.empty());
    // Opening a file for writing does not create its folder, so this one must exist before the
    // first Write.
    fs::create_directories(_folder / "blueprints");
  }
  void TearDown() override { Log::StopCapture(); }
  void Write(std::string_view relative, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the text is fully on
    // disk before a loader opens it. Truncating lets a test write the same file twice.
    std::ofstream(_folder / relative, std::ios::trunc) << text;
  }

  test_support::TempFolder _temp;
  fs::path _folder;
  BlueprintDictionary _blueprints;
};

// A turret entry of the towers file; an empty bullet = none named.
std::string Turret(const std::string& id, const std::string& bullet = "") {
  // With no bullet the field is left out altogether, not written as an empty string. "shell" gives
  // '"Bullet": "shell", ' with the comma that the next field needs.
  const std::string named = bullet.empty() ? "" : R"("Bullet": ")" + bullet + R"(", )";
  return R"({"Id": ")" + id + R"(", "Type": "Turret", "Prefab": "v", )" + named +
         R"("Balance": {"Name": ")" + id +
         R"(", "UnlockCost": 1, "UpgradeBaseCost": 1,
                        "HeroPromotion1": {"Damage": 1, "View": "v"}}})";
}

// A JSON array of the given items. (Built by appending: gcc 12 at -O3 takes a prefixing insert
// for an overlapping copy.)
std::string Array(std::initializer_list<std::string> items) {
  std::string text = "[";
  for (const std::string& item : items) {
    // The text starts as "[" with size 1, so the first item gets no comma and later ones do: a and
    // b give [a,b], and an empty list gives [].
    if (text.size() > 1) text += ",";
    text += item;
  }
  text += "]";
  return text;
}

TEST_F(LinkTest, ATowerNamingNoBulletIsAnErrorAtItsBulletField) {
  // The first tower's bullet will exist and the second's will not, so a right answer has to name
  // index 1, not just the start of the file.
  Write(ContentFiles::TowerBlueprints,
        Array({Turret("first", "shell"), Turret("second", "missing")}));
  auto read = LoadTowerBlueprints(_folder, _blueprints);
  // Reading does not check that the bullet exists; an unknown id is found only by the linking
  // below.
  ASSERT_FALSE(read) << "the towers file itself is sound: " << read->Message();
  ASSERT_TRUE(_blueprints.Add(std::make_shared<BulletBlueprint>("shell")));

  auto error = ResolveTowerBullets(_folder, _blueprints);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, (_folder / ContentFiles::TowerBlueprints).string());
  EXPECT_EQ(error->Path, "/1/Bullet");
  // The message must quote the id that was not found, so that the entry can be mended without
  // searching for it.
  EXPECT_NE(error->Expected.find("\"missing\""), std::string::npos) << error->Expected;
}

TEST_F(LinkTest, TowersAreLinkedToTheirBulletsAndTowersWithoutOneStrikeDirectly) {
  Write(ContentFiles::TowerBlueprints, Array({Turret("gun", "shell"), Turret("fist")}));
  ASSERT_FALSE(LoadTowerBlueprints(_folder, _blueprints));
  ASSERT_TRUE(_blueprints.Add(std::make_shared<BulletBlueprint>("shell")));

  // A tower that names no bullet is not an error for the linking; its pointer stays null.
  ASSERT_FALSE(ResolveTowerBullets(_folder, _blueprints));
  EXPECT_EQ(_blueprints.FindAs<TowerBlueprint>("gun")->MainBullet(),
            _blueprints.FindAs<BulletBlueprint>("shell"));
  EXPECT_EQ(_blueprints.FindAs<TowerBlueprint>("fist")->MainBullet(), nullptr);
  // The link reaches the tower's entity, which then fires instead of striking.
  World world;
  // The entity is made after the linking, because it takes its bullet from the blueprint at that
  // moment.
  const Entity gun = _blueprints.FindAs<TowerBlueprint>("gun")->CreateEntity(world);
  ASSERT_TRUE(world.Has<RangeWeaponComponent>(gun));
  EXPECT_EQ(world.Get<RangeWeaponComponent>(gun).MainBullet,
            _blueprints.FindAs<BulletBlueprint>("shell"));
}

TEST_F(LinkTest, AUnitNamingNoBulletIsAnErrorAtItsBulletField) {
  // Unit "a" names no bullet and must be passed over without an error, so the fault is reported at
  // "b", index 1.
  Write(ContentFiles::UnitBlueprints, R"([
    {"Id": "a", "Speed": 1, "Hp": 1, "Damage": 1, "AttackCooldown": 1, "Range": 1,
     "Views": [], "Experience": 0, "Reward": 0},
    {"Id": "b", "Speed": 1, "Hp": 1, "Damage": 1, "AttackCooldown": 1, "Range": 9,
     "Views": [], "Bullet": "gob", "Experience": 0, "Reward": 0}])");
  // No view library is needed, as both units have empty view lists.
  ASSERT_FALSE(LoadUnitBlueprints(_folder, nullptr, _blueprints));

  auto error = ResolveUnitBullets(_folder, _blueprints);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, (_folder / ContentFiles::UnitBlueprints).string());
  EXPECT_EQ(error->Path, "/1/Bullet");
  EXPECT_NE(error->Expected.find("\"gob\""), std::string::npos) << error->Expected;
}

TEST_F(LinkTest, APlaceIsLeftOutWhenTheFileNoLongerHoldsTheEntry) {
  Write(ContentFiles::TowerBlueprints, "not json");
  // A file that cannot be parsed gives an empty path, not a failure: the place is an extra, and
  // the error it belongs to must still get through.
  EXPECT_EQ(EntryFieldPath(_folder / ContentFiles::TowerBlueprints, "a", "Bullet"), "");
  Write(ContentFiles::TowerBlueprints, R"([{"Id": "b"}])");
  EXPECT_EQ(EntryFieldPath(_folder / ContentFiles::TowerBlueprints, "a", "Bullet"), "");
  // The path is put together from the entry's index and the field's name. The field itself need
  // not be there, as entry "b" shows.
  EXPECT_EQ(EntryFieldPath(_folder / ContentFiles::TowerBlueprints, "b", "Bullet"), "/0/Bullet");
}

}  // namespace
}  // namespace bulwark
