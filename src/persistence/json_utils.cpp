// Tolerant JSON readers: every check happens before a value is taken out, so
// a hand-edited or damaged save can only ever produce defaults.
#include "persistence/json_utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace bulwark::JsonUtils {
namespace {

template <class I>
bool ToInteger(const Json& token, I* out) {
  constexpr auto kMin = std::numeric_limits<I>::min();
  constexpr auto kMax = std::numeric_limits<I>::max();
  if (token.is_number_unsigned()) {
    uint64_t value = token.get<uint64_t>();
    if (value > static_cast<uint64_t>(kMax)) return false;
    *out = static_cast<I>(value);
    return true;
  }
  if (token.is_number_integer()) {
    int64_t value = token.get<int64_t>();
    if (value < static_cast<int64_t>(kMin) || value > static_cast<int64_t>(kMax)) return false;
    *out = static_cast<I>(value);
    return true;
  }
  if (token.is_number_float()) {
    // A whole number written with a fraction part ("7.0") is still that
    // number; anything with a real fraction is not an integer.
    double value = token.get<double>();
    if (!std::isfinite(value) || std::trunc(value) != value) return false;
    // Both bounds are powers of two, exact as doubles; the upper one is
    // exclusive because kMax itself is not representable for 64 bits.
    const double lower = static_cast<double>(kMin);
    if (value < lower || value >= -lower) return false;
    *out = static_cast<I>(value);
    return true;
  }
  return false;
}

// Looks at the structure only (brackets and colons outside strings); whether
// the rest is valid JSON is the parser's business.
bool WithinLimits(std::string_view text, const ShapeLimits& shape, std::string* error) {
  struct Open {
    bool IsObject;
    size_t Keys;
  };
  std::vector<Open> open;
  open.reserve(MaxParseDepth);
  // The outermost container counts its items by their separators: it has
  // one more than commas once anything is in it.
  size_t outerCommas = 0;
  size_t innerKeys = 0;
  auto tooMany = [&](size_t limit, std::string_view name) {
    if (error) *error = "more than " + std::to_string(limit) + " " + std::string(name);
    return false;
  };
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    // JSON never holds a raw NUL, but the parser would take it for the end
    // of the text and accept a file with anything after it.
    if (c == '\0') {
      if (error) *error = "not valid JSON (a NUL byte)";
      return false;
    }
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (open.size() >= MaxParseDepth) {
          if (error) *error = "nested more than " + std::to_string(MaxParseDepth) + " levels deep";
          return false;
        }
        open.push_back(Open{c == '{', 0});
        break;
      case ']':
      case '}':
        if (!open.empty()) open.pop_back();
        break;
      case ':':
        if (!open.empty() && open.back().IsObject && ++open.back().Keys > MaxKeysPerObject) {
          if (error)
            *error = "an object with more than " + std::to_string(MaxKeysPerObject) + " keys";
          return false;
        }
        if (open.size() == 2 && open.back().IsObject && ++innerKeys > shape.MaxInnerKeys) {
          return tooMany(shape.MaxInnerKeys, shape.InnerName);
        }
        break;
      case ',':
        if (open.size() == 1 && ++outerCommas >= shape.MaxOuterItems) {
          return tooMany(shape.MaxOuterItems, shape.OuterName);
        }
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

Json ParseUntrusted(std::string_view text, std::string* error, const ShapeLimits& shape) {
  if (!WithinLimits(text, shape, error)) return Json(Json::value_t::discarded);
  Json value = Json::parse(text.data(), text.data() + text.size(), nullptr,
                           /*allow_exceptions=*/false);
  if (value.is_discarded() && error) *error = "not valid JSON";
  return value;
}

bool IsNullOrEmpty(const Json* token) {
  if (token == nullptr || token->is_null()) return true;
  if (token->is_array() || token->is_object()) return token->empty();
  if (token->is_string()) {
    const auto& text = token->get_ref<const std::string&>();
    return text.empty() || text == "{}";
  }
  return false;
}

bool TryConvert(const Json& token, std::string* out) {
  if (!token.is_string()) return false;
  *out = token.get_ref<const std::string&>();
  return true;
}

bool TryConvert(const Json& token, int32_t* out) {
  return ToInteger(token, out);
}

bool TryConvert(const Json& token, int64_t* out) {
  return ToInteger(token, out);
}

bool TryConvert(const Json& token, float* out) {
  if (token.is_number_unsigned()) {
    *out = static_cast<float>(token.get<uint64_t>());
    return true;
  }
  if (token.is_number_integer()) {
    *out = static_cast<float>(token.get<int64_t>());
    return true;
  }
  if (token.is_number_float()) {
    double value = token.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
      return false;
    }
    *out = static_cast<float>(value);
    return true;
  }
  return false;
}

bool TryConvert(const Json& token, bool* out) {
  if (!token.is_boolean()) return false;
  *out = token.get<bool>();
  return true;
}

Json FloatToJson(float value) {
  if (!std::isfinite(value)) return Json(0.0);
  char text[64];
  auto written = std::to_chars(text, text + sizeof(text), value);
  double shortest = 0.0;
  auto read = std::from_chars(text, written.ptr, shortest);
  // Going through double could in principle round differently than going
  // straight to float; the exact value is the fallback that always reads back.
  if (written.ec != std::errc() || read.ec != std::errc() ||
      static_cast<float>(shortest) != value) {
    return Json(static_cast<double>(value));
  }
  return Json(shortest);
}

}  // namespace bulwark::JsonUtils
