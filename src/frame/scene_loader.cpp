// Reading scene and view files into scene objects.
#include "frame/scene_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/scene/transform.h"

namespace bulwark {
namespace {

// Turns JSON view files and a scene file into trees of scene objects and binds the named ones to
// SceneData. LoadScenePack runs the steps in order: views first, because scene entries clone
// templates from the library, then the scene, then the binding. ReadEntry builds view and scene
// entries alike and calls itself for children. The small readers report a fault to the reader
// shared through this state and return early; the parse functions check Ok() at the end. Results
// are staged in local copies, so a faulty file leaves the caller's library, scene and framings as
// they were.
struct LoadState {
  ContentReader& Reader;
  const BehaviourRegistry& Behaviours;
  const ViewLibrary& Views;
  BehaviourContext::ClaimedKeys Claimed;
};

// ReadEntry treats the first two alike; a ViewRoot is named by "Id" instead of "Name" and its
// "Active" field is not read.
enum class EntryKind { SceneObject, Child, ViewRoot };

// Compares the text exactly, case included, with each name in the table. On no match `out` is left
// alone and the fault lists the choices in table order, for example "a collider type (one of Box,
// Sphere)".
template <class Enum, size_t N>
bool ReadEnum(const ContentValue& value,
              const std::array<std::pair<std::string_view, Enum>, N>& names, std::string_view what,
              Enum& out) {
  std::string text;
  if (!value.Read(text)) return false;
  for (const auto& [name, member] : names) {
    if (name == text) {
      out = member;
      return true;
    }
  }
  std::string list;
  for (const auto& [name, member] : names) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  value.Fail(fmt::format("{} (one of {})", what, list));
  return false;
}

constexpr std::array<std::pair<std::string_view, Shape::Kind>, 4> kShapeKinds{{
    {"Box", Shape::Kind::Box},
    {"Sphere", Shape::Kind::Sphere},
    {"Capsule", Shape::Kind::Capsule},
    {"Quad", Shape::Kind::Quad},
}};

constexpr std::array<std::pair<std::string_view, Collider::Shape>, 2> kColliderKinds{{
    {"Box", Collider::Shape::Box},
    {"Sphere", Collider::Shape::Sphere},
}};

// The digit's value from 0 to 15, or -1 for any other character; 'b' and 'B' both give 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every component at least `min` (above it when `exclusive`).
bool ReadVector3From(const ContentValue& value, float min, bool exclusive, glm::vec3& out) {
  glm::vec3 v;
  if (!ReadVector3(value, v)) return false;
  for (int i = 0; i < 3; ++i) {
    // The comparisons are negated rather than turned round so that a NaN component, for which
    // every ordering test is false, is refused as well.
    if (exclusive ? !(v[i] > min) : !(v[i] >= min)) {
      value.Fail(fmt::format("an array of 3 numbers {} {}",
                             exclusive ? "greater than" : "of at least", min));
      return false;
    }
  }
  out = v;
  return true;
}

// A shape comes back even after a fault, filled as far as reading got. The fault stays in the
// reader, and ReadEntry then discards the whole object. Absent optional fields keep the defaults
// of Shape.
Shape ReadShape(const ContentValue& value) {
  Shape shape;
  value.ReadObject([&](ContentObject& object) {
    if (!ReadEnum(object.Field("Type"), kShapeKinds, "a shape type", shape.Type)) return;
    ContentValue color = object.Field("Color");
    if (color.IsPresent() && !ReadColor(color, shape.Color)) return;
    ContentValue size = object.Field("Size");
    // Zero is allowed here, so a shape may be flat along an axis; a box collider's size must be
    // above zero on all three.
    if (size.IsPresent() && !ReadVector3From(size, 0.0f, false, shape.Size)) return;
    ContentValue offset = object.Field("Offset");
    if (offset.IsPresent()) ReadVector3(offset, shape.Offset);
  });
  return shape;
}

Collider ReadCollider(const ContentValue& value) {
  Collider collider;
  value.ReadObject([&](ContentObject& object) {
    if (!ReadEnum(object.Field("Type"), kColliderKinds, "a collider type", collider.Type)) return;
    ContentValue center = object.Field("Center");
    if (center.IsPresent() && !ReadVector3(center, collider.Center)) return;
    // Only the measure that fits the type is read: Size for a box, Radius for a sphere. The other
    // keeps its default.
    if (collider.Type == Collider::Shape::Box) {
      ContentValue size = object.Field("Size");
      if (size.IsPresent() && !ReadVector3From(size, 0.0f, true, collider.Size)) return;
    } else {
      ContentValue radius = object.Field("Radius");
      if (radius.IsPresent() && !ReadNumberFrom(radius, 0.0f, true, collider.Radius)) return;
    }
    object.Optional("Enabled", collider.Enabled);
  });
  return collider;
}

// Finds the factory by the entry's "Type" and lets it read the remaining fields from the same JSON
// object. The claimed keys come from the load state, so they are shared by all behaviours of one
// file, not just those of one object.
void ReadBehaviour(const ContentValue& value, SceneObject& object, LoadState& state) {
  value.ReadObject([&](ContentObject& fields) {
    ContentValue type = fields.Field("Type");
    std::string name;
    if (!type.Read(name)) return;
    const BehaviourFactory* factory = state.Behaviours.Find(name);
    if (factory == nullptr) {
      type.Fail(fmt::format("a behaviour type (one of {})", state.Behaviours.Names()));
      return;
    }
    BehaviourContext context(object, fields, state.Claimed);
    (*factory)(context);
  });
}

// The object of one entry, built inactive; `active` receives the entry's own flag. Null on a
// fault (whatever was built is destroyed).
std::shared_ptr<SceneObject> ReadEntry(const ContentValue& value, LoadState& state, EntryKind kind,
                                       bool& active) {
  std::shared_ptr<SceneObject> object;
  active = true;
  value.ReadObject([&](ContentObject& entry) {
    const bool isView = kind == EntryKind::ViewRoot;
    ContentValue nameValue = entry.Field(isView ? "Id" : "Name");
    std::string name;
    if (!nameValue.Read(name)) return;
    if (name.empty()) {
      nameValue.Fail(isView ? "a non-empty view id" : "a non-empty object name");
      return;
    }
    ContentValue templateValue = entry.Field("Template");
    if (templateValue.IsPresent()) {
      std::string id;
      if (!templateValue.Read(id)) return;
      // While views are parsed this is the staged library, so templates from earlier in the same
      // file can be found. A view is added after its whole entry is read, so an entry cannot use
      // itself as its template.
      const SceneObject* templateObject = state.Views.Find(id);
      if (templateObject == nullptr) {
        templateValue.Fail("the id of a view template defined before this entry");
        return;
      }
      // The fields read below are laid over the clone: a transform part, the shapes or the
      // collider replace the template's when present, while children are added to those it already
      // has.
      object = templateObject->Clone(nullptr);
    } else {
      object = SceneObject::Create();
    }
    // Built inactive: no behaviour wakes before the whole tree and its fields are there.
    object->SetActive(false);
    object->SetName(std::move(name));
    if (!isView && !entry.Optional("Active", active)) return;

    glm::vec3 v;
    if (ContentValue position = entry.Field("Position"); position.IsPresent()) {
      if (!ReadVector3(position, v)) return;
      object->Local.Position = v;
    }
    if (ContentValue rotation = entry.Field("Rotation"); rotation.IsPresent()) {
      if (!ReadVector3(rotation, v)) return;
      object->Local.Rotation = EulerDegrees(v);
    }
    if (ContentValue scale = entry.Field("Scale"); scale.IsPresent()) {
      // A zero scale would leave the object without an inverse transform for picking.
      if (!ReadVector3From(scale, 0.0f, true, v)) return;
      object->Local.Scale = v;
    }
    if (ContentValue shapes = entry.Field("Shapes"); shapes.IsPresent()) {
      std::vector<Shape> read;
      if (!shapes.ReadArray([&](const ContentValue& item) { read.push_back(ReadShape(item)); })) {
        return;
      }
      object->Shapes = std::move(read);
    }
    if (ContentValue collider = entry.Field("Collider"); collider.IsPresent()) {
      Collider read = ReadCollider(collider);
      // ReadCollider returns a collider even after a fault, so the reader has to be asked whether
      // it is usable.
      if (!state.Reader.Ok()) return;
      object->Collider = read;
    }
    if (ContentValue children = entry.Field("Children"); children.IsPresent()) {
      bool read = children.ReadArray([&](const ContentValue& item) {
        bool childActive = true;
        std::shared_ptr<SceneObject> child = ReadEntry(item, state, EntryKind::Child, childActive);
        // The fault is already recorded; the check after the entry destroys this object too, so no
        // tree is handed out with a child missing.
        if (child == nullptr) return;
        child->SetParent(object.get(), false);
        // The parent is still inactive at this point, so giving the child its own flag does not
        // wake it yet.
        child->SetActive(childActive);
      });
      if (!read) return;
    }
    // Read last, so a factory finds the object with its transform, shapes, collider and children
    // in place.
    if (ContentValue behaviours = entry.Field("Behaviours"); behaviours.IsPresent()) {
      behaviours.ReadArray([&](const ContentValue& item) { ReadBehaviour(item, *object, state); });
    }
  });
  // This asks about the whole file, not just this entry: after one fault, each entry read later is
  // destroyed and returned as null too.
  if (!state.Reader.Ok()) {
    if (object != nullptr) object->Destroy();
    return nullptr;
  }
  return object;
}

CameraFraming ReadFraming(const ContentValue& value) {
  CameraFraming framing;
  value.ReadObject([&](ContentObject& object) {
    if (!ReadVector3(object.Field("Position"), framing.Position)) return;
    glm::vec3 euler;
    if (!ReadVector3(object.Field("Rotation"), euler)) return;
    framing.Rotation = EulerDegrees(euler);
    // Read without the IsPresent test that optional fields get. The limits keep a perspective view
    // possible: at 180 degrees the tangent of the half angle has no finite value, and at 0 nothing
    // would be visible.
    ContentValue fov = object.Field("FieldOfView");
    if (fov.Read(framing.FieldOfView) &&
        !(framing.FieldOfView > 0.0f && framing.FieldOfView < 180.0f)) {
      fov.Fail("an angle greater than 0 and less than 180");
    }
  });
  return framing;
}

std::optional<std::string> ReadText(const std::filesystem::path& path,
                                    std::optional<ContentError>& error) {
  return ContentReader::ReadFile(path, error);
}

}  // namespace

// Reads a list of any length first, so that two or four numbers are reported as a wrong count.
// `out` changes only on success.
bool ReadVector3(const ContentValue& value, glm::vec3& out) {
  std::vector<float> items;
  if (!value.Read(items)) return false;
  if (items.size() != 3) {
    value.Fail("an array of 3 numbers");
    return false;
  }
  out = glm::vec3(items[0], items[1], items[2]);
  return true;
}

bool ReadColor(const ContentValue& value, glm::vec4& out) {
  std::string text;
  if (!value.Read(text)) return false;
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
    value.Fail(R"(a colour "#RRGGBB" or "#RRGGBBAA")");
    return false;
  }
  // Starting from ones leaves alpha at 1 when the text gives no fourth channel.
  glm::vec4 color(1.0f);
  // Seven characters give 3 channels and nine give 4. Channel c takes the characters at 1 + 2c and
  // 2 + 2c: in "#FF8000" green is '8' and '0', so 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
  const size_t channels = (text.size() - 1) / 2;
  for (size_t c = 0; c < channels; ++c) {
    const int high = HexDigit(text[1 + 2 * c]);
    const int low = HexDigit(text[2 + 2 * c]);
    if (high < 0 || low < 0) {
      value.Fail(R"(a colour "#RRGGBB" or "#RRGGBBAA" in hexadecimal digits)");
      return false;
    }
    color[static_cast<glm::length_t>(c)] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  out = color;
  return true;
}

bool ReadNumberFrom(const ContentValue& value, float min, bool exclusive, float& out) {
  float number = 0.0f;
  if (!value.Read(number)) return false;
  // Negated for the same reason as in ReadVector3From: NaN must fail.
  if (exclusive ? !(number > min) : !(number >= min)) {
    value.Fail(fmt::format("a number {} {}", exclusive ? "greater than" : "of at least", min));
    return false;
  }
  out = number;
  return true;
}

std::optional<ContentError> ParseViews(std::string_view text, const std::string& file,
                                       const BehaviourRegistry& behaviours, ViewLibrary& library) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  // Views are added to this copy, which replaces the caller's library only if the whole file is
  // good. The load state refers to the copy, so it must stay the object that `staged.Add` fills.
  ViewLibrary staged = library;
  LoadState state{reader, behaviours, staged, {}};
  reader.Root().ReadObject([&](ContentObject& document) {
    document.RequiredArray("Views", [&](const ContentValue& item) {
      // Not used afterwards: a template stays inactive, as ReadEntry built it.
      bool active = false;
      std::shared_ptr<SceneObject> view = ReadEntry(item, state, EntryKind::ViewRoot, active);
      if (view == nullptr) return;
      // Ids must be unique over all files loaded so far, not just this one. The fault points at
      // the second use and names the file of the first.
      if (staged.Find(view->Name()) != nullptr) {
        const std::string& source = staged.SourceOf(view->Name());
        reader.Fail(AppendPath(item.Path(), "Id"),
                    fmt::format("a view id not used before ({} is defined in {})", view->Name(),
                                source.empty() ? std::string("another file") : source));
        // The refused view was not added to the staged library, so the clean-up below would miss
        // it.
        view->Destroy();
        return;
      }
      staged.Add(std::move(view), file);
    });
  });
  if (!reader.Ok()) {
    // Templates of this file never reach the library; take them down with their hooks.
    const auto& views = staged.InLoadOrder();
    // Entries before library.Size() were there before this file and must survive. If the library
    // held 5 views and the copy holds 7, only indexes 5 and 6 are destroyed.
    for (size_t i = library.Size(); i < views.size(); ++i)
      views[i]->Destroy();
    return reader.Error();
  }
  library = std::move(staged);
  return std::nullopt;
}

std::optional<ContentError> LoadViews(const std::filesystem::path& folder,
                                      const BehaviourRegistry& behaviours, ViewLibrary& library) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    return ContentError{folder.string(), "", "a folder of view files"};
  }
  std::vector<std::filesystem::path> files;
  // The error code forms are used so that a folder that cannot be read ends the loop and is
  // reported below instead of throwing. Subfolders are not entered.
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // A separate code, so that a failed check of one entry skips that entry without ending the
    // whole listing.
    std::error_code fileEc;
    if (it->path().extension() == ".json" && it->is_regular_file(fileEc)) {
      files.push_back(it->path());
    }
  }
  if (ec) return ContentError{folder.string(), "", "a readable folder of view files"};
  // Name order: a file may use the templates of the files before it.
  std::sort(files.begin(), files.end());
  // One copy collects all the files: ParseViews commits each good file to it, and a fault in a
  // later file still leaves `library` without any of them.
  ViewLibrary staged = library;
  for (const auto& path : files) {
    std::optional<ContentError> error;
    std::optional<std::string> text = ReadText(path, error);
    if (!text) return error;
    if (auto parseError = ParseViews(*text, path.string(), behaviours, staged)) return parseError;
  }
  library = std::move(staged);
  return std::nullopt;
}

std::optional<ContentError> ParseScene(std::string_view text, const std::string& file,
                                       const BehaviourRegistry& behaviours,
                                       const ViewLibrary& views, Scene& scene,
                                       SceneFramings& framings) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  LoadState state{reader, behaviours, views, {}};
  // Roots wait here with their active flags until the whole file has been read, so a faulty file
  // adds nothing to the scene.
  std::vector<std::pair<std::shared_ptr<SceneObject>, bool>> roots;
  SceneFramings read;
  reader.Root().ReadObject([&](ContentObject& document) {
    document.RequiredObject("Camera", [&](ContentObject& camera) {
      read.Battle = ReadFraming(camera.Field("Battle"));
      read.Town = ReadFraming(camera.Field("Town"));
    });
    document.RequiredArray("Objects", [&](const ContentValue& item) {
      bool active = true;
      std::shared_ptr<SceneObject> root = ReadEntry(item, state, EntryKind::SceneObject, active);
      if (root != nullptr) roots.emplace_back(std::move(root), active);
    });
  });
  if (!reader.Ok()) {
    for (auto& [root, active] : roots)
      root->Destroy();
    return reader.Error();
  }
  for (auto& [root, active] : roots)
    scene.Add(root);
  // Woken only once every root is in the scene, so a behaviour may look the others up.
  for (auto& [root, active] : roots)
    root->SetActive(active);
  framings = read;
  return std::nullopt;
}

std::optional<ContentError> LoadScene(const std::filesystem::path& file,
                                      const BehaviourRegistry& behaviours, const ViewLibrary& views,
                                      Scene& scene, SceneFramings& framings) {
  std::optional<ContentError> error;
  std::optional<std::string> text = ReadText(file, error);
  if (!text) return error;
  return ParseScene(*text, file.string(), behaviours, views, scene, framings);
}

std::optional<ContentError> BindSceneData(const Scene& scene, const std::string& file,
                                          SceneData& data) {
  struct Binding {
    std::string_view Name;
    // A pointer to the SceneData member to fill, which lets one loop look up, check and store all
    // the objects.
    SceneObject* SceneData::*Field;
    bool NeedsBox;
  };
  // A new scene reference needs a row here and a larger array size. A size above the number of
  // rows would compile and leave a row with a null member pointer.
  const std::array<Binding, 11> bindings{{
      {SceneNames::PlayerBaseWall, &SceneData::PlayerBaseWall, false},
      {SceneNames::PlayerTowersContainer, &SceneData::PlayerTowersContainer, false},
      {SceneNames::TurretsContainer, &SceneData::TurretsContainer, false},
      {SceneNames::BackgroundTurretsContainer, &SceneData::BackgroundTurretsContainer, false},
      {SceneNames::SpawnCollider, &SceneData::SpawnCollider, true},
      {SceneNames::PlayerUnitSpawnCollider, &SceneData::PlayerUnitSpawnCollider, true},
      {SceneNames::StageLevelsContainer, &SceneData::StageLevelsContainer, false},
      {SceneNames::PubBuilding, &SceneData::PubBuilding, false},
      {SceneNames::TownContainer, &SceneData::TownContainer, false},
      {SceneNames::BattleEffectsContainer, &SceneData::BattleEffectsContainer, false},
      {SceneNames::MarkersContainer, &SceneData::MarkersContainer, false},
  }};
  // Starts from the caller's data, so fields not in the table, such as the GUI and the pool, are
  // carried over, and a missing object leaves `data` unchanged.
  SceneData bound = data;
  for (const Binding& binding : bindings) {
    SceneObject* object = scene.FindByName(binding.Name, true);
    if (object == nullptr) {
      // A missing object has no entry to point at, so the fault names the list it should be in.
      return ContentError{file, "/Objects", fmt::format("an object named {}", binding.Name)};
    }
    // A missing collider and a sphere are both refused, because the two spawn areas are box
    // volumes.
    if (binding.NeedsBox &&
        (!object->Collider.has_value() || object->Collider->Type != Collider::Shape::Box)) {
      return ContentError{file, "/Objects",
                          fmt::format("a box collider on the object named {}", binding.Name)};
    }
    bound.*binding.Field = object;
  }
  data = bound;
  return std::nullopt;
}

std::optional<ContentError> LoadScenePack(const std::filesystem::path& contentDir,
                                          const BehaviourRegistry& behaviours, ViewLibrary& views,
                                          Scene& scene, SceneData& data) {
  try {
    // The pack's own view files: the heroes, markers and bullets the game places are defined
    // there, and without one of them the game would start with units that have no look.
    const std::filesystem::path viewsFolder = contentDir / ContentFiles::ViewsFolder;
    // Checked before any view is parsed, so a missing file is reported by its own path and not
    // later as an unknown template in some other file.
    for (std::string_view required : ContentFiles::RequiredViewFiles) {
      std::error_code ec;
      const std::filesystem::path file = viewsFolder / required;
      if (!std::filesystem::is_regular_file(file, ec)) {
        return ContentError{file.string(), "", "an existing file"};
      }
    }
    // From here on a later fault does not undo earlier steps: the views stay in the library, and
    // if the binding fails the scene keeps its objects. `data` is written only when everything has
    // succeeded.
    if (auto error = LoadViews(viewsFolder, behaviours, views)) return error;
    const std::filesystem::path sceneFile = contentDir / ContentFiles::Scene;
    SceneFramings framings;
    if (auto error = LoadScene(sceneFile, behaviours, views, scene, framings)) return error;
    SceneData bound = data;
    if (auto error = BindSceneData(scene, sceneFile.string(), bound)) return error;
    // The address of the caller's library is stored, so that library must outlive the use of
    // `data`.
    bound.Views = &views;
    bound.BattleCamera = framings.Battle;
    bound.TownCamera = framings.Town;
    data = bound;
    return std::nullopt;
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; start-up still ends with a message, not a crash.
    return ContentError{contentDir.string(), "", fmt::format("a readable scene ({})", e.what())};
  }
}

}  // namespace bulwark
