// Reading a locale file into a term table.
#include "ui/term_table.h"

#include <algorithm>

namespace bulwark {

// The map's transparent comparison allows the search without building a string from the key. The
// pointer refers into the table and ends with that entry.
const std::string* TermTable::Find(std::string_view key) const {
  auto it = _terms.find(key);
  return it == _terms.end() ? nullptr : &it->second;
}

// A second text for the same key replaces the first. Keys are not checked here; ParseTermTable
// does that before calling.
void TermTable::Set(std::string key, std::string text) {
  _terms.insert_or_assign(std::move(key), std::move(text));
}

namespace {

bool HasCapitals(const std::string& key) {
  return std::any_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

std::optional<ContentError> ParseTermTable(std::string_view text, const std::string& file,
                                           TermTable& out) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  // Filled apart from `out`, so a failure halfway through leaves the caller's table untouched.
  TermTable table;
  reader.Root().ReadObject([&](ContentObject& object) {
    object.ForEachField([&](const std::string& key, const ContentValue& value) {
      if (key.empty()) {
        value.Fail("a non-empty term key");
        return;
      }
      if (HasCapitals(key)) {
        value.Fail("a lower-case term key (lookups lower-case their key)");
        return;
      }
      std::string term;
      if (value.Read(term)) table.Set(key, std::move(term));
    });
  });
  // Failures reported on single fields inside the callbacks surface here, before anything is
  // handed over.
  if (!reader.Ok()) return reader.Error();
  out = std::move(table);
  return std::nullopt;
}

std::optional<ContentError> LoadTermTable(const std::filesystem::path& file, TermTable& out) {
  std::optional<ContentError> error;
  std::optional<std::string> text = ContentReader::ReadFile(file, error);
  if (!text) return error;
  return ParseTermTable(*text, file.string(), out);
}

}  // namespace bulwark
