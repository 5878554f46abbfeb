// The custom fields an analytics event carries: named values kept in the order they were given.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace bulwark {

// A whole number, a measurement or a text.
using AnalyticsValue = std::variant<int64_t, float, std::string>;

// Ordered, because the services (and whoever reads their logs) see the fields as they were built.
using AnalyticsFields = std::vector<std::pair<std::string, AnalyticsValue>>;

// The attribution service only takes texts.
using TextFields = std::vector<std::pair<std::string, std::string>>;

}  // namespace bulwark
