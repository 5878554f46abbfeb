// The local attribution client: each event becomes one line of the analytics log.
#include "platform/services/attribution_client.h"

#include <utility>

#include "platform/services/analytics_log.h"

namespace bulwark {

namespace {
using Json = nlohmann::ordered_json;
}  // namespace

LocalAttributionClient::LocalAttributionClient(std::shared_ptr<AnalyticsLog> log)
    : _log(std::move(log)) {}

void LocalAttributionClient::SendEvent(const std::string& name, const TextFields& fields) {
  if (_log == nullptr) return;
  Json event = Json::object();
  event["service"] = "attribution";
  event["name"] = name;
  event["fields"] = ToJson(fields);
  _log->Append(event);
}

}  // namespace bulwark
