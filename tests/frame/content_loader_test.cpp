// The built-in pack loads, and every kind of broken content is refused with its file and path.
#include "frame/content_loader.h"
#include "../platform/storage/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace bulwark {
namespace {

namespace fs = std::filesystem;

// Linear search by id. The pointer refers to an element inside `configuration`, so it is usable
// only while that object lives and its resource list is not changed; an id that is not there gives
// nullptr.
const ResourceDescription* FindResource(const GameConfiguration& configuration,
                                        const std::string& id) {
  for (const ResourceDescription& resource : configuration.Resources) {
    if (resource.Id == id) return &resource;
  }
  return nullptr;
}

TEST(BuiltInPackTest, LoadsWithEveryResourceAndAPlayableLevelTable) {
  ContentLoadResult result = LoadGameConfiguration(BULWARK_CONTENT_DIR);
  // The fatal assertions come first because the test dereferences the optional below. The streamed
  // message is evaluated only on failure, when an error exists to be read.
  ASSERT_FALSE(result.Error.has_value()) << result.Error->Message();
  ASSERT_TRUE(result.Configuration.has_value());
  const GameConfiguration& configuration = *result.Configuration;

  for (const char* id : {"Soft", "Hard", "Bolts", "Experience", "TalentPoint", "Mana", "Hp"}) {
    const ResourceDescription* resource = FindResource(configuration, id);
    ASSERT_NE(resource, nullptr) << id;
    EXPECT_FALSE(resource->Icon.empty()) << id;
  }
  // Both ids were in the loop above, which ends the test if one is absent, so these lookups are
  // dereferenced without another check. A negative capacity stands for no limit, the same meaning
  // that a missing field gets when resources are parsed.
  EXPECT_LT(FindResource(configuration, "Soft")->InitialCapacity, 0);
  EXPECT_EQ(FindResource(configuration, "Experience")->InitialValue, 0);

  const ExperienceBalance& experience = configuration.BalanceContainer.ExperienceBalance;
  ASSERT_GE(experience._experiencePerLevel.size(), 15u);
  // Starting from 0 makes the first comparison demand at least 1 for level 1. Each later level
  // must then cost strictly more than the one before, including the step from the last table entry
  // to the growth formula if the table ends before level 200.
  int32_t previous = 0;
  for (int32_t level = 1; level <= 200; ++level) {
    const int32_t requirement = experience.GetExperienceForLevel(level);
    EXPECT_GT(requirement, previous) << "level " << level;
    previous = requirement;
  }
  EXPECT_FALSE(configuration.MainCharacterSprite.empty());
  EXPECT_FALSE(configuration.ZombieSprite.empty());
  EXPECT_EQ(configuration.SaveLimits.MaxEntities, 100000u);
  // A pack that leaves out a talent is refused, and so is one that lists a talent twice, so a
  // loaded pack has one balance for each talent type.
  EXPECT_EQ(configuration.BalanceContainer.TalentsBalance.Talents.size(), AllTalentTypes.size());
}

// A copy of the built-in pack in a folder of its own, for one file to be broken.
class ContentPackFixture : public ::testing::Test {
 protected:
  // Each test gets its own copy, so breaking a file cannot disturb the real pack or another test.
  // A failed assertion here makes googletest skip the test body, so no test goes on to write or
  // remove files under an empty path.
  void SetUp() override {
    _dir = _temp.Path();
    ASSERT_FALSE(_dir.empty());
    fs::copy(BULWARK_CONTENT_DIR, _dir, fs::copy_options::recursive);
  }
  void TearDown() override {}

  // Replaces the whole file. Binary mode keeps newlines as given, so the bytes on disk are the
  // bytes of `text`. The stream closes when the method returns, which flushes the text before the
  // loader opens the file.
  void Write(std::string_view relative, const std::string& text) {
    std::ofstream stream(_dir / relative, std::ios::binary | std::ios::trunc);
    stream << text;
  }

  test_support::TempFolder _temp;
  fs::path _dir;
};

// Builds one resource as JSON text. `rest` is pasted in unescaped after the id, so a test can give
// it wrong types, misspelled fields or none of the usual ones. Doubled braces are literal braces
// to fmt: Resource("Soft") gives {"Id": "Soft", "Icon": "icon_x", "InitialValue": 0}.
std::string Resource(std::string_view id,
                     std::string_view rest = R"("Icon": "icon_x", "InitialValue": 0)") {
  return fmt::format(R"({{"Id": "{}", {}}})", id, rest);
}

// A minimal valid resource list. The order matters, because the expected error paths use these
// positions: Soft is 0, Hard 1, Bolts 2, Experience 3, TalentPoint 4, Mana 5 and Hp 6.
std::vector<std::string> SevenResources() {
  std::vector<std::string> items;
  for (const char* id : {"Soft", "Hard", "Bolts", "Experience", "TalentPoint", "Mana", "Hp"}) {
    items.push_back(Resource(id));
  }
  return items;
}

// Joins finished JSON items into an array; an empty vector gives [].
std::string List(const std::vector<std::string>& items) {
  return fmt::format("[{}]", fmt::join(items, ",\n"));
}

// The seven resources with item `index` replaced.
std::string ResourcesWith(size_t index, std::string item) {
  std::vector<std::string> items = SevenResources();
  // The index is not checked, so it must be below 7. The replacement normally keeps the id that
  // belongs at that position, otherwise the missing id would be a second fault in the same file.
  items[index] = std::move(item);
  return List(items);
}

// Both arguments are raw JSON text rather than numbers, which lets a case hold values that no C++
// number could carry, such as 1e400, or an array with true in it.
std::string Experience(std::string_view table, std::string_view factor) {
  return fmt::format(R"({{"ExperiencePerLevel": {}, "ExperiencePerLevelAbove": {}}})", table,
                     factor);
}

// One entry for each talent in the order of AllTalentTypes. The cases below rely on that order:
// HeroCooldowns is at 3, HeroesDamage at 6 and CastleDefense at 7.
std::vector<std::string> TenTalents() {
  std::vector<std::string> items;
  for (TalentType type : AllTalentTypes) {
    items.push_back(fmt::format(R"({{"TalentType": "{}", "UpgradeStep": 2}})", ToString(type)));
  }
  return items;
}

// The talents file has an object at its root, unlike the resources file with its bare array, so
// its error paths begin with /Talents.
std::string TalentsFile(const std::vector<std::string>& items) {
  return fmt::format(R"({{"Talents": {}}})", List(items));
}

// One way to break the pack and the exact error it must give. Path locates the fault inside the
// JSON, as in /3/InitialValue, and is empty when the fault concerns the whole file.
struct BrokenCase {
  const char* Name;
  std::string_view File;
  // The file's new text, or nothing to remove it.
  std::optional<std::string> Text;
  const char* Path;
  std::string Expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. It makes a failure show the case name instead of the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.Name;
}

// ContentPackFixture already derives from testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base and make the class
// ambiguous.
class BrokenContentTest : public ContentPackFixture,
                          public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, IsRefusedWithFilePathAndExpectation) {
  const BrokenCase& c = GetParam();
  // Tests whether a text is present, not whether it has content: EmptyFile holds an empty string
  // and so writes a file of zero bytes, while nullopt removes the file.
  if (c.Text) {
    Write(c.File, *c.Text);
  } else {
    fs::remove(_dir / c.File);
  }
  ContentLoadResult result = LoadGameConfiguration(_dir);
  EXPECT_FALSE(result.Configuration.has_value());
  ASSERT_TRUE(result.Error.has_value());
  // The error carries the full path of the file on disk, not the name relative to the pack.
  EXPECT_EQ(result.Error->File, (_dir / c.File).string());
  EXPECT_EQ(result.Error->Path, c.Path);
  EXPECT_EQ(result.Error->Expected, c.Expected);
}

// Each case breaks one file and leaves the rest of the copied pack valid, so the reported fault is
// the one under test. Byte positions count from 1: in NotJson the trailing comma is byte 15, and
// the parser stops at the brace after it, byte 16.
const BrokenCase kBrokenCases[] = {
    {"MissingFile", ContentFiles::Resources, std::nullopt, "", "an existing file"},
    {"MissingBalanceFile", ContentFiles::ExperienceBalance, std::nullopt, "", "an existing file"},
    {"NotJson", ContentFiles::Resources, R"([{"Id": "Soft",}])", "",
     "valid JSON (parse error at byte 16)"},
    {"EmptyFile", ContentFiles::ExperienceBalance, "", "", "valid JSON (parse error at byte 1)"},
    {"NumberBeyondDouble", ContentFiles::ExperienceBalance, Experience("[100]", "1e400"), "",
     "valid JSON (a number too large to represent)"},
    {"RootOfWrongKind", ContentFiles::Resources, R"({"Soft": {}})", "", "an array"},
    {"WrongKind", ContentFiles::Resources,
     ResourcesWith(3, Resource("Experience", R"("Icon": "icon_x", "InitialValue": "50")")),
     "/3/InitialValue", "an integer"},
    {"FractionForInteger", ContentFiles::Resources,
     ResourcesWith(0, Resource("Soft", R"("Icon": "icon_x", "InitialValue": 2.5)")),
     "/0/InitialValue", "an integer"},
    {"MissingField", ContentFiles::Resources,
     ResourcesWith(1, R"({"Id": "Hard", "InitialValue": 0})"), "/1/Icon",
     "a string, but the field is missing"},
    {"MistypedField", ContentFiles::Resources,
     ResourcesWith(2, Resource("Bolts", R"("Icon": "i", "InitialValue": 0, "InitalCapacity": 5)")),
     "/2/InitalCapacity", "only the fields Id, Icon, InitialValue, InitialCapacity"},
    {"FieldTwice", ContentFiles::Resources,
     ResourcesWith(4, R"({"Id": "TalentPoint", "Icon": "i", "InitialValue": 0, "Icon": "j"})"),
     "/4/Icon", "each field only once"},
    {"EmptyId", ContentFiles::Resources, ResourcesWith(5, Resource("")), "/5/Id",
     "a non-empty resource id"},
    {"DuplicateId", ContentFiles::Resources,
     [] {
       std::vector<std::string> items = SevenResources();
       // The copy lands at index 7, after the seven valid entries. The error therefore points at
       // the later entry, /7/Id, and names the earlier one, /0, in its text.
       items.push_back(Resource("Soft"));
       return List(items);
     }(),
     "/7/Id", R"(a unique id ("Soft" is already used at /0))"},
    {"MissingRequiredId", ContentFiles::Resources,
     [] {
       std::vector<std::string> items = SevenResources();
       // Takes out Mana. No entry can be blamed for one that is absent, so the expected path is
       // the root of the file.
       items.erase(items.begin() + 5);
       return List(items);
     }(),
     "", R"(a resource with the id "Mana")"},
    {"OutOfInt32Range", ContentFiles::Resources,
     ResourcesWith(0, Resource("Soft", R"("Icon": "i", "InitialValue": 3000000000)")),
     "/0/InitialValue", "an integer from -2147483648 to 2147483647"},
    {"BeyondAnyInteger", ContentFiles::Resources,
     ResourcesWith(0, Resource("Soft", R"("Icon": "i", "InitialValue": 99999999999999999999)")),
     "/0/InitialValue", "an integer from -2147483648 to 2147483647"},
    {"NegativeInitialValue", ContentFiles::Resources,
     ResourcesWith(6, Resource("Hp", R"("Icon": "i", "InitialValue": -1)")), "/6/InitialValue",
     "an integer of at least 0"},
    {"InitialValueAboveCapacity", ContentFiles::Resources,
     ResourcesWith(5,
                   Resource("Mana", R"("Icon": "i", "InitialValue": 60, "InitialCapacity": 50)")),
     "/5/InitialValue", "an integer of at most the InitialCapacity 50"},
    {"TableEntryZero", ContentFiles::ExperienceBalance, Experience("[100, 0, 300]", "10"),
     "/ExperiencePerLevel/1", "an integer of at least 1"},
    {"EmptyTable", ContentFiles::ExperienceBalance, Experience("[]", "10"), "/ExperiencePerLevel",
     "a non-empty array"},
    {"TableOfWrongKind", ContentFiles::ExperienceBalance, Experience("[100, true]", "10"),
     "/ExperiencePerLevel/1", "an integer"},
    {"NegativeFactor", ContentFiles::ExperienceBalance, Experience("[100]", "-0.5"),
     "/ExperiencePerLevelAbove", "a number of at least 0"},
    {"FactorBeyondFloat", ContentFiles::ExperienceBalance, Experience("[100]", "1e39"),
     "/ExperiencePerLevelAbove", "a number from -3.4e38 to 3.4e38"},
    {"MissingFactor", ContentFiles::ExperienceBalance, R"({"ExperiencePerLevel": [100]})",
     "/ExperiencePerLevelAbove", "a number, but the field is missing"},
    {"MissingTalentsFile", ContentFiles::TalentsBalance, std::nullopt, "", "an existing file"},
    {"UnknownTalent", ContentFiles::TalentsBalance,
     [] {
       std::vector<std::string> items = TenTalents();
       // HeroDamage differs from the valid HeroesDamage by two letters, and the expected text
       // lists every accepted name. The entry keeps position 6, which the path repeats.
       items[6] = R"({"TalentType": "HeroDamage", "UpgradeStep": 2})";
       return TalentsFile(items);
     }(),
     "/Talents/6/TalentType",
     "a talent name (one of BonusGold, BonusExperience, EnergyRegeneration, HeroCooldowns, "
     "BackgroundTurretsDamage, BackgroundTurretsSpeed, HeroesDamage, CastleDefense, "
     "SummonedUnitsDamage, SummonedUnitsDefense)"},
    {"NegativeTalentStep", ContentFiles::TalentsBalance,
     [] {
       std::vector<std::string> items = TenTalents();
       // The entry keeps the name that belongs at position 3, so the negative step is its sole
       // fault.
       items[3] = R"({"TalentType": "HeroCooldowns", "UpgradeStep": -1})";
       return TalentsFile(items);
     }(),
     "/Talents/3/UpgradeStep", "a number of at least 0"},
    {"TalentTwice", ContentFiles::TalentsBalance,
     [] {
       std::vector<std::string> items = TenTalents();
       // An eleventh entry, at index 10. Its step differs from the first BonusGold entry, which
       // shows that the name alone makes it a duplicate.
       items.push_back(R"({"TalentType": "BonusGold", "UpgradeStep": 9})");
       return TalentsFile(items);
     }(),
     "/Talents/10/TalentType",
     R"(a talent not listed before ("BonusGold" is already at /Talents/0))"},
    {"MissingTalent", ContentFiles::TalentsBalance,
     [] {
       std::vector<std::string> items = TenTalents();
       // Removes CastleDefense. The path stops at the array because there is no entry to point at.
       items.erase(items.begin() + 7);
       return TalentsFile(items);
     }(),
     "/Talents", R"(a balance for the talent "CastleDefense")"},
    {"MissingSprite", ContentFiles::Configuration, R"({"MainCharacterSprite": "guide"})",
     "/ZombieSprite", "a string, but the field is missing"},
    {"ZeroSaveLimit", ContentFiles::Configuration,
     R"({"MainCharacterSprite": "guide", "ZombieSprite": "zombie",
         "BackgroundTurretBlueprint": "ballista", "SaveLimits": {"Entities": 0, "Components": 9}})",
     "/SaveLimits/Entities", "a limit of at least 1"},
};

// The generator uses Name as the test's suffix, so names must be unique and hold only letters,
// digits or underscores; googletest rejects others.
INSTANTIATE_TEST_SUITE_P(Content, BrokenContentTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ContentPackFixture, MissingFolderIsRefusedByName) {
  const fs::path missing = _dir / "nowhere";
  ContentLoadResult result = LoadGameConfiguration(missing);
  ASSERT_TRUE(result.Error.has_value());
  EXPECT_EQ(result.Error->File, missing.string());
  EXPECT_EQ(result.Error->Expected, "a content folder");
}

TEST_F(ContentPackFixture, FolderInPlaceOfFileIsRefused) {
  // The file has to go first, since a directory cannot be created under a name that a regular file
  // still holds.
  fs::remove(_dir / ContentFiles::Resources);
  fs::create_directory(_dir / ContentFiles::Resources);
  ContentLoadResult result = LoadGameConfiguration(_dir);
  ASSERT_TRUE(result.Error.has_value());
  EXPECT_EQ(result.Error->File, (_dir / ContentFiles::Resources).string());
  EXPECT_EQ(result.Error->Path, "");
}

TEST(ContentParseTest, FailedParseLeavesTheTargetAlone) {
  ExperienceBalance balance;
  // Recognisable values put in beforehand, so that a partial write would show. The text parsed
  // below has a good first entry, 100, before the bad 0, so a parser that stored entries as it
  // went would have replaced the 7.
  balance._experiencePerLevel = {7};
  balance._experiencePerLevelAbove = 3;
  ASSERT_TRUE(
      ParseExperienceBalance(Experience("[100, 0]", "1"), "experience.json", balance).has_value());
  EXPECT_EQ(balance._experiencePerLevel, std::vector<int32_t>{7});
  EXPECT_EQ(balance._experiencePerLevelAbove, 3);
}

TEST(ContentParseTest, KeepsFileOrderAndTreatsMissingCapacityAsUnlimited) {
  std::vector<std::string> items = SevenResources();
  // Soft alone states a capacity. The other six omit the field, and the last of them is checked
  // below for the default of -1.
  items[0] = Resource("Soft", R"("Icon": "icon_soft", "InitialValue": 5, "InitialCapacity": 9)");
  std::vector<ResourceDescription> resources;
  ASSERT_FALSE(ParseResources(List(items), "resources.json", resources).has_value());
  ASSERT_EQ(resources.size(), 7u);
  EXPECT_EQ(resources[0].Id, "Soft");
  EXPECT_EQ(resources[0].Icon, "icon_soft");
  EXPECT_EQ(resources[0].InitialValue, 5);
  EXPECT_EQ(resources[0].InitialCapacity, 9);
  EXPECT_EQ(resources[6].Id, "Hp");
  EXPECT_EQ(resources[6].InitialCapacity, -1);
}

TEST(ContentParseTest, ErrorMessageNamesFilePathAndExpectation) {
  std::vector<ResourceDescription> resources;
  // A null value is reported as the wrong kind and not as a missing field, so the message ends
  // without the words about a missing field.
  auto error = ParseResources(
      ResourcesWith(3, Resource("Experience", R"("Icon": "i", "InitialValue": null)")),
      "content/resources.json", resources);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "content/resources.json: /3/InitialValue: expected an integer");
  // With an empty path the message drops that part together with its colon. The outer parentheses
  // keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((ContentError{"content/resources.json", "", "an array"}.Message()),
            "content/resources.json: expected an array");
}

}  // namespace
}  // namespace bulwark
