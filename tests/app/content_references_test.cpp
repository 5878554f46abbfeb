// Every id one content file names in another must exist, or the start stops with the file, the
// JSON path and what was expected there.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../platform/storage/temp_folder.h"
#include "console_test_support.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

// One deliberate break in a copy of the content: a text to replace and the error that must follow.
struct MutationCase {
  const char* Name;
  // Relative to the content folder, since it is appended to the copied pack's path.
  const char* File;
  // The first occurrence of From in the file becomes To.
  std::string From;
  std::string To;
  // The error names the file, this path and this expectation.
  std::string Path;
  // The words after "expected " in the error, without the file or the path.
  std::string Expected;
  // Whether Path is the whole JSON path; otherwise only its end, for ids whose place in the file
  // depends on the pack's layout.
  bool WholePath = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const MutationCase& c, std::ostream* os) {
  *os << c.Name;
}

class ContentReferenceTest : public ::testing::TestWithParam<MutationCase> {};

// Copies the content, breaks one id, and starts a session on the copy. The start must return no
// session, exit code 2 and a message that leads to the broken place.
TEST_P(ContentReferenceTest, StopsTheStartWithFilePathAndExpectation) {
  const MutationCase& c = GetParam();
  test_support::TempFolder temp;
  ASSERT_FALSE(temp.Path().empty());
  const fs::path pack = temp.Path() / "content";
  // The break is made in a temporary copy, so the real content and the other cases stay untouched.
  fs::copy(BULWARK_CONTENT_DIR, pack, fs::copy_options::recursive);
  std::stringstream text;
  text << std::ifstream(pack / c.File).rdbuf();
  std::string mutated = text.str();
  const size_t at = mutated.find(c.From);
  // If the content changes so that the text is no longer there, the case fails here with that text
  // and does not go on to test an unbroken pack.
  ASSERT_NE(at, std::string::npos) << c.From;
  mutated.replace(at, c.From.size(), c.To);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the session reads it.
  std::ofstream(pack / c.File, std::ios::trunc) << mutated;

  SessionError error;
  auto session = console_test::StartSession(
      temp.Path(), 1, &error, [&](SessionOptions& options) { options.ContentDir = pack; });
  ASSERT_EQ(session, nullptr);
  EXPECT_EQ(error.ExitCode, 2);
  const std::string file = (pack / c.File).string() + ": ";
  const std::string expected = c.Path + ": expected " + c.Expected;
  // For the TowerPrefab case the message must contain the path of towers.json, then ": /0/Prefab:
  // expected a view template id" in one piece. Without a whole path, file and path ending are
  // searched for separately, as the unknown beginning of the path lies between them.
  if (c.WholePath) {
    EXPECT_NE(error.Message.find(file + expected), std::string::npos) << error.Message;
  } else {
    EXPECT_NE(error.Message.find(file), std::string::npos) << error.Message;
    EXPECT_NE(error.Message.find(expected), std::string::npos) << error.Message;
  }
}

// Numbers in the paths count from zero, so /PrefabLevels/1 is the second entry of its list. Each
// From must match the file's spacing and quotes exactly, and its first occurrence must be at the
// path the case names.
INSTANTIATE_TEST_SUITE_P(
    Ids, ContentReferenceTest,
    ::testing::Values(
        MutationCase{"TowerPrefab", "blueprints/towers.json", R"("Prefab": "hero_assault_girl")",
                     R"("Prefab": "hero_nobody")", "/0/Prefab", "a view template id"},
        MutationCase{"TowerView", "blueprints/towers.json", R"("View": "hero_assault_girl")",
                     R"("View": "hero_nobody")", "/0/Balance/HeroPromotion1/View",
                     "a view template id"},
        MutationCase{"TowerIcon", "blueprints/towers.json", R"("Icon": "portrait_assault_girl")",
                     R"("Icon": "portrait_nobody")", "/0/Balance/HeroPromotion1/Icon",
                     "an icon id of icons.json"},
        MutationCase{"TraitIcon", "blueprints/towers.json", R"("Icon": "icon_trait_critical")",
                     R"("Icon": "icon_nothing")", "/0/Balance/HeroPromotion1/Buffs/0/Icon",
                     "an icon id of icons.json"},
        MutationCase{"AbilityIcon", "blueprints/abilities.json", R"("Icon": "icon_ability_summon")",
                     R"("Icon": "icon_nothing")", "/0/Icon", "an icon id of icons.json"},
        MutationCase{"ResourceIcon", "resources.json", R"("Icon": "icon_soft")",
                     R"("Icon": "icon_nothing")", "/0/Icon", "an icon id of icons.json"},
        MutationCase{"TurretLook", "balance/background_turrets.json", R"("background_turret_2")",
                     R"("background_turret_9")", "/PrefabLevels/1", "a view template id"},
        MutationCase{"ExplosionSound", "blueprints/bullets.json",
                     R"("ExplosionSound": "explosion")", R"("ExplosionSound": "kaboom")",
                     "/ExplosionSound", "a sound the game has", false},
        MutationCase{"BuildingBalance", "scene.json", R"("Id": "Tent")", R"("Id": "Tentx")", "/Id",
                     "a building id of balance/buildings.json", false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace bulwark
