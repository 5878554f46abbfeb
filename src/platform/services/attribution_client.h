// The attribution service: named events with text fields.
#pragma once

#include <memory>
#include <string>

#include "platform/services/analytics_fields.h"

namespace bulwark {

class AnalyticsLog;

class IAttributionClient {
 public:
  virtual ~IAttributionClient() = default;
  virtual void SendEvent(const std::string& name, const TextFields& fields) = 0;
};

// Appends every event to the analytics log as one JSON line.
class LocalAttributionClient : public IAttributionClient {
 public:
  explicit LocalAttributionClient(std::shared_ptr<AnalyticsLog> log);
  void SendEvent(const std::string& name, const TextFields& fields) override;

 private:
  std::shared_ptr<AnalyticsLog> _log;
};

}  // namespace bulwark
