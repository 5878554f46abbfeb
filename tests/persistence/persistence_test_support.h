// Shared helpers of the persistence tests: a scratch data folder, file
// operations that count and fail on demand, and a small blueprint dictionary.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/blueprint.h"
#include "persistence/component_registration.h"
#include "persistence/save_document.h"
#include "persistence/save_storage.h"
#include "platform/storage/storage.h"

namespace bulwark::test_support {

// A fresh folder per test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            ("bulwark-persistence-" + std::to_string(::getpid()) + "-" +
             std::to_string(counter.fetch_add(1)));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

  // Names of the files in the folder other than the given ones.
  std::vector<std::string> OtherFiles(const std::vector<std::string>& known) const {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(_path)) {
      std::string name = entry.path().filename().string();
      bool isKnown = false;
      for (const auto& k : known)
        isKnown = isKnown || k == name;
      if (!isKnown) others.push_back(name);
    }
    return others;
  }

 private:
  std::filesystem::path _path;
};

inline std::string ReadText(const std::filesystem::path& path) {
  ReadResult result = ReadWholeFile(path);
  return result.Status == ReadStatus::Ok ? result.Text : std::string();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::string error;
  if (!WriteFileAtomic(path, text, &error)) throw std::runtime_error(error);
}

// The real files, with every call recorded and writes or moves that can be
// made to fail.
class RecordingStorage final : public ISaveStorage {
 public:
  ReadResult Read(const std::filesystem::path& path) override { return ReadWholeFile(path); }
  bool EnsureFolder(const std::filesystem::path& folder, std::string* error) override {
    return bulwark::EnsureFolder(folder, error);
  }
  bool WriteAtomic(const std::filesystem::path& path, const std::string& content,
                   std::string* error) override {
    Writes.push_back(path.filename().string());
    if (FailWritesTo == path.filename().string() || FailWritesTo == "*") {
      if (error) *error = "disk full (simulated)";
      return false;
    }
    return WriteFileAtomic(path, content, error);
  }
  std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                 const std::string& suffix) override {
    if (FailMoves) return std::nullopt;
    return bulwark::MoveAside(path, suffix);
  }

  int WritesTo(const std::string& name) const {
    int n = 0;
    for (const auto& w : Writes)
      n += w == name ? 1 : 0;
    return n;
  }

  std::vector<std::string> Writes;  // file names, in order
  std::string FailWritesTo;         // a file name, "*" for all, empty for none
  bool FailMoves = false;
};

// Two heroes and a plain blueprint that is not a tower.
class TestBlueprints {
 public:
  TestBlueprints() {
    Dictionary.Add(std::make_shared<TowerBlueprint>("Archer", TowerType::Hero));
    Dictionary.Add(std::make_shared<TowerBlueprint>("Mage", TowerType::Hero));
    Dictionary.Add(std::make_shared<TowerBlueprint>("Ballista", TowerType::BackgroundTurret));
    Dictionary.Add(std::make_shared<Blueprint>("Zombie"));
  }
  SerializationContext Context() const { return SerializationContext{&Dictionary}; }
  const TowerBlueprint* Tower(const std::string& id) const {
    return Dictionary.FindAs<TowerBlueprint>(id);
  }

  BlueprintDictionary Dictionary;
};

// Names parameterised cases by position, for parameters that print badly.
template <class T>
std::string CaseIndex(const ::testing::TestParamInfo<T>& info) {
  return "Case" + std::to_string(info.index);
}

// Reads text into a fresh world and writes that world again.
inline std::string ReadAndWriteBack(const std::string& text, const SerializationContext& context) {
  ComponentRegistration::Register();
  World world;
  ReadDocument(text, world, context);
  return WriteDocument(world);
}

}  // namespace bulwark::test_support
