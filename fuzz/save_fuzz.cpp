// Feeds arbitrary bytes to the save reader twice. First as a document: whatever it made of them
// is written as a document that reads back to itself. Then as the files of a data folder (the
// bytes up to the first NUL are the save, those after it the backup; a leading NUL means no
// save), loaded as the game starts and saved once: no byte of the player's files may be lost,
// and what is saved loads again unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "frame/blueprint.h"
#include "persistence/component_registration.h"
#include "persistence/save_document.h"
#include "persistence/save_file.h"
#include "persistence/save_storage.h"
#include "platform/log/log.h"
#include "platform/storage/storage.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

const bulwark::BlueprintDictionary& Blueprints() {
  static const bulwark::BlueprintDictionary dictionary = [] {
    bulwark::BlueprintDictionary d;
    d.Add(std::make_shared<bulwark::TowerBlueprint>("Archer", bulwark::TowerType::Hero));
    d.Add(std::make_shared<bulwark::TowerBlueprint>("Ballista",
                                                    bulwark::TowerType::BackgroundTurret));
    d.Add(std::make_shared<bulwark::Blueprint>("Zombie"));
    return d;
  }();
  return dictionary;
}

// Small enough that short inputs reach them.
constexpr bulwark::SaveLimits kLimits{.MaxEntities = 64, .MaxComponents = 256};

// A data folder of its own, in memory where the system has a memory file system, so the
// syncs of every atomic write cost nothing.
const fs::path& Folder() {
  static const fs::path folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                 : fs::path(tmp != nullptr ? tmp : "/tmp");
    fs::path path = base / ("bulwark-save-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
    std::atexit([] { fs::remove_all(Folder()); });
    return path;
  }();
  return folder;
}

void Empty(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    fs::remove_all(entry.path());
}

// Every file's bytes in the folder.
std::multiset<std::string> Contents(const fs::path& folder) {
  std::multiset<std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    bulwark::ReadResult read = bulwark::ReadWholeFile(entry.path());
    if (read.Status == bulwark::ReadStatus::Ok) contents.insert(read.Text);
  }
  return contents;
}

void Write(const fs::path& path, std::string_view text) {
  Check(bulwark::WriteFileAtomic(path, std::string(text)));
}

void FuzzDocument(std::string_view text, const bulwark::SerializationContext& context) {
  bulwark::World world;
  bulwark::ReadDocumentResult read = bulwark::ReadDocument(text, world, context);
  Check(read.Readable == bulwark::IsReadableDocument(text, context.Limits));
  Check(read.Readable || world.EntityCount() == 0);
  const std::string first = bulwark::WriteDocument(world);
  if (!read.Readable) {
    Check(first == "[]");
    return;
  }
  // Reading settles every value into its saved form; from then on a save and a load change
  // nothing, and nothing is replaced any more.
  bulwark::World again;
  bulwark::ReadDocumentResult reread = bulwark::ReadDocument(first, again, context);
  Check(reread.Readable);
  Check(reread.EntitiesRead == read.EntitiesRead);
  Check(reread.Repairs.Empty());
  Check(bulwark::WriteDocument(again) == first);
}

void FuzzFolder(std::string_view data, const bulwark::SerializationContext& context) {
  const fs::path& folder = Folder();
  Empty(folder);
  const size_t split = data.find('\0');
  const std::string_view save = data.substr(0, split);
  const bool hasBackup = split != std::string_view::npos;
  const std::string_view backup = hasBackup ? data.substr(split + 1) : std::string_view();
  if (!save.empty()) Write(folder / "Save.json", save);
  if (hasBackup) Write(folder / "Save.json.bak", backup);

  bulwark::DiskSaveStorage storage;
  bulwark::World world;
  bulwark::LoadReport report;
  {
    bulwark::SaveFile file(folder, "Save", storage, kLimits);
    report = file.Load(world, context);
    Check(world.EntityCount() == report.EntitiesRead);
    if (report.Outcome == bulwark::LoadOutcome::Loaded) {
      Check(bulwark::IsReadableDocument(save, kLimits));
    }
    // Loading moves and copies; it never loses a byte of either file.
    std::multiset<std::string> after = Contents(folder);
    if (!save.empty()) Check(after.count(std::string(save)) > 0);
    if (!backup.empty()) Check(after.count(std::string(backup)) > 0);

    std::string error;
    Check(file.Write(bulwark::WriteDocument(world), &error));
    // After a save the player's save is still somewhere; the backup too, unless it was a
    // readable save that the new backup replaced.
    after = Contents(folder);
    if (!save.empty()) Check(after.count(std::string(save)) > 0);
    if (!backup.empty() && !bulwark::IsReadableDocument(backup, kLimits)) {
      Check(after.count(std::string(backup)) > 0);
    }
  }
  // What was saved loads as it is, with nothing left to repair.
  const std::string saved = bulwark::WriteDocument(world);
  bulwark::World again;
  bulwark::SaveFile reopened(folder, "Save", storage, kLimits);
  bulwark::LoadReport second = reopened.Load(again, context);
  Check(second.Outcome == bulwark::LoadOutcome::Loaded);
  Check(second.Repairs == 0);
  Check(bulwark::WriteDocument(again) == saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    bulwark::ComponentRegistration::Register();
    bulwark::Log::Init(bulwark::LogOptions{.Folder = {}, .ToStderr = false});
    return true;
  }();
  (void)ready;
  bulwark::SerializationContext context{&Blueprints()};
  context.Limits = kLimits;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzDocument(text, context);
  FuzzFolder(text, context);
  return 0;
}
