// The engine's own analytics: custom events with named values.
#pragma once

#include <memory>
#include <string>

#include "platform/services/analytics_fields.h"

namespace bulwark {

class AnalyticsLog;

class IEngineAnalytics {
 public:
  virtual ~IEngineAnalytics() = default;
  virtual void CustomEvent(const std::string& name, const AnalyticsFields& fields) = 0;
};

// Appends every event to the analytics log as one JSON line.
class LocalEngineAnalytics : public IEngineAnalytics {
 public:
  explicit LocalEngineAnalytics(std::shared_ptr<AnalyticsLog> log);
  void CustomEvent(const std::string& name, const AnalyticsFields& fields) override;

 private:
  std::shared_ptr<AnalyticsLog> _log;
};

}  // namespace bulwark
