// Buying the pub and its levels, and the pub's numbers for its window.
#include "town/game_service_pub.h"

#include <string>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "platform/log/log.h"
#include "town/pub_components.h"
#include "town/pub_meta_system.h"
#include "ui/ports/gui_port.h"

namespace bulwark::GameService {

// Answers the pub's level, prices and income from PubMetaSystem and its balance, and sells its
// next build or upgrade. UpgradePub does not change the pub itself: it takes both resources and
// posts a PubUpdateEvent, and while such an event exists further purchases are refused.
int32_t GetPubLevel(const PubMetaSystem& pub) {
  return pub.GetPubLevel();
}

int64_t GetPubSoftUpgradeCost(const PubMetaSystem& pub) {
  // A site is priced as level 0, which keeps the building price apart from the price of the first
  // upgrade at level 1.
  return pub.Balance().GetUpgradeSoftCostForLevel(pub.IsBuildStage() ? 0 : pub.GetPubLevel());
}

int64_t GetPubBoltsUpgradeCost(const PubMetaSystem& pub) {
  return pub.Balance().GetUpgradeBoltsCostForLevel(pub.GetPubLevel());
}

int64_t GetPubIncome(const PubMetaSystem& pub) {
  return pub.Balance().GetIncomeForLevel(pub.GetPubLevel());
}

float GetPubPeriod(const PubMetaSystem& pub) {
  return pub.Balance().IncomePeriod;
}

bool IsPubUpgradePending(World& world) {
  return !world.GetFilter(Include<PubUpdateEvent>{}).Empty();
}

PurchaseResult UpgradePub(const Purchase& purchase, const PubMetaSystem& pub) {
  World& world = purchase.GameWorld;
  if (IsPubUpgradePending(world)) {
    Log::Engine().info("Pub upgrade refused: the one bought before is not carried out yet");
    return PurchaseResult::Refused(PurchaseRefusal::Pending);
  }
  // Both prices are read and checked before either resource is removed, so a shortage of Bolts
  // cannot leave the Soft already spent.
  const int64_t soft = GetPubSoftUpgradeCost(pub);
  const int64_t bolts = GetPubBoltsUpgradeCost(pub);
  if (!purchase.Resources.HasResource(ResourceIds::Soft, soft)) {
    if (purchase.Gui != nullptr) purchase.Gui->ShowNotEnoughSoft();
    return PurchaseResult::Refused(PurchaseRefusal::NotEnoughSoft, soft);
  }
  if (!purchase.Resources.HasResource(ResourceIds::Bolts, bolts)) {
    if (purchase.Gui != nullptr)
      purchase.Gui->ShowCommonMessage(Text{"pub_window_no_bolts", {}}, 3.0f);
    return PurchaseResult::Refused(PurchaseRefusal::NotEnoughBolts, soft);
  }
  // Pub level 2 gives "Level_3". Both removals share this item id, so the two halves of the price
  // are recorded as one purchase.
  const std::string itemId = "Level_" + std::to_string(static_cast<int64_t>(pub.GetPubLevel()) + 1);
  purchase.Resources.RemoveResource(ResourceIds::Soft, soft, "Pub", itemId);
  purchase.Resources.RemoveResource(ResourceIds::Bolts, bolts, "Pub", itemId);
  // From here on IsPubUpgradePending is true until the event is removed.
  world.Get<PubUpdateEvent>(world.NewEntity());
  world.Get<NeedSave>(world.NewEntity());
  if (purchase.Sound != nullptr) purchase.Sound->Play(Sound::UpgradeBought);
  return PurchaseResult::Bought(soft);
}

}  // namespace bulwark::GameService
