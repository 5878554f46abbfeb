// The game and its icon set: without the set it starts, says once where it looked and draws its
// glyphs; with a set, a content icon name the set lacks stops the start with file and path.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/game_session.h"
#include "platform/log/log.h"
#include "../platform/storage/temp_folder.h"
#include "console_test_support.h"

namespace bulwark {
namespace {

using test_support::TempFolder;

void Write(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// The built-in pack, copied so a test may change a file of it.
std::filesystem::path CopyContent(const TempFolder& folder) {
  const std::filesystem::path content = folder / "content";
  std::filesystem::copy(BULWARK_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  return content;
}

TEST(IconSetTest, WithoutTheSetTheGameStartsAndSaysOnceWhereItLooked) {
  TempFolder folder;
  const std::filesystem::path missing = folder / "nowhere" / "icons.json";
  Log::StartCapture();
  SessionError error;
  auto session = console_test::StartSession(folder.Path(), 5, &error, [&](SessionOptions& o) {
    o.IconSet = missing;
  });
  std::vector<std::string> lines = Log::Captured();
  Log::StopCapture();
  ASSERT_NE(session, nullptr) << error.Message;
  EXPECT_FALSE(session->Icons().SetLoaded());
  EXPECT_FALSE(session->Icons().CanDraw("icon_soft"));
  // The content's icons are known all the same: the glyphs stand in for them.
  EXPECT_NE(session->Icons().Find("icon_soft"), nullptr);
  const auto said = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find("No icon set") != std::string::npos &&
           line.find(missing.string()) != std::string::npos;
  });
  EXPECT_EQ(said, 1) << "the log says where it looked, once";
}

TEST(IconSetTest, AnIconNameTheSetLacksStopsTheStartWithFileAndPath) {
  TempFolder folder;
  const std::filesystem::path content = CopyContent(folder);
  // A set with one icon; the pack names many more, the first of them in key order is reported.
  const std::filesystem::path set = folder / "icons.json";
  Write(set, R"({"prefix":"game-icons","icons":{"two-coins":{"body":"<path d=\"M0 0\"/>"}},)"
             R"("width":512,"height":512})");
  Write(content / "icons.json", R"({"icon_soft": {"Name": "two-coins", "Color": "#FFD24A"},
                                   "icon_hard": {"Name": "not-in-the-set", "Color": "#62DCFF"}})");
  SessionError error;
  auto session = console_test::StartSession(folder.Path(), 5, &error, [&](SessionOptions& o) {
    o.ContentDir = content;
    o.IconSet = set;
  });
  ASSERT_EQ(session, nullptr);
  EXPECT_EQ(error.ExitCode, 2);
  EXPECT_NE(error.Message.find((content / "icons.json").string()), std::string::npos)
      << error.Message;
  EXPECT_NE(error.Message.find("/icon_hard/Name"), std::string::npos) << error.Message;
  EXPECT_NE(error.Message.find("not-in-the-set"), std::string::npos) << error.Message;
}

TEST(IconSetTest, AMalformedIconFileStopsTheStartWithoutTheSetToo) {
  TempFolder folder;
  const std::filesystem::path content = CopyContent(folder);
  Write(content / "icons.json", R"({"icon_soft": {"Name": "two-coins", "Colour": "#FFD24A"}})");
  SessionError error;
  auto session = console_test::StartSession(folder.Path(), 5, &error, [&](SessionOptions& o) {
    o.ContentDir = content;
    o.IconSet = folder / "none.json";
  });
  ASSERT_EQ(session, nullptr);
  EXPECT_EQ(error.ExitCode, 2);
  EXPECT_NE(error.Message.find("/icon_soft"), std::string::npos) << error.Message;
}

}  // namespace
}  // namespace bulwark
