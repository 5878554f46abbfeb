// The game's icons: each icon id the content and the GUI use, mapped once to a name of the game
// icon set and a colour, with the art of the named icons when the set is on this machine.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "frame/content_reader.h"

namespace bulwark {

namespace ContentFiles {
inline constexpr std::string_view Icons = "icons.json";
}  // namespace ContentFiles

// The icon set the game draws from, as its npm package ships it.
namespace IconSet {
inline constexpr std::string_view Package = "@iconify-json/game-icons";
inline constexpr std::string_view Version = "1.2.4";
inline constexpr std::string_view Credit =
    "Icons: Game Icons by Lorc, Delapouite and contributors (game-icons.net), CC BY 3.0";
}  // namespace IconSet

struct IconEntry {
  // The icon's name in the set ("two-coins").
  std::string Name;
  glm::vec4 Color{1.0f};
  // The SVG elements of the icon (inside an <svg> of ViewSize), with "currentColor" where its
  // colour goes; empty when the set is not here.
  std::string Body;
  glm::vec2 ViewSize{512.0f};
};

class IconLibrary {
 public:
  const IconEntry* Find(std::string_view id) const;
  // Whether the icon's art is here, so it can be drawn instead of its glyph.
  bool CanDraw(std::string_view id) const;
  bool SetLoaded() const { return _setLoaded; }
  const std::map<std::string, IconEntry, std::less<>>& All() const { return _icons; }

  // A whole SVG document of the icon at `pixels` square, filled with its colour; empty when the
  // art is not here.
  std::string Svg(std::string_view id, int pixels) const;

  void Set(std::string id, IconEntry entry) { _icons.insert_or_assign(std::move(id), std::move(entry)); }
  void MarkSetLoaded() { _setLoaded = true; }

 private:
  std::map<std::string, IconEntry, std::less<>> _icons;
  bool _setLoaded = false;
};

// "#RRGGBB" or "#RRGGBBAA" as a colour in 0..1; nothing for any other text.
std::optional<glm::vec4> ParseHexColor(std::string_view text);

// The content's icon file: one object from icon id to {"Name": set name, "Color": "#RRGGBB"}.
// Ids are non-empty and unique; names and colours are checked. `out` is replaced on success.
std::optional<ContentError> ParseIconContent(std::string_view text, const std::string& file,
                                             IconLibrary& out);

// Fills in the art of every icon of `library` from the set's icons.json text (`file` names it in
// errors), following the set's aliases. An icon name the set does not have is an error with the
// content file (`contentFile`) and the path of the icon in it; a set file that cannot be read is
// an error of its own, with the set's file.
std::optional<ContentError> AttachIconSet(std::string_view setText, const std::string& setFile,
                                          const std::string& contentFile, IconLibrary& library);

// What the game does at start: reads content/icons.json from `contentFolder` and, when
// `setFile` names a readable file, the set's art. `missingSet` is set when no set file was
// given or found (the game then draws its glyphs).
struct IconLoadResult {
  std::optional<ContentError> Error;
  bool SetMissing = false;
};
IconLoadResult LoadIcons(const std::filesystem::path& contentFolder,
                         const std::optional<std::filesystem::path>& setFile, IconLibrary& out);

}  // namespace bulwark
