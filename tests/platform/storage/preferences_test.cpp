// Integer preferences: written at once, read back, and broken files never lost.
#include "platform/storage/preferences.h"

#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "temp_folder.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::TempFolder;
using test_support::WriteText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Checks a set of named 32-bit integers kept in a JSON file, using real files in a temporary
// folder. A change reaches the file at once unless a batch is open, so tests parse the file right
// after a change or load it into a second Preferences object. Files that cannot be used are moved
// aside, and their contents are compared afterwards. The fixture captures the log for every test,
// which lets tests compare whole messages or require that there are none.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Init({.Folder = {}, .ToStderr = false});
    Log::StartCapture();
  }
  void TearDown() override { Log::Reset(); }

  fs::path File() const { return _tmp / "prefs.json"; }
  // Files moved aside next to prefs.json.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> found;
    for (const auto& name : _tmp.Names()) {
      // Searching backwards from position 0 can only match at the start of the name, so this is a
      // prefix test. What follows the prefix is left open.
      if (name.rfind("prefs.json.corrupt-", 0) == 0) found.push_back(_tmp / name);
    }
    return found;
  }

  TempFolder _tmp;
};

TEST_F(PreferencesTest, MissingFileIsAnEmptySetAndCreatesNothing) {
  Preferences prefs(File());
  prefs.Load();
  EXPECT_TRUE(prefs.All().empty());
  // The fallback is returned but not stored, as the HasKey check after it shows.
  EXPECT_EQ(prefs.GetInt("Music", 7), 7);
  EXPECT_FALSE(prefs.HasKey("Music"));
  EXPECT_THAT(_tmp.Names(), IsEmpty());
  EXPECT_THAT(Log::Captured(), IsEmpty());
}

TEST_F(PreferencesTest, SetIntWritesAtOnceAndReadsBack) {
  {
    Preferences prefs(File());
    prefs.Load();
    prefs.SetInt("Music", 1);
    prefs.SetInt("Sound", 0);
    // The lowest 32-bit value is built by subtraction because 2147483648 does not fit an int.
    prefs.SetInt("FirstLaunch", -2147483647 - 1);
    // The file is read while prefs still exists, so the writing cannot have been left to its
    // destructor.
    EXPECT_EQ(nlohmann::json::parse(ReadText(File())),
              nlohmann::json({{"Music", 1}, {"Sound", 0}, {"FirstLaunch", -2147483647 - 1}}));
  }
  Preferences again(File());
  again.Load();
  EXPECT_EQ(again.GetInt("Music"), 1);
  // A stored 0 is a real value and must win over the fallback 5.
  EXPECT_EQ(again.GetInt("Sound", 5), 0);
  EXPECT_EQ(again.GetInt("FirstLaunch"), -2147483647 - 1);
  // No temporary file may stay behind next to the preferences.
  EXPECT_EQ(_tmp.Names(), (std::set<std::string>{"prefs.json"}));
}

TEST_F(PreferencesTest, DeleteKeyRemovesItFromTheFile) {
  Preferences prefs(File());
  prefs.SetInt("gdpr", 1);
  prefs.SetInt("Shadows", 2);
  prefs.DeleteKey("gdpr");
  EXPECT_FALSE(prefs.HasKey("gdpr"));
  EXPECT_EQ(nlohmann::json::parse(ReadText(File())), nlohmann::json({{"Shadows", 2}}));
}

TEST_F(PreferencesTest, WritingCreatesAMissingDataFolder) {
  Preferences prefs(_tmp / "new" / "data" / "prefs.json");
  prefs.SetInt("Music", 1);
  EXPECT_EQ(nlohmann::json::parse(ReadText(_tmp / "new" / "data" / "prefs.json")),
            nlohmann::json({{"Music", 1}}));
}

TEST_F(PreferencesTest, EmptyPathKeepsEverythingInMemory) {
  TempFolder cwd;
  fs::path previous = fs::current_path();
  // An empty working folder would reveal a file written by mistake under a relative path.
  fs::current_path(cwd.Path());
  Preferences prefs;
  prefs.SetInt("Music", 1);
  // Without a path there is nothing to load, and the call must not clear the values already in
  // memory: Music is still 1 below.
  prefs.Load();
  prefs.SetInt("Sound", 1);
  prefs.DeleteKey("Sound");
  fs::current_path(previous);
  EXPECT_EQ(prefs.GetInt("Music"), 1);
  EXPECT_FALSE(prefs.HasKey("Sound"));
  EXPECT_THAT(cwd.Names(), IsEmpty());
  EXPECT_THAT(Log::Captured(), IsEmpty());
}

TEST_F(PreferencesTest, KeysThatAreNotUtf8DoNotBreakTheWrite) {
  Preferences prefs(File());
  prefs.SetInt("ok", 1);
  // Neither ff nor fe can occur in UTF-8, so the key cannot go into JSON text as it is. In memory
  // it is still found under its original bytes.
  prefs.SetInt(std::string("bad\xff\xfe", 5), 2);
  EXPECT_EQ(prefs.GetInt(std::string("bad\xff\xfe", 5)), 2);
  Preferences again(File());
  again.Load();
  EXPECT_EQ(again.GetInt("ok"), 1);
  // Only the count is checked after reloading, because the key in the file need not have the
  // original bytes.
  EXPECT_EQ(again.All().size(), 2u);
}

TEST_F(PreferencesTest, FailedWriteIsLoggedAndTheValueKept) {
  // A plain file used as the parent folder makes creating that folder fail.
  WriteText(_tmp / "blocker", "a file where the folder should be");
  Preferences prefs(_tmp / "blocker" / "prefs.json");
  prefs.SetInt("Music", 1);
  EXPECT_EQ(prefs.GetInt("Music"), 1);
  ASSERT_EQ(Log::Captured().size(), 1u);
  EXPECT_THAT(Log::Captured()[0], StartsWith("preferences: cannot create folder"));
  EXPECT_THAT(Log::Captured()[0], HasSubstr("the change is kept in memory only"));
}

TEST_F(PreferencesTest, StoringWhatTheFileHoldsWritesNothing) {
  Preferences prefs(File());
  prefs.SetInt("Music", 1);
  // With the file gone, any write shows: storing 1 again must not bring it back, while the change
  // to 0 must.
  std::filesystem::remove(File());
  prefs.SetInt("Music", 1);
  EXPECT_FALSE(std::filesystem::exists(File()));
  prefs.SetInt("Music", 0);
  EXPECT_EQ(nlohmann::json::parse(ReadText(File())), nlohmann::json({{"Music", 0}}));
}

TEST_F(PreferencesTest, ValueKeptInMemoryAfterAFailedWriteIsWrittenWhenStoredAgain) {
  const std::filesystem::path blocker = _tmp / "blocker";
  WriteText(blocker, "a file where the folder should be");
  Preferences prefs(blocker / "prefs.json");
  prefs.SetInt("Music", 1);
  std::filesystem::remove(blocker);
  // The value equals the one in memory, but it never reached the file. An unchanged value may
  // therefore be skipped only if the last write succeeded.
  prefs.SetInt("Music", 1);
  EXPECT_EQ(nlohmann::json::parse(ReadText(blocker / "prefs.json")),
            nlohmann::json({{"Music", 1}}));
}

TEST_F(PreferencesTest, BatchWritesItsChangesOnceWhenTheLastBatchEnds) {
  Preferences prefs(File());
  {
    Preferences::Batch outer(prefs);
    prefs.SetInt("Music", 1);
    {
      Preferences::Batch inner(prefs);
      prefs.SetInt("Sound", 0);
    }
    // The inner batch has ended, but the outer one still holds the write back. Reads see the new
    // values meanwhile.
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(prefs.GetInt("Sound", 7), 0);
  }
  EXPECT_EQ(nlohmann::json::parse(ReadText(File())), nlohmann::json({{"Music", 1}, {"Sound", 0}}));
  std::filesystem::remove(File());
  { Preferences::Batch nothing(prefs); }
  // A batch without changes writes nothing, so the removed file does not come back.
  EXPECT_FALSE(std::filesystem::exists(File()));
}

struct BrokenCase {
  const char* Name;
  // A std::string rather than a pointer, because one case contains a zero byte.
  std::string Text;
  const char* Problem;
};

class PreferencesBroken : public PreferencesTest,
                          public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(PreferencesBroken, IsMovedAsideWithAWarningAndStartsEmpty) {
  const auto& c = GetParam();
  WriteText(File(), c.Text);
  Preferences prefs(File());
  prefs.Load();
  EXPECT_TRUE(prefs.All().empty());

  auto moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadText(moved[0]), c.Text);
  EXPECT_FALSE(fs::exists(File()));
  // Exactly one message is allowed, and it must name the path the file was really moved to.
  EXPECT_THAT(Log::Captured(),
              ElementsAre(fmt::format("preferences: {} {}; moved aside to {}, starting empty",
                                      File().string(), c.Problem, moved[0].string())));

  // The next change starts a fresh file and leaves the broken one alone.
  prefs.SetInt("Music", 1);
  EXPECT_EQ(nlohmann::json::parse(ReadText(File())), nlohmann::json({{"Music", 1}}));
  EXPECT_EQ(ReadText(moved[0]), c.Text);
}

// Text that does not parse and valid JSON of the wrong kind are reported differently but handled
// alike. BinaryNoise passes its length of 4, since its first byte is zero and would otherwise end
// the string at once.
INSTANTIATE_TEST_SUITE_P(
    Table, PreferencesBroken,
    ::testing::Values(BrokenCase{"Garbage", "Music=1", "is not valid JSON"},
                      BrokenCase{"Truncated", "{\"Music\": 1,", "is not valid JSON"},
                      BrokenCase{"Empty", "", "is not valid JSON"},
                      BrokenCase{"BinaryNoise", std::string("\0\xff{\x01", 4), "is not valid JSON"},
                      BrokenCase{"Array", "[1, 2]", "is not a JSON object"},
                      BrokenCase{"Number", "42", "is not a JSON object"},
                      BrokenCase{"Null", "null", "is not a JSON object"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PreferencesTest, UnreadableFileIsMovedAsideToo) {
  // A folder in place of the file cannot be read as one. It is moved as a whole, with its
  // contents, which frees the name for the next write.
  fs::create_directory(File());
  WriteText(File() / "inside", "kept");
  Preferences prefs(File());
  prefs.Load();
  auto moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadText(moved[0] / "inside"), "kept");
  ASSERT_EQ(Log::Captured().size(), 1u);
  EXPECT_THAT(Log::Captured()[0], StartsWith("preferences: cannot read " + File().string()));
  prefs.SetInt("Sound", 1);
  EXPECT_EQ(nlohmann::json::parse(ReadText(File())), nlohmann::json({{"Sound", 1}}));
}

TEST_F(PreferencesTest, BadValuesAreSkippedOneByOne) {
  // Low and High are the exact limits of 32 bits; TooLow and TooHigh lie one beyond them. Huge is
  // 2^64, too big even for an unsigned 64-bit integer. 2.0 is refused although it is whole,
  // because it is written as a float.
  WriteText(File(), R"({
    "Music": 1, "Low": -2147483648, "High": 2147483647,
    "Text": "1", "Fraction": 1.5, "Whole float": 2.0, "Flag": true, "Nothing": null,
    "List": [1], "Object": {"a": 1}, "TooHigh": 2147483648, "TooLow": -2147483649,
    "Huge": 18446744073709551616
  })");
  Preferences prefs(File());
  prefs.Load();
  EXPECT_EQ(prefs.All(), (std::map<std::string, int32_t>{
                             {"Music", 1}, {"Low", -2147483647 - 1}, {"High", 2147483647}}));
  std::vector<std::string> expected;
  // The keys are listed in sorted order, not file order, because the messages are compared in
  // sequence.
  for (const char* key : {"Flag", "Fraction", "Huge", "List", "Nothing", "Object", "Text",
                          "TooHigh", "TooLow", "Whole float"}) {
    expected.push_back(fmt::format(
        "preferences: {}: value of \"{}\" is not a 32-bit integer; ignored", File().string(), key));
  }
  EXPECT_EQ(Log::Captured(), expected);
  // A file that is an object is the player's, and stays where it is.
  EXPECT_THAT(MovedAside(), IsEmpty());
}

TEST_F(PreferencesTest, LoadReplacesWhatWasInMemory) {
  Preferences prefs(File());
  prefs.SetInt("Music", 1);
  // Changes the file behind the object's back. Load must then drop Music rather than merge the two
  // sets.
  WriteText(File(), R"({"Sound": 3})");
  prefs.Load();
  EXPECT_EQ(prefs.All(), (std::map<std::string, int32_t>{{"Sound", 3}}));
}

}  // namespace
}  // namespace bulwark
