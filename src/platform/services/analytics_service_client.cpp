// The local analytics service client: each event becomes one line of the analytics log.
#include "platform/services/analytics_service_client.h"

#include <cmath>
#include <utility>

#include "platform/log/log.h"
#include "platform/services/analytics_log.h"

namespace bulwark {

namespace {

using Json = nlohmann::ordered_json;

// Minutes and other whole values read as whole numbers; anything else as written.
Json NumberToJson(double value) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53: every whole double below is exact
  // The limit also keeps the cast within int64_t, since converting a double outside that range is
  // undefined. So 12.0 becomes 12, while 12.5 and 1e300 stay doubles.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < kExactLimit) {
    return static_cast<int64_t>(value);
  }
  // JSON has no form for NaN or infinity, so they become null.
  if (!std::isfinite(value)) return nullptr;
  return value;
}

// The ordered JSON type keeps keys as they were inserted, so every line opens with service and
// type, followed by whatever the caller adds.
Json AnalyticsEvent(std::string_view type) {
  Json event = Json::object();
  event["service"] = "analytics";
  event["type"] = type;
  return event;
}

}  // namespace

std::string_view ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Undefined:
      return "Undefined";
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  return "Undefined";
}

std::string_view ToString(ResourceFlowType flow) {
  switch (flow) {
    case ResourceFlowType::Source:
      return "Source";
    case ResourceFlowType::Sink:
      return "Sink";
  }
  return "Source";
}

LocalAnalyticsServiceClient::LocalAnalyticsServiceClient(std::shared_ptr<AnalyticsLog> log)
    : _log(std::move(log)) {}

// Each event method calls this before touching _log. A null log counts as not ready, which is why
// the callers can use the pointer unchecked after true. Refused events are not queued, so a later
// Initialize does not bring them back, and the warning flag is never reset.
bool LocalAnalyticsServiceClient::Ready() {
  if (_initialized && _log != nullptr) return true;
  if (!_warnedNotReady) {
    _warnedNotReady = true;
    Log::Engine().warn("Analytics event sent before the analytics client was initialised; lost");
  }
  return false;
}

void LocalAnalyticsServiceClient::DesignEvent(const std::string& name, double value) {
  if (!Ready()) return;
  Json event = AnalyticsEvent("design");
  event["name"] = name;
  event["value"] = NumberToJson(value);
  // The result of Append is ignored here and in the other events: a failed write loses the event,
  // and the log itself reports the first failure.
  _log->Append(event);
}

void LocalAnalyticsServiceClient::DesignEvent(const std::string& name,
                                              const AnalyticsFields& fields) {
  if (!Ready()) return;
  Json event = AnalyticsEvent("design");
  event["name"] = name;
  // Nested under their own key, so a field called "name" or "type" cannot overwrite the event's
  // own. If a field name repeats, the last value wins in the first one's place.
  event["fields"] = ToJson(fields);
  _log->Append(event);
}

void LocalAnalyticsServiceClient::ProgressionEvent(ProgressionStatus status,
                                                   const std::string& progression) {
  // Readiness is checked in the overload called here. The line still carries "fields", as an empty
  // object, so both forms have the same shape.
  ProgressionEvent(status, progression, AnalyticsFields{});
}

void LocalAnalyticsServiceClient::ProgressionEvent(ProgressionStatus status,
                                                   const std::string& progression,
                                                   const AnalyticsFields& fields) {
  if (!Ready()) return;
  Json event = AnalyticsEvent("progression");
  // Written as its word, not its number: Complete is logged as "Complete", not 2.
  event["status"] = ToString(status);
  event["progression"] = progression;
  event["fields"] = ToJson(fields);
  _log->Append(event);
}

void LocalAnalyticsServiceClient::ResourceEvent(ResourceFlowType flow, const std::string& currency,
                                                int32_t amount, const std::string& itemType,
                                                const std::string& itemId) {
  if (!Ready()) return;
  Json event = AnalyticsEvent("resource");
  event["flow"] = ToString(flow);
  event["currency"] = currency;
  // Written exactly as passed, with no sign added for the direction: a Sink of 50 is logged with
  // flow "Sink" and amount 50.
  event["amount"] = amount;
  event["itemType"] = itemType;
  event["itemId"] = itemId;
  _log->Append(event);
}

}  // namespace bulwark
