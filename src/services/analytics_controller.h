// The one place that reports what the player does to the analytics, attribution and engine
// analytics services; the frequent resource gains are summed and sent in batches.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "frame/singleton_behaviour.h"
#include "platform/services/analytics_service_client.h"
#include "platform/services/attribution_client.h"
#include "platform/services/engine_analytics.h"
#include "services/ports/analytics_port.h"

namespace bulwark {

class AnalyticsController : public SingletonBehaviour<AnalyticsController>, public IAnalytics {
 public:
  template <class TKey1, class TKey2, class TValue>
  using DoubleDictionary = std::map<TKey1, std::map<TKey2, TValue>>;

  template <class TKey1, class TKey2, class TKey3, class TValue>
  class TripleDictionary : public std::map<TKey1, DoubleDictionary<TKey2, TKey3, TValue>> {
   public:
    // Stores `value` under the three keys, making the inner maps as needed; a value already
    // there becomes summator(old, value).
    template <class TSummator>
    void AddValue(const TKey1& key1, const TKey2& key2, const TKey3& key3, const TValue& value,
                  TSummator&& summator) {
      auto& values = (*this)[key1][key2];
      auto found = values.find(key3);
      if (found == values.end()) {
        values.emplace(key3, value);
      } else {
        found->second = summator(found->second, value);
      }
    }
  };

  // Item types and ids with a meaning of their own here.
  static constexpr const char* CheatItem = "Cheat";
  static constexpr const char* RecoveryItem = "Recovery";
  static constexpr const char* IdleItemType = "Idle";
  static constexpr const char* BattleItemType = "Battle";

  // The clients outlive the controller.
  AnalyticsController(IAnalyticsServiceClient& analytics, IAttributionClient& attribution,
                      IEngineAnalytics& engine, std::string objectName = "AnalyticsController");

  // Initialises the analytics service client; resource events count from here on.
  void Start();
  bool IsInitialized() const { return _initialized; }

  void OnMinutePassed(int32_t timeMinutes) override;
  void OnAdWatched(const std::string& placement, int32_t timeMinutes) override;
  void OnTutorialFinished(int32_t step, const std::string& stepName, int32_t timeMinutes) override;
  void OnWaveStart(int32_t waveNumber) override;
  void OnProgress(int32_t waveNumber, BattleEndType status, int32_t timeMinutes, float duration,
                  float dps) override;
  // Gains of the "Idle" and "Battle" item types wait in the cache for the next flush; cheats
  // are never reported.
  void AddCurrency(int32_t amount, const std::string& resourceName, const std::string& type,
                   const std::string& id) override;
  // Spending is reported at once, except cheats and mana recovery.
  void RemoveCurrency(int32_t amount, const std::string& resourceName, const std::string& type,
                      const std::string& id) override;
  // One Source event per item type, item id and resource in the cache, then an empty cache.
  void FlushResources() override;

  // Pending gains: item type -> item id -> resource id -> summed amount.
  const TripleDictionary<std::string, std::string, std::string, int32_t>& CachedResources() const {
    return _cachedResources;
  }

 private:
  bool _initialized = false;
  TripleDictionary<std::string, std::string, std::string, int32_t> _cachedResources;

  IAnalyticsServiceClient& _analytics;
  IAttributionClient& _attribution;
  IEngineAnalytics& _engine;
};

}  // namespace bulwark
