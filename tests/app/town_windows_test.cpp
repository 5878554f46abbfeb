// The pub, buff building and promotion tree windows on a running game: opened the way a player
// opens them, they show the town's numbers; their buttons buy through the town's purchases and
// refresh; a refused purchase changes nothing.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console_test_support.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/blueprint.h"
#include "frame/game.h"
#include "frame/singleton_components.h"
#include "platform/scene/scene_object.h"
#include "platform/services/analytics_log.h"
#include "platform/ui/label.h"
#include "town/game_service_pub.h"
#include "town/hero_balance.h"
#include "town/pub_meta_system.h"
#include "town/restorable_buildings_system.h"
#include "town/tower_settings_system.h"
#include "town/town_components.h"
#include "tutorial/tutorial_system.h"
#include "ui/buff_building_window.h"
#include "ui/gui.h"
#include "ui/promotion_tree_window.h"
#include "ui/pub_window.h"
#include "ui/strings.h"
#include "ui/town_window_parts.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

// Opens the town's windows in a live console session and compares what they show with the state of
// the game. A test writes resources straight into the game's components, opens a window by a tap
// or through the GUI, presses a button and steps the game before it reads labels, reported state,
// amounts and, in places, the analytics file. Steps matter, because a purchase reaches the
// window's labels later than the tap. The opening helpers use fatal assertions, which leave just
// the helper, so their callers wrap them in ASSERT_NO_FATAL_FAILURE to stop as well.
class TownWindowsTest : public console_test::ConsoleSessionTest {
 protected:
  TownWindowsTest() : ConsoleSessionTest(21) {}

  void SetUp() override {
    ConsoleSessionTest::SetUp();
    // A fatal failure in the base set-up returns only from that call. Without this check the lines
    // below would go on to use a session that may not exist.
    if (HasFatalFailure()) return;
    // The tutorial would hold every tap but the one it asks for.
    if (TutorialSystem* tutorial = GetGame().TutorialSystem) tutorial->ForceSkipAll();
    // The privacy panel covers a first start until it is accepted.
    Run("tap GdprAcceptButton");
    Run("step");
  }

  Game& GetGame() { return _session->GetGame(); }
  World& GameWorld() { return GetGame().GetWorld(); }
  // The cast is unchecked, so the window kind asked for and the class named here must stay a pair.
  PubWindow& Pub() {
    return *static_cast<PubWindow*>(_session->GetGui().Window(WindowKind::PubWindow));
  }
  BuffBuildingWindow& Building() {
    return *static_cast<BuffBuildingWindow*>(
        _session->GetGui().Window(WindowKind::BuffBuildingWindow));
  }

  // Writes the amount directly into the resource's component, with no purchase or reward involved,
  // so a test can start from an exact balance.
  void SetResource(const char* id, int64_t amount) {
    Entity entity = GetGame().ResourceSystem->GetResourceEntity(id);
    GameWorld().Get<Resource>(entity).Amount = amount;
  }
  int64_t Amount(const char* id) { return GetGame().ResourceSystem->GetResource(id).Amount; }

  // The pub as a player reaches it: the town, then a tap on the building.
  void OpenPub() {
    ASSERT_EQ(Run("mode Town")["ok"], true);
    // The camera's flight to the town.
    Run("wait 3");
    ASSERT_EQ(Run("tap PubBuilding")["ok"], true);
    Run("step");
    // A braced list with one string makes a JSON array of one element, so this demands that the
    // pub window is open and nothing else is.
    ASSERT_EQ(State()["windows"], Json{"PubWindow"});
  }

  // The Tent restored at level 1, its window opened by a tap on it in the town.
  void OpenRestoredTent() {
    // The wave and the Hard are in place before the restore is asked for. Its result is asserted
    // because the level and prices checked later all start from a Tent restored at level 1.
    GameWorld().Get<Wave>(GetGame().SingletonEntity).Value = 11;
    SetResource(ResourceIds::Hard, 1000);
    ASSERT_EQ(Run("restore Tent")["result"], true);
    Run("step");
    ASSERT_EQ(Run("mode Town")["ok"], true);
    // The camera's flight to the town.
    Run("wait 3");
    ASSERT_EQ(Run("tap Tent")["ok"], true);
    Run("step");
    ASSERT_EQ(State()["windows"], Json{"BuffBuildingWindow"});
  }

  // Reads the whole log anew at each call, so it holds what has reached the file by then. A file
  // that cannot be opened gives an empty text, and a search in it fails the test.
  std::string AnalyticsText() {
    std::ifstream file(AnalyticsLog::InFolder(_session->DataFolder()));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Asks for activity in the hierarchy, so a label that is itself active but sits under a hidden
  // parent counts as not shown. A missing label counts as not shown too.
  static bool Shown(const Label* label) {
    return label != nullptr && label->Object()->ActiveInHierarchy();
  }
};

TEST_F(TownWindowsTest, TheSiteOfThePubShowsTheBuildingPriceAndNoIncome) {
  SetResource(ResourceIds::Bolts, 0);
  ASSERT_NO_FATAL_FAILURE(OpenPub());
  const PubWindow& pub = Pub();
  EXPECT_EQ(pub.UpgradeCost->Value, std::to_string(GameService::GetPubSoftUpgradeCost(*GetGame().PubMetaSystem)));
  // The line above ties the label to the service and this one pins the number itself. A changed
  // balance fails here even though window and service still agree.
  EXPECT_EQ(pub.UpgradeCost->Value, "100");
  EXPECT_EQ(pub.BoltsRequired->Value, "0/" + std::to_string(GameService::GetPubBoltsUpgradeCost(*GetGame().PubMetaSystem)));
  // With 0 Bolts the requirement is not met and the text is red; the next test starts with 10 and
  // expects green.
  EXPECT_EQ(pub.BoltsRequired->Color, TownWindowColors::Red);
  EXPECT_EQ(pub.Description->Value, Strings::GetDefault("pub_window_build_stage"));
  EXPECT_EQ(pub.UpgradeCaption->Value, Strings::GetDefault("pub_window_build"));
  EXPECT_FALSE(Shown(pub.CurrentLevelText));
  EXPECT_FALSE(Shown(pub.IncomeValue));
}

TEST_F(TownWindowsTest, BuildingAndUpgradingThePubSpendsItsPricesAndRefreshes) {
  SetResource(ResourceIds::Soft, 10'000);
  SetResource(ResourceIds::Bolts, 10);
  ASSERT_NO_FATAL_FAILURE(OpenPub());
  EXPECT_EQ(Pub().BoltsRequired->Color, TownWindowColors::Green);

  // Building: 100 Soft and the level-1 Bolts price; the built pub pays its first period at once.
  ASSERT_EQ(Run("tap PubUpgradeButton")["ok"], true);
  // The Bolts are already gone when the tap returns, before any further step: 10 - 1 = 9.
  EXPECT_EQ(Amount(ResourceIds::Bolts), 9);
  // One step carries the purchase out, the window shows it at the next.
  Run("step 2");
  // Json is the ordered kind here, whose objects compare as sequences, so the keys must stand in
  // the order in which the state reports them.
  EXPECT_EQ(State()["pub"], (Json{{"built", true}, {"level", 1}}));
  // The income is read after the purchase, so it is that of level 1. With the 6 per period shown
  // below, the balance is 10,000 - 100 + 6 = 9,906.
  EXPECT_EQ(Amount(ResourceIds::Soft), 10'000 - 100 + GameService::GetPubIncome(*GetGame().PubMetaSystem));
  // Kept across the second purchase: the checks after it read through this same reference, so the
  // window has to refresh its labels in place.
  const PubWindow& pub = Pub();
  EXPECT_TRUE(Shown(pub.CurrentLevelText));
  EXPECT_EQ(pub.CurrentLevelText->Value, Strings::GetDefault("pub_window_level") + " 1");
  // 45 a minute: 6 per period of 8 s, which is 45 a minute again once truncated.
  EXPECT_EQ(pub.IncomeValue->Value, Strings::Get(Text{"pub_window_income", {"45"}}));
  EXPECT_EQ(pub.Description->Value, Strings::Get(Text{"pub_window_description", {"6", "8"}}));
  EXPECT_EQ(pub.UpgradeCost->Value, "500");
  EXPECT_EQ(pub.BoltsRequired->Value, "9/1");
  EXPECT_EQ(pub.UpgradeCaption->Value, Strings::GetDefault("pub_window_upgrade"));

  // Taken after the first payout, so the later difference is the price of 500 alone. The two steps
  // that follow are far shorter than the 8 s period, which leaves no room for another payout.
  const int64_t soft = Amount(ResourceIds::Soft);
  ASSERT_EQ(Run("tap PubUpgradeButton")["ok"], true);
  Run("step 2");
  EXPECT_EQ(State()["pub"]["level"], 2);
  EXPECT_EQ(pub.CurrentLevelText->Value, Strings::GetDefault("pub_window_level") + " 2");
  // 165 a minute corresponds to 22 per period of 8 s, since 22 × 60 / 8 = 165.
  EXPECT_EQ(pub.IncomeValue->Value, Strings::Get(Text{"pub_window_income", {"165"}}));
  EXPECT_EQ(Amount(ResourceIds::Soft), soft - 500);
  EXPECT_EQ(pub.UpgradeCost->Value, "650");
  // The purchases report as the pub's, level by level.
  const std::string analytics = AnalyticsText();
  // This searches raw text, so it depends on the two keys being neighbours, in this order and
  // without spaces. The log is streamed into the failure message to show what was written instead.
  EXPECT_NE(analytics.find(R"("itemType":"Pub","itemId":"Level_2")"), std::string::npos)
      << analytics;
}

// One purchase that must fail: the balances before the tap and the message expected after it. Name
// becomes the suffix of the generated test, so it must be unique and hold only characters valid in
// a test name.
struct PubRefusal {
  std::string Name;
  int64_t Soft;
  int64_t Bolts;
  std::string Message;
};

class PubRefusalTest : public TownWindowsTest, public ::testing::WithParamInterface<PubRefusal> {};

TEST_P(PubRefusalTest, ShowsTheMessageAndChangesNothing) {
  SetResource(ResourceIds::Soft, GetParam().Soft);
  SetResource(ResourceIds::Bolts, GetParam().Bolts);
  ASSERT_NO_FATAL_FAILURE(OpenPub());
  // Copied as text before the tap. A reference to the label would compare the description with
  // itself.
  const std::string description = Pub().Description->Value;
  ASSERT_EQ(Run("tap PubUpgradeButton")["ok"], true);
  Run("step");
  Run("wait 1");
  EXPECT_EQ(State()["messages"].back(), GetParam().Message);
  // A pub that is not built reports level 1 as well, so it is the built flag that tells a refusal
  // from a purchase.
  EXPECT_EQ(State()["pub"], (Json{{"built", false}, {"level", 1}}));
  EXPECT_EQ(Amount(ResourceIds::Soft), GetParam().Soft);
  EXPECT_EQ(Amount(ResourceIds::Bolts), GetParam().Bolts);
  EXPECT_EQ(Pub().Description->Value, description);
  EXPECT_EQ(State()["windows"], Json{"PubWindow"});
}

// The building price is 100 Soft, so 99 misses it by one while the Bolts suffice; 5000 Soft
// without Bolts gets past the Soft check and meets the other message.
INSTANTIATE_TEST_SUITE_P(
    Short, PubRefusalTest,
    ::testing::Values(PubRefusal{"NoSoft", 99, 5, "NotEnoughSoftMessage"},
                      // Soft is checked first, so missing both names the coins.
                      PubRefusal{"NeitherSoftNorBolts", 0, 0, "NotEnoughSoftMessage"},
                      PubRefusal{"NoBolts", 5000, 0, "CommonMessage"}),
    [](const auto& info) { return info.param.Name; });

TEST_F(TownWindowsTest, ARestoredBuildingShowsItsBuffAndTheNextLevelsPrice) {
  ASSERT_NO_FATAL_FAILURE(OpenRestoredTent());
  const BuffBuildingWindow& window = Building();
  EXPECT_EQ(window.HeaderText->Value, Strings::GetDefault("tent"));
  EXPECT_EQ(window.CurrentLevelText->Value, Strings::GetDefault("pub_window_level") + " 1");
  // 5 per level at level 1, in the positive colour.
  EXPECT_EQ(window.Description->Value, Strings::Format(Strings::GetDefault("tent_description"),
                                                       std::vector<std::string>{"<#8ACA4A>+5"}));
  // Level 1 to 2: two steps of 8.
  EXPECT_EQ(window.HardCost(), 16);
  EXPECT_EQ(window.UpgradeCost->Value, "16");
}

TEST_F(TownWindowsTest, UpgradingABuildingSpendsHardAndShowsTheNewLevel) {
  ASSERT_NO_FATAL_FAILURE(OpenRestoredTent());
  const int64_t hard = Amount(ResourceIds::Hard);
  ASSERT_EQ(Run("tap BuffBuildingUpgradeButton")["ok"], true);
  // The Hard is spent by the time the tap returns, while the new level is looked at after two more
  // steps.
  EXPECT_EQ(Amount(ResourceIds::Hard), hard - 16);
  Run("step 2");
  EXPECT_EQ(State()["buildings"]["Tent"], (Json{{"level", 2}, {"ruin", false}}));
  const BuffBuildingWindow& window = Building();
  EXPECT_EQ(window.CurrentLevelText->Value, Strings::GetDefault("pub_window_level") + " 2");
  // 5 per level at level 2 gives +10. The price below follows the same count of steps: level 2 to
  // 3 is three steps of 8, or 24.
  EXPECT_NE(window.Description->Value.find("+10"), std::string::npos);
  EXPECT_EQ(window.UpgradeCost->Value, "24");
  EXPECT_EQ(State()["windows"], Json{"BuffBuildingWindow"});
  const std::string analytics = AnalyticsText();
  EXPECT_NE(analytics.find(R"("currency":"Hard","amount":16,"itemType":"Upgrade","itemId":"Tent")"),
            std::string::npos)
      << analytics;
}

TEST_F(TownWindowsTest, WithoutTheHardABuildingUpgradeShowsTheMessageAndClosesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenRestoredTent());
  // Lowered only once the window is open, to one below the price of 16. Unlike a refusal in the
  // pub, this one leaves no window open.
  SetResource(ResourceIds::Hard, 15);
  ASSERT_EQ(Run("tap BuffBuildingUpgradeButton")["ok"], true);
  Run("step");
  Run("wait 1");
  EXPECT_EQ(State()["messages"].back(), "NotEnoughCoinsMessage");
  EXPECT_EQ(State()["windows"], Json::array());
  EXPECT_EQ(Amount(ResourceIds::Hard), 15);
  EXPECT_EQ(State()["buildings"]["Tent"]["level"], 1);
}

TEST_F(TownWindowsTest, ARuinCostsOneStepOfItsPriceWhateverItsLevel) {
  // The building is reached through its entity because the window is opened directly, without a
  // tap in the town.
  RestorableBuildingsSystem* buildings = _session->Assembly().Buildings();
  ASSERT_NE(buildings, nullptr);
  const Entity forge = buildings->GetEntity("Forge");
  ASSERT_TRUE(GameWorld().Has<BuildStage>(forge));
  // A restored building pays for level + 1 steps, as the Tent does, which would make four steps of
  // 12, or 48, at level 3. While the BuildStage component marks the ruin, the price stays at one
  // step, 12.
  GameWorld().Get<RestoreBuildingComponent>(forge).Level = 3;
  _session->GetGui().OpenWindow(WindowKind::BuffBuildingWindow, WindowPriority::Low, forge);
  Run("step");
  ASSERT_EQ(Building().Building(), forge);
  EXPECT_EQ(Building().HardCost(), 12);
  EXPECT_EQ(Building().CurrentLevelText->Value, Strings::GetDefault("pub_window_level") + " 3");
}

TEST_F(TownWindowsTest, ThePromotionTreeLaysOutEveryStageOfTheHero) {
  // The hero with the most stages of the pack.
  const HeroBalance* deepest = nullptr;
  Entity settings;
  for (Entity entity : GameWorld().GetFilter(Include<TowerSettings>{})) {
    const TowerBlueprint* tower = GameWorld().Get<TowerSettings>(entity).TowerBlueprint;
    const HeroBalance* balance = tower != nullptr ? tower->Balance() : nullptr;
    if (balance == nullptr) continue;
    // The strict comparison keeps the first hero found when several have equally many stages. The
    // balance and its entity are replaced together, since the window is opened with one and
    // checked against the other.
    if (deepest == nullptr ||
        balance->GetHeroPromotionBalance2().size() + balance->GetHeroPromotionBalance3().size() >
            deepest->GetHeroPromotionBalance2().size() +
                deepest->GetHeroPromotionBalance3().size()) {
      deepest = balance;
      settings = entity;
    }
  }
  ASSERT_NE(deepest, nullptr);
  ASSERT_FALSE(deepest->GetHeroPromotionBalance2().empty());

  _session->GetGui().OpenWindow(WindowKind::PromotionTreeWindow, WindowPriority::Low, settings);
  Run("step");
  auto& tree = *static_cast<PromotionTreeWindow*>(
      _session->GetGui().Window(WindowKind::PromotionTreeWindow));
  // The 1 is the hero's starting stage, which is a single balance and not a list like the second
  // and third.
  const size_t expected =
      1 + deepest->GetHeroPromotionBalance2().size() + deepest->GetHeroPromotionBalance3().size();
  ASSERT_EQ(tree.Slots().size(), expected);
  const PromotionHeroSlot& first = *tree.Slots()[0];
  EXPECT_EQ(first.Depth, 0);
  EXPECT_EQ(first.HeroLevelRequirements->Value,
            Strings::GetDefault("level_short") + " " +
                std::to_string(deepest->GetHeroPromotionBalance1().LevelRequired));
  const HeroPromotionBalance& second = deepest->GetHeroPromotionBalance2()[0];
  const PromotionHeroSlot& next = *tree.Slots()[1];
  EXPECT_EQ(next.Depth, 1);
  EXPECT_EQ(next.Variant, 0);
  // An ability counts as one spell and each buff as one more, so an ability with two buffs gives
  // 3.
  EXPECT_EQ(next.SpellCount,
            static_cast<int32_t>((second.Ability.empty() ? 0 : 1) + second.Buffs.size()));

  // A stage opens the hero's card on top.
  ASSERT_EQ(Run("tap " + PromotionTreeWindow::SlotName(1, 0))["ok"], true);
  Run("step");
  EXPECT_EQ(State()["windows"], (Json{"PromotionTreeWindow", "HeroWindow"}));
  EXPECT_EQ(_session->GetGui().Window(WindowKind::HeroWindow)->Subject, settings);

  // Showing it again lays the tree out anew instead of adding to it.
  tree.Show(*deepest, settings, NullEntity);
  EXPECT_EQ(tree.Slots().size(), expected);
  // Slots and arrows share one parent. N slots need N - 1 arrows, one for each stage after the
  // first, so five slots make nine children; leftovers of the first layout would raise the count.
  EXPECT_EQ(_session->GetGui().Root().FindInChildren("PromotionArrow0")->Parent()->ChildCount(),
            expected + expected - 1);
}

}  // namespace
}  // namespace bulwark
