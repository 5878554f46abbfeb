// The shop's rewarded offers: each shows the video and pays once the service reports it over.
#include "services/shop_ad_offers.h"

#include <cmath>
#include <limits>
#include <utility>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/singleton_components.h"
#include "frame/text_format.h"
#include "services/advertising_manager.h"

namespace bulwark {

// Offers Soft, bolts or talent points for a rewarded video. Each click hands Offer a function that
// gives the amount, and the advertising manager runs the payment once the show is reported over. A
// refused show returns its reason and pays nothing.
int32_t CupsAdsReward(int64_t maxWaveSoftEarned, float multiplier) {
  const double reward =
      std::trunc(static_cast<double>(multiplier) * static_cast<double>(maxWaveSoftEarned));
  // Written as a negated test so that NaN also ends up as 0, along with zero and negative rewards.
  if (!(reward > 0.0)) return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // Compared before the cast, because converting an out-of-range double to an integer is
  // undefined.
  return reward >= kMax ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(reward);
}

ShopAdOffers::ShopAdOffers(AdvertisingManager& advertising, ResourceSystem& resources, World& world,
                           Entity singleton, float cupsAdsMultiplier)
    : _advertising(advertising),
      _resources(resources),
      _world(world),
      _singleton(singleton),
      _cupsAdsMultiplier(cupsAdsMultiplier) {}

int32_t ShopAdOffers::CupsReward() const {
  const auto* best =
      _world.IsAlive(_singleton) ? _world.TryGet<MaxWaveSoftEarned>(_singleton) : nullptr;
  // With no living singleton or no recorded best, the reward is 0.
  return CupsAdsReward(best != nullptr ? best->Value : 0, _cupsAdsMultiplier);
}

std::string ShopAdOffers::CupsRewardText() const {
  return WithPlusSign(std::to_string(CupsReward()));
}

PurchaseResult ShopAdOffers::OnCupsAdsClick() {
  // The amount is taken when the video is over, from the best battle at that moment.
  return Offer(
      ResourceIds::Soft, [this] { return CupsReward(); }, &CupsAdsButton);
}

PurchaseResult ShopAdOffers::OnBoltsAdsClick() {
  return Offer(
      ResourceIds::Bolts, [] { return int64_t{1}; }, &BoltsAdsButton);
}

PurchaseResult ShopAdOffers::OnTalentsAdsClick() {
  return Offer(
      ResourceIds::TalentPoint, [] { return int64_t{1}; }, &TalentsAdsButton);
}

// Takes the address of the button field, so the button is read at payment, not at the tap. This
// object must outlive the show, as the callback uses it.
PurchaseResult ShopAdOffers::Offer(const char* resourceId, std::function<int64_t()> amount,
                                   SceneObject** origin) {
  return _advertising.ShowRewarded(
      [this, resourceId, amount = std::move(amount), origin] {
        // Evaluated once, so the credited amount and the flying one agree.
        const int64_t value = amount();
        _resources.AddResource(resourceId, value, Category, ItemId);
        if (Fly) Fly(resourceId, value, *origin);
      },
      AdvertisingManager::AdvPlacement::MainScreenOffer);
}

}  // namespace bulwark
