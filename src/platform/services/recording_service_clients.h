// Service clients that keep every event they are sent, for tests of the code that sends them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/analytics_service_client.h"
#include "platform/services/attribution_client.h"
#include "platform/services/engine_analytics.h"

namespace bulwark {

// Test doubles for the three event interfaces: each send call is copied into a plain struct and
// appended to a public vector, in call order, with no filtering and no output. The structs have
// defaulted equality, so a test can compare one entry or a whole vector with what it expects.
// Events are kept whether or not Initialize was called. Nothing here empties the vectors, so a
// test that reuses a recorder sees the earlier events too unless it clears them.
class RecordingAnalyticsServiceClient : public IAnalyticsServiceClient {
 public:
  struct Design {
    std::string Name;
    // Set for a design event with a value; the fields stay empty then.
    bool HasValue = false;
    double Value = 0.0;
    AnalyticsFields Fields;
    // Value is compared exactly, with no tolerance, and a recorded NaN is unequal even to its own
    // copy.
    bool operator==(const Design&) const = default;
  };
  struct Progression {
    ProgressionStatus Status = ProgressionStatus::Undefined;
    std::string Name;
    AnalyticsFields Fields;
    bool operator==(const Progression&) const = default;
  };
  struct Resource {
    ResourceFlowType Flow = ResourceFlowType::Source;
    std::string Currency;
    int32_t Amount = 0;
    std::string ItemType;
    std::string ItemId;
    bool operator==(const Resource&) const = default;
  };

  void Initialize() override { ++Initializations; }
  // Derived from the counter, so there is no second flag to keep in step, and a repeated
  // Initialize still shows: two calls leave Initializations at 2.
  bool IsInitialized() const override { return Initializations > 0; }
  // HasValue set to true is what tells a value of 0.0 from a call to the other overload with empty
  // fields; without it the two entries would compare equal.
  void DesignEvent(const std::string& name, double value) override {
    Designs.push_back({name, true, value, {}});
  }
  void DesignEvent(const std::string& name, const AnalyticsFields& fields) override {
    Designs.push_back({name, false, 0.0, fields});
  }
  // Leaves the same entry as the overload below does with empty fields, so a test cannot tell
  // which of the two was called.
  void ProgressionEvent(ProgressionStatus status, const std::string& progression) override {
    Progressions.push_back({status, progression, {}});
  }
  void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                        const AnalyticsFields& fields) override {
    Progressions.push_back({status, progression, fields});
  }
  void ResourceEvent(ResourceFlowType flow, const std::string& currency, int32_t amount,
                     const std::string& itemType, const std::string& itemId) override {
    Resources.push_back({flow, currency, amount, itemType, itemId});
  }

  int Initializations = 0;
  std::vector<Design> Designs;
  std::vector<Progression> Progressions;
  std::vector<Resource> Resources;
};

class RecordingAttributionClient : public IAttributionClient {
 public:
  struct Event {
    std::string Name;
    TextFields Fields;
    bool operator==(const Event&) const = default;
  };
  void SendEvent(const std::string& name, const TextFields& fields) override {
    Events.push_back({name, fields});
  }
  std::vector<Event> Events;
};

class RecordingEngineAnalytics : public IEngineAnalytics {
 public:
  struct Event {
    std::string Name;
    AnalyticsFields Fields;
    bool operator==(const Event&) const = default;
  };
  void CustomEvent(const std::string& name, const AnalyticsFields& fields) override {
    Events.push_back({name, fields});
  }
  std::vector<Event> Events;
};

}  // namespace bulwark
