// The analytics service: design, progression and resource events. The local client writes them
// to the analytics log in the data folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/analytics_fields.h"

namespace bulwark {

class AnalyticsLog;

// The service's own numbering.
enum class ProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class ResourceFlowType : int32_t { Source = 1, Sink = 2 };

std::string_view ToString(ProgressionStatus status);
std::string_view ToString(ResourceFlowType flow);

class IAnalyticsServiceClient {
 public:
  virtual ~IAnalyticsServiceClient() = default;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void DesignEvent(const std::string& name, double value) = 0;
  // The fields go as given, without the client's global fields merged in.
  virtual void DesignEvent(const std::string& name, const AnalyticsFields& fields) = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                                const AnalyticsFields& fields) = 0;
  virtual void ResourceEvent(ResourceFlowType flow, const std::string& currency, int32_t amount,
                             const std::string& itemType, const std::string& itemId) = 0;
};

// Appends every event to the analytics log as one JSON line. Like the real service it loses
// what is sent before it was initialised.
class LocalAnalyticsServiceClient : public IAnalyticsServiceClient {
 public:
  explicit LocalAnalyticsServiceClient(std::shared_ptr<AnalyticsLog> log);

  void Initialize() override { _initialized = true; }
  bool IsInitialized() const override { return _initialized; }
  void DesignEvent(const std::string& name, double value) override;
  void DesignEvent(const std::string& name, const AnalyticsFields& fields) override;
  void ProgressionEvent(ProgressionStatus status, const std::string& progression) override;
  void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                        const AnalyticsFields& fields) override;
  void ResourceEvent(ResourceFlowType flow, const std::string& currency, int32_t amount,
                     const std::string& itemType, const std::string& itemId) override;

 private:
  // False (with one warning for the run) while the client is not initialised.
  bool Ready();

  std::shared_ptr<AnalyticsLog> _log;
  bool _initialized = false;
  bool _warnedNotReady = false;
};

}  // namespace bulwark
