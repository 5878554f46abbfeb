// The shop's three advert offers: what each pays, with which category and item, and from where
// its reward flies.
#include "services/shop_ad_offers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "advertising_test_support.h"

namespace bulwark::testing {
namespace {

struct CupsCase {
  int64_t Best;
  int32_t Expected;
};

class CupsAdsRewardTable : public ::testing::TestWithParam<CupsCase> {};

// The product is cut, not rounded: 3 gives 4.5 and pays 4, and 123457 gives 185185.5 and pays
// 185185. Results are also held between 0 and the largest int32_t, as the last two rows check.
TEST_P(CupsAdsRewardTable, IsOneAndAHalfBestBattlesCutToAWholeNumber) {
  EXPECT_EQ(CupsAdsReward(GetParam().Best, 1.5f), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CupsAdsRewardTable,
    ::testing::Values(CupsCase{0, 0}, CupsCase{1, 1}, CupsCase{3, 4}, CupsCase{1000, 1500},
                      CupsCase{123457, 185185},
                      // A damaged best value neither takes Soft away nor overflows.
                      CupsCase{-10, 0},
                      CupsCase{std::numeric_limits<int64_t>::max(),
                               std::numeric_limits<int32_t>::max()}));

// The base fixture is built first, so the resources and the singleton are ready when the offers
// take them. The constructor also calls Manager(), which means the advertising service is already
// initialised when a test body starts.
class ShopAdOffersTest : public AdvertisingTest {
 protected:
  // One call of the Fly callback, stored so that a test can check what flew, how much of it and
  // from which button.
  struct Flight {
    std::string ResourceId;
    int64_t Amount;
    SceneObject* Origin;
  };

  ShopAdOffersTest() : _offers(Manager(), *_resources, _world, _singleton) {
    _offers.CupsAdsButton = Button(1);
    _offers.BoltsAdsButton = Button(2);
    _offers.TalentsAdsButton = Button(3);
    _offers.Fly = [this](const std::string& id, int64_t amount, SceneObject* origin) {
      _flights.push_back({id, amount, origin});
    };
  }

  // Stand-ins for the buttons: only their identity matters here.
  static SceneObject* Button(uintptr_t n) { return reinterpret_cast<SceneObject*>(n * 16); }

  ShopAdOffers _offers;
  std::vector<Flight> _flights;
};

TEST_F(ShopAdOffersTest, SoftOfferPaysOneAndAHalfTimesTheBestEarnings) {
  _world.Get<MaxWaveSoftEarned>(_singleton).Value = 1000;
  // The text on the offer and the payment below must agree: 1000 times 1.5 is 1500 in both.
  EXPECT_EQ(_offers.CupsRewardText(), "+1500");
  const int64_t before = Amount("Soft");
  _offers.OnCupsAdsClick();
  // The click only starts the show, so the balance must not move until the client reports the end.
  EXPECT_EQ(Amount("Soft"), before);
  _client.Complete(AdShowCompletionState::Skipped);
  EXPECT_EQ(Amount("Soft"), before + 1500);
  EXPECT_EQ(AdGains(), (std::vector<RecordingAnalytics::CurrencyCall>{
                           {true, 1500, "Soft", "Ads", "MainScreenOffer"}}));
  ASSERT_EQ(_flights.size(), 1u);
  EXPECT_EQ(_flights[0].ResourceId, "Soft");
  EXPECT_EQ(_flights[0].Amount, 1500);
  EXPECT_EQ(_flights[0].Origin, Button(1));
  EXPECT_EQ(_analytics.Ads, (std::vector<RecordingAnalytics::AdCall>{{"MainScreenOffer", 42}}));
}

// Click is a pointer to a member function, which lets one test body drive both offers. Button is
// the number given to Button() in the fixture's constructor, not an address.
struct OneItemCase {
  PurchaseResult (ShopAdOffers::*Click)();
  const char* ResourceId;
  uintptr_t Button;
};

class ShopOneItemOffers : public ShopAdOffersTest,
                          public ::testing::WithParamInterface<OneItemCase> {};

TEST_P(ShopOneItemOffers, PayOneItemFromTheirButton) {
  const int64_t before = Amount(GetParam().ResourceId);
  EXPECT_EQ((_offers.*GetParam().Click)(), PurchaseResult::Free());
  _client.Complete();
  // Unlike the Soft offer, these pay a fixed single item and do not depend on the best battle.
  EXPECT_EQ(Amount(GetParam().ResourceId), before + 1);
  EXPECT_EQ(AdGains(), (std::vector<RecordingAnalytics::CurrencyCall>{
                           {true, 1, GetParam().ResourceId, "Ads", "MainScreenOffer"}}));
  ASSERT_EQ(_flights.size(), 1u);
  EXPECT_EQ(_flights[0].Origin, Button(GetParam().Button));
  EXPECT_EQ(_analytics.Ads, (std::vector<RecordingAnalytics::AdCall>{{"MainScreenOffer", 42}}));
}

INSTANTIATE_TEST_SUITE_P(Offers, ShopOneItemOffers,
                         ::testing::Values(OneItemCase{&ShopAdOffers::OnBoltsAdsClick, "Bolts", 2},
                                           OneItemCase{&ShopAdOffers::OnTalentsAdsClick,
                                                       "TalentPoint", 3}));

TEST_F(ShopAdOffersTest, WithoutTheServiceAnOfferPaysNothing) {
  // Clearing InitializeAtOnce would come too late here, because the fixture's constructor has
  // already built the manager. The client's state is changed directly instead, and each click must
  // notice it.
  _client.Initialized = false;
  EXPECT_EQ(_offers.OnCupsAdsClick(), PurchaseResult::Refused(PurchaseRefusal::Unavailable));
  EXPECT_EQ(_offers.OnBoltsAdsClick(), PurchaseResult::Refused(PurchaseRefusal::Unavailable));
  EXPECT_TRUE(_client.Shows.empty());
  EXPECT_TRUE(AdGains().empty());
  EXPECT_TRUE(_analytics.Ads.empty());
}

}  // namespace
}  // namespace bulwark::testing
