// Reading JSON that came from outside: bounded parsing, and tolerant readers
// for which a missing, empty or wrongly typed value is the caller's default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace bulwark {

// Objects keep their properties in the order they were written or read.
using Json = nlohmann::ordered_json;

namespace JsonUtils {

// Nesting and width beyond anything the game writes. The JSON library
// copies objects recursively and finds keys by a linear search, so deeper
// or wider text could exhaust the stack or take hours to read.
inline constexpr size_t MaxParseDepth = 64;
inline constexpr size_t MaxKeysPerObject = 256;

// Bounds on the size of a document as a whole, checked on the text before
// anything is built from it: a few bytes per item would otherwise cost
// hundreds once parsed.
struct ShapeLimits {
  // Items of the outermost array or object, and keys of the objects directly
  // inside it, with the names a refusal gives them.
  size_t MaxOuterItems = SIZE_MAX;
  size_t MaxInnerKeys = SIZE_MAX;
  std::string_view OuterName = "items";
  std::string_view InnerName = "keys";
};

// Parses text that came from outside (a save file): a discarded value, with
// the reason in error, when it is not valid JSON or exceeds the limits above
// or the given shape. Never throws except for lack of memory.
Json ParseUntrusted(std::string_view text, std::string* error = nullptr,
                    const ShapeLimits& shape = {});

// True for a missing token (nullptr), null, an empty array, an empty object
// and a string whose text is empty or "{}".
bool IsNullOrEmpty(const Json* token);
inline bool IsNullOrEmpty(const Json& token) {
  return IsNullOrEmpty(&token);
}

// The token as T, or nothing when it is missing or of the wrong kind: a
// string where a number belongs, a fraction where an integer belongs, a
// number outside T's range, anything but true/false for bool. Supported T:
// std::string, int32_t, int64_t, float, bool.
bool TryConvert(const Json& token, std::string* out);
bool TryConvert(const Json& token, int32_t* out);
bool TryConvert(const Json& token, int64_t* out);
bool TryConvert(const Json& token, float* out);
bool TryConvert(const Json& token, bool* out);

// The value under key converted to T; the default when token is not an
// object, the key is missing, its value IsNullOrEmpty, or it does not
// convert to T.
template <class T>
T GetValueSafe(const Json& token, const char* key, T defaultValue) {
  if (!token.is_object()) return defaultValue;
  auto it = token.find(key);
  if (it == token.end() || IsNullOrEmpty(&*it)) return defaultValue;
  T value{};
  return TryConvert(*it, &value) ? value : defaultValue;
}

// The token converted to T, or zero when there is no token or it does not
// convert. For the integer and float forms.
template <class T>
T ValueSafe(const Json* token) {
  static_assert(std::is_arithmetic_v<T>, "ValueSafe reads numbers");
  T value{};
  if (token == nullptr || !TryConvert(*token, &value)) return T{};
  return value;
}
template <class T>
T ValueSafe(const Json& token) {
  return ValueSafe<T>(&token);
}

// A float as a JSON number that prints as the float's shortest decimal form
// (0.1f as 0.1, not 0.10000000149011612) and reads back as the same float.
// Infinities and NaN, which JSON cannot hold, are written as 0.
Json FloatToJson(float value);

}  // namespace JsonUtils
}  // namespace bulwark
