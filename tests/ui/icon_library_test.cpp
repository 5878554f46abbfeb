// The icon content file and the icon set: names checked against the set with file and path,
// aliases followed, colours written into the drawn SVG, and every id the game names mapped.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frame/talents.h"
#include "economy/resource.h"
#include "ui/drop_profit.h"
#include "ui/icon_ids.h"
#include "ui/icon_library.h"

namespace bulwark {
namespace {

// Runs icon loading in its two steps: content JSON is parsed into a library, then a set is
// attached and gives each entry a body to draw. Most tests work on the small kSet in memory and
// pass file names only as labels that must come back in errors. The last one goes through
// LoadIcons on the real content directory. Errors come back as optionals, so an empty one means
// success and is checked before the result is used.
const std::filesystem::path kContentDir = BULWARK_CONTENT_DIR;

// A set of the package's shape, as small as a test needs: two icons and an alias.
constexpr std::string_view kSet = R"({
  "prefix": "game-icons",
  "icons": {
    "two-coins": { "body": "<path fill=\"currentColor\" d=\"M0 0h512v512H0z\"/>" },
    "cog": { "body": "<path fill=\"currentColor\" d=\"M1 1h9\"/><path fill=\"currentColor\" d=\"M2 2\"/>" }
  },
  "aliases": { "gear-alias": { "parent": "cog" } },
  "width": 512,
  "height": 512
})";

// Does the first step only: the library knows names and colours, but nothing can be drawn until
// AttachIconSet runs. A parse error is recorded with EXPECT, so the calling test still carries on.
IconLibrary Parsed(std::string_view content) {
  IconLibrary library;
  auto error = ParseIconContent(content, "icons.json", library);
  EXPECT_FALSE(error.has_value()) << error->Message();
  return library;
}

TEST(IconLibraryTest, AttachesTheNamedIconsAndFollowsAliases) {
  IconLibrary library = Parsed(R"({"icon_soft": {"Name": "two-coins", "Color": "#FFD24A"},
                                   "button_settings": {"Name": "gear-alias", "Color": "#ffffff"}})");
  // A parsed entry alone is not drawable, as no body has been attached yet.
  EXPECT_FALSE(library.CanDraw("icon_soft"));
  auto error = AttachIconSet(kSet, "set/icons.json", "content/icons.json", library);
  ASSERT_FALSE(error.has_value()) << error->Message();
  EXPECT_TRUE(library.SetLoaded());
  EXPECT_TRUE(library.CanDraw("icon_soft"));
  EXPECT_TRUE(library.CanDraw("button_settings"));
  EXPECT_FALSE(library.CanDraw("icon_hard"));
  // "gear-alias" has no body of its own, so the one found must be that of its parent "cog", known
  // by "M1 1h9".
  EXPECT_NE(library.Find("button_settings")->Body.find("M1 1h9"), std::string::npos);
  // The colour replaces every "currentColor"; the size is the one drawn.
  const std::string svg = library.Svg("button_settings", 48);
  EXPECT_EQ(svg.find("currentColor"), std::string::npos);
  // "cog" has two paths; looking at the second shows that the replacement does not stop after the
  // first. The content's "#ffffff" is expected in upper case.
  EXPECT_NE(svg.find("fill=\"#FFFFFF\" d=\"M2 2\""), std::string::npos);
  EXPECT_NE(svg.find("width=\"48\""), std::string::npos);
  EXPECT_NE(library.Svg("icon_soft", 20).find("#FFD24A"), std::string::npos);
  // An id that is not in the content gives an empty string, not an error.
  EXPECT_TRUE(library.Svg("icon_hard", 20).empty());
}

TEST(IconLibraryTest, AnUnknownIconNameIsAContentErrorWithFileAndPath) {
  // "icon_soft" is valid against kSet, so finding it undrawable below shows that one bad name
  // refuses the whole attachment.
  IconLibrary library = Parsed(R"({"icon_soft": {"Name": "two-coins", "Color": "#FFD24A"},
                                   "icon_hard": {"Name": "no-such-gem", "Color": "#62DCFF"}})");
  auto error = AttachIconSet(kSet, "set/icons.json", "content/icons.json", library);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->File, "content/icons.json");
  EXPECT_EQ(error->Path, "/icon_hard/Name");
  EXPECT_NE(error->Message().find("no-such-gem"), std::string::npos) << error->Message();
  // Nothing of a refused set is kept.
  EXPECT_FALSE(library.CanDraw("icon_soft"));
  EXPECT_FALSE(library.SetLoaded());
}

TEST(IconLibraryTest, ABrokenSetIsAnErrorOfTheSetFile) {
  IconLibrary library = Parsed(R"({"icon_soft": {"Name": "two-coins", "Color": "#FFD24A"}})");
  // These fail at different depths: no JSON at all, JSON of the wrong shape, and an object without
  // icons.
  for (std::string_view broken : {std::string_view(""), std::string_view("[1, 2]"),
                                  std::string_view("{\"prefix\": \"x\"}")}) {
    auto error = AttachIconSet(broken, "set/icons.json", "content/icons.json", library);
    ASSERT_TRUE(error.has_value()) << broken;
    EXPECT_EQ(error->File, "set/icons.json");
  }
  // A set cut off inside an icon does not give that icon.
  std::string cut(kSet.substr(0, kSet.find("M0 0") + 3));
  // The text ends right after "M0 ", so the body's string is never closed. Here the error points
  // at the content entry whose icon could not be found.
  auto error = AttachIconSet(cut, "set/icons.json", "content/icons.json", library);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Path, "/icon_soft/Name");
}

// Path is the JSON pointer expected in the error; an empty one means the document's root.
struct BadContentCase {
  std::string Text;
  std::string Path;
};

class IconContentErrorTest : public ::testing::TestWithParam<BadContentCase> {};

// No set is attached here: these faults must be caught by parsing alone.
TEST_P(IconContentErrorTest, NamesThePathOfTheFault) {
  IconLibrary library;
  auto error = ParseIconContent(GetParam().Text, "content/icons.json", library);
  ASSERT_TRUE(error.has_value()) << GetParam().Text;
  EXPECT_EQ(error->File, "content/icons.json");
  EXPECT_EQ(error->Path, GetParam().Path) << error->Message();
}

// In order: a name with capitals and a space, a colour word, a three-digit colour, a missing Name
// (reported where it should stand), an extra field, an entry that is no object, and a root that is
// an array.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconContentErrorTest,
    ::testing::Values(
        BadContentCase{R"({"a": {"Name": "Two Coins", "Color": "#FFFFFF"}})", "/a/Name"},
        BadContentCase{R"({"a": {"Name": "cog", "Color": "gold"}})", "/a/Color"},
        BadContentCase{R"({"a": {"Name": "cog", "Color": "#FFF"}})", "/a/Color"},
        BadContentCase{R"({"a": {"Color": "#FFFFFF"}})", "/a/Name"},
        BadContentCase{R"({"a": {"Name": "cog", "Color": "#FFFFFF", "Size": 3}})", "/a/Size"},
        BadContentCase{R"({"a": "cog"})", "/a"}, BadContentCase{R"([])", ""}));

TEST(IconLibraryTest, ParsesHexColours) {
  // Hex 80 is 128, so blue is 128/255, about 0.502; six digits leave alpha at 1.
  EXPECT_EQ(ParseHexColor("#FF0080"), glm::vec4(1.0f, 0.0f, 128.0f / 255.0f, 1.0f));
  // Eight digits set alpha too, so it is 0 here.
  EXPECT_EQ(ParseHexColor("#00000000"), glm::vec4(0.0f));
  EXPECT_FALSE(ParseHexColor("FF0080").has_value());
  EXPECT_FALSE(ParseHexColor("#GG0080").has_value());
}

TEST(IconLibraryTest, ContentMapsEveryIconTheGameNames) {
  IconLibrary library;
  // Without a set the load still succeeds and only reports SetMissing. That is why the checks
  // below use Find, which needs just the parsed content, and not CanDraw.
  IconLoadResult result = LoadIcons(kContentDir, std::nullopt, library);
  ASSERT_FALSE(result.Error.has_value()) << result.Error->Message();
  EXPECT_TRUE(result.SetMissing);
  for (std::string_view id : IconIds::All)
    EXPECT_NE(library.Find(id), nullptr) << id;
  for (TalentType talent : AllTalentTypes)
    EXPECT_NE(library.Find(IconIds::TalentIcon(talent)), nullptr) << ToString(talent);
  // Resource and building names are listed by hand, unlike the talents, so a new one is covered
  // only once it is added here.
  for (std::string_view resource :
       {"Soft", "Hard", "Bolts", "Experience", "TalentPoint", "Mana", "Hp"})
    EXPECT_NE(library.Find(IconIds::ResourceIcon(resource)), nullptr) << resource;
  for (std::string_view building : {"Tent", "Forge", "Watchtower"})
    EXPECT_NE(library.Find(IconIds::BuildingIcon(building)), nullptr) << building;
}

}  // namespace
}  // namespace bulwark
