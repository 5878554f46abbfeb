// The controller over the local clients and the resource service: what reaches analytics.jsonl.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../platform/storage/temp_folder.h"
#include "economy/resource_system.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "platform/ecs/world.h"
#include "platform/services/analytics_log.h"
#include "services/analytics_controller.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the controller over the local clients and compares the log file line by line as exact JSON
// text. The three clients share one AnalyticsLog, so the lines of different services stand in the
// order in which they were sent. A second fixture puts a ResourceSystem in front, so that changes
// of a balance travel through the controller to the file. The tests read the file while the log is
// still open, so a record has to be there once the call that made it returns.
class AnalyticsOnDiskTest : public ::testing::Test {
 protected:
  AnalyticsOnDiskTest()
      : _log(std::make_shared<AnalyticsLog>(AnalyticsLog::InFolder(_folder.Path()))),
        _analytics(_log),
        _attribution(_log),
        _engine(_log),
        _controller(_analytics, _attribution, _engine) {
    _controller.Start();
  }

  std::vector<std::string> Lines() const {
    // Binary mode leaves line endings as they were written, so a stray carriage return would break
    // the comparison on every platform.
    std::ifstream in(_log->File(), std::ios::binary);
    std::vector<std::string> lines;
    // A file that cannot be opened gives an empty list, which a test sees as no lines.
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  // The order is needed for construction: the log takes its path from the folder, the clients take
  // the log, and the controller takes the clients. Destruction runs backwards, so the folder goes
  // last.
  test_support::TempFolder _folder;
  std::shared_ptr<AnalyticsLog> _log;
  LocalAnalyticsServiceClient _analytics;
  LocalAttributionClient _attribution;
  LocalEngineAnalytics _engine;
  AnalyticsController _controller;
};

TEST_F(AnalyticsOnDiskTest, CancelledBattleWritesItsFourLines) {
  // 30.5 and 8.75 are exact in binary, so their text has no rounding digits that could differ.
  _controller.OnProgress(4, BattleEndType::Cancel, 2, 30.5f, 8.75f);
  // Three of the four lines carry this same object, with the status as the number 2; the
  // attribution line alone writes the name Cancel and turns its numbers into text.
  const std::string fields = R"({"wave":4,"status":2,"time":2,"dps":8.75,"duration":30.5})";
  EXPECT_THAT(Lines(),
              ElementsAre(R"({"service":"attribution","name":"progress","fields":)"
                          R"({"level":"4","status":"Cancel","time":"2"}})",
                          R"({"service":"analytics","type":"design","name":"progress","fields":)" +
                              fields + "}",
                          R"({"service":"analytics","type":"progression","status":"Undefined",)"
                          R"("progression":"4","fields":)" +
                              fields + "}",
                          R"({"service":"engine","name":"progress","fields":)" + fields + "}"));
}

TEST_F(AnalyticsOnDiskTest, MinuteAndFlushWriteTimerThenTheSums) {
  // The gains come first but are written last: they wait in the cache while the timer event goes
  // straight to the file, and the flush then adds their sum of 12.
  _controller.AddCurrency(5, "Soft", "Battle", "wave_1");
  _controller.AddCurrency(7, "Soft", "Battle", "wave_1");
  _controller.OnMinutePassed(1);
  _controller.FlushResources();
  EXPECT_THAT(
      Lines(),
      ElementsAre(R"({"service":"attribution","name":"timer","fields":{"time":"1"}})",
                  R"({"service":"analytics","type":"design","name":"timer","value":1})",
                  R"({"service":"analytics","type":"resource","flow":"Source",)"
                  R"("currency":"Soft","amount":12,"itemType":"Battle","itemId":"wave_1"})"));
}

// The resource service reports through the port; the controller behind it decides what goes out.
class ResourcesThroughTheControllerTest : public AnalyticsOnDiskTest {
 protected:
  // The base fixture has already started the controller, so anything Init reported would reach the
  // file. The test below expects a single line after its changes, which shows that Init writes
  // none.
  ResourcesThroughTheControllerTest() {
    _configuration.Resources = {{"Soft", "icons/soft", 100, -1}, {"Mana", "icons/mana", 0, 10}};
    // The controller takes the place of the analytics port here, so each reported change of a
    // resource passes its rules.
    _resources = std::make_unique<ResourceSystem>(_world, _configuration, _context, _controller);
    _resources->Init();
  }

  World _world;
  GameConfiguration _configuration;
  GameContext _context;
  std::unique_ptr<ResourceSystem> _resources;
};

TEST_F(ResourcesThroughTheControllerTest, KillsAreSummedPurchasesGoAtOnceCheatsNever) {
  _resources->AddResource("Soft", 5, "Battle", "wave_2");
  _resources->AddResource("Soft", 7, "Battle", "wave_2");
  _resources->AddResource("Soft", 1000, "Cheat", "Cheat");
  // Beyond the capacity: the amount asked for is what is reported.
  _resources->AddResource("Mana", 25, "Battle", "Recovery");
  _resources->RemoveResource("Mana", 3, "Ability", "Recovery");
  _resources->RemoveResource("Soft", 40, "Castle", "Level_2");
  // Of the six changes only the purchase is on file. The two kills and the Mana gain wait in the
  // cache, while the cheat and the Recovery spending are dropped for good.
  EXPECT_THAT(
      Lines(),
      ElementsAre(R"({"service":"analytics","type":"resource","flow":"Sink",)"
                  R"("currency":"Soft","amount":40,"itemType":"Castle","itemId":"Level_2"})"));

  _controller.FlushResources();
  const std::vector<std::string> lines = Lines();
  // One purchase and two sums make three lines; the assertion also protects the indexing below.
  ASSERT_EQ(lines.size(), 3u);
  // Mana precedes Soft although it was gained later, so the flush does not follow the order of the
  // gains.
  EXPECT_EQ(lines[1], R"({"service":"analytics","type":"resource","flow":"Source",)"
                      R"("currency":"Mana","amount":25,"itemType":"Battle","itemId":"Recovery"})");
  EXPECT_EQ(lines[2], R"({"service":"analytics","type":"resource","flow":"Source",)"
                      R"("currency":"Soft","amount":12,"itemType":"Battle","itemId":"wave_2"})");
}

}  // namespace
}  // namespace bulwark
