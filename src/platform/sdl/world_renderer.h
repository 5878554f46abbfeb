// Draws the scene through a camera: every active object's shapes projected to
// the screen, shaded, and painted back to front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/camera.h"
#include "platform/scene/scene.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;

namespace bulwark {

// Pixels of the drawing surface: origin at the top left, y down.
struct ScreenVertex {
  glm::vec2 Position{0.0f};
  glm::vec4 Color{1.0f};
};

// One convex piece of a shape (a box face, a quad, a sphere's or capsule's
// outline) as triangles over a range of the renderer's vertices and indices.
// Painted in this order: marks on the ground never cover what stands on it.
enum class DrawLayer {
  // Upward-facing quads: the ground and what lies on it, lower ones first.
  Ground,
  // Each object's shadow on the ground plane.
  Shadow,
  // Rings lying on the ground (a blast's reach, a death's burst): over the ground and the
  // shadows, under everything that stands. They come and go, so they are kept out of the
  // ground's cached picture.
  Mark,
  // Everything else, back to front.
  Solid,
};

struct WorldDrawItem {
  const SceneObject* Object = nullptr;
  DrawLayer Layer = DrawLayer::Solid;
  float Depth = 0.0f;   // along the camera's forward axis
  float Height = 0.0f;  // world y of the centre (ground: the lower one lies under)
  float Area = 0.0f;    // world area (ground: the larger one lies under)
  uint32_t Sequence = 0;
  uint32_t FirstIndex = 0;
  uint32_t IndexCount = 0;
};

class WorldRenderer {
 public:
  struct Options {
    // Towards the light: high, from the left and from beyond the field, so
    // shadows fall towards the lower right of a battle and faces turned to
    // the camera are darker than tops.
    glm::vec3 LightDirection{-0.45f, 1.0f, 0.35f};
    float Ambient = 0.42f;
    float Diffuse = 0.62f;
    // Points on the outline of a sphere or capsule.
    int OutlineSegments = 28;
    // Objects cast a soft shadow along the light onto the ground plane y = GroundHeight.
    bool Shadows = true;
    float GroundHeight = 0.0f;
    glm::vec4 ShadowColor{0.0f, 0.0f, 0.0f, 0.28f};
    // Small opaque objects (a crowd of mobs) are painted as pictures of themselves, drawn once
    // for each look and place on the screen and then copied: far fewer triangles for the
    // software renderer. Needs a renderer that draws into textures.
    bool Sprites = true;
    // Painted behind everything the ground leaves uncovered; with alpha 0 the frame is left as
    // it was. Only where it can show: over a screen the ground fills, clearing is wasted work.
    glm::vec4 Background{0.0f};
    // Where the renderer draws in software and the output's format allows it, the shadows and the
    // farthest sprites (those painted before anything else that stands) are put into a copy of the
    // cached ground in memory, which is then painted at once: the same pixels, with far fewer
    // calls into the renderer.
    bool ShadeInPlace = true;
    // Objects whose cached picture paints them are built no further than what finds the picture
    // and places it: no triangles of theirs are made.
    bool SkipCachedShapes = true;
  };

  // Objects at most this many pixels across are painted as sprites.
  static constexpr float SpritePixels = 64.0f;
  // A sprite stands for objects seen from directions so alike that their outlines differ by
  // less than this many pixels ...
  static constexpr float SpriteSlack = 0.75f;
  // ... at the same depth within this share (of its logarithm) ...
  static constexpr float SpriteDepth = 0.015f;
  // ... turned and scaled the same within this much of each axis.
  static constexpr float SpriteTurn = 1.0f / 16.0f;
  static constexpr uint64_t SpriteKeepDraws = 120;
  static constexpr size_t MaxSprites = 4096;

  WorldRenderer();
  explicit WorldRenderer(const Options& options);
  // The SDL renderer last drawn with must still exist: textures kept for it are let go here.
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // Shadows on or off from the next Build (the player's setting).
  void SetShadows(bool shadows) { _options.Shadows = shadows; }
  bool Shadows() const { return _options.Shadows; }
  void SetBackground(const glm::vec4& color) { _options.Background = color; }

  // Projects the scene for a surface of `screenSize` pixels. The camera's
  // aspect is used as it is: the caller keeps it equal to the screen's.
  void Build(const Scene& scene, const Camera& camera, glm::vec2 screenSize);
  // The items of the last Build in painting order, and what they index.
  const std::vector<WorldDrawItem>& Items() const { return _items; }
  const std::vector<ScreenVertex>& Vertices() const { return _vertices; }
  const std::vector<int>& Indices() const { return _sortedIndices; }

  // Builds for the renderer's whole output and paints it.
  void Draw(SDL_Renderer* renderer, const Scene& scene, const Camera& camera);
  // Whether the last Draw shaded its shadows straight into a copy of the cached ground.
  bool ShadowsShadedInPlace() const { return _shadedLast; }

 private:
  struct View;
  void AddObject(const SceneObject& object, const View& view);
  void AddBox(const SceneObject& object, const Shape& shape, const glm::mat4& m, const View& view);
  void AddQuad(const SceneObject& object, const Shape& shape, const glm::mat4& m, const View& view);
  void AddRing(const SceneObject& object, const Shape& shape, const glm::mat4& m, const View& view);
  void AddRound(const SceneObject& object, const Shape& shape, const glm::mat4& m,
                const View& view);
  struct RoundOutline;
  // Where a round shape's outline lies on the screen; false when it is not painted.
  bool MeasureRound(const Shape& shape, const glm::mat4& m, const View& view,
                    RoundOutline& round) const;
  // An object whose cached picture paints it this frame, found by what places it alone: one item
  // without triangles where its nearest shape would be painted. False when it must be built.
  bool AddReusedSprite(const SceneObject& object, const glm::mat4& m, const View& view);
  void AddShadow(const SceneObject& object, const glm::mat4& m, const View& view);
  // A flat convex polygon in world space, clipped at the near plane.
  void AddPolygon(const SceneObject& object, std::span<const glm::vec3> corners,
                  const glm::vec4& color, DrawLayer layer, float area, const View& view);
  float Shade(const glm::vec3& normal) const;
  // One by one: an insert of a list of three costs a range copy each.
  void PushTriangle(int a, int b, int c) {
    _indices.push_back(a);
    _indices.push_back(b);
    _indices.push_back(c);
  }
  void Finish();
  // Paints triangles by index, opaque runs without blending.
  void DrawRuns(SDL_Renderer* renderer, const std::vector<SDL_Vertex>& vertices, const int* indices,
                size_t count) const;
  // Paints the solid items from `firstItem` on, small objects as sprites. With `compose`, the
  // ground is still to be painted (ComposeGround), along with the sprites painted before anything
  // that is not one.
  void DrawSolids(SDL_Renderer* renderer, const Camera& camera,
                  const std::vector<SDL_Vertex>& vertices, size_t firstItem, glm::ivec2 size,
                  bool compose);
  // Whether the cached picture holds the first `count` sorted indices (the ground), making it
  // when it can; false when they must be painted as they are.
  bool CacheGround(SDL_Renderer* renderer, const std::vector<SDL_Vertex>& vertices, size_t count,
                   glm::ivec2 size);
  // `direction`: towards the object's origin from the camera, over its depth; `extent`: its
  // size on the screen in pixels.
  uint64_t SpriteKey(const SceneObject& object, glm::vec2 direction, float depth,
                     float extent) const;
  void ClearSprites();
  // Cuts the shadow items [firstItem, endItem) into runs of pixels of a row: into _shadowSpans.
  void ShadowRows(const std::vector<SDL_Vertex>& vertices, size_t firstItem, size_t endItem,
                  glm::ivec2 size);
  // The runs merged so that each shaded pixel is in one of them: into _shadowRects.
  void MergeShadowRows(glm::ivec2 size);
  // Darkens the shadow runs over what is drawn.
  void FillShadows(SDL_Renderer* renderer, glm::ivec2 size);
  // Whether the cached ground can be painted with the shadow runs darkened in its own pixels;
  // false when it cannot (the ground not kept in memory, an output format it cannot shade as the
  // renderer would).
  bool CanShadeInPlace(SDL_Renderer* renderer, glm::ivec2 size);
  // Paints the cached ground with the shadow runs darkened and the sprites of _composed copied
  // into its own pixels.
  void ComposeGround(SDL_Renderer* renderer, glm::ivec2 size);
  // What a blended fill of the shadow colour makes of each channel value in the output's format,
  // learnt from the renderer's own fill.
  bool LearnShade(uint32_t format);
  // What a copy of an opaque sprite makes of the pixels under it, learnt from the renderer's own
  // copy.
  bool LearnCopy(uint32_t format);

  Options _options;
  glm::vec3 _light{0.0f, 1.0f, 0.0f};  // towards the light, unit length
  std::vector<ScreenVertex> _vertices;
  std::vector<int> _indices;
  std::vector<int> _sortedIndices;
  std::vector<SDL_Vertex> _sdlVertices;
  std::vector<WorldDrawItem> _items;
  std::vector<glm::vec2> _shadowCorners;
  std::vector<glm::vec3> _shadowOutline;
  struct ScreenEllipse;
  std::vector<ScreenEllipse> _shadowEllipses;
  std::vector<glm::vec3> _clipped;
  // A row's run of shadowed pixels [From, To).
  struct ShadowSpan {
    int Row = 0;
    int From = 0;
    int To = 0;
  };
  std::vector<ShadowSpan> _shadowSpans;
  std::vector<ShadowSpan> _shadowSorted;
  std::vector<float> _shadowLeft;
  std::vector<float> _shadowRight;
  std::vector<uint32_t> _shadowRowStart;
  std::vector<uint32_t> _shadowRowFill;
  std::vector<SDL_Rect> _shadowRects;

  SDL_Texture* _groundCache = nullptr;
  SDL_Renderer* _groundOwner = nullptr;
  glm::ivec2 _groundSize{0};
  uint64_t _groundHash = 0;  // of what the cache shows
  uint64_t _groundSeen = 0;  // of the last ground drawn
  bool _groundReady = false;
  // The cached ground's pixels in the output's format, when that is one of 8-bit red, green and
  // blue in 32 bits, and a streaming copy of them with the last frame's shadows darkened in:
  // shading a few thousand runs of pixels there costs less than as many blended fills, each of
  // which the software renderer sets up on its own.
  uint32_t _groundFormat = 0;
  std::vector<uint32_t> _groundPixels;
  std::vector<uint32_t> _groundShaded;  // all of it in shadow
  SDL_Texture* _shadedGround = nullptr;
  SDL_Renderer* _shadedOwner = nullptr;
  SDL_Renderer* _softwareAsked = nullptr;  // the renderer _software was asked of
  bool _software = false;
  glm::ivec2 _shadedSize{0};
  uint32_t _shadedFormat = 0;  // of _shadedGround's pixels: the ground's when it was made
  bool _shadedLast = false;
  bool _shadedValid = false;  // holds the ground of _groundHash with _shadedRects darkened
  uint64_t _shadedHash = 0;
  std::vector<ShadowSpan> _shadedSpans;  // changed in it since the ground's own pixels
  size_t _shadedPixels = 0;
  // Each channel's shaded value by its value, for _shadeFormat and _shadeColor; the bits besides
  // the channels that every shaded pixel gets.
  uint8_t _shadeTable[3][256] = {};
  int _shadeShift[3] = {0, 0, 0};
  uint32_t _shadeRest = 0;
  uint32_t _shadeFormat = 0;
  uint32_t _shadeColor = 0;
  bool _shadeKnown = false;  // _shadeTable is learnt for _shadeFormat and _shadeColor
  bool _shadeUsable = false;
  // An opaque sprite pixel copied over another is its colour in the output's format and either
  // _copyRest or the other pixel's bits besides the colour.
  uint32_t _copyRest = 0;
  bool _copyKeepsRest = false;
  uint32_t _copyChannels = 0;
  uint32_t _copyFormat = 0;
  bool _copyKnown = false;
  bool _copyUsable = false;

  struct Sprite {
    SDL_Texture* Texture = nullptr;
    glm::ivec2 Size{0};
    glm::vec2 Offset{0.0f};  // of its top left corner from the object's origin on the screen
    uint64_t LastUsed = 0;
    // Once put into the ground's copy: its pixels as a copy paints them, in the output's format,
    // and its opaque runs of each row (a sprite is opaque or clear in every pixel, or not put).
    int Readable = -1;  // not yet read, no, yes
    uint32_t PixelsFormat = 0;  // the output's format they were read in
    std::vector<uint32_t> Pixels;
    std::vector<ShadowSpan> Runs;
  };
  // Reads the sprite's pixels once; whether it can be put into the ground's copy.
  bool ReadSprite(SDL_Renderer* renderer, Sprite& sprite);
  struct Composed {
    const Sprite* Picture = nullptr;
    glm::ivec2 At{0};
  };
  std::vector<Composed> _composed;
  // By the object's place in the scene's order: the picture found for it while building, where its
  // origin lies on the screen, and what its triangles would reach.
  struct Reused {
    Sprite* Picture = nullptr;
    glm::vec2 Anchor{0.0f};
    glm::vec2 Lo{0.0f};
    glm::vec2 Hi{0.0f};
  };
  std::vector<Reused> _reused;
  bool _reuseSprites = false;  // while Draw builds
  const Reused* ReusedOf(const WorldDrawItem& item) const {
    const size_t object = _itemObject[item.Sequence];
    return object < _reused.size() && _reused[object].Picture != nullptr ? &_reused[object]
                                                                          : nullptr;
  }
  std::vector<uint32_t> _spriteRead;
  std::unordered_map<uint64_t, Sprite> _sprites;
  SDL_Renderer* _spriteOwner = nullptr;
  glm::ivec2 _spriteScreen{0};
  glm::quat _spriteTurn{1.0f, 0.0f, 0.0f, 0.0f};
  float _spriteFieldOfView = 0.0f;
  uint64_t _spriteFrame = 0;
  std::vector<size_t> _nextOfObject;
  // Each item's object, by the item's Sequence: the objects' places in the scene's order.
  std::vector<uint32_t> _itemObject;
  uint32_t _objectCount = 0;
  std::vector<int> _pending;
  std::vector<int> _spriteIndices;
  std::vector<SDL_Vertex> _spriteVertices;
};

}  // namespace bulwark
