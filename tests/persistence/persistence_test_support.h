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

#include "../platform/storage/temp_folder.h"
#include "frame/blueprint.h"
#include "persistence/component_registration.h"
#include "persistence/save_document.h"
#include "persistence/save_storage.h"
#include "platform/storage/storage.h"
#include "../peak_memory.h"

namespace bulwark::test_support {

// The persistence tests call the shared temporary folder a scratch folder.
using ScratchFolder = TempFolder;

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
  std::optional<std::filesystem::path> KeepCopy(const std::filesystem::path& path,
                                                const std::string& content,
                                                const std::string& suffix,
                                                std::string* error) override {
    if (FailCopies) {
      if (error) *error = "disk full (simulated)";
      return std::nullopt;
    }
    return WriteCopyAside(path, content, suffix, error);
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
  bool FailCopies = false;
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
