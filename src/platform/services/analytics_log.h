// analytics.jsonl in the data folder: every event the local service clients send, one JSON
// object a line, appended.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/analytics_fields.h"

namespace bulwark {

class AnalyticsLog {
 public:
  static constexpr std::string_view FileName = "analytics.jsonl";

  // Past maxBytes the file is started again and the one before is kept as
  // "analytics.1.jsonl" (one previous file), so the events never fill the disk.
  static constexpr size_t DefaultMaxBytes = 8 * 1024 * 1024;
  explicit AnalyticsLog(std::filesystem::path file, size_t maxBytes = DefaultMaxBytes);

  // The log file in this data folder.
  static std::filesystem::path InFolder(const std::filesystem::path& dataFolder) {
    return dataFolder / FileName;
  }

  // Appends the object as one line, with a single write on a file opened for appending, so a
  // line is never interleaved with another writer's. False when the line could not be written;
  // the first failure is logged, later ones are not, and nothing is ever thrown.
  bool Append(const nlohmann::ordered_json& event);

  const std::filesystem::path& File() const { return _file; }
  // Where the previous file is kept: "analytics.1.jsonl" beside "analytics.jsonl".
  std::filesystem::path PreviousFile() const;

 private:
  std::filesystem::path _file;
  size_t _maxBytes;
  // Whether the file as found was checked for a line a killed game left unfinished.
  bool _checkedEnd = false;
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
