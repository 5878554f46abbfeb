// Integer preferences as one JSON object, rewritten atomically on every change (or once for a
// batch of them).
#include "platform/storage/preferences.h"

#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/storage/storage.h"

namespace bulwark {
namespace {

// Keeps integer preferences in a map in memory and mirrors them to one JSON file. Load fills the
// map and decides whether later writes are permitted; the getters read the map alone; SetInt and
// DeleteKey change the map first, then call Write, which rewrites the whole file from it. With a
// file set, Load has to come before the first change, because Write stores only what the map holds
// and would replace keys not yet read. After a failed write the map stays ahead of the disk until
// a later write succeeds.
std::optional<int32_t> AsInt32(const nlohmann::json& value) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Must come before the signed test, which is true for unsigned values as well: read as int64_t,
  // 18446744073709551615 would become -1 and pass the range check. Here 2147483647 is accepted and
  // 2147483648 refused.
  if (value.is_number_unsigned()) {
    uint64_t v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(kMax)) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  if (value.is_number_integer()) {
    int64_t v = value.get<int64_t>();
    if (v < kMin || v > kMax) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  // Floats end up here even when they are whole, so 3.0 is refused, as are strings, booleans and
  // null.
  return std::nullopt;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) {}

void Preferences::Load() {
  if (_file.empty()) return;
  _values.clear();
  _writable = true;
  _unwritten = false;

  ReadResult read = ReadWholeFile(_file);
  if (read.Status == ReadStatus::Missing) return;

  std::string problem;
  nlohmann::json doc;
  if (read.Status == ReadStatus::Failed) {
    problem = read.Error;
  } else {
    doc = nlohmann::json::parse(read.Text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
      problem = fmt::format("{} is not valid JSON", _file.string());
    } else if (!doc.is_object()) {
      problem = fmt::format("{} is not a JSON object", _file.string());
    }
  }

  if (!problem.empty()) {
    // The player's settings are never thrown away: the broken file is kept
    // beside the new one for whoever wants to look at it.
    if (auto moved = MoveAside(_file, "corrupt")) {
      Log::Engine().warn("preferences: {}; moved aside to {}, starting empty", problem,
                         moved->string());
    } else {
      _writable = false;
      Log::Engine().error(
          "preferences: {}; it could not be moved aside, so it is left as it is and changes are "
          "kept in memory only",
          problem);
    }
    return;
  }

  for (const auto& [key, value] : doc.items()) {
    if (auto v = AsInt32(value)) {
      _values[key] = *v;
    } else {
      Log::Engine().warn("preferences: {}: value of \"{}\" is not a 32-bit integer; ignored",
                         _file.string(), key);
    }
  }
}

int32_t Preferences::GetInt(const std::string& key, int32_t defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second;
}

bool Preferences::HasKey(const std::string& key) const {
  return _values.count(key) > 0;
}

void Preferences::SetInt(const std::string& key, int32_t value) {
  auto [it, added] = _values.try_emplace(key, value);
  if (!added && it->second == value && !_unwritten) return;
  it->second = value;
  Write();
}

Preferences::Batch::Batch(Preferences& prefs) : _prefs(prefs) {
  ++_prefs._batches;
}

// Write reports a failed write as a value; only running out of memory could throw here.
// NOLINTNEXTLINE(bugprone-exception-escape)
Preferences::Batch::~Batch() {
  if (--_prefs._batches == 0 && _prefs._unwritten) _prefs.Write();
}

void Preferences::DeleteKey(const std::string& key) {
  // An absent key changes nothing, so the file is not rewritten.
  if (_values.erase(key) == 0) return;
  Write();
}

void Preferences::Write() {
  if (_file.empty()) return;
  _unwritten = true;
  if (!_writable || _batches > 0) return;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : _values)
    doc[key] = value;
  // A key that is not UTF-8 must not abort the write (dump would throw).
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  std::filesystem::path folder = _file.parent_path();
  if ((!folder.empty() && !EnsureFolder(folder, &error)) || !WriteFileAtomic(_file, text, &error)) {
    Log::Engine().error("preferences: {}; the change is kept in memory only", error);
    return;
  }
  _unwritten = false;
}

}  // namespace bulwark
