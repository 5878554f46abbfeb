// What the game reports to analytics. The analytics facade implements it;
// until then, and in tests, the recording implementation keeps every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bulwark {

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void OnMinutePassed(int32_t minutes) = 0;
  virtual void FlushResources() = 0;
  virtual void AddCurrency(int32_t amount, const std::string& resourceId,
                           const std::string& category, const std::string& itemId) = 0;
  virtual void RemoveCurrency(int32_t amount, const std::string& resourceId,
                              const std::string& category, const std::string& itemId) = 0;
};

// Sends nothing anywhere: the analytics client before there is one.
class NullAnalytics : public IAnalytics {
 public:
  void OnMinutePassed(int32_t) override {}
  void FlushResources() override {}
  void AddCurrency(int32_t, const std::string&, const std::string&, const std::string&) override {}
  void RemoveCurrency(int32_t, const std::string&, const std::string&, const std::string&) override {}
};

class RecordingAnalytics : public IAnalytics {
 public:
  struct CurrencyCall {
    bool Gain = true;
    int32_t Amount = 0;
    std::string ResourceId;
    std::string Category;
    std::string ItemId;
    bool operator==(const CurrencyCall&) const = default;
  };

  void OnMinutePassed(int32_t minutes) override { Minutes.push_back(minutes); }
  void FlushResources() override { ++Flushes; }
  void AddCurrency(int32_t amount, const std::string& resourceId, const std::string& category,
                   const std::string& itemId) override {
    Currency.push_back({true, amount, resourceId, category, itemId});
  }
  void RemoveCurrency(int32_t amount, const std::string& resourceId, const std::string& category,
                      const std::string& itemId) override {
    Currency.push_back({false, amount, resourceId, category, itemId});
  }

  std::vector<int32_t> Minutes;
  int Flushes = 0;
  std::vector<CurrencyCall> Currency;
};

}  // namespace bulwark
