// The game's own icon for desktops: drawn from the icon set at the sizes the freedesktop icon
// theme asks for.
#pragma once

#include <filesystem>
#include <string>

namespace bulwark {

class IconLibrary;

// The sizes (pixels square) written under hicolor/NxN/apps.
inline constexpr int DesktopIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// Writes `share`/icons/hicolor/NxN/apps/bulwark.png for every size and
// hicolor/scalable/apps/bulwark.svg, and copies the icon set beside the content
// (`share`/bulwark/icons/game-icons.json) so an installed game finds it. False with the reason
// in `error` when the set is not here or a file cannot be written.
bool WriteDesktopIcons(const IconLibrary& icons, const std::filesystem::path& setFile,
                       const std::filesystem::path& share, std::string* error);

// `bulwark icons --share DIR`: what `cmake --install` runs. Without the icon set it says so and
// succeeds, so an offline install still installs the game.
int RunDesktopIcons(const std::filesystem::path& share);

}  // namespace bulwark
