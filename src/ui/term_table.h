// The texts of one language by term key, read from a locale file of the content pack.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "frame/content_reader.h"

namespace bulwark {

namespace ContentFiles {
inline constexpr std::string_view EnglishLocale = "locale/en.json";
}  // namespace ContentFiles

// Term key -> text. Gives nothing for a key it does not hold; callers decide what to show then.
class TermTable {
 public:
  // Null when the table holds no text for exactly this key.
  const std::string* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  void Set(std::string key, std::string text);
  size_t Size() const { return _terms.size(); }
  const std::map<std::string, std::string, std::less<>>& All() const { return _terms; }

 private:
  std::map<std::string, std::string, std::less<>> _terms;
};

// A locale file is one flat object from term key to text. Keys are non-empty and lower case
// (lookups lower-case their key, so a key with capitals could never be found); texts are
// strings. On success `out` holds the table, otherwise it is left as it was. Never throws.
std::optional<ContentError> ParseTermTable(std::string_view text, const std::string& file,
                                           TermTable& out);
std::optional<ContentError> LoadTermTable(const std::filesystem::path& file, TermTable& out);

}  // namespace bulwark
