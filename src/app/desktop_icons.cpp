// Writing the game's desktop icons.
#include "app/desktop_icons.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>

#include "app/content_locator.h"
#include "platform/sdl/gui_renderer.h"
#include "ui/icon_ids.h"
#include "ui/icon_library.h"

namespace bulwark {

// Renders the application icon as one PNG per desktop size and one scalable SVG, then copies the
// icon set beside them, to the place under share where IconSetCandidates looks for an installed
// binary. RunDesktopIcons locates the content and the set, loads the library and turns the outcome
// into an exit status. Writing stops at the first failure, and files already written stay in
// place.
bool WriteDesktopIcons(const IconLibrary& icons, const std::filesystem::path& setFile,
                       const std::filesystem::path& share, std::string* error) {
  auto fail = [error](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
  };
  const std::string id(IconIds::App);
  if (!icons.CanDraw(id)) return fail("the icon set is not here");
  std::error_code ec;
  const std::filesystem::path hicolor = share / "icons" / "hicolor";
  for (int size : DesktopIconSizes) {
    // A size of 48 gives hicolor/48x48/apps.
    const std::filesystem::path folder =
        hicolor / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    // The result is not checked here; a folder that could not be made shows up as a failed save
    // below.
    std::filesystem::create_directories(folder, ec);
    SDL_Surface* surface = GuiRenderer::RasteriseSvg(icons.Svg(id, size), size);
    if (surface == nullptr)
      return fail("the game's icon could not be drawn: " + std::string(IMG_GetError()));
    const std::filesystem::path file = folder / "bulwark.png";
    const int saved = IMG_SavePNG(surface, file.string().c_str());
    // Freed before the save result is tested, so the failure return does not leak the surface.
    SDL_FreeSurface(surface);
    if (saved != 0) return fail("cannot write " + file.string() + ": " + IMG_GetError());
  }
  const std::filesystem::path scalable = hicolor / "scalable" / "apps";
  std::filesystem::create_directories(scalable, ec);
  {
    std::ofstream svg(scalable / "bulwark.svg", std::ios::binary);
    svg << icons.Svg(id, 512);
    // Also catches a file that could not be opened, since writing to such a stream leaves it
    // failed.
    if (!svg) return fail("cannot write " + (scalable / "bulwark.svg").string());
  }
  const std::filesystem::path setCopy = share / "bulwark" / "icons";
  std::filesystem::create_directories(setCopy, ec);
  std::filesystem::copy_file(setFile, setCopy / "game-icons.json",
                             std::filesystem::copy_options::overwrite_existing, ec);
  // copy_file sets ec afresh, so only its own outcome is judged here, not that of
  // create_directories.
  if (ec) return fail("cannot copy the icon set to " + setCopy.string() + ": " + ec.message());
  // The set's licence travels with it.
  const std::filesystem::path info = setFile.parent_path() / "info.json";
  if (std::filesystem::is_regular_file(info, ec)) {
    // Optional: a failed copy of this file does not change the result.
    std::filesystem::copy_file(info, setCopy / "game-icons-info.json",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  return true;
}

int RunDesktopIcons(const std::filesystem::path& share) {
  const std::optional<std::filesystem::path> content = FindContentFolder();
  const std::optional<std::filesystem::path> set = FindIconSet();
  if (!content || !set) {
    std::cerr << "bulwark: no icon set found; the desktop icons are not written\n";
    // A missing set is reported but still ends with status 0, unlike a load error (2) or a failed
    // write (1).
    return 0;
  }
  IconLibrary icons;
  IconLoadResult loaded = LoadIcons(*content, set, icons);
  if (loaded.Error) {
    std::cerr << "bulwark: " << loaded.Error->Message() << '\n';
    return 2;
  }
  std::string error;
  if (!WriteDesktopIcons(icons, *set, share, &error)) {
    std::cerr << "bulwark: " << error << '\n';
    return 1;
  }
  std::cerr << "bulwark: desktop icons written under " << (share / "icons").string() << '\n';
  return 0;
}

}  // namespace bulwark
