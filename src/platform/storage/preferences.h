// Integer key-value preferences, kept in prefs.json in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace bulwark {

class Preferences {
 public:
  // An empty path keeps the preferences in memory only.
  explicit Preferences(std::filesystem::path file = {});

  // Reads the file. A missing file is an empty set; a file that cannot be
  // read or parsed is logged, moved aside (never lost) and treated as empty.
  void Load();

  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  bool HasKey(const std::string& key) const;
  // Stores and writes the file at once (atomically).
  void SetInt(const std::string& key, int32_t value);
  void DeleteKey(const std::string& key);

  const std::filesystem::path& File() const { return _file; }
  const std::map<std::string, int32_t>& All() const { return _values; }

 private:
  void Write();

  std::filesystem::path _file;
  std::map<std::string, int32_t> _values;
  // False while a broken file could not be moved aside: it stays untouched.
  bool _writable = true;
};

}  // namespace bulwark
