// GUI primitives as SDL geometry, and text as cached SDL_ttf textures.
#include "platform/sdl/gui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/log/log.h"

namespace bulwark {
namespace {

// Paints a draw list in command order through one SDL_Renderer, turning reference pixels into
// output pixels with a GuiTransform. Upright rectangles become rows of filled rectangles, turned
// ones and circles become triangle fans, and text and icons become textures that are tinted as
// they are copied. Those textures and the opened fonts are kept between draws: a counter raised by
// each Draw stamps the textures it uses, and a periodic sweep drops the ones left unused. Fonts
// are resolved on the first request for one, and that result stands for the renderer's lifetime.
constexpr float kPi = 3.14159265358979f;
constexpr int kCornerSegments = 6;
constexpr int kCircleSegments = 40;

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Clamping first keeps an out-of-range channel from wrapping in its byte, and the added 0.5 makes
// the truncating cast round: 0.5 becomes 127.5 + 0.5 = 128, while 1.0 becomes 255.5 and still ends
// at 255.
SDL_Color ToSdl(const glm::vec4& color) {
  const glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
  return {static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b),
          static_cast<Uint8>(c.a)};
}

}  // namespace

// A reference size that is zero, negative or NaN fails the negated test and gives the identity
// transform, which also avoids the division below.
GuiTransform FitGui(glm::vec2 reference, glm::vec2 output) {
  if (!(reference.x > 0.0f && reference.y > 0.0f)) return {};
  GuiTransform t;
  // The smaller ratio lets both axes fit. A 1000x500 reference in an 800x600 output gives min(0.8,
  // 1.2) = 0.8, so the picture is 800x400 and the offset is (0, 100).
  t.Scale = std::max(0.0f, std::min(output.x / reference.x, output.y / reference.y));
  t.Offset = (output - reference * t.Scale) * 0.5f;
  return t;
}

// The environment's bold face counts only together with a valid regular one; when BULWARK_FONT is
// unset or names no file, both faces come from the DejaVu directory.
FontFiles GuiRenderer::FindFonts() {
  FontFiles files;
  const char* regular = std::getenv("BULWARK_FONT");
  const char* bold = std::getenv("BULWARK_FONT_BOLD");
  if (regular != nullptr && *regular != '\0') {
    if (IsFile(regular)) {
      files.Regular = regular;
      if (bold != nullptr && IsFile(bold)) files.Bold = bold;
      return files;
    }
    Log::Engine().warn("BULWARK_FONT names no font file ({}); looking for DejaVu Sans", regular);
  }
  const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu";
  if (IsFile(dejavu / "DejaVuSans.ttf")) files.Regular = dejavu / "DejaVuSans.ttf";
  if (IsFile(dejavu / "DejaVuSans-Bold.ttf")) files.Bold = dejavu / "DejaVuSans-Bold.ttf";
  // With only the bold file installed, it serves as the regular face too, because Font treats an
  // empty regular path as having no font at all.
  if (files.Regular.empty()) files.Regular = files.Bold;
  return files;
}

// Nothing is loaded here and the SDL renderer is only borrowed: it must outlive this object, whose
// destructor still destroys textures that belong to it.
GuiRenderer::GuiRenderer(SDL_Renderer* renderer, Options options)
    : _renderer(renderer), _options(std::move(options)) {}

// The order matters: fonts close before the bytes they stream from are freed, and before TTF_Quit
// ends the library they live in.
GuiRenderer::~GuiRenderer() {
  for (auto& [key, text] : _texts)
    SDL_DestroyTexture(text.Texture);
  for (auto& [key, icon] : _icons) {
    if (icon.Texture != nullptr) SDL_DestroyTexture(icon.Texture);
  }
  for (auto& [key, font] : _openFonts) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  // The fonts read from these until they closed.
  SDL_free(_regularData.Bytes);
  SDL_free(_boldData.Bytes);
  if (_ttfStarted) TTF_Quit();
}

bool GuiRenderer::HasFont() {
  return Font(16, false) != nullptr;
}

// Returns a font owned by the cache, so callers must not close it; null means that text cannot be
// drawn. The first call picks the files and starts SDL_ttf, and later calls only look up or open a
// size.
TTF_Font* GuiRenderer::Font(int pixelSize, bool bold) {
  if (!_fontsResolved) {
    _fontsResolved = true;
    _fonts = _options.Fonts ? *_options.Fonts : FindFonts();
    // A bold file that does not exist is cleared rather than reported, since bold requests then
    // fall back to the regular face.
    if (!IsFile(_fonts.Bold)) _fonts.Bold.clear();
    if (!IsFile(_fonts.Regular)) {
      Log::Engine().warn("No font file found (set BULWARK_FONT); text is not drawn");
      _fontMissingLogged = true;
      _fonts.Regular.clear();
    } else if (TTF_Init() == 0) {
      _ttfStarted = true;
    } else {
      Log::Engine().warn("SDL_ttf did not start ({}); text is not drawn", TTF_GetError());
      _fontMissingLogged = true;
      _fonts.Regular.clear();
    }
  }
  if (_fonts.Regular.empty()) return nullptr;
  // Folding bold into regular before the key is built lets both styles share one opened font
  // instead of opening the same file twice.
  if (_fonts.Bold.empty()) bold = false;
  pixelSize = std::clamp(pixelSize, 1, 512);
  const auto key = std::make_pair(pixelSize, bold);
  auto found = _openFonts.find(key);
  if (found != _openFonts.end()) return found->second;
  const std::filesystem::path& file = bold ? _fonts.Bold : _fonts.Regular;
  FontData& data = bold ? _boldData : _regularData;
  // Marked as read before the result is known, so a file that fails to load is not read again for
  // every new size.
  if (!data.Read) {
    data.Read = true;
    data.Bytes = SDL_LoadFile(file.string().c_str(), &data.Size);
  }
  TTF_Font* font = nullptr;
  // SDL_RWFromConstMem takes its length as an int, so a file too large for one goes the by-name
  // way instead.
  if (data.Bytes != nullptr && data.Size <= static_cast<size_t>(std::numeric_limits<int>::max())) {
    // The stream goes with the font; the bytes stay until the renderer goes.
    SDL_RWops* source = SDL_RWFromConstMem(data.Bytes, static_cast<int>(data.Size));
    if (source != nullptr) font = TTF_OpenFontRW(source, 1, pixelSize);
  } else {
    // Unreadable into memory: SDL_ttf tries the file itself, and says why it fails.
    font = TTF_OpenFont(file.string().c_str(), pixelSize);
  }
  // One flag covers every font problem, so a broken font warns once instead of for each size that
  // is asked for.
  if (font == nullptr && !_fontMissingLogged) {
    Log::Engine().warn("The font {} could not be opened ({}); text is not drawn", file.string(),
                       TTF_GetError());
    _fontMissingLogged = true;
  }
  // A font that fails once fails every time: remember the failure too.
  _openFonts[key] = font;
  return font;
}

// Measures at the unscaled font size, rounded to whole pixels. DrawText opens the font at the
// scaled size instead, so the drawn width may differ slightly from this width times the scale.
glm::vec2 GuiRenderer::MeasureText(const std::string& text, float fontSize, bool bold) {
  TTF_Font* font = Font(static_cast<int>(std::lround(fontSize)), bold);
  if (font == nullptr || text.empty()) return glm::vec2(0.0f);
  int w = 0;
  int h = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return glm::vec2(0.0f);
  return glm::vec2(w, h);
}

// Expects output pixels and a convex outline: the triangles all fan out from the first point, and
// a hollow in the shape would be painted over. Four points give the triangles 0,1,2 and 0,2,3.
// Fewer than three points draw nothing.
void GuiRenderer::FillPolygon(const std::vector<glm::vec2>& points, const glm::vec4& color) {
  if (points.size() < 3) return;
  std::vector<SDL_Vertex> vertices(points.size());
  const SDL_Color c = ToSdl(color);
  for (size_t i = 0; i < points.size(); ++i) {
    vertices[i] = SDL_Vertex{{points[i].x, points[i].y}, c, {0.0f, 0.0f}};
  }
  std::vector<int> indices;
  indices.reserve((points.size() - 2) * 3);
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
    indices.insert(indices.end(), {0, i, i + 1});
  }
  // An opaque shape needs no blending, which the software renderer does much faster.
  const bool opaque = c.a == 255;
  // Geometry without a texture uses the renderer's draw blend mode. It is put back to blending
  // below, because the commands that follow rely on it.
  if (opaque) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                     indices.data(), static_cast<int>(indices.size()));
  if (opaque) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void GuiRenderer::FillRoundedRect(const DrawRect& rect, float radius, const glm::vec4& color,
                                  const GuiTransform& transform, float rotation) {
  if (!(rect.Width > 0.0f && rect.Height > 0.0f)) return;
  // Half the shorter side is the largest usable radius; beyond it the corner arcs would cross. A
  // 100x20 rectangle asked for radius 15 gets 10, which makes its short ends half circles.
  radius = std::clamp(radius, 0.0f, std::min(rect.Width, rect.Height) * 0.5f);
  // An angle that is not finite is treated as no rotation, which keeps NaN out of the vertices.
  // Upright shapes take the row-based path; what follows handles turned ones.
  if (rotation == 0.0f || !std::isfinite(rotation)) {
    FillUprightRoundedRect(rect, radius, color, transform);
    return;
  }
  std::vector<glm::vec2> points;
  if (radius <= 0.0f) {
    points = {{rect.X, rect.Y},
              {rect.X + rect.Width, rect.Y},
              {rect.X + rect.Width, rect.Y + rect.Height},
              {rect.X, rect.Y + rect.Height}};
  } else {
    // Corner centres clockwise from the top left (y down), each with its quarter arc.
    const glm::vec2 centres[4] = {{rect.X + radius, rect.Y + radius},
                                  {rect.X + rect.Width - radius, rect.Y + radius},
                                  {rect.X + rect.Width - radius, rect.Y + rect.Height - radius},
                                  {rect.X + radius, rect.Y + rect.Height - radius}};
    for (int corner = 0; corner < 4; ++corner) {
      // With y down, the angle pi points left and 1.5 pi points up, so the first arc runs from the
      // left edge to the top edge and each next corner starts a quarter turn later. Both ends of
      // an arc are included, giving 7 points per corner and 28 in all; the straight sides are the
      // gaps between arcs.
      const float start = kPi + corner * kPi * 0.5f;
      for (int i = 0; i <= kCornerSegments; ++i) {
        const float a = start + (kPi * 0.5f) * static_cast<float>(i) / kCornerSegments;
        points.push_back(centres[corner] + radius * glm::vec2(std::cos(a), std::sin(a)));
      }
    }
  }
  if (rotation != 0.0f && std::isfinite(rotation)) {
    // Counter-clockwise as seen is clockwise in these y-down coordinates.
    const float a = -rotation * kPi / 180.0f;
    const float cs = std::cos(a);
    const float sn = std::sin(a);
    const glm::vec2 centre(rect.X + rect.Width * 0.5f, rect.Y + rect.Height * 0.5f);
    for (glm::vec2& p : points) {
      const glm::vec2 d = p - centre;
      p = centre + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
  }
  for (glm::vec2& p : points)
    p = transform.Apply(p);
  FillPolygon(points, color);
}

void GuiRenderer::FillUprightRoundedRect(const DrawRect& rect, float radius, const glm::vec4& color,
                                         const GuiTransform& transform) {
  // Whole pixels, one rectangle per row of the rounded ends and one for the middle: rows never
  // overlap, so a translucent panel has no doubly blended seam, and rectangles are filled
  // straight into the frame (a blended triangle as large as a panel costs the software renderer
  // a scratch surface of its size).
  const glm::vec2 topLeft = transform.Apply(glm::vec2(rect.X, rect.Y));
  const glm::vec2 bottomRight =
      transform.Apply(glm::vec2(rect.X + rect.Width, rect.Y + rect.Height));
  // Both edges are rounded, rather than one edge and the size, so two rectangles sharing an edge
  // in reference pixels meet on the same output pixel without a gap or overlap.
  const float x0 = std::round(topLeft.x);
  const float y0 = std::round(topLeft.y);
  const float x1 = std::round(bottomRight.x);
  const float y1 = std::round(bottomRight.y);
  if (!(x1 > x0 && y1 > y0)) return;
  // The radius is limited again after rounding, so that the top and bottom rows cannot meet: a
  // shape 5 pixels high allows at most floor(2.5) = 2 rows at each end.
  const float r = std::clamp(std::round(radius * transform.Scale), 0.0f,
                             std::floor(std::min(x1 - x0, y1 - y0) * 0.5f));
  const int rows = static_cast<int>(r);
  std::vector<SDL_FRect> rects;
  rects.reserve(static_cast<size_t>(rows) * 2 + 1);
  for (int j = 0; j < rows; ++j) {
    // The distance from the arc's centre line to the middle of row j gives, by Pythagoras, how far
    // the row is drawn in. For r = 4 the insets are 2, 1, 0 and 0 from the outer row inwards, and
    // the mirrored bottom row uses the same value.
    const float dy = r - static_cast<float>(j) - 0.5f;
    const float inset = std::round(r - std::sqrt(std::max(0.0f, r * r - dy * dy)));
    const float width = x1 - x0 - 2.0f * inset;
    if (!(width > 0.0f)) continue;
    rects.push_back({x0 + inset, y0 + static_cast<float>(j), width, 1.0f});
    rects.push_back({x0 + inset, y1 - 1.0f - static_cast<float>(j), width, 1.0f});
  }
  // When the rows already cover the full height, as with 8 pixels and r = 4, there is no middle
  // part to add.
  if (y1 - y0 - 2.0f * r > 0.0f) rects.push_back({x0, y0 + r, x1 - x0, y1 - y0 - 2.0f * r});
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectsF(_renderer, rects.data(), static_cast<int>(rects.size()));
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// Text is rasterised at its output size and copied without stretching. The pixel size is part of
// the cache key, so a new scale makes new textures while the old ones age out.
void GuiRenderer::DrawText(const PaintCommand& command, const GuiTransform& transform) {
  if (command.Text.empty() || command.Color.a <= 0.0f) return;
  const int pixelSize = static_cast<int>(std::lround(command.FontSize * transform.Scale));
  if (pixelSize <= 0) return;
  TTF_Font* font = Font(pixelSize, command.Bold);
  if (font == nullptr) return;
  const TextKey key{command.Text, pixelSize, command.Bold};
  auto found = _texts.find(key);
  if (found == _texts.end()) {
    // Rendered white once; the colour is applied when drawn.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, command.Text.c_str(), {255, 255, 255, 255});
    // A failure here or below is not cached, unlike a failed icon, so the same text is tried again
    // on the next draw.
    if (surface == nullptr) return;
    CachedText text;
    text.Texture = SDL_CreateTextureFromSurface(_renderer, surface);
    text.Width = surface->w;
    text.Height = surface->h;
    SDL_FreeSurface(surface);
    if (text.Texture == nullptr) return;
    SDL_SetTextureBlendMode(text.Texture, SDL_BLENDMODE_BLEND);
    found = _texts.emplace(key, text).first;
  }
  CachedText& text = found->second;
  text.LastUsed = _draws;
  const SDL_Color c = ToSdl(command.Color);
  // The tint is set before every copy because commands with the same text, size and weight share
  // this texture whatever their colour.
  SDL_SetTextureColorMod(text.Texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(text.Texture, c.a);
  const glm::vec2 topLeft = transform.Apply(glm::vec2(command.Rect.X, command.Rect.Y));
  const glm::vec2 box(command.Rect.Width * transform.Scale, command.Rect.Height * transform.Scale);
  // In a box 200 wide, text 50 wide starts 75 in when centred and 150 in when right-aligned. Text
  // wider than its box gets a negative shift and sticks out, since only the clip cuts it.
  float x = topLeft.x;
  if (command.Align == DrawAlign::Center) x += (box.x - static_cast<float>(text.Width)) * 0.5f;
  if (command.Align == DrawAlign::Right) x += box.x - static_cast<float>(text.Width);
  const float y = topLeft.y + (box.y - static_cast<float>(text.Height)) * 0.5f;
  const SDL_FRect target{std::round(x), std::round(y), static_cast<float>(text.Width),
                         static_cast<float>(text.Height)};
  SDL_RenderCopyF(_renderer, text.Texture, nullptr, &target);
}

// The surface belongs to the caller, who must free it. The stream only borrows the string's
// memory, so it is closed here before the string can go.
SDL_Surface* GuiRenderer::RasteriseSvg(const std::string& svg, int pixels) {
  if (svg.empty() || pixels <= 0) return nullptr;
  SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (source == nullptr) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, pixels, pixels);
  SDL_RWclose(source);
  return surface;
}

void GuiRenderer::DrawIcon(const PaintCommand& command, const GuiTransform& transform) {
  if (!_options.Icons || command.Text.empty() || command.Color.a <= 0.0f) return;
  const glm::vec2 topLeft = transform.Apply(glm::vec2(command.Rect.X, command.Rect.Y));
  const glm::vec2 box(command.Rect.Width * transform.Scale, command.Rect.Height * transform.Scale);
  // Square icons, as large as the box allows, rasterised at the size drawn so they stay sharp.
  const int pixels = static_cast<int>(std::lround(std::min(box.x, box.y)));
  // Sizes above 2048 are skipped before the icon source is asked, which bounds the texture one
  // icon can take.
  if (pixels <= 0 || pixels > 2048) return;
  const auto key = std::make_pair(command.Text, pixels);
  auto found = _icons.find(key);
  if (found == _icons.end()) {
    CachedText icon;
    if (SDL_Surface* surface = RasteriseSvg(_options.Icons(command.Text, pixels), pixels)) {
      icon.Texture = SDL_CreateTextureFromSurface(_renderer, surface);
      icon.Width = surface->w;
      icon.Height = surface->h;
      SDL_FreeSurface(surface);
      if (icon.Texture != nullptr) SDL_SetTextureBlendMode(icon.Texture, SDL_BLENDMODE_BLEND);
    }
    // Failures are stored too, with a null texture, so an unknown icon does not call the source
    // again on every draw. Each use renews the stamp, so the entry stays for as long as the icon
    // is being drawn.
    found = _icons.emplace(key, icon).first;
  }
  CachedText& icon = found->second;
  icon.LastUsed = _draws;
  if (icon.Texture == nullptr) return;
  const SDL_Color c = ToSdl(command.Color);
  SDL_SetTextureColorMod(icon.Texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(icon.Texture, c.a);
  const SDL_FRect target{std::round(topLeft.x + (box.x - static_cast<float>(icon.Width)) * 0.5f),
                         std::round(topLeft.y + (box.y - static_cast<float>(icon.Height)) * 0.5f),
                         static_cast<float>(icon.Width), static_cast<float>(icon.Height)};
  SDL_RenderCopyF(_renderer, icon.Texture, nullptr, &target);
}

// The stamps are compared with the current draw count. An entry last used in draw 60 is still kept
// at draw 360, where the difference is exactly 300, and goes at the next sweep, draw 420.
void GuiRenderer::DropUnusedTexts() {
  for (auto it = _texts.begin(); it != _texts.end();) {
    if (_draws - it->second.LastUsed > TextKeepDraws) {
      SDL_DestroyTexture(it->second.Texture);
      it = _texts.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = _icons.begin(); it != _icons.end();) {
    if (_draws - it->second.LastUsed > TextKeepDraws) {
      if (it->second.Texture != nullptr) SDL_DestroyTexture(it->second.Texture);
      it = _icons.erase(it);
    } else {
      ++it;
    }
  }
}

// The counter rises first, so everything used in this pass carries its number. The clip is tracked
// locally, starting from none, and SDL is told only when it changes between commands.
void GuiRenderer::Draw(const DrawList& list, const GuiTransform& transform) {
  ++_draws;
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  std::optional<DrawRect> clip;
  for (const PaintCommand& command : list.Commands) {
    if (command.Clip != clip) {
      clip = command.Clip;
      SetClip(clip, transform);
    }
    switch (command.Type) {
      case PaintCommand::Kind::Rect:
        FillRoundedRect(command.Rect, 0.0f, command.Color, transform, command.Rotation);
        break;
      case PaintCommand::Kind::RoundedRect:
        FillRoundedRect(command.Rect, command.Radius, command.Color, transform, command.Rotation);
        break;
      case PaintCommand::Kind::Circle: {
        const float radius = std::min(command.Rect.Width, command.Rect.Height) * 0.5f;
        const glm::vec2 centre(command.Rect.X + command.Rect.Width * 0.5f,
                               command.Rect.Y + command.Rect.Height * 0.5f);
        // Forty points, 9 degrees apart, outline the circle; the transform is applied to each
        // point, so it scales the radius as well as the centre.
        std::vector<glm::vec2> points(kCircleSegments);
        for (int i = 0; i < kCircleSegments; ++i) {
          const float a = 2.0f * kPi * static_cast<float>(i) / kCircleSegments;
          points[i] = transform.Apply(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
        FillPolygon(points, command.Color);
        break;
      }
      case PaintCommand::Kind::FillBar: {
        FillRoundedRect(command.Rect, command.Radius, command.BackColor, transform);
        // A share that is not finite counts as empty. At zero the filled part has no width and
        // FillRoundedRect returns at once, leaving only the background.
        const float fill =
            std::isfinite(command.Fill) ? std::clamp(command.Fill, 0.0f, 1.0f) : 0.0f;
        DrawRect filled = command.Rect;
        filled.Width *= fill;
        FillRoundedRect(filled, command.Radius, command.Color, transform);
        break;
      }
      case PaintCommand::Kind::Text:
        DrawText(command, transform);
        break;
      case PaintCommand::Kind::Icon:
        DrawIcon(command, transform);
        break;
    }
  }
  // Clearing the last clip keeps it from cutting off whatever is drawn with this renderer next,
  // and matches the state the next Draw assumes.
  if (clip) SetClip(std::nullopt, transform);
  if (_draws % 60 == 0) DropUnusedTexts();
}

void GuiRenderer::SetClip(const std::optional<DrawRect>& clip, const GuiTransform& transform) {
  if (!clip) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    return;
  }
  const glm::vec2 min = transform.Apply(glm::vec2(clip->X, clip->Y));
  const glm::vec2 max = transform.Apply(glm::vec2(clip->X + clip->Width, clip->Y + clip->Height));
  SDL_Rect rect;
  // Rounding outwards keeps partly covered pixels inside the clip: edges at 10.3 and 20.2 become
  // 10 and 21, a width of 11.
  rect.x = static_cast<int>(std::floor(min.x));
  rect.y = static_cast<int>(std::floor(min.y));
  rect.w = std::max(0, static_cast<int>(std::ceil(max.x)) - rect.x);
  rect.h = std::max(0, static_cast<int>(std::ceil(max.y)) - rect.y);
  // An empty rectangle would switch clipping off in SDL; a clip with nothing inside draws nothing.
  if (rect.w == 0 || rect.h == 0) rect = SDL_Rect{-1, -1, 1, 1};
  SDL_RenderSetClipRect(_renderer, &rect);
}

}  // namespace bulwark
