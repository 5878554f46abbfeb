// The local service clients: the exact line of every event kind, appended whole, and a log
// that cannot be written never stopping the game.
#include "platform/services/analytics_log.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../storage/temp_folder.h"
#include "platform/log/log.h"
#include "platform/services/analytics_service_client.h"
#include "platform/services/attribution_client.h"
#include "platform/services/engine_analytics.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Sends events through three local service clients and compares the log file with the exact text
// expected. The fixture gives all three clients one shared AnalyticsLog in a temporary folder, so
// whatever they send ends up in the same file, and the tests read it back line by line. A table of
// cases covers how events are written out; the other tests cover appending, rotation, unfinished
// lines and failed writes. Where a failure report matters, the log capture is started before the
// call that fails.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  // getline drops the newline and also returns a last line that has none, so a finished and an
  // unfinished last line look the same here. A missing file gives no lines.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

class AnalyticsLogTest : public ::testing::Test {
 protected:
  AnalyticsLogTest()
      : _log(std::make_shared<AnalyticsLog>(AnalyticsLog::InFolder(_folder.Path()))),
        _analytics(_log),
        _attribution(_log),
        _engine(_log) {
    // The analytics client drops events until this call. The other two clients are used without
    // one.
    _analytics.Initialize();
  }
  // Capture and log setup are static state shared by the whole process, so they are put back even
  // after tests that never captured.
  ~AnalyticsLogTest() override {
    Log::StopCapture();
    Log::Reset();
  }

  std::vector<std::string> Written() const { return Lines(_log->File()); }
  // Counts captured lines that contain the text, each line once however often the text occurs in
  // it. The level of a line is not looked at.
  int ErrorsMentioning(const std::string& text) const {
    int count = 0;
    for (const std::string& line : Log::Captured())
      count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  // Must stay the first member: members are built in declaration order, and the path of _log comes
  // from this folder. It is also destroyed last, after the log and the clients.
  test_support::TempFolder _folder;
  std::shared_ptr<AnalyticsLog> _log;
  LocalAnalyticsServiceClient _analytics;
  LocalAttributionClient _attribution;
  LocalEngineAnalytics _engine;
};

struct LineCase {
  const char* Name;
  // Takes all three clients although a case uses just one, so that a single table can hold every
  // service.
  std::function<void(LocalAnalyticsServiceClient&, LocalAttributionClient&, LocalEngineAnalytics&)>
      Send;
  const char* Line;
};

// Each case gets a fixture of its own, and with it an empty log.
class EventLineTest : public AnalyticsLogTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(EventLineTest, WritesTheEventAsOneLine) {
  GetParam().Send(_analytics, _attribution, _engine);
  // ElementsAre also fixes the count at one line, so the Initialize call in the fixture must not
  // have written anything.
  EXPECT_THAT(Written(), ElementsAre(GetParam().Line));
}

// The int64_t braces select the integer form and the f suffix the float form. The order is not
// alphabetical on purpose of the expected lines, which list the fields exactly as given here.
const AnalyticsFields kProgressFields{{"wave", int64_t{12}},
                                      {"status", int64_t{2}},
                                      {"time", int64_t{7}},
                                      {"dps", 12.3f},
                                      {"duration", 81.5f}};

// The Name of a case becomes part of the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, EventLineTest,
    ::testing::Values(
        LineCase{"DesignWithValue",
                 [](auto& analytics, auto&, auto&) { analytics.DesignEvent("timer", 3.0); },
                 R"({"service":"analytics","type":"design","name":"timer","value":3})"},
        LineCase{"DesignWithFractionalValue",
                 [](auto& analytics, auto&, auto&) { analytics.DesignEvent("x", 2.5); },
                 R"({"service":"analytics","type":"design","name":"x","value":2.5})"},
        LineCase{"DesignWithFields",
                 [](auto& analytics, auto&, auto&) {
                   analytics.DesignEvent("progress", kProgressFields);
                 },
                 R"({"service":"analytics","type":"design","name":"progress","fields":)"
                 R"({"wave":12,"status":2,"time":7,"dps":12.3,"duration":81.5}})"},
        LineCase{"ProgressionWithoutFields",
                 [](auto& analytics, auto&, auto&) {
                   // With the fields left out the line still carries an empty "fields" object,
                   // while a design event with a value has no "fields" key.
                   analytics.ProgressionEvent(ProgressionStatus::Start, "4");
                 },
                 R"({"service":"analytics","type":"progression","status":"Start",)"
                 R"("progression":"4","fields":{}})"},
        LineCase{"ProgressionWithFields",
                 [](auto& analytics, auto&, auto&) {
                   analytics.ProgressionEvent(ProgressionStatus::Undefined, "12",
                                              {{"wave", int64_t{12}}, {"note", "x"}});
                 },
                 R"({"service":"analytics","type":"progression","status":"Undefined",)"
                 R"("progression":"12","fields":{"wave":12,"note":"x"}})"},
        LineCase{"ResourceSource",
                 [](auto& analytics, auto&, auto&) {
                   analytics.ResourceEvent(ResourceFlowType::Source, "Soft", 12, "Battle",
                                           "wave_3");
                 },
                 R"({"service":"analytics","type":"resource","flow":"Source","currency":"Soft",)"
                 R"("amount":12,"itemType":"Battle","itemId":"wave_3"})"},
        LineCase{"ResourceSink",
                 [](auto& analytics, auto&, auto&) {
                   // The amount of a sink stays positive; only "flow" tells spending from earning.
                   analytics.ResourceEvent(ResourceFlowType::Sink, "Hard", 3, "Upgrade", "Tent");
                 },
                 R"({"service":"analytics","type":"resource","flow":"Sink","currency":"Hard",)"
                 R"("amount":3,"itemType":"Upgrade","itemId":"Tent"})"},
        LineCase{"Attribution",
                 [](auto&, auto& attribution, auto&) {
                   // Attribution fields are text, so "2" and "0" keep their quotes in the line.
                   attribution.SendEvent("tutorial",
                                         {{"step", "2"}, {"step_name", "Hero"}, {"time", "0"}});
                 },
                 R"({"service":"attribution","name":"tutorial","fields":)"
                 R"({"step":"2","step_name":"Hero","time":"0"}})"},
        LineCase{
            "Engine",
            [](auto&, auto&, auto& engine) { engine.CustomEvent("progress", kProgressFields); },
            R"({"service":"engine","name":"progress","fields":)"
            R"({"wave":12,"status":2,"time":7,"dps":12.3,"duration":81.5}})"},
        LineCase{"MeasurementThatIsNotANumber",
                 [](auto&, auto&, auto& engine) {
                   // JSON has no form for NaN or infinity. Both become null and the key stays, so
                   // the line can still be parsed.
                   engine.CustomEvent("e", {{"dps", std::numeric_limits<float>::quiet_NaN()},
                                            {"d", std::numeric_limits<float>::infinity()}});
                 },
                 R"({"service":"engine","name":"e","fields":{"dps":null,"d":null}})"},
        LineCase{"TextThatIsNotUtf8",
                 [](auto&, auto& attribution, auto&) {
                   // The byte ff never occurs in UTF-8, and c3 starts a two-byte character that
                   // the end of the text cuts off. Each is replaced by U+FFFD, the bytes ef bf bd,
                   // instead of failing the event.
                   attribution.SendEvent("bad\xff", {{"k", "v\xc3"}});
                 },
                 "{\"service\":\"attribution\",\"name\":\"bad\xef\xbf\xbd\",\"fields\":"
                 "{\"k\":\"v\xef\xbf\xbd\"}}"},
        LineCase{"TextWithQuotesAndNewline",
                 [](auto&, auto& attribution, auto&) {
                   // The newline must come out as a backslash and an n, which is what the raw
                   // string below holds; a real one would split the event over two lines.
                   attribution.SendEvent("n", {{"k", "a\"b\nc"}});
                 },
                 R"({"service":"attribution","name":"n","fields":{"k":"a\"b\nc"}})"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AnalyticsLogTest, AppendsAfterWhatAnEarlierRunWrote) {
  // The log object already exists when this text is written, so its first append has to keep what
  // it finds in the file.
  test_support::WriteText(_log->File(), "{\"earlier\":true}\n");
  _attribution.SendEvent("timer", {{"time", "1"}});
  // A second writer on the same file, as a later run would be.
  LocalAttributionClient other(std::make_shared<AnalyticsLog>(_log->File()));
  other.SendEvent("timer", {{"time", "2"}});

  EXPECT_THAT(Written(),
              ElementsAre(R"({"earlier":true})",
                          R"({"service":"attribution","name":"timer","fields":{"time":"1"}})",
                          R"({"service":"attribution","name":"timer","fields":{"time":"2"}})"));
}

// A run killed inside a write left its last line unfinished: the next run
// ends it before its own first line.
TEST_F(AnalyticsLogTest, LineAKilledRunLeftUnfinishedStandsAlone) {
  // The second line has no newline at its end. Appended directly, the next event would give
  // {"torn":{"next":2}, and both would be unreadable.
  test_support::WriteText(_log->File(), "{\"whole\":1}\n{\"torn\":");
  AnalyticsLog later(_log->File());
  ASSERT_TRUE(later.Append({{"next", 2}}));
  EXPECT_THAT(Written(), ElementsAre(R"({"whole":1})", R"({"torn":)", R"({"next":2})"));
}

// Months of play append without end; past the cap the file starts again and
// only the one before is kept.
TEST_F(AnalyticsLogTest, RotatesAtItsCapKeepingOnePreviousFile) {
  // Events 0 to 9 take 12 bytes each with their newline and the other 90 take 13, 1290 bytes in
  // all, so a cap of 256 forces several rotations.
  AnalyticsLog log(_log->File(), 256);
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(log.Append({{"event", i}}));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified. Sorted, "analytics.1.jsonl" comes first because '1' is below
  // 'j'.
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre("analytics.1.jsonl", "analytics.jsonl"));
  EXPECT_LE(std::filesystem::file_size(log.File()), 256u);
  EXPECT_LE(std::filesystem::file_size(log.PreviousFile()), 256u);
  // Whole lines in order across the two files, ending with the last event.
  std::vector<std::string> lines = Lines(log.PreviousFile());
  for (const std::string& line : Lines(log.File()))
    lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), R"({"event":99})");
  // The number of surviving lines gives the first surviving event: with 23 lines left it is 77,
  // and they must run from 77 to 99. An event lost where the two files meet would break the
  // sequence.
  const int first = 100 - static_cast<int>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], "{\"event\":" + std::to_string(first + static_cast<int>(i)) + "}");
}

TEST_F(AnalyticsLogTest, AnalyticsClientLosesEventsSentBeforeItWasInitialised) {
  // A second client on the same log is needed, because the one in the fixture is already
  // initialised.
  LocalAnalyticsServiceClient fresh(_log);
  EXPECT_FALSE(fresh.IsInitialized());
  fresh.DesignEvent("timer", 1.0);
  fresh.ResourceEvent(ResourceFlowType::Source, "Soft", 1, "LevelUp", "LevelUp");
  // Early events are not queued: if Initialize sent them later, they would show up as extra lines
  // below.
  fresh.Initialize();
  fresh.DesignEvent("timer", 2.0);

  EXPECT_THAT(Written(),
              ElementsAre(R"({"service":"analytics","type":"design","name":"timer","value":2})"));
}

TEST_F(AnalyticsLogTest, UnwritableLogIsReportedOnceAndNothingElseHappens) {
  // A folder where the file should be: every open fails.
  std::filesystem::create_directory(_log->File());
  Log::StartCapture();

  EXPECT_FALSE(_log->Append({{"a", 1}}));
  _attribution.SendEvent("timer", {{"time", "1"}});
  _analytics.DesignEvent("timer", 1.0);

  // Three appends failed, one direct and two through clients, but they share one AnalyticsLog,
  // which reports the failure a single time.
  EXPECT_EQ(ErrorsMentioning("analytics.jsonl"), 1);
  // The log must not remove or replace what stands in its way.
  EXPECT_TRUE(std::filesystem::is_directory(_log->File()));
}

TEST_F(AnalyticsLogTest, MissingFolderIsAFailureNotACrash) {
  AnalyticsLog log(_folder / "gone" / "analytics.jsonl");
  Log::StartCapture();
  EXPECT_FALSE(log.Append({{"a", 1}}));
  EXPECT_EQ(ErrorsMentioning("gone"), 1);
  // The log does not create missing parent folders.
  EXPECT_FALSE(std::filesystem::exists(_folder / "gone"));
}

// A write cut short (the disk filled up) leaves part of a line; the next event still gets a line
// of its own, so every whole line of the log reads.
TEST_F(AnalyticsLogTest, LineCutShortDoesNotSpoilTheNextOne) {
  ASSERT_TRUE(_log->Append({{"first", 1}}));
  const auto sizeBefore = std::filesystem::file_size(_log->File());

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write fail with an error instead, so this has to come before the limit is set.
  auto* previousHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit tight = saved;
  // The first line takes 12 bytes, so the file may grow to 17 and just five bytes of the next line
  // fit. Only the soft limit changes, since a process may raise that again up to the hard one.
  tight.rlim_cur = sizeBefore + 5;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  Log::StartCapture();
  // The result is checked later, so that the limit and the signal handler are restored before any
  // check can end the test.
  const bool cutShort = _log->Append({{"second", std::string(100, 'x')}});
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(cutShort);
  EXPECT_EQ(ErrorsMentioning("analytics.jsonl"), 1);
  ASSERT_TRUE(_log->Append({{"third", 3}}));
  const std::vector<std::string> lines = Written();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"first":1})");
  // The five bytes that fitted stay in the log; the third event starts on a new line after them.
  EXPECT_EQ(lines[1], R"({"sec)");
  EXPECT_EQ(lines[2], R"({"third":3})");
}

TEST(AnalyticsFieldsTest, MeasurementsKeepTheirShortestDecimalForm) {
  // As a double, 0.1f is 0.10000000149011612, but the shortest text that gives the same float is
  // 0.1. A float cannot hold 16777217, which is 2^24 + 1, so the literal itself is already
  // 16777216.
  const nlohmann::ordered_json json =
      ToJson(AnalyticsFields{{"a", 0.1f}, {"b", 1e-7f}, {"c", -3.0f}, {"d", 16777217.0f}});
  EXPECT_EQ(json.dump(), R"({"a":0.1,"b":1e-07,"c":-3.0,"d":16777216.0})");
}

}  // namespace
}  // namespace bulwark
