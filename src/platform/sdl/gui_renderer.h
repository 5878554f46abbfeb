// Paints a GUI draw list with SDL: filled and rounded rectangles, circles,
// fill bars and text through SDL_ttf.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/sdl/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;  // NOLINT: SDL_ttf's own forward declaration

namespace bulwark {

// Where reference pixels land on the output: output = reference * Scale + Offset.
struct GuiTransform {
  float Scale = 1.0f;
  glm::vec2 Offset{0.0f};

  glm::vec2 Apply(const glm::vec2& p) const { return p * Scale + Offset; }
};

// The largest copy of a `reference` screen that fits `output`, centred.
GuiTransform FitGui(glm::vec2 reference, glm::vec2 output);

struct FontFiles {
  std::filesystem::path Regular;
  std::filesystem::path Bold;  // empty: bold text uses the regular face
};

class GuiRenderer {
 public:
  // Strings whose texture was not used for this many draws are let go.
  static constexpr uint64_t TextKeepDraws = 300;

  // An SVG document of the icon `id` at `pixels` square, or empty when there is none.
  using IconSource = std::function<std::string(const std::string& id, int pixels)>;

  struct Options {
    // Unset: found at run time (FindFonts).
    std::optional<FontFiles> Fonts;
    // Draws the icon commands; without one they draw nothing.
    IconSource Icons;
  };

  // BULWARK_FONT (and BULWARK_FONT_BOLD) when they name files that exist,
  // else DejaVu Sans where Debian installs it; empty paths when neither is there.
  static FontFiles FindFonts();

  explicit GuiRenderer(SDL_Renderer* renderer) : GuiRenderer(renderer, Options{}) {}
  GuiRenderer(SDL_Renderer* renderer, Options options);
  ~GuiRenderer();
  GuiRenderer(const GuiRenderer&) = delete;
  GuiRenderer& operator=(const GuiRenderer&) = delete;

  void Draw(const DrawList& list, const GuiTransform& transform = {});

  // Whether text can be drawn (looks for the font on first use).
  bool HasFont();
  // Width and height of a line of text in reference pixels; zero without a font.
  glm::vec2 MeasureText(const std::string& text, float fontSize, bool bold = false);
  size_t CachedTextCount() const { return _texts.size(); }
  size_t CachedIconCount() const { return _icons.size(); }
  void SetIconSource(IconSource source) { _options.Icons = std::move(source); }

  // Rasterises an SVG document with SDL_image at `pixels` square; null when it cannot be read.
  static SDL_Surface* RasteriseSvg(const std::string& svg, int pixels);

 private:
  struct CachedText {
    SDL_Texture* Texture = nullptr;
    int Width = 0;
    int Height = 0;
    uint64_t LastUsed = 0;
  };
  using TextKey = std::tuple<std::string, int, bool>;

  void FillPolygon(const std::vector<glm::vec2>& points, const glm::vec4& color);
  void FillRoundedRect(const DrawRect& rect, float radius, const glm::vec4& color,
                       const GuiTransform& transform, float rotation = 0.0f);
  void FillUprightRoundedRect(const DrawRect& rect, float radius, const glm::vec4& color,
                              const GuiTransform& transform);
  void DrawText(const PaintCommand& command, const GuiTransform& transform);
  void DrawIcon(const PaintCommand& command, const GuiTransform& transform);
  // Clips what follows to `clip` (reference pixels), or draws everywhere again.
  void SetClip(const std::optional<DrawRect>& clip, const GuiTransform& transform);
  TTF_Font* Font(int pixelSize, bool bold);
  void DropUnusedTexts();

  // A font file's bytes, read once: every size opens from them. Opened from its file, each size
  // read the file again through a few thousand seeks and reads, most of them for the first frame.
  struct FontData {
    void* Bytes = nullptr;  // SDL_LoadFile's, freed with SDL_free
    size_t Size = 0;
    bool Read = false;
  };

  SDL_Renderer* _renderer;
  Options _options;
  bool _ttfStarted = false;
  bool _fontsResolved = false;
  bool _fontMissingLogged = false;
  FontFiles _fonts;
  FontData _regularData;
  FontData _boldData;
  std::map<std::pair<int, bool>, TTF_Font*> _openFonts;
  std::map<TextKey, CachedText> _texts;
  // Icons by id and pixel size (an icon id has one colour); a failed one is kept as null.
  std::map<std::pair<std::string, int>, CachedText> _icons;
  uint64_t _draws = 0;
};

}  // namespace bulwark
