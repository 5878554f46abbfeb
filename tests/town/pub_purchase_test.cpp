// Buying the pub and its levels through the town service, and the numbers the pub window shows.
#include "town/game_service_pub.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frame/game.h"
#include "frame/singleton_components.h"
#include "pub_test_support.h"
#include "town/pub_components.h"
#include "town/pub_meta_system.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

using pub_test::CurrencyCall;

class PubPurchaseTest : public pub_test::PubWorldTest {
 protected:
  // Built on first use, so a test can still change _balance or add a saved pub beforehand. Both
  // must happen before the first call, because Init() runs right here.
  PubMetaSystem& Pub() {
    if (!_pub) {
      _pub = std::make_unique<PubMetaSystem>(_world, _balance, Resources(), &_scene);
      _pub->Init();
    }
    return *_pub;
  }
  // A pub at `level` as a save would bring it, its start income already paid.
  void LoadBuiltPub(int32_t level) {
    // The entity must exist before Pub() initialises the system, or the system would start without
    // it. It gets no BuildStage, which is what makes it a built pub.
    Entity pub = _world.NewEntity();
    _world.Get<PubTag>(pub);
    _world.Get<Level>(pub).Value = level;
    _world.Get<Serializable>(pub);
    Pub();
  }
  PurchaseResult Upgrade() {
    return GameService::UpgradePub(GameService::Purchase{_world, Resources(), &_gui, &_sound},
                                   Pub());
  }
  // Keeps the spending calls and drops the gains, so income paid by a step does not disturb the
  // comparison.
  std::vector<CurrencyCall> Spent() const {
    std::vector<CurrencyCall> spent;
    for (const CurrencyCall& call : _analytics.Currency) {
      if (!call.Gain) spent.push_back(call);
    }
    return spent;
  }

  PubUpgradeBalance _balance;

 private:
  // Destroyed before the members of the base class, among them the resource system it refers to.
  std::unique_ptr<PubMetaSystem> _pub;
};

TEST_F(PubPurchaseTest, BuildingCostsTheUnlockPriceAndTheBoltsOfLevelOne) {
  // Two different prices show which entry is charged: building takes the first, 1, and not 5.
  _balance.UpgradeBoltsCost = {1, 5};
  Pub();
  EXPECT_EQ(GameService::GetPubSoftUpgradeCost(Pub()), 300);
  EXPECT_EQ(GameService::GetPubBoltsUpgradeCost(Pub()), 1);
  SetAmount("Soft", 300);
  SetAmount("Bolts", 1);
  // Discards requests left by the preparation, so the count taken after the purchase belongs to
  // the purchase alone.
  TakeSaveRequests();

  ASSERT_TRUE(Upgrade());
  EXPECT_EQ(Amount("Soft"), 0);
  EXPECT_EQ(Amount("Bolts"), 0);
  // The item id names the level after the current one. An unbuilt pub already reports level 1, so
  // building it is booked as "Level_2", the same id as the upgrade from level 1.
  EXPECT_EQ(Spent(), (std::vector<CurrencyCall>{{false, 300, "Soft", "Pub", "Level_2"},
                                                {false, 1, "Bolts", "Pub", "Level_2"}}));
  EXPECT_EQ(CountOf<PubUpdateEvent>(), 1u);
  EXPECT_EQ(TakeSaveRequests(), 1u);
  EXPECT_EQ(_sound.Played, std::vector<Sound>{Sound::UpgradeBought});
  EXPECT_TRUE(_gui.Messages.empty());

  // The next step builds it and pays the first period.
  Pub().Run();
  EXPECT_FALSE(Pub().IsBuildStage());
  // The purchase left 0, and the first period pays 8 × 45 / 60 = 6.
  EXPECT_EQ(Amount("Soft"), 6);
}

struct UpgradeCase {
  // The level before the purchase; ItemId names the one after it.
  int32_t Level;
  int64_t Soft;
  int64_t Bolts;
  std::string ItemId;
};

void PrintTo(const UpgradeCase& c, std::ostream* os) {
  *os << "from level " << c.Level;
}

class PubUpgradePriceTest : public PubPurchaseTest,
                            public ::testing::WithParamInterface<UpgradeCase> {};

// Empty price lists: level^1.75 × 1000 "Soft" and 2 "Bolts" for every upgrade.
TEST_P(PubUpgradePriceTest, SpendsTheFormulaPricesForTheNextLevel) {
  const UpgradeCase& c = GetParam();
  LoadBuiltPub(c.Level);
  EXPECT_EQ(GameService::GetPubSoftUpgradeCost(Pub()), c.Soft);
  EXPECT_EQ(GameService::GetPubBoltsUpgradeCost(Pub()), c.Bolts);
  // Exactly the price, so the case also covers the boundary where the purchase leaves nothing.
  SetAmount("Soft", c.Soft);
  SetAmount("Bolts", c.Bolts);
  ASSERT_TRUE(Upgrade());
  EXPECT_EQ(Spent(), (std::vector<CurrencyCall>{
                         {false, static_cast<int32_t>(c.Soft), "Soft", "Pub", c.ItemId},
                         {false, static_cast<int32_t>(c.Bolts), "Bolts", "Pub", c.ItemId}}));
  Pub().Run();
  EXPECT_EQ(GameService::GetPubLevel(Pub()), c.Level + 1);
}

// The fractions are cut off, not rounded: 2^1.75 × 1000 is about 3363.6 and gives 3363.
INSTANTIATE_TEST_SUITE_P(Levels, PubUpgradePriceTest,
                         ::testing::Values(UpgradeCase{1, 1000, 2, "Level_2"},
                                           UpgradeCase{2, 3363, 2, "Level_3"},
                                           UpgradeCase{9, 46765, 2, "Level_10"}));

TEST_F(PubPurchaseTest, SoftIsCheckedFirst) {
  Pub();
  // Short of both currencies, by one Soft and by the Bolts, yet a single message about Soft is
  // expected.
  SetAmount("Soft", 299);
  SetAmount("Bolts", 0);
  EXPECT_EQ(Upgrade(), PurchaseResult::Refused(PurchaseRefusal::NotEnoughSoft, 300));
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Kind, "NotEnoughSoftMessage");
  EXPECT_TRUE(Spent().empty());
  EXPECT_EQ(CountOf<PubUpdateEvent>(), 0u);
  EXPECT_TRUE(_sound.Played.empty());
}

TEST_F(PubPurchaseTest, MissingBoltsShowTheNoBoltsMessageForThreeSeconds) {
  Pub();
  SetAmount("Soft", 300);
  // One short, as the empty price list asks for 2 Bolts.
  SetAmount("Bolts", 1);
  TakeSaveRequests();
  // The refusal carries the Soft price even though Bolts are what is missing.
  EXPECT_EQ(Upgrade(), PurchaseResult::Refused(PurchaseRefusal::NotEnoughBolts, 300));
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Kind, "CommonMessage");
  EXPECT_EQ(_gui.Messages[0].Content, (Text{"pub_window_no_bolts", {}}));
  EXPECT_EQ(_gui.Messages[0].Seconds, 3.0f);
  // Soft would have sufficed and is still untouched, so both amounts must be checked before either
  // is charged.
  EXPECT_EQ(Amount("Soft"), 300);
  EXPECT_EQ(Amount("Bolts"), 1);
  EXPECT_EQ(TakeSaveRequests(), 0u);
}

TEST_F(PubPurchaseTest, ASecondPurchaseBeforeTheStepIsRefusedAndCostsNothing) {
  LoadBuiltPub(1);
  // Enough for two purchases at 1000, so the second refusal cannot come from a lack of money.
  SetAmount("Soft", 5000);
  SetAmount("Bolts", 10);
  ASSERT_EQ(Upgrade(), PurchaseResult::Bought(1000));
  EXPECT_EQ(Upgrade(), PurchaseResult::Refused(PurchaseRefusal::Pending));
  EXPECT_EQ(Amount("Soft"), 4000);
  EXPECT_EQ(Amount("Bolts"), 8);
  EXPECT_EQ(CountOf<PubUpdateEvent>(), 1u);

  // Carrying out the purchase raises the level and clears the pending state.
  Pub().Run();
  EXPECT_EQ(GameService::GetPubLevel(Pub()), 2);
  // Carried out: the next one is for sale again, at the next level's price.
  EXPECT_TRUE(Upgrade());
  EXPECT_EQ(Amount("Soft"), 4000 - 3363);
}

TEST_F(PubPurchaseTest, TheWindowNumbersFollowThePub) {
  _balance.IncomePeriod = 10.0f;
  LoadBuiltPub(2);
  EXPECT_EQ(GameService::GetPubLevel(Pub()), 2);
  // The income per minute at level 2 is 170, and 28.33 is cut to 28.
  EXPECT_EQ(GameService::GetPubIncome(Pub()), 28);  // 10 × 170 / 60
  EXPECT_EQ(GameService::GetPubPeriod(Pub()), 10.0f);
}

}  // namespace
}  // namespace bulwark
