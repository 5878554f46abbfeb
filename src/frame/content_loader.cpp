// Reads the content pack into the game configuration, refusing anything that is not valid.
#include "frame/content_loader.h"

#include <array>
#include <exception>
#include <map>
#include <system_error>

#include <fmt/format.h>

#include "frame/buff_names.h"
#include "frame/content_fields.h"

namespace bulwark {

namespace {

// The game code names these resources directly, so a pack without one of them cannot run.
constexpr std::array<std::string_view, 7> kRequiredResourceIds = {
    "Soft", "Hard", "Bolts", "Experience", "TalentPoint", "Mana", "Hp"};

// The experience capacity is the next level's requirement, never a bound on the amount.
constexpr std::string_view kExperienceId = "Experience";

// Joins the names in the order of AllTalentTypes for the message about an unknown talent. The
// separator goes in only once the text is non-empty, so the list never starts with a comma.
std::string TalentNames() {
  std::string names;
  for (TalentType type : AllTalentTypes) {
    if (!names.empty()) names += ", ";
    names += ToString(type);
  }
  return names;
}

// Appends an item even when one of its fields was at fault, so the caller has to check the reader
// before it uses the last element.
void ReadResource(const ContentValue& item, std::vector<ResourceDescription>& resources) {
  ResourceDescription description;
  item.ReadObject([&](ContentObject& object) {
    ReadNonEmpty(object, "Id", Presence::Required, description.Id, "resource id");
    ReadNonEmpty(object, "Icon", Presence::Required, description.Icon, "icon name");
    // Fetched here but read later, because its upper bound depends on InitialCapacity. Holding on
    // to the value lets the checks below report their fault at the path of InitialValue.
    ContentValue initialValue = object.Field("InitialValue");
    object.Optional("InitialCapacity", description.InitialCapacity);
    if (!initialValue.Read(description.InitialValue)) return;
    // Zero is allowed. The upper bound in the next branch applies only to a capacity of 0 or more:
    // a capacity of 20 refuses a value of 50, a capacity of 0 leaves only 0, and a capacity of -1
    // sets no bound. Experience skips that branch whatever its capacity.
    if (description.InitialValue < 0) {
      initialValue.Fail("an integer of at least 0");
    } else if (description.Id != kExperienceId && description.InitialCapacity >= 0 &&
               description.InitialValue > description.InitialCapacity) {
      initialValue.Fail(
          fmt::format("an integer of at most the InitialCapacity {}", description.InitialCapacity));
    }
  });
  resources.push_back(std::move(description));
}

// Calls `parse` only if the text is valid JSON, and returns the first fault of either stage. The
// reader lives for this call alone and the values it hands out point into its document, so `parse`
// must copy what it keeps. It must also check the reader before writing any output, since it
// returns no result itself.
template <class Parse>
std::optional<ContentError> ParseFile(std::string_view text, const std::string& file,
                                      Parse&& parse) {
  ContentReader reader(file);
  if (reader.Parse(text)) parse(reader);
  return reader.Error();
}

std::optional<ContentError> LoadFile(const std::filesystem::path& contentDir,
                                     std::string_view relative,
                                     const std::function<std::optional<ContentError>(
                                         std::string_view text, const std::string& file)>& parse) {
  const std::filesystem::path path = contentDir / relative;
  std::optional<ContentError> error;
  std::optional<std::string> text = ContentReader::ReadFile(path, error);
  // ReadFile has filled `error` when it returns no text. An empty file is a different case: it
  // yields an empty string, which goes on to `parse` and is refused there as invalid JSON.
  if (!text) return error;
  return parse(*text, path.string());
}

// Fills one local configuration file by file, each step guarded by the error of those before it.
// The first faulty file ends the work, and the partly filled configuration is dropped here instead
// of reaching the caller.
ContentLoadResult Load(const std::filesystem::path& contentDir) {
  // With an error code, is_directory returns false where it would otherwise throw, so a missing
  // folder, a plain file and a folder that cannot be examined all give the same error.
  std::error_code ec;
  if (!std::filesystem::is_directory(contentDir, ec)) {
    return {std::nullopt, ContentError{contentDir.string(), "", "a content folder"}};
  }
  GameConfiguration configuration;
  std::optional<ContentError> error = LoadFile(
      contentDir, ContentFiles::Configuration, [&](std::string_view text, const std::string& file) {
        return ParseConfiguration(text, file, configuration);
      });
  if (!error) {
    // The result overwrites `error`, which is why the guard above matters: without it, a file that
    // reads well would erase the fault of an earlier one. A step added for a new file needs the
    // same guard.
    error = LoadFile(contentDir, ContentFiles::Resources,
                     [&](std::string_view text, const std::string& file) {
                       return ParseResources(text, file, configuration.Resources);
                     });
  }
  if (!error) {
    error = LoadFile(contentDir, ContentFiles::ExperienceBalance,
                     [&](std::string_view text, const std::string& file) {
                       return ParseExperienceBalance(
                           text, file, configuration.BalanceContainer.ExperienceBalance);
                     });
  }
  if (!error) {
    error = LoadFile(contentDir, ContentFiles::TalentsBalance,
                     [&](std::string_view text, const std::string& file) {
                       return ParseTalentsBalance(text, file,
                                                  configuration.BalanceContainer.TalentsBalance);
                     });
  }
  if (!error) {
    error = LoadFile(contentDir, ContentFiles::CastleBalance,
                     [&](std::string_view text, const std::string& file) {
                       return ParseCastleBalance(
                           text, file, configuration.BalanceContainer.CastleUpgradeBalance);
                     });
  }
  if (!error) {
    error = LoadFile(contentDir, ContentFiles::BackgroundTurretBalance,
                     [&](std::string_view text, const std::string& file) {
                       return ParseBackgroundTurretBalance(
                           text, file, configuration.BalanceContainer.BackgroundTurretBalance);
                     });
  }
  if (!error) {
    error = LoadFile(
        contentDir, ContentFiles::PubBalance, [&](std::string_view text, const std::string& file) {
          return ParsePubBalance(text, file, configuration.BalanceContainer.PubUpgradeBalance);
        });
  }
  if (!error) {
    error = LoadFile(contentDir, ContentFiles::BuildingsBalance,
                     [&](std::string_view text, const std::string& file) {
                       return ParseBuildingsBalance(text, file,
                                                    configuration.BalanceContainer.Buildings);
                     });
  }
  if (error) return {std::nullopt, std::move(error)};
  return {std::move(configuration), std::nullopt};
}

}  // namespace

// Content faults come back from Load as ordinary values, so the handler is left with exceptions
// thrown by library calls. It names the folder because it cannot tell which file was being read at
// the time.
ContentLoadResult LoadGameConfiguration(const std::filesystem::path& contentDir) {
  try {
    return Load(contentDir);
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; start-up still ends with a message, not a crash.
    return {std::nullopt,
            ContentError{contentDir.string(), "", fmt::format("a readable pack ({})", e.what())}};
  }
}

// Reads into locals and assigns the fields one by one after the last check. Replacing `out` as a
// whole would wipe members that are filled from other files, such as Resources.
std::optional<ContentError> ParseConfiguration(std::string_view text, const std::string& file,
                                               GameConfiguration& out) {
  return ParseFile(text, file, [&](ContentReader& reader) {
    std::string mainCharacter;
    std::string zombie;
    std::string backgroundTurret;
    std::string spawnParticles;
    SaveLimits saveLimits;
    reader.Root().ReadObject([&](ContentObject& object) {
      ReadNonEmpty(object, "MainCharacterSprite", Presence::Required, mainCharacter, "sprite name");
      ReadNonEmpty(object, "ZombieSprite", Presence::Required, zombie, "sprite name");
      // Whether a tower blueprint of that id exists is checked where the blueprints are read.
      ReadNonEmpty(object, "BackgroundTurretBlueprint", Presence::Required, backgroundTurret,
                   "blueprint id");
      // Optional; whether the view template exists is checked where the views are known.
      ReadNonEmpty(object, "SpawnParticles", Presence::Optional, spawnParticles,
                   "view template id");
      // Optional: how large a save may be before it is refused unread.
      if (object.Has("SaveLimits")) {
        // The section may be left out, but its contents may not: once it is there, both Entities
        // and Components are needed, because Read reports a missing field as a fault.
        object.RequiredObject("SaveLimits", [&](ContentObject& limits) {
          for (auto [key, limit] : {std::pair{"Entities", &saveLimits.MaxEntities},
                                    std::pair{"Components", &saveLimits.MaxComponents}}) {
            // Signed, so that a negative limit reaches the check below and is refused. Converted
            // straight to size_t, -1 would become the largest value of that type.
            int64_t value = 0;
            ContentValue field = limits.Field(key);
            if (!field.Read(value)) return;
            if (value < 1) {
              field.Fail("a limit of at least 1");
              return;
            }
            *limit = static_cast<size_t>(value);
          }
        });
      }
    });
    if (!reader.Ok()) return;
    out.SaveLimits = saveLimits;
    out.MainCharacterSprite = std::move(mainCharacter);
    out.ZombieSprite = std::move(zombie);
    out.BackgroundTurretBlueprint = std::move(backgroundTurret);
    out.SpawnParticles = std::move(spawnParticles);
  });
}

std::optional<ContentError> ParseResources(std::string_view text, const std::string& file,
                                           std::vector<ResourceDescription>& out) {
  return ParseFile(text, file, [&](ContentReader& reader) {
    std::vector<ResourceDescription> resources;
    // Holds the path at which each id was first seen, for the error about a second one. The
    // transparent comparison allows lookups by string_view, as the required ids need, without
    // building a string.
    std::map<std::string, std::string, std::less<>> pathById;
    ContentValue root = reader.Root();
    root.ReadArray([&](const ContentValue& item) {
      ReadResource(item, resources);
      if (!reader.Ok()) return;
      const std::string& id = resources.back().Id;
      // When the id is already there, emplace changes nothing and `existing` points at the first
      // use. With "Mana" as items 0 and 5, the error is placed at /5/Id and quotes /0.
      auto [existing, inserted] = pathById.emplace(id, item.Path());
      if (!inserted) {
        reader.Fail(
            AppendPath(item.Path(), "Id"),
            fmt::format("a unique id (\"{}\" is already used at {})", id, existing->second));
      }
    });
    // A resource that is absent has no path of its own, so the fault is put on the document root.
    // The ids are tried in array order and the first one missing ends the loop.
    for (std::string_view id : kRequiredResourceIds) {
      if (!reader.Ok()) return;
      if (!pathById.contains(id)) root.Fail(fmt::format("a resource with the id \"{}\"", id));
    }
    if (reader.Ok()) out = std::move(resources);
  });
}

// Values are stored in a local balance even when they fail their check. That has no effect
// outside, because the balance is moved to `out` only if the reader holds no fault.
std::optional<ContentError> ParseExperienceBalance(std::string_view text, const std::string& file,
                                                   ExperienceBalance& out) {
  return ParseFile(text, file, [&](ContentReader& reader) {
    ExperienceBalance balance;
    reader.Root().ReadObject([&](ContentObject& object) {
      // A requirement below 1 would never end the level-up repetition, so the table and the
      // factor are held to values that keep every requirement at least 1.
      ContentValue table = object.Field("ExperiencePerLevel");
      table.ReadArray([&](const ContentValue& item) {
        int32_t requirement = 0;
        if (!item.Read(requirement)) return;
        if (requirement < 1) item.Fail("an integer of at least 1");
        balance._experiencePerLevel.push_back(requirement);
      });
      // ReadArray accepts an array without items and simply never calls its body, so emptiness
      // needs a check of its own.
      if (reader.Ok() && balance._experiencePerLevel.empty()) {
        table.Fail("a non-empty array");
      }
      ContentValue factor = object.Field("ExperiencePerLevelAbove");
      if (factor.Read(balance._experiencePerLevelAbove) && balance._experiencePerLevelAbove < 0) {
        factor.Fail("a number of at least 0");
      }
    });
    if (reader.Ok()) out = std::move(balance);
  });
}

// pathByType serves two checks: it catches a repeated talent while the list is read, and shows
// afterwards which talents the list left out.
std::optional<ContentError> ParseTalentsBalance(std::string_view text, const std::string& file,
                                                TalentBalanceContainer& out) {
  return ParseFile(text, file, [&](ContentReader& reader) {
    TalentBalanceContainer balances;
    std::map<TalentType, std::string> pathByType;
    reader.Root().ReadObject([&](ContentObject& object) {
      ContentValue list = object.Field("Talents");
      list.ReadArray([&](const ContentValue& item) {
        item.ReadObject([&](ContentObject& fields) {
          ContentValue name = fields.Field("TalentType");
          ContentValue step = fields.Field("UpgradeStep");
          std::string typeName;
          if (!name.Read(typeName)) return;
          std::optional<TalentType> type = ParseTalentType(typeName);
          if (!type) {
            name.Fail(fmt::format("a talent name (one of {})", TalentNames()));
            return;
          }
          // Each talent is one balance: a second one would silently replace the first.
          auto [existing, inserted] = pathByType.emplace(*type, item.Path());
          if (!inserted) {
            name.Fail(fmt::format("a talent not listed before (\"{}\" is already at {})", typeName,
                                  existing->second));
            return;
          }
          // A negative step would make buying a level of the talent weaken the player.
          float upgradeStep = 0.0f;
          if (!step.Read(upgradeStep)) return;
          if (upgradeStep < 0.0f) {
            step.Fail("a number of at least 0");
            return;
          }
          balances.Talents.emplace_back(*type, upgradeStep);
        });
      });
      // Reports a missing talent on the list as a whole, as there is no item to point at. The
      // reader check ends the loop after the first gap, and skips the search if the list itself
      // was at fault.
      for (TalentType type : AllTalentTypes) {
        if (!reader.Ok()) return;
        if (!pathByType.contains(type)) {
          list.Fail(fmt::format("a balance for the talent \"{}\"", ToString(type)));
        }
      }
    });
    if (reader.Ok()) out = std::move(balances);
  });
}

namespace {

// An optional array of prices, each an integer of at least 0.
void ReadPrices(ContentObject& object, std::string_view key, std::vector<int32_t>& out) {
  // Asking for the key is also what makes it a known field. It has to happen before the presence
  // test and whatever its outcome, or ReadObject could refuse the key as unknown.
  ContentValue list = object.Field(key);
  // An absent list leaves `out` as it came, whereas a present but empty one replaces it with no
  // prices at all.
  if (!list.IsPresent()) return;
  std::vector<int32_t> prices;
  list.ReadArray([&](const ContentValue& item) {
    int32_t price = 0;
    if (!item.Read(price)) return;
    // A negative price would pay the player for an upgrade.
    if (price < 0) item.Fail("an integer of at least 0");
    prices.push_back(price);
  });
  // This also runs after a refused price, so callers have to check the reader before they pass the
  // result on.
  out = std::move(prices);
}

}  // namespace

// Each field is optional. The values go into a fresh balance that replaces `out` as a whole, so a
// field the file leaves out does not keep what `out` held before.
std::optional<ContentError> ParseCastleBalance(std::string_view text, const std::string& file,
                                               CastleUpgradeBalance& out) {
  return ParseFile(text, file, [&](ContentReader& reader) {
    CastleUpgradeBalance balance;
    reader.Root().ReadObject([&](ContentObject& object) {
      // A castle without health would lose every battle at its first hit.
      ReadAtLeast(object, "StartHp", Presence::Optional, 1.0f, balance.StartHp);
      ReadAtLeast(object, "StartEnergy", Presence::Optional, 0.0f, balance.StartEnergy);
      ReadAtLeast(object, "HpPerLevel", Presence::Optional, 0.0f, balance.HpPerLevel);
      ReadAtLeast(object, "EnergyPerLevel", Presence::Optional, 0.0f, balance.EnergyPerLevel);
      ReadPrices(object, "UpgradeCost", balance.UpgradeCost);
    });
    if (reader.Ok()) out = std::move(balance);
  });
}

// The three lists are read independently: their lengths are compared neither with each other nor
// with MaxLevel, so code using the balance cannot take equal lengths for granted.
std::optional<ContentError> ParseBackgroundTurretBalance(std::string_view text,
                                                         const std::string& file,
                                                         BackgroundTurretUpgradeBalance& out) {
  return ParseFile(text, file, [&](ContentReader& reader) {
    BackgroundTurretUpgradeBalance balance;
    reader.Root().ReadObject([&](ContentObject& object) {
      ContentValue looks = object.Field("PrefabLevels");
      if (looks.IsPresent()) {
        looks.ReadArray([&](const ContentValue& item) {
          std::string look;
          // A refused name is still appended by the next line, but the fault ends the array and
          // keeps this balance from being handed out.
          if (item.Read(look) && look.empty()) item.Fail("a non-empty view template name");
          balance.PrefabLevels.push_back(std::move(look));
        });
      }
      ReadPrices(object, "UpgradeCost", balance.UpgradeCost);
      ContentValue damage = object.Field("AdditionalDamage");
      if (damage.IsPresent()) {
        damage.ReadArray([&](const ContentValue& item) {
          float value = 0.0f;
          if (item.Read(value) && value < 0.0f) item.Fail("a number of at least 0");
          balance.AdditionalDamage.push_back(value);
        });
      }
      ContentValue maxLevel = object.Field("MaxLevel");
      // The order of the conditions matters: Read would report an absent field as a fault, and
      // MaxLevel holds the file's number only after Read has succeeded.
      if (maxLevel.IsPresent() && maxLevel.Read(balance.MaxLevel) && balance.MaxLevel < 1) {
        maxLevel.Fail("an integer of at least 1");
      }
    });
    if (reader.Ok()) out = std::move(balance);
  });
}

std::optional<ContentError> ParsePubBalance(std::string_view text, const std::string& file,
                                            PubUpgradeBalance& out) {
  return ParseFile(text, file, [&](ContentReader& reader) {
    PubUpgradeBalance balance;
    reader.Root().ReadObject([&](ContentObject& object) {
      // A period of 0 or less would pay its income on every other step.
      ContentValue period = object.Field("IncomePeriod");
      // The bound excludes 0 itself, which a check for "at least" could not express.
      if (period.IsPresent() && period.Read(balance.IncomePeriod) && !(balance.IncomePeriod > 0)) {
        period.Fail("a number greater than 0");
      }
      ReadAtLeast(object, "UnlockCost", Presence::Optional, 0.0f, balance.UnlockCost);
      // A negative income would take "Soft" away every period.
      ReadPrices(object, "IncomePerMinute", balance.IncomePerMinute);
      ReadPrices(object, "UpgradeSoftCost", balance.UpgradeSoftCost);
      ReadPrices(object, "UpgradeBoltsCost", balance.UpgradeBoltsCost);
    });
    if (reader.Ok()) out = std::move(balance);
  });
}

namespace {

// Returns a building even after a fault, holding whatever was read up to then, so the caller
// checks the reader before it uses the Id.
BuildingBalance ReadBuilding(const ContentValue& item) {
  BuildingBalance building;
  item.ReadObject([&](ContentObject& object) {
    ReadNonEmpty(object, "Id", Presence::Required, building.Id, "building id");
    ReadAtLeast(object, "Level", Presence::Required, 1, building.Level);
    ContentValue maxLevel = object.Field("MaxLevel");
    // Level has to be read before this. A Level of 3 with a MaxLevel of 2 is refused, while equal
    // values pass. After a fault in Level, Read returns false and nothing is compared.
    if (maxLevel.Read(building.MaxLevel) && building.MaxLevel < building.Level) {
      maxLevel.Fail(fmt::format("an integer of at least the Level {}", building.Level));
    }
    ReadAtLeast(object, "RequiredWave", Presence::Required, 1, building.RequiredWave);
    object.RequiredObject("Buff", [&](ContentObject& buff) {
      BuffType type = BuffType::GoldIncome;
      BuffTarget target = BuffTarget::Global;
      float valuePerLevel = 0.0f;
      int32_t costPerLevel = 0;
      ReadNamed(buff, "Type", kBuffTypeNames, "a buff kind", type);
      ReadNamed(buff, "Target", kBuffTargetNames, "a buff group", target);
      buff.Required("ValuePerLevel", valuePerLevel);
      // A negative step would pay the player for restoring the building.
      ReadAtLeast(buff, "CostPerLevel", Presence::Required, 0, costPerLevel);
      building.Buff = BuffBuildingBalance(type, target, valuePerLevel, costPerLevel);
    });
  });
  return building;
}

}  // namespace

// An empty "Buildings" array is accepted, since no particular id is demanded here as it is for
// resources. A repeated Id is reported at the later building and quotes the path of the first.
std::optional<ContentError> ParseBuildingsBalance(std::string_view text, const std::string& file,
                                                  std::vector<BuildingBalance>& out) {
  return ParseFile(text, file, [&](ContentReader& reader) {
    std::vector<BuildingBalance> buildings;
    std::map<std::string, std::string, std::less<>> pathById;
    reader.Root().ReadObject([&](ContentObject& object) {
      object.RequiredArray("Buildings", [&](const ContentValue& item) {
        buildings.push_back(ReadBuilding(item));
        if (!reader.Ok()) return;
        // Buildings are matched to scene objects and saved entities by Id.
        const std::string& id = buildings.back().Id;
        auto [existing, inserted] = pathById.emplace(id, item.Path());
        if (!inserted) {
          reader.Fail(
              AppendPath(item.Path(), "Id"),
              fmt::format("a unique id (\"{}\" is already used at {})", id, existing->second));
        }
      });
    });
    if (reader.Ok()) out = std::move(buildings);
  });
}

}  // namespace bulwark
