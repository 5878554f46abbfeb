// The local engine analytics: each event becomes one line of the analytics log.
#include "platform/services/engine_analytics.h"

#include <utility>

#include "platform/services/analytics_log.h"

namespace bulwark {

namespace {
using Json = nlohmann::ordered_json;
}  // namespace

LocalEngineAnalytics::LocalEngineAnalytics(std::shared_ptr<AnalyticsLog> log)
    : _log(std::move(log)) {}

void LocalEngineAnalytics::CustomEvent(const std::string& name, const AnalyticsFields& fields) {
  if (_log == nullptr) return;
  Json event = Json::object();
  event["service"] = "engine";
  event["name"] = name;
  event["fields"] = ToJson(fields);
  _log->Append(event);
}

}  // namespace bulwark
