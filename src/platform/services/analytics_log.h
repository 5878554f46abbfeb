// analytics.jsonl in the data folder: every event the local service clients send, one JSON
// object a line, appended.
#pragma once

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/analytics_fields.h"

namespace bulwark {

class AnalyticsLog {
 public:
  static constexpr std::string_view FileName = "analytics.jsonl";

  explicit AnalyticsLog(std::filesystem::path file);

  // The log file in this data folder.
  static std::filesystem::path InFolder(const std::filesystem::path& dataFolder) {
    return dataFolder / FileName;
  }

  // Appends the object as one line, with a single write on a file opened for appending, so a
  // line is never interleaved with another writer's. False when the line could not be written;
  // the first failure is logged, later ones are not, and nothing is ever thrown.
  bool Append(const nlohmann::ordered_json& event);

  const std::filesystem::path& File() const { return _file; }

 private:
  std::filesystem::path _file;
  bool _reportedFailure = false;
  // A write broke off inside a line: the next one first ends that line, so the torn record
  // stands alone and every later line still reads.
  bool _tornLine = false;
};

// The fields as a JSON object, in their order. Measurements are written in their shortest
// decimal form (12.3, not 12.300000190734863); those that are not finite are written as null.
nlohmann::ordered_json ToJson(const AnalyticsFields& fields);
nlohmann::ordered_json ToJson(const TextFields& fields);

}  // namespace bulwark
