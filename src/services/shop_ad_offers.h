// The shop's three rewarded-video offers: Soft worth one and a half best battles, a bolt and a
// talent point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "economy/purchase_result.h"
#include "platform/ecs/world.h"

namespace bulwark {

class AdvertisingManager;
class ResourceSystem;
class SceneObject;

// `multiplier` × the best battle's Soft, cut to a whole number. Never negative, and at most the
// largest int32 amount, so a damaged best value can neither take Soft away nor overflow.
int32_t CupsAdsReward(int64_t maxWaveSoftEarned, float multiplier);

class ShopAdOffers {
 public:
  // Makes a resource fly from `origin` (a button) to its counter; the flight's landing is only a
  // show: the amount has already been added.
  using FlyResource =
      std::function<void(const std::string& resourceId, int64_t amount, SceneObject* origin)>;

  static constexpr const char* Category = "Ads";
  static constexpr const char* ItemId = "MainScreenOffer";

  // Where the flights start; null ones start nowhere in particular.
  SceneObject* CupsAdsButton = nullptr;
  SceneObject* BoltsAdsButton = nullptr;
  SceneObject* TalentsAdsButton = nullptr;
  FlyResource Fly;

  // Everything outlives the offers. The best battle is read from `singleton`'s MaxWaveSoftEarned.
  ShopAdOffers(AdvertisingManager& advertising, ResourceSystem& resources, World& world,
               Entity singleton, float cupsAdsMultiplier = 1.5f);

  // Each starts its video: done (nothing asked) once it is under way, or refused with the
  // reason (another video still playing: pending; no advertising service: unavailable).
  PurchaseResult OnCupsAdsClick();
  PurchaseResult OnBoltsAdsClick();
  PurchaseResult OnTalentsAdsClick();

  // The Soft the cups offer pays now.
  int32_t CupsReward() const;
  // The shop's label of the cups offer: "+" and the reward.
  std::string CupsRewardText() const;

 private:
  PurchaseResult Offer(const char* resourceId, std::function<int64_t()> amount,
                       SceneObject** origin);

  AdvertisingManager& _advertising;
  ResourceSystem& _resources;
  World& _world;
  Entity _singleton;
  float _cupsAdsMultiplier;
};

}  // namespace bulwark
