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
  // Stores and writes the file at once (atomically); storing what the file holds already
  // writes nothing.
  void SetInt(const std::string& key, int32_t value);
  void DeleteKey(const std::string& key);

  // The changes made while a batch lives are written once, when the last batch ends: every
  // write is synced to the disk, which costs a start that stores a few settings most of its
  // time.
  class Batch {
   public:
    explicit Batch(Preferences& prefs);
    ~Batch();  // NOLINT(bugprone-exception-escape): see the definition
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Preferences& _prefs;
  };

  const std::filesystem::path& File() const { return _file; }
  const std::map<std::string, int32_t>& All() const { return _values; }

 private:
  void Write();

  std::filesystem::path _file;
  std::map<std::string, int32_t> _values;
  // False while a broken file could not be moved aside: it stays untouched.
  bool _writable = true;
  // The file does not hold what is in memory: a write failed or is held by a batch.
  bool _unwritten = false;
  int _batches = 0;
};

}  // namespace bulwark
