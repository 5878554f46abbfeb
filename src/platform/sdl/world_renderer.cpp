// Projection, shading and painter's ordering of the scene's shapes.
#include "platform/sdl/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <utility>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>

#include <SDL.h>

namespace bulwark {

struct WorldRenderer::View {
  const Camera& Cam;
  glm::vec2 Size;
  glm::vec3 Position;
  glm::vec3 Right;
  glm::vec3 Up;
  glm::vec3 Forward;
  glm::vec3 Light;
  // The camera's projection taken apart once rather than for every point.
  glm::quat ToCamera;
  glm::vec2 HalfExtents;
  float PixelsPerUnit;  // screen pixels per world unit at depth 1

  float Depth(const glm::vec3& world) const { return glm::dot(world - Position, Forward); }
  // Screen pixels with y down, as SDL draws.
  // Screen pixels with y down, as SDL draws; the camera's own sums in the same order.
  glm::vec2 Project(const glm::vec3& world) const {
    const glm::vec3 local = ToCamera * (world - Position);
    float depth = local.z;
    if (std::fabs(depth) < 1e-6f) depth = depth < 0.0f ? -1e-6f : 1e-6f;
    const glm::vec2 v(0.5f + 0.5f * local.x / (depth * HalfExtents.x),
                      0.5f + 0.5f * local.y / (depth * HalfExtents.y));
    // A zero or negative screen size would turn every point into NaN.
    const glm::vec2 size(Size.x > 0.0f ? Size.x : 1.0f, Size.y > 0.0f ? Size.y : 1.0f);
    return glm::vec2(v.x * size.x, Size.y - v.y * size.y);
  }
  // Whether a set of screen points can touch the screen at all.
  bool OnScreen(const glm::vec2& min, const glm::vec2& max) const {
    return max.x >= 0.0f && max.y >= 0.0f && min.x <= Size.x && min.y <= Size.y;
  }
};

// A projected ellipsoid: its screen centre and the 2x2 shape matrix whose
// support function gives its outline.
struct WorldRenderer::ScreenEllipse {
  glm::vec2 Centre;
  glm::mat2 Spread;

  glm::vec2 Support(const glm::vec2& direction) const {
    const glm::vec2 sd = Spread * direction;
    const float extent = glm::dot(direction, sd);
    if (!(extent > 1e-12f)) return Centre;
    return Centre + sd / std::sqrt(extent);
  }
};

namespace {

constexpr float kPi = 3.14159265358979f;
// How far in from the outline a round shape's inner ring of shading sits.
constexpr float kInnerRing = 0.6f;

bool Finite(const glm::vec2& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

glm::vec4 ClampColor(const glm::vec4& c) {
  return glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
}

// A colour part as the renderer takes it, without branches so that the compiler can do several
// at once: a part that is not a finite number is 0, the rest is clamped to 0..1.
inline Uint8 ColorChannel(float c) {
  c = c < INFINITY ? c : 0.0f;
  c = c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
  return static_cast<Uint8>(c * 255.0f + 0.5f);
}

glm::vec4 Lit(const glm::vec4& base, float shade) {
  return glm::vec4(glm::vec3(base) * shade, base.a);
}

// Keeps the part of a convex polygon in front of the near plane.
template <class DepthFn>
void ClipNear(std::span<const glm::vec3> points, const DepthFn& depth, float near,
              std::vector<glm::vec3>& out) {
  out.clear();
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& a = points[i];
    const glm::vec3& b = points[(i + 1) % n];
    const float da = depth(a) - near;
    const float db = depth(b) - near;
    if (da >= 0.0f) out.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
  }
}

struct Ellipsoid {
  glm::vec3 Centre;
  glm::vec3 Axes[3];  // half-axes in world space
};

// A round shape's one or two ellipsoids, without a heap allocation for every shape of every frame.
struct RoundPartList {
  Ellipsoid Parts[2];
  int Count = 0;
  const Ellipsoid* begin() const { return Parts; }
  const Ellipsoid* end() const { return Parts + Count; }
};

// A sphere is one ellipsoid; a capsule runs along its longest axis (upright
// when tied), its two caps as round as its cross-section.
RoundPartList RoundParts(const Shape& shape, const glm::mat4& m) {
  const glm::vec3 size = glm::abs(shape.Size);
  const glm::mat3 basis(m);
  const glm::vec3 centre = glm::vec3(m * glm::vec4(shape.Offset, 1.0f));
  glm::vec3 axes[3];
  for (int i = 0; i < 3; ++i) {
    glm::vec3 unit(0.0f);
    unit[i] = size[i] * 0.5f;
    axes[i] = basis * unit;
  }
  RoundPartList parts;
  if (shape.Type != Shape::Kind::Capsule) {
    parts.Parts[parts.Count++] = {centre, {axes[0], axes[1], axes[2]}};
    return parts;
  }
  int along = 1;
  for (int i : {0, 2}) {
    if (size[i] > size[along]) along = i;
  }
  const glm::vec3 a = axes[(along + 1) % 3];
  const glm::vec3 b = axes[(along + 2) % 3];
  const float halfLength = glm::length(axes[along]);
  const float capHalf = std::min(halfLength, 0.5f * (glm::length(a) + glm::length(b)));
  const glm::vec3 direction = halfLength > 0.0f ? axes[along] / halfLength : glm::vec3(0.0f);
  const float shaft = halfLength - capHalf;
  parts.Parts[parts.Count++] = {centre + direction * shaft, {a, b, direction * capHalf}};
  if (shaft > 1e-6f) parts.Parts[parts.Count++] = {centre - direction * shaft, {a, b, direction * capHalf}};
  return parts;
}

constexpr int kMaxShadowSides = 16;

// Point k of n evenly round the unit circle from angle 0, from tables for the usual counts:
// every round outline of every frame needs them.
glm::vec2 UnitCircle(int k, int n) {
  constexpr int kTabled = 64;
  static const std::vector<std::vector<glm::vec2>> tables = [] {
    std::vector<std::vector<glm::vec2>> t(kTabled + 1);
    for (int count = 1; count <= kTabled; ++count) {
      for (int i = 0; i < count; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        t[count].push_back(glm::vec2(std::cos(a), std::sin(a)));
      }
    }
    return t;
  }();
  if (n >= 1 && n <= kTabled && k >= 0 && k < n) return tables[n][k];
  const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(n);
  return glm::vec2(std::cos(a), std::sin(a));
}

// Counter-clockwise convex hull of points in a plane (Andrew's monotone chain).
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points) {
  std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  if (points.size() < 3) return points;
  auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<glm::vec2> hull(points.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
      --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f)
      --k;
    hull[k++] = points[i - 1];
  }
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

}  // namespace

float WorldRenderer::Shade(const glm::vec3& normal) const {
  return std::clamp(_options.Ambient + _options.Diffuse * std::max(0.0f, glm::dot(normal, _light)),
                    0.0f, 1.0f);
}

void WorldRenderer::Build(const Scene& scene, const Camera& camera, glm::vec2 screenSize) {
  _vertices.clear();
  _indices.clear();
  _sortedIndices.clear();
  _items.clear();
  _itemObject.clear();
  _reused.clear();
  _objectCount = 0;
  const float lightLength = glm::length(_options.LightDirection);
  _light = lightLength > 0.0f ? _options.LightDirection / lightLength : glm::vec3(0, 1, 0);
  View view{camera,
            screenSize,
            camera.Position,
            camera.Rotation * glm::vec3(1, 0, 0),
            camera.Rotation * glm::vec3(0, 1, 0),
            camera.Rotation * glm::vec3(0, 0, 1),
            _light,
            glm::inverse(camera.Rotation),
            glm::vec2(0.0f),
            0.0f};
  const float halfHeight = std::tan(glm::radians(camera.FieldOfView) * 0.5f);
  view.HalfExtents = glm::vec2(halfHeight * camera.Aspect, halfHeight);
  view.PixelsPerUnit = halfHeight > 0.0f ? screenSize.y * 0.5f / halfHeight : 0.0f;
  scene.ForEach([&](SceneObject& object) {
    if (!object.Shapes.empty()) {
      AddObject(object, view);
      ++_objectCount;
    }
    return true;
  });
  Finish();
}

void WorldRenderer::AddObject(const SceneObject& object, const View& view) {
  const glm::mat4 m = object.LocalToWorld();
  if (_options.Shadows) AddShadow(object, m, view);
  if (_reuseSprites && AddReusedSprite(object, m, view)) return;
  for (const Shape& shape : object.Shapes) {
    switch (shape.Type) {
      case Shape::Kind::Box:
        AddBox(object, shape, m, view);
        break;
      case Shape::Kind::Quad:
        AddQuad(object, shape, m, view);
        break;
      case Shape::Kind::Ring:
        AddRing(object, shape, m, view);
        break;
      case Shape::Kind::Sphere:
      case Shape::Kind::Capsule:
        AddRound(object, shape, m, view);
        break;
    }
  }
}

void WorldRenderer::AddBox(const SceneObject& object, const Shape& shape, const glm::mat4& m,
                           const View& view) {
  const glm::vec3 half = glm::abs(shape.Size) * 0.5f;
  const glm::vec3 centre = glm::vec3(m * glm::vec4(shape.Offset, 1.0f));
  const glm::vec4 base = ClampColor(shape.Color * shape.Tint);
  std::array<glm::vec3, 4> corners;
  for (int axis = 0; axis < 3; ++axis) {
    const int b = (axis + 1) % 3;
    const int c = (axis + 2) % 3;
    for (float sign : {-1.0f, 1.0f}) {
      // A box without depth along this axis is a single two-sided face.
      const bool flat = half[axis] <= 0.0f;
      if (flat && sign < 0.0f) continue;
      static constexpr float kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int i = 0; i < 4; ++i) {
        glm::vec3 local = shape.Offset;
        local[axis] += sign * half[axis];
        local[b] += kCornerSigns[i][0] * half[b];
        local[c] += kCornerSigns[i][1] * half[c];
        corners[i] = glm::vec3(m * glm::vec4(local, 1.0f));
      }
      glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[3] - corners[0]);
      const float area = glm::length(normal);
      if (!(area > 1e-12f)) continue;
      normal /= area;
      const glm::vec3 faceCentre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
      if (flat) {
        if (glm::dot(normal, faceCentre - view.Position) > 0.0f) normal = -normal;
      } else {
        if (glm::dot(normal, faceCentre - centre) < 0.0f) normal = -normal;
        // Faces turned away from the camera are hidden by the box itself.
        if (glm::dot(normal, faceCentre - view.Position) >= 0.0f) continue;
      }
      AddPolygon(object, corners, Lit(base, Shade(normal)), DrawLayer::Solid, area, view);
    }
  }
}

namespace {

// The two axes a flat shape (a quad, a ring) spans: the largest two of its size; the smallest is
// its normal.
std::pair<int, int> FlatAxes(const glm::vec3& size) {
  int normalAxis = 0;
  for (int i = 1; i < 3; ++i) {
    if (size[i] < size[normalAxis]) normalAxis = i;
  }
  return {(normalAxis + 1) % 3, (normalAxis + 2) % 3};
}

}  // namespace

void WorldRenderer::AddQuad(const SceneObject& object, const Shape& shape, const glm::mat4& m,
                            const View& view) {
  const glm::vec3 size = glm::abs(shape.Size);
  const auto [b, c] = FlatAxes(size);
  static constexpr float kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  std::array<glm::vec3, 4> corners;
  for (int i = 0; i < 4; ++i) {
    glm::vec3 local = shape.Offset;
    local[b] += kCornerSigns[i][0] * size[b] * 0.5f;
    local[c] += kCornerSigns[i][1] * size[c] * 0.5f;
    corners[i] = glm::vec3(m * glm::vec4(local, 1.0f));
  }
  glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[3] - corners[0]);
  const float area = glm::length(normal);
  if (!(area > 1e-12f)) return;
  normal /= area;
  const glm::vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
  // Two-sided: lit on the side the camera sees.
  if (glm::dot(normal, centre - view.Position) > 0.0f) normal = -normal;
  const DrawLayer layer = std::fabs(normal.y) > 0.7f ? DrawLayer::Ground : DrawLayer::Solid;
  AddPolygon(object, corners, Lit(ClampColor(shape.Color * shape.Tint), Shade(normal)), layer, area,
             view);
}

void WorldRenderer::AddRing(const SceneObject& object, const Shape& shape, const glm::mat4& m,
                            const View& view) {
  const glm::vec3 size = glm::abs(shape.Size);
  const auto [b, c] = FlatAxes(size);
  const glm::vec3 centre = glm::vec3(m * glm::vec4(shape.Offset, 1.0f));
  const glm::mat3 basis(m);
  const glm::vec3 axisB = basis[b] * (size[b] * 0.5f);
  const glm::vec3 axisC = basis[c] * (size[c] * 0.5f);
  glm::vec3 normal = glm::cross(axisB, axisC);
  const float spanned = glm::length(normal);
  if (!(spanned > 1e-12f)) return;
  normal /= spanned;
  const DrawLayer layer = std::fabs(normal.y) > 0.7f ? DrawLayer::Mark : DrawLayer::Solid;
  // Glowing marks: their colour as it is, unshaded.
  const glm::vec4 color = ClampColor(shape.Color * shape.Tint);
  if (!(color.a > 0.0f)) return;
  // About one side every 10 pixels of the outline, as for the shadows.
  const float depth = view.Depth(centre);
  const float reach = std::max(glm::length(axisB), glm::length(axisC));
  const float pixels = depth > view.Cam.Near ? reach * view.PixelsPerUnit / depth : 1e6f;
  const int sides = std::clamp(static_cast<int>(std::ceil(2.0f * kPi * pixels / 10.0f)), 16, 48);
  const float inner = std::clamp(shape.Inner, 0.0f, 1.0f);
  const float fullArea = kPi * spanned;
  std::vector<glm::vec3> corners;
  if (inner <= 0.0f) {
    for (int k = 0; k < sides; ++k) {
      const glm::vec2 u = UnitCircle(k, sides);
      corners.push_back(centre + axisB * u.x + axisC * u.y);
    }
    AddPolygon(object, corners, color, layer, fullArea, view);
    return;
  }
  if (inner >= 1.0f) return;
  // The band, one convex piece per side.
  const float pieceArea = fullArea * (1.0f - inner * inner) / static_cast<float>(sides);
  corners.resize(4);
  for (int k = 0; k < sides; ++k) {
    const glm::vec2 u = UnitCircle(k, sides);
    const glm::vec2 v = UnitCircle((k + 1) % sides, sides);
    const glm::vec3 outerU = axisB * u.x + axisC * u.y;
    const glm::vec3 outerV = axisB * v.x + axisC * v.y;
    corners[0] = centre + outerU * inner;
    corners[1] = centre + outerU;
    corners[2] = centre + outerV;
    corners[3] = centre + outerV * inner;
    AddPolygon(object, corners, color, layer, pieceArea, view);
  }
}

void WorldRenderer::AddShadow(const SceneObject& object, const glm::mat4& m, const View& view) {
  const float ground = _options.GroundHeight;
  // Shadows fall away from the light; a light at the horizon would cast them to infinity.
  if (!(view.Light.y > 0.1f)) return;
  const glm::vec2 slant(view.Light.x / view.Light.y, view.Light.z / view.Light.y);
  // Along the light onto the ground; what lies below the ground casts from the ground.
  auto cast = [&](const glm::vec3& p) {
    const float height = std::max(0.0f, p.y - ground);
    return glm::vec2(p.x, p.z) - slant * height;
  };
  // Corners of boxes, and round parts as the ellipses their shadows are: the shadow is the
  // outline of their union, found as the farthest of them in each of a few directions.
  std::vector<glm::vec2>& corners = _shadowCorners;
  corners.clear();
  std::vector<ScreenEllipse>& ellipses = _shadowEllipses;
  ellipses.clear();
  bool above = false;
  for (const Shape& shape : object.Shapes) {
    if (shape.Color.a * shape.Tint.a <= 0.0f) continue;
    if (shape.Type == Shape::Kind::Box) {
      const glm::vec3 half = glm::abs(shape.Size) * 0.5f;
      for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                               i & 4 ? half.z : -half.z);
        const glm::vec3 p = glm::vec3(m * glm::vec4(shape.Offset + corner, 1.0f));
        above = above || p.y > ground;
        corners.push_back(cast(p));
      }
    } else if (shape.Type == Shape::Kind::Sphere || shape.Type == Shape::Kind::Capsule) {
      for (const Ellipsoid& part : RoundParts(shape, m)) {
        ScreenEllipse e{cast(part.Centre), glm::mat2(0.0f)};
        float top = part.Centre.y;
        for (const glm::vec3& axis : part.Axes) {
          const glm::vec2 v = glm::vec2(axis.x, axis.z) - slant * axis.y;
          e.Spread += glm::outerProduct(v, v);
          top += std::fabs(axis.y);
        }
        if (!Finite(e.Centre) || !Finite(e.Spread[0]) || !Finite(e.Spread[1])) continue;
        above = above || top > ground;
        ellipses.push_back(e);
      }
    }
  }
  if (!above || (corners.empty() && ellipses.empty())) return;
  // Enough directions for the shadow's size on screen, about one every 10 pixels of its soft
  // edge: each side is another triangle.
  glm::vec2 lo(INFINITY);
  glm::vec2 hi(-INFINITY);
  for (const glm::vec2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  for (const ScreenEllipse& e : ellipses) {
    const glm::vec2 reach(std::sqrt(std::max(0.0f, e.Spread[0][0])),
                          std::sqrt(std::max(0.0f, e.Spread[1][1])));
    lo = glm::min(lo, e.Centre - reach);
    hi = glm::max(hi, e.Centre + reach);
  }
  const glm::vec2 middle = (lo + hi) * 0.5f;
  const glm::vec3 centreWorld(middle.x, ground, middle.y);
  const float depth = view.Depth(centreWorld);
  const float worldRadius = (hi.x - lo.x + hi.y - lo.y) * 0.25f;
  const float pixelRadius =
      depth > view.Cam.Near ? worldRadius * view.PixelsPerUnit / depth : INFINITY;
  const float wanted = 2.0f * kPi * pixelRadius / 10.0f;
  const int sides = wanted < static_cast<float>(kMaxShadowSides)
                        ? std::max(8, static_cast<int>(std::ceil(wanted)))
                        : kMaxShadowSides;
  std::vector<glm::vec3>& outline = _shadowOutline;
  outline.clear();
  if (!corners.empty()) {
    // Boxes: a corner can be the farthest in none of a few directions, so the exact hull.
    for (const ScreenEllipse& e : ellipses) {
      for (int k = 0; k < sides; ++k)
        corners.push_back(e.Support(UnitCircle(k, sides)));
    }
    for (const glm::vec2& p : ConvexHull(corners))
      outline.push_back(glm::vec3(p.x, ground, p.y));
  }
  for (int k = 0; k < sides && corners.empty(); ++k) {
    const glm::vec2 direction = UnitCircle(k, sides);
    glm::vec2 best = ellipses[0].Support(direction);
    for (size_t i = 1; i < ellipses.size(); ++i) {
      const glm::vec2 p = ellipses[i].Support(direction);
      if (glm::dot(direction, p) > glm::dot(direction, best)) best = p;
    }
    const glm::vec3 point(best.x, ground, best.y);
    // A point that is farthest in several directions is one point of the outline.
    if (outline.empty() || glm::any(glm::notEqual(outline.back(), point))) outline.push_back(point);
  }
  while (outline.size() > 1 && glm::all(glm::equal(outline.front(), outline.back())))
    outline.pop_back();
  if (outline.size() < 3) return;
  float area = 0.0f;
  for (size_t i = 0; i < outline.size(); ++i) {
    const glm::vec3& a = outline[i];
    const glm::vec3& b = outline[(i + 1) % outline.size()];
    area += a.x * b.z - b.x * a.z;
  }
  AddPolygon(object, outline, _options.ShadowColor, DrawLayer::Shadow, std::fabs(area) * 0.5f,
             view);
}

void WorldRenderer::AddPolygon(const SceneObject& object, std::span<const glm::vec3> corners,
                               const glm::vec4& color, DrawLayer layer, float area,
                               const View& view) {
  std::vector<glm::vec3>& clipped = _clipped;
  ClipNear(
      corners, [&](const glm::vec3& p) { return view.Depth(p); }, view.Cam.Near, clipped);
  if (clipped.size() < 3) return;
  glm::vec3 centre(0.0f);
  for (const glm::vec3& p : clipped)
    centre += p;
  centre /= static_cast<float>(clipped.size());
  const float depth = view.Depth(centre);
  if (depth > view.Cam.Far) return;

  const uint32_t first = static_cast<uint32_t>(_vertices.size());
  glm::vec2 lo(INFINITY);
  glm::vec2 hi(-INFINITY);
  for (const glm::vec3& p : clipped) {
    const glm::vec2 s = view.Project(p);
    if (!Finite(s)) {
      _vertices.resize(first);
      return;
    }
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
    _vertices.push_back({s, color});
  }
  if (!view.OnScreen(lo, hi)) {
    _vertices.resize(first);
    return;
  }
  WorldDrawItem item;
  item.Object = &object;
  item.Layer = layer;
  item.Depth = depth;
  item.Height = centre.y;
  item.Area = area;
  item.Sequence = static_cast<uint32_t>(_items.size());
  item.FirstIndex = static_cast<uint32_t>(_indices.size());
  for (uint32_t i = 1; i + 1 < clipped.size(); ++i) {
    _indices.push_back(static_cast<int>(first));
    _indices.push_back(static_cast<int>(first + i));
    _indices.push_back(static_cast<int>(first + i + 1));
  }
  item.IndexCount = static_cast<uint32_t>(_indices.size()) - item.FirstIndex;
  _items.push_back(item);
  _itemObject.push_back(_objectCount);
}

// A round shape's outline on the screen, as far as its place and size go: what painting it needs
// besides its colours.
struct WorldRenderer::RoundOutline {
  glm::vec3 Centre{0.0f};
  float Depth = 0.0f;
  ScreenEllipse Ellipses[2];
  size_t EllipseCount = 0;
  glm::vec2 Middle{0.0f};
  float Radius = 0.0f;
  int Segments = 0;

  // Outline point k, and the centre of the ellipse it lies on.
  void Point(int k, glm::vec2& outline, glm::vec2& owner) const {
    const glm::vec2 direction = UnitCircle(k, Segments);
    outline = Ellipses[0].Support(direction);
    owner = Ellipses[0].Centre;
    for (size_t e = 1; e < EllipseCount; ++e) {
      const glm::vec2 p = Ellipses[e].Support(direction);
      if (glm::dot(direction, p) > glm::dot(direction, outline)) {
        outline = p;
        owner = Ellipses[e].Centre;
      }
    }
  }
};

namespace {

// A shape only a few pixels across shows no inner ring: a fan from the lit middle to the rim
// shades it as well with a third of the triangles.
constexpr float kRingMinRadius = 14.0f;

}  // namespace

bool WorldRenderer::MeasureRound(const Shape& shape, const glm::mat4& m, const View& view,
                                 RoundOutline& round) const {
  const glm::vec3 size = glm::abs(shape.Size);
  const glm::mat3 basis(m);
  const glm::vec3 centre = glm::vec3(m * glm::vec4(shape.Offset, 1.0f));
  float reach = 0.0f;
  for (int i = 0; i < 3; ++i)
    reach += glm::length(basis[i] * size[i] * 0.5f);
  if (!(reach > 0.0f)) return false;
  const float depth = view.Depth(centre);
  // Round shapes are not clipped: one that reaches the near plane is left out.
  if (depth - reach < view.Cam.Near || depth > view.Cam.Far) return false;

  const RoundPartList parts = RoundParts(shape, m);

  round.Centre = centre;
  round.Depth = depth;
  round.EllipseCount = 0;
  glm::vec2 middle(0.0f);
  for (const Ellipsoid& part : parts) {
    ScreenEllipse e{view.Project(part.Centre), glm::mat2(0.0f)};
    for (const glm::vec3& axis : part.Axes) {
      const glm::vec2 v =
          (view.Project(part.Centre + axis) - view.Project(part.Centre - axis)) * 0.5f;
      e.Spread += glm::outerProduct(v, v);
    }
    if (!Finite(e.Centre) || !Finite(e.Spread[0]) || !Finite(e.Spread[1])) return false;
    middle += e.Centre;
    round.Ellipses[round.EllipseCount++] = e;
  }
  if (round.EllipseCount == 0) return false;
  middle /= static_cast<float>(round.EllipseCount);
  round.Middle = middle;

  // As many outline points as the shape's size on screen needs, one about every 8 pixels: a
  // crowd of distant mobs would otherwise be thousands of invisible slivers to rasterise.
  float radius = 0.0f;
  for (const ScreenEllipse& e : std::span(round.Ellipses, round.EllipseCount))
    radius = std::max(radius, std::sqrt(std::max(0.0f, e.Spread[0][0] + e.Spread[1][1])));
  constexpr float kPixelsPerSegment = 8.0f;
  const int wanted = static_cast<int>(std::ceil(2.0f * kPi * radius / kPixelsPerSegment));
  round.Radius = radius;
  round.Segments = std::clamp(wanted, 8, std::max(8, _options.OutlineSegments));
  return true;
}

void WorldRenderer::AddRound(const SceneObject& object, const Shape& shape, const glm::mat4& m,
                             const View& view) {
  RoundOutline round;
  if (!MeasureRound(shape, m, view, round)) return;
  const int segments = round.Segments;
  const glm::vec4 base = ClampColor(shape.Color * shape.Tint);
  const glm::vec3 towardCamera = -view.Forward;
  const float innerLift = std::sqrt(1.0f - kInnerRing * kInnerRing);
  const uint32_t first = static_cast<uint32_t>(_vertices.size());
  _vertices.push_back({round.Middle, Lit(base, Shade(towardCamera))});
  glm::vec2 lo(INFINITY);
  glm::vec2 hi(-INFINITY);
  // Inner ring at first + 1 + 2k, outline at first + 2 + 2k.
  for (int k = 0; k < segments; ++k) {
    const glm::vec2 direction = UnitCircle(k, segments);
    glm::vec2 outline;
    glm::vec2 owner;
    round.Point(k, outline, owner);
    lo = glm::min(lo, outline);
    hi = glm::max(hi, outline);
    // Screen y runs down, the camera's up runs up.
    const glm::vec3 rimNormal = glm::normalize(view.Right * direction.x - view.Up * direction.y);
    const glm::vec3 innerNormal = glm::normalize(rimNormal * kInnerRing + towardCamera * innerLift);
    _vertices.push_back({owner + (outline - owner) * kInnerRing, Lit(base, Shade(innerNormal))});
    _vertices.push_back({outline, Lit(base, Shade(rimNormal))});
  }
  if (!view.OnScreen(lo, hi)) {
    _vertices.resize(first);
    return;
  }

  WorldDrawItem item;
  item.Object = &object;
  item.Depth = round.Depth;
  item.Height = round.Centre.y;
  item.Sequence = static_cast<uint32_t>(_items.size());
  item.FirstIndex = static_cast<uint32_t>(_indices.size());
  const int base0 = static_cast<int>(first);
  const bool ring = round.Radius >= kRingMinRadius;
  for (int k = 0; k < segments; ++k) {
    const int next = (k + 1) % segments;
    const int inner = base0 + 1 + 2 * k;
    const int outer = inner + 1;
    const int innerNext = base0 + 1 + 2 * next;
    const int outerNext = innerNext + 1;
    if (!ring) {
      PushTriangle(base0, outer, outerNext);
      continue;
    }
    PushTriangle(base0, inner, innerNext);
    PushTriangle(inner, outer, outerNext);
    PushTriangle(inner, outerNext, innerNext);
  }
  item.IndexCount = static_cast<uint32_t>(_indices.size()) - item.FirstIndex;
  _items.push_back(item);
  _itemObject.push_back(_objectCount);
}

bool WorldRenderer::AddReusedSprite(const SceneObject& object, const glm::mat4& m,
                                    const View& view) {
  // Only wholly round, opaque objects whose every shape is painted: then their bounds on the
  // screen and their nearest depth are all their painting needs once the picture is cached.
  glm::vec2 lo(INFINITY);
  glm::vec2 hi(-INFINITY);
  float nearest = INFINITY;
  RoundOutline round;
  for (const Shape& shape : object.Shapes) {
    if (shape.Type != Shape::Kind::Sphere && shape.Type != Shape::Kind::Capsule) return false;
    if (ColorChannel(ClampColor(shape.Color * shape.Tint).a) != 255) return false;
    if (!MeasureRound(shape, m, view, round)) return false;
    glm::vec2 outlineLo(INFINITY);
    glm::vec2 outlineHi(-INFINITY);
    const bool ring = round.Radius >= kRingMinRadius;
    glm::vec2 shapeLo = round.Middle;
    glm::vec2 shapeHi = round.Middle;
    for (int k = 0; k < round.Segments; ++k) {
      glm::vec2 outline;
      glm::vec2 owner;
      round.Point(k, outline, owner);
      outlineLo = glm::min(outlineLo, outline);
      outlineHi = glm::max(outlineHi, outline);
      if (ring) {
        const glm::vec2 inner = owner + (outline - owner) * kInnerRing;
        shapeLo = glm::min(shapeLo, inner);
        shapeHi = glm::max(shapeHi, inner);
      }
    }
    if (!view.OnScreen(outlineLo, outlineHi)) return false;
    // What its triangles reach: the middle, the inner ring when there is one, the outline.
    lo = glm::min(lo, glm::min(shapeLo, outlineLo));
    hi = glm::max(hi, glm::max(shapeHi, outlineHi));
    nearest = std::min(nearest, round.Depth);
  }
  if (!(hi.x - lo.x <= SpritePixels && hi.y - lo.y <= SpritePixels)) return false;
  const Camera& camera = view.Cam;
  const glm::vec3 origin = object.WorldPosition();
  const glm::vec3 s = camera.WorldToScreenPoint(origin, view.Size);
  const glm::vec3 seen = glm::inverse(camera.Rotation) * (origin - camera.Position);
  const glm::vec2 direction =
      std::fabs(seen.z) > 1e-6f ? glm::vec2(seen.x, seen.y) / seen.z : glm::vec2(0.0f);
  const uint64_t key = SpriteKey(object, direction, s.z, std::max(hi.x - lo.x, hi.y - lo.y));
  auto sprite = _sprites.find(key);
  if (sprite == _sprites.end()) return false;
  // One item without triangles where the nearest of its shapes would be painted.
  WorldDrawItem item;
  item.Object = &object;
  item.Depth = nearest;
  item.Sequence = static_cast<uint32_t>(_items.size());
  item.FirstIndex = static_cast<uint32_t>(_indices.size());
  item.IndexCount = 0;
  _items.push_back(item);
  _itemObject.push_back(_objectCount);
  _reused.resize(static_cast<size_t>(_objectCount) + 1);
  _reused[_objectCount] = {&sprite->second, glm::vec2(s.x, view.Size.y - s.y), lo, hi};
  return true;
}

void WorldRenderer::Finish() {
  std::sort(_items.begin(), _items.end(), [](const WorldDrawItem& a, const WorldDrawItem& b) {
    if (a.Layer != b.Layer) return a.Layer < b.Layer;
    if (a.Layer == DrawLayer::Ground) {
      if (a.Height != b.Height) return a.Height < b.Height;
      if (a.Area != b.Area) return a.Area > b.Area;
    }
    if (a.Depth != b.Depth) return a.Depth > b.Depth;  // back to front
    return a.Sequence < b.Sequence;
  });
  _sortedIndices.reserve(_indices.size());
  for (WorldDrawItem& item : _items) {
    const uint32_t start = static_cast<uint32_t>(_sortedIndices.size());
    _sortedIndices.insert(_sortedIndices.end(), _indices.begin() + item.FirstIndex,
                          _indices.begin() + item.FirstIndex + item.IndexCount);
    item.FirstIndex = start;
  }
}

namespace {

uint64_t Mix(uint64_t hash, uint64_t value) {
  // The whole value at once, then spread by a multiply and shifts (a 64-bit finaliser) so that
  // every bit of it reaches every bit of the hash, nearby integers included: every object's key
  // of every frame goes through here a few dozen times.
  hash = (hash ^ value) * 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  return hash ^ (hash >> 29);
}

uint64_t MixFloat(uint64_t hash, float value) {
  uint32_t bits = 0;
  static_assert(sizeof(bits) == sizeof(value));
  std::memcpy(&bits, &value, sizeof(bits));
  return Mix(hash, bits);
}

int64_t Step(float value, float quantum) {
  const float q = std::floor(value / quantum);
  return std::isfinite(q) ? static_cast<int64_t>(std::clamp(q, -1e9f, 1e9f)) : 0;
}

}  // namespace

WorldRenderer::WorldRenderer() = default;

WorldRenderer::WorldRenderer(const Options& options) : _options(options) {}

WorldRenderer::~WorldRenderer() {
  if (_groundCache != nullptr) SDL_DestroyTexture(_groundCache);
  if (_shadedGround != nullptr) SDL_DestroyTexture(_shadedGround);
  ClearSprites();
}

void WorldRenderer::ClearSprites() {
  for (auto& [key, sprite] : _sprites)
    SDL_DestroyTexture(sprite.Texture);
  _sprites.clear();
}

void WorldRenderer::DrawRuns(SDL_Renderer* renderer, const std::vector<SDL_Vertex>& vertices,
                             const int* indices, size_t count) const {
  // Runs of opaque triangles are drawn without blending. The result is the same, but the
  // software renderer fills an unblended one-colour triangle straight into the frame, while a
  // blended one goes through a scratch surface of its own: that alone was most of a frame.
  auto opaque = [&](size_t first) {
    return vertices[static_cast<size_t>(indices[first])].color.a == 255 &&
           vertices[static_cast<size_t>(indices[first + 1])].color.a == 255 &&
           vertices[static_cast<size_t>(indices[first + 2])].color.a == 255;
  };
  count -= count % 3;
  size_t start = 0;
  while (start < count) {
    const bool runOpaque = opaque(start);
    size_t stop = start + 3;
    while (stop < count && opaque(stop) == runOpaque)
      stop += 3;
    SDL_SetRenderDrawBlendMode(renderer, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices + start, static_cast<int>(stop - start));
    start = stop;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void WorldRenderer::ShadowRows(const std::vector<SDL_Vertex>& vertices, size_t firstItem,
                               size_t endItem, glm::ivec2 size) {
  // Each shadow is a convex polygon (a fan over its own vertices), cut into rows of whole pixels
  // (those whose centre it covers): only shaded pixels are touched.
  std::vector<ShadowSpan>& spans = _shadowSpans;
  spans.clear();
  if (size.x <= 0 || size.y <= 0) return;
  const float width = static_cast<float>(size.x);
  const float height = static_cast<float>(size.y);
  std::vector<float>& left = _shadowLeft;
  std::vector<float>& right = _shadowRight;
  for (size_t i = firstItem; i < endItem; ++i) {
    const WorldDrawItem& item = _items[i];
    if (item.IndexCount < 3) continue;
    const size_t first = static_cast<size_t>(_sortedIndices[item.FirstIndex]);
    const size_t count = item.IndexCount / 3 + 2;
    float top = INFINITY;
    float bottom = -INFINITY;
    for (size_t k = first; k < first + count; ++k) {
      top = std::min(top, vertices[k].position.y);
      bottom = std::max(bottom, vertices[k].position.y);
    }
    // Rows whose centre (y + 0.5) lies in [top, bottom).
    const int rowFrom = static_cast<int>(std::ceil(std::clamp(top, 0.0f, height) - 0.5f));
    const int rowTo = static_cast<int>(std::ceil(std::clamp(bottom, 0.0f, height) - 0.5f));
    if (rowTo <= rowFrom) continue;
    const size_t rows = static_cast<size_t>(rowTo - rowFrom);
    left.assign(rows, INFINITY);
    right.assign(rows, -INFINITY);
    // Each edge gives the rows it crosses their x; a convex outline is crossed twice a row.
    for (size_t k = 0; k < count; ++k) {
      SDL_FPoint a = vertices[first + k].position;
      SDL_FPoint b = vertices[first + (k + 1) % count].position;
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      const int from = std::max(rowFrom, static_cast<int>(std::ceil(std::clamp(a.y, 0.0f, height) - 0.5f)));
      const int to = std::min(rowTo, static_cast<int>(std::ceil(std::clamp(b.y, 0.0f, height) - 0.5f)));
      const float slope = (b.x - a.x) / (b.y - a.y);
      for (int row = from; row < to; ++row) {
        const float x = a.x + slope * (static_cast<float>(row) + 0.5f - a.y);
        const size_t r = static_cast<size_t>(row - rowFrom);
        left[r] = std::min(left[r], x);
        right[r] = std::max(right[r], x);
      }
    }
    for (size_t r = 0; r < rows; ++r) {
      if (!(right[r] > left[r])) continue;
      // Columns whose centre lies in [left, right).
      const int from = static_cast<int>(std::ceil(std::clamp(left[r], 0.0f, width) - 0.5f));
      const int to = static_cast<int>(std::ceil(std::clamp(right[r], 0.0f, width) - 0.5f));
      if (to > from) spans.push_back({rowFrom + static_cast<int>(r), from, to});
    }
  }
}

void WorldRenderer::MergeShadowRows(glm::ivec2 size) {
  // The rows of all shadows merged, so that each covered run of a row is darkened once:
  // overlapping shadows shade the ground once.
  const std::vector<ShadowSpan>& spans = _shadowSpans;
  std::vector<SDL_Rect>& rects = _shadowRects;
  rects.clear();
  if (spans.empty()) return;
  // Bucketed by row (a counting sort), then each row's few runs in order of their start.
  std::vector<uint32_t>& rowStart = _shadowRowStart;
  rowStart.assign(static_cast<size_t>(size.y) + 1, 0);
  for (const ShadowSpan& span : spans)
    ++rowStart[static_cast<size_t>(span.Row) + 1];
  for (size_t r = 1; r < rowStart.size(); ++r)
    rowStart[r] += rowStart[r - 1];
  std::vector<ShadowSpan>& sorted = _shadowSorted;
  sorted.resize(spans.size());
  {
    std::vector<uint32_t>& fill = _shadowRowFill;
    fill.assign(rowStart.begin(), rowStart.end() - 1);
    for (const ShadowSpan& span : spans)
      sorted[fill[static_cast<size_t>(span.Row)]++] = span;
  }
  for (size_t row = 0; row + 1 < rowStart.size(); ++row) {
    const auto begin = sorted.begin() + rowStart[row];
    const auto end = sorted.begin() + rowStart[row + 1];
    if (begin == end) continue;
    std::sort(begin, end, [](const ShadowSpan& a, const ShadowSpan& b) { return a.From < b.From; });
    for (auto it = begin; it != end;) {
      ShadowSpan run = *it++;
      while (it != end && it->From <= run.To)
        run.To = std::max(run.To, (it++)->To);
      rects.push_back({run.From, run.Row, run.To - run.From, 1});
    }
  }
}

namespace {

SDL_Color ShadowShade(const glm::vec4& color) {
  const glm::vec4 shade = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
  return {static_cast<Uint8>(shade.r), static_cast<Uint8>(shade.g), static_cast<Uint8>(shade.b),
          static_cast<Uint8>(shade.a)};
}

// The renderer as the shadows' fill leaves it.
void SetShadowState(SDL_Renderer* renderer, SDL_Color shade) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, shade.r, shade.g, shade.b, shade.a);
}

// Where a format's red, green and blue lie, when it has 32-bit pixels of 8-bit red, green and
// blue and no alpha: then each channel can be worked on alone, by a table of its 256 values.
struct PlainChannels {
  uint32_t Mask = 0;  // the three channels' bits
  int Shift[3] = {0, 0, 0};
};

std::optional<PlainChannels> PlainChannelsOf(uint32_t format) {
  SDL_PixelFormat* pf = SDL_AllocFormat(format);
  if (pf == nullptr) return std::nullopt;
  const bool plain = pf->BytesPerPixel == 4 && pf->Amask == 0 && pf->Rloss == 0 &&
                     pf->Gloss == 0 && pf->Bloss == 0;
  const PlainChannels channels{pf->Rmask | pf->Gmask | pf->Bmask,
                               {pf->Rshift, pf->Gshift, pf->Bshift}};
  SDL_FreeFormat(pf);
  if (!plain) return std::nullopt;
  return channels;
}

uint32_t* SurfaceRow(SDL_Surface* surface, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

}  // namespace

void WorldRenderer::FillShadows(SDL_Renderer* renderer, glm::ivec2 size) {
  MergeShadowRows(size);
  const std::vector<SDL_Rect>& rects = _shadowRects;
  if (rects.empty()) return;
  SetShadowState(renderer, ShadowShade(_options.ShadowColor));
  SDL_RenderFillRects(renderer, rects.data(), static_cast<int>(rects.size()));
}

bool WorldRenderer::LearnShade(uint32_t format) {
  const SDL_Color shade = ShadowShade(_options.ShadowColor);
  const uint32_t color = static_cast<uint32_t>(shade.r) | static_cast<uint32_t>(shade.g) << 8 |
                         static_cast<uint32_t>(shade.b) << 16 | static_cast<uint32_t>(shade.a) << 24;
  if (_shadeKnown && format == _shadeFormat && color == _shadeColor) return _shadeUsable;
  _shadeKnown = true;
  _shadeFormat = format;
  _shadeColor = color;
  _shadeUsable = false;
  // Each channel is shaded on its own, so a table of 256 values a channel says what the fill
  // makes of any pixel.
  const std::optional<PlainChannels> plain = PlainChannelsOf(format);
  if (!plain) return false;
  const uint32_t channels = plain->Mask;
  std::copy(std::begin(plain->Shift), std::end(plain->Shift), std::begin(_shadeShift));
  // Every value of every channel, once with the other bits clear and once with them set, shaded
  // by the software renderer's own blended fill.
  SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 256, 2, 32, format);
  if (probe == nullptr) return false;
  SDL_Renderer* fill = SDL_CreateSoftwareRenderer(probe);
  bool read = false;
  if (fill != nullptr && SDL_LockSurface(probe) == 0) {
    for (int y = 0; y < 2; ++y) {
      uint32_t* row = SurfaceRow(probe, y);
      for (uint32_t v = 0; v < 256; ++v) {
        row[v] = (y == 0 ? 0u : ~channels) | v << _shadeShift[0] | v << _shadeShift[1] |
                 v << _shadeShift[2];
      }
    }
    SDL_UnlockSurface(probe);
    SetShadowState(fill, shade);
    const SDL_Rect all{0, 0, 256, 2};
    read = SDL_RenderFillRect(fill, &all) == 0 && SDL_RenderFlush(fill) == 0 &&
           SDL_LockSurface(probe) == 0;
  }
  bool same = read;
  if (read) {
    const uint32_t* first = static_cast<const uint32_t*>(probe->pixels);
    _shadeRest = first[0] & ~channels;
    for (int y = 0; y < 2 && same; ++y) {
      const uint32_t* row = SurfaceRow(probe, y);
      for (uint32_t v = 0; v < 256 && same; ++v) {
        for (int c = 0; c < 3; ++c) {
          const uint8_t shaded = static_cast<uint8_t>(row[v] >> _shadeShift[c]);
          if (y == 0) _shadeTable[c][v] = shaded;
          same = same && shaded == _shadeTable[c][v];
        }
        same = same && (row[v] & ~channels) == _shadeRest;
      }
    }
    SDL_UnlockSurface(probe);
  }
  if (fill != nullptr) SDL_DestroyRenderer(fill);
  SDL_FreeSurface(probe);
  // Bits besides the channels that depend on what was there: not a table's business.
  _shadeUsable = same;
  return _shadeUsable;
}

bool WorldRenderer::LearnCopy(uint32_t format) {
  if (_copyKnown && format == _copyFormat) return _copyUsable;
  _copyKnown = true;
  _copyFormat = format;
  _copyUsable = false;
  const std::optional<PlainChannels> plain = PlainChannelsOf(format);
  if (!plain) return false;
  const uint32_t channels = plain->Mask;
  const int* shift = plain->Shift;
  _copyChannels = channels;
  // Opaque pixels of a sprite, each channel through all its values, copied as the renderer copies
  // a sprite onto pixels whose other bits are clear and onto pixels whose other bits are set.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* onto = SDL_CreateRGBSurfaceWithFormat(0, 256, 2, 32, format);
  auto channel = [](uint32_t v, int c) { return (v * (2u * static_cast<uint32_t>(c) + 1u)) & 0xffu; };
  bool same = from != nullptr && onto != nullptr && SDL_LockSurface(from) == 0;
  if (same) {
    uint32_t* row = static_cast<uint32_t*>(from->pixels);
    for (uint32_t v = 0; v < 256; ++v)
      row[v] = 0xff000000u | channel(v, 0) << 16 | channel(v, 1) << 8 | channel(v, 2);
    SDL_UnlockSurface(from);
    same = SDL_LockSurface(onto) == 0;
  }
  uint32_t rest[2] = {0x5a5a5a5au & channels, ~channels | (0xa5a5a5a5u & channels)};
  if (same) {
    for (int y = 0; y < 2; ++y) {
      uint32_t* row = SurfaceRow(onto, y);
      for (int x = 0; x < 256; ++x)
        row[x] = rest[y];
    }
    SDL_UnlockSurface(onto);
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
    for (int y = 0; y < 2 && same; ++y) {
      SDL_Rect at{0, y, 256, 1};
      same = SDL_BlitSurface(from, nullptr, onto, &at) == 0;
    }
    same = same && SDL_LockSurface(onto) == 0;
  }
  bool keeps = true;
  bool constant = true;
  if (same) {
    const uint32_t* first = static_cast<const uint32_t*>(onto->pixels);
    _copyRest = first[0] & ~channels;
    for (int y = 0; y < 2; ++y) {
      const uint32_t* row = SurfaceRow(onto, y);
      for (uint32_t v = 0; v < 256; ++v) {
        for (int c = 0; c < 3; ++c)
          same = same && ((row[v] >> shift[c]) & 0xffu) == channel(v, c);
        keeps = keeps && (row[v] & ~channels) == (rest[y] & ~channels);
        constant = constant && (row[v] & ~channels) == _copyRest;
      }
    }
    SDL_UnlockSurface(onto);
  }
  if (from != nullptr) SDL_FreeSurface(from);
  if (onto != nullptr) SDL_FreeSurface(onto);
  _copyKeepsRest = !constant && keeps;
  _copyUsable = same && (constant || keeps);
  return _copyUsable;
}

bool WorldRenderer::ReadSprite(SDL_Renderer* renderer, Sprite& sprite) {
  // Read in the output's format: a picture of another format reads it again.
  if (sprite.Readable >= 0 && sprite.PixelsFormat == _groundFormat) return sprite.Readable == 1;
  sprite.Readable = 0;
  sprite.PixelsFormat = _groundFormat;
  if (!LearnCopy(_groundFormat)) return false;
  SDL_PixelFormat* pf = SDL_AllocFormat(_groundFormat);
  if (pf == nullptr) return false;
  const int shift[3] = {pf->Rshift, pf->Gshift, pf->Bshift};
  SDL_FreeFormat(pf);
  const glm::ivec2 size = sprite.Size;
  const size_t width = static_cast<size_t>(size.x);
  std::vector<uint32_t>& argb = _spriteRead;
  argb.resize(width * static_cast<size_t>(size.y));
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, sprite.Texture) != 0) return false;
  const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                                         size.x * 4) == 0;
  SDL_SetRenderTarget(renderer, previous);
  if (!read) return false;
  sprite.Pixels.assign(argb.size(), 0);
  sprite.Runs.clear();
  const uint32_t rest = _copyKeepsRest ? 0u : _copyRest;
  for (int y = 0; y < size.y; ++y) {
    int from = -1;
    for (int x = 0; x <= size.x; ++x) {
      const uint32_t p = x < size.x ? argb[static_cast<size_t>(y) * width + x] : 0u;
      const uint32_t alpha = p >> 24;
      if (alpha != 0 && alpha != 255) {
        sprite.Pixels.clear();
        sprite.Runs.clear();
        return false;
      }
      if (alpha == 255) {
        sprite.Pixels[static_cast<size_t>(y) * width + x] =
            rest | ((p >> 16) & 0xffu) << shift[0] | ((p >> 8) & 0xffu) << shift[1] |
            (p & 0xffu) << shift[2];
        if (from < 0) from = x;
      } else if (from >= 0) {
        sprite.Runs.push_back({y, from, x});
        from = -1;
      }
    }
  }
  sprite.Readable = 1;
  return true;
}

bool WorldRenderer::CanShadeInPlace(SDL_Renderer* renderer, glm::ivec2 size) {
  const size_t width = static_cast<size_t>(size.x);
  if (!_options.ShadeInPlace || size.x <= 0 || size.y <= 0 ||
      _groundPixels.size() != width * static_cast<size_t>(size.y))
    return false;
  if (!LearnShade(_groundFormat)) return false;
  if (renderer != _softwareAsked) {
    // Shading in memory pays where the renderer's pixels are in memory too. A device renderer
    // would upload the whole screen each frame in place of a few batched fills, and blend its
    // fills its own way, not as the shade learnt from the software one.
    SDL_RendererInfo info{};
    _softwareAsked = renderer;
    _software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  if (!_software) return false;
  if (_shadedGround == nullptr || renderer != _shadedOwner || size != _shadedSize ||
      _groundFormat != _shadedFormat) {
    if (_shadedGround != nullptr) SDL_DestroyTexture(_shadedGround);
    _shadedValid = false;
    _shadedOwner = renderer;
    _shadedSize = size;
    _shadedFormat = _groundFormat;
    _shadedGround = SDL_CreateTexture(renderer, _groundFormat, SDL_TEXTUREACCESS_STREAMING, size.x,
                                      size.y);
    if (_shadedGround == nullptr) return false;
    SDL_SetTextureBlendMode(_shadedGround, SDL_BLENDMODE_NONE);
  }
  return true;
}

void WorldRenderer::ComposeGround(SDL_Renderer* renderer, glm::ivec2 size) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(_shadedGround, nullptr, &pixels, &pitch) != 0) {
    // Painted the usual way after all.
    _shadedValid = false;
    SDL_RenderCopy(renderer, _groundCache, nullptr, nullptr);
    FillShadows(renderer, size);
    for (const Composed& c : _composed) {
      const SDL_Rect target{c.At.x, c.At.y, c.Picture->Size.x, c.Picture->Size.y};
      SDL_RenderCopy(renderer, c.Picture->Texture, nullptr, &target);
    }
    _composed.clear();
    return;
  }
  const size_t width = static_cast<size_t>(size.x);
  auto row = [&](int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                       static_cast<ptrdiff_t>(y) * pitch);
  };
  const uint32_t* ground = _groundPixels.data();
  auto groundAt = [&](int x, int y) { return ground + static_cast<size_t>(y) * width + x; };
  if (!_shadedValid || _shadedHash != _groundHash) {
    // The whole ground in shadow, once: each frame's shadows are then copies of runs of it.
    const int rs = _shadeShift[0];
    const int gs = _shadeShift[1];
    const int bs = _shadeShift[2];
    _groundShaded.resize(_groundPixels.size());
    for (size_t i = 0; i < _groundPixels.size(); ++i) {
      const uint32_t p = _groundPixels[i];
      _groundShaded[i] = _shadeRest |
                         static_cast<uint32_t>(_shadeTable[0][(p >> rs) & 0xffu]) << rs |
                         static_cast<uint32_t>(_shadeTable[1][(p >> gs) & 0xffu]) << gs |
                         static_cast<uint32_t>(_shadeTable[2][(p >> bs) & 0xffu]) << bs;
    }
  }
  if (!_shadedValid || _shadedHash != _groundHash || _shadedPixels * 4 > _groundPixels.size()) {
    // A new ground, or last frame's changes over much of it: all of it anew, row by row.
    for (int y = 0; y < size.y; ++y)
      std::memcpy(row(y), groundAt(0, y), width * sizeof(uint32_t));
  } else {
    // Only last frame's shadows and sprites to take away.
    for (const ShadowSpan& span : _shadedSpans) {
      std::memcpy(row(span.Row) + span.From, groundAt(span.From, span.Row),
                  static_cast<size_t>(span.To - span.From) * sizeof(uint32_t));
    }
  }
  std::vector<ShadowSpan>& changed = _shadedSpans;
  changed = _shadowSpans;
  size_t changedPixels = 0;
  // Runs of overlapping shadows copy the same shaded pixels twice: the ground is shaded once.
  const uint32_t* shaded = _groundShaded.data();
  for (const ShadowSpan& span : _shadowSpans) {
    const size_t count = static_cast<size_t>(span.To - span.From);
    std::memcpy(row(span.Row) + span.From,
                shaded + static_cast<size_t>(span.Row) * width + static_cast<size_t>(span.From),
                count * sizeof(uint32_t));
    changedPixels += count;
  }
  // Then the sprites, in painting order, cut where the screen ends.
  const uint32_t channels = _copyChannels;
  for (const Composed& c : _composed) {
    const Sprite& sprite = *c.Picture;
    const size_t spriteWidth = static_cast<size_t>(sprite.Size.x);
    for (const ShadowSpan& run : sprite.Runs) {
      const int y = c.At.y + run.Row;
      if (y < 0 || y >= size.y) continue;
      const int from = std::max(0, c.At.x + run.From);
      const int to = std::min(size.x, c.At.x + run.To);
      if (to <= from) continue;
      const uint32_t* source = sprite.Pixels.data() + static_cast<size_t>(run.Row) * spriteWidth +
                               static_cast<size_t>(from - c.At.x);
      uint32_t* target = row(y) + from;
      const size_t count = static_cast<size_t>(to - from);
      if (_copyKeepsRest) {
        for (size_t x = 0; x < count; ++x)
          target[x] = (target[x] & ~channels) | source[x];
      } else {
        std::memcpy(target, source, count * sizeof(uint32_t));
      }
      changed.push_back({y, from, to});
      changedPixels += count;
    }
  }
  _composed.clear();
  SDL_UnlockTexture(_shadedGround);
  _shadedValid = true;
  _shadedHash = _groundHash;
  _shadedPixels = changedPixels;
  SDL_RenderCopy(renderer, _shadedGround, nullptr, nullptr);
  if (!_shadowSpans.empty()) SetShadowState(renderer, ShadowShade(_options.ShadowColor));
}

uint64_t WorldRenderer::SpriteKey(const SceneObject& object, glm::vec2 direction, float depth,
                                  float extent) const {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const Shape& shape : object.Shapes) {
    hash = Mix(hash, static_cast<uint64_t>(shape.Type));
    for (int i = 0; i < 4; ++i)
      hash = MixFloat(hash, shape.Color[i] * shape.Tint[i]);
    for (int i = 0; i < 3; ++i) {
      hash = MixFloat(hash, shape.Size[i]);
      hash = MixFloat(hash, shape.Offset[i]);
    }
  }
  // Turned, stretched and placed on the screen alike, within what a few pixels can show.
  const glm::mat4 m = object.LocalToWorld();
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r)
      hash = Mix(hash, static_cast<uint64_t>(Step(m[c][r], SpriteTurn)));
  }
  // Seen from the same direction: one picture stands for a place where the view turns by less
  // than what moves the object's outline by a fraction of a pixel (a larger object, a finer step).
  const float slack = SpriteSlack / std::max(extent, 1.0f);
  const int fineness = static_cast<int>(std::ceil(-std::log2(slack)));
  const float step = std::exp2(-static_cast<float>(fineness));
  hash = Mix(hash, static_cast<uint64_t>(fineness));
  hash = Mix(hash, static_cast<uint64_t>(Step(direction.x, step)));
  hash = Mix(hash, static_cast<uint64_t>(Step(direction.y, step)));
  hash = Mix(hash, static_cast<uint64_t>(Step(std::log(std::max(depth, 1e-3f)), SpriteDepth)));
  return hash;
}

void WorldRenderer::DrawSolids(SDL_Renderer* renderer, const Camera& camera,
                               const std::vector<SDL_Vertex>& vertices, size_t firstItem,
                               glm::ivec2 size, bool compose) {
  ++_spriteFrame;
  const bool sprites = _options.Sprites && SDL_RenderTargetSupported(renderer) == SDL_TRUE;

  // Each object's solid items: small opaque ones are painted as one cached picture, where the
  // nearest of its items would be painted.
  struct Group {
    size_t First = 0;
    size_t Last = 0;
    glm::vec2 Lo{INFINITY};
    glm::vec2 Hi{-INFINITY};
    bool Opaque = true;
  };
  // By the object's place in the scene's order (items keep their place from before the sort).
  std::vector<Group> groups;
  auto groupOf = [&](const WorldDrawItem& item) -> Group* {
    return sprites ? &groups[_itemObject[item.Sequence]] : nullptr;
  };
  // The object's next item after each one, in painting order.
  std::vector<size_t>& next = _nextOfObject;
  next.assign(_items.size(), _items.size());
  if (sprites) {
    groups.resize(_objectCount);
    constexpr size_t kNone = static_cast<size_t>(-1);
    for (Group& g : groups)
      g.First = kNone;
    for (size_t i = firstItem; i < _items.size(); ++i) {
      const WorldDrawItem& item = _items[i];
      Group& g = *groupOf(item);
      if (g.First == kNone) {
        g.First = i;
      } else {
        next[g.Last] = i;
      }
      g.Last = i;
      if (const Reused* reused = ReusedOf(item)) {
        g.Lo = reused->Lo;
        g.Hi = reused->Hi;
        continue;
      }
      for (uint32_t k = item.FirstIndex; k < item.FirstIndex + item.IndexCount; ++k) {
        const SDL_Vertex& v = vertices[static_cast<size_t>(_sortedIndices[k])];
        g.Lo = glm::min(g.Lo, glm::vec2(v.position.x, v.position.y));
        g.Hi = glm::max(g.Hi, glm::vec2(v.position.x, v.position.y));
        g.Opaque = g.Opaque && v.color.a == 255;
      }
    }
  }
  // One standing at the edge of the screen too: its copy is cut where the screen ends.
  auto small = [&](const Group& g) {
    const glm::vec2 extent = g.Hi - g.Lo;
    return g.Opaque && extent.x <= SpritePixels && extent.y <= SpritePixels;
  };

  const glm::vec2 screen(size);
  std::vector<int>& pending = _pending;
  pending.clear();
  // While composing, sprites go into the ground's copy; the first thing that cannot paints it.
  _composed.clear();
  auto endCompose = [&] {
    if (!compose) return;
    compose = false;
    ComposeGround(renderer, size);
  };
  std::vector<int>& own = _spriteIndices;
  std::vector<SDL_Vertex>& local = _spriteVertices;
  for (size_t i = firstItem; i < _items.size(); ++i) {
    const WorldDrawItem& item = _items[i];
    const Group* found = groupOf(item);
    if (found == nullptr || !small(*found)) {
      endCompose();
      pending.insert(pending.end(), _sortedIndices.begin() + item.FirstIndex,
                     _sortedIndices.begin() + item.FirstIndex + item.IndexCount);
      continue;
    }
    if (found->Last != i) continue;
    const Group& g = *found;
    if (const Reused* reused = ReusedOf(item)) {
      // Its cached picture, found while building.
      Sprite& picture = *reused->Picture;
      picture.LastUsed = _spriteFrame;
      const glm::ivec2 at = glm::ivec2(glm::round(reused->Anchor + picture.Offset));
      if (compose && ReadSprite(renderer, picture)) {
        _composed.push_back({&picture, at});
        continue;
      }
      endCompose();
      DrawRuns(renderer, vertices, pending.data(), pending.size());
      pending.clear();
      const SDL_Rect target{at.x, at.y, picture.Size.x, picture.Size.y};
      SDL_RenderCopy(renderer, picture.Texture, nullptr, &target);
      continue;
    }
    const glm::vec3 origin = item.Object->WorldPosition();
    const glm::vec3 s = camera.WorldToScreenPoint(origin, screen);
    const glm::vec2 anchor(s.x, screen.y - s.y);
    const glm::vec3 seen = glm::inverse(camera.Rotation) * (origin - camera.Position);
    const glm::vec2 direction =
        std::fabs(seen.z) > 1e-6f ? glm::vec2(seen.x, seen.y) / seen.z : glm::vec2(0.0f);
    const uint64_t key =
        SpriteKey(*item.Object, direction, s.z, std::max(g.Hi.x - g.Lo.x, g.Hi.y - g.Lo.y));
    auto sprite = _sprites.find(key);
    if (sprite == _sprites.end()) {
      // First seen: this object's own triangles, in their order, into a picture of their size.
      const glm::ivec2 corner = glm::ivec2(glm::floor(g.Lo));
      const glm::ivec2 extent = glm::ivec2(glm::ceil(g.Hi)) - corner + 1;
      const glm::vec2 shift(corner);
      own.clear();
      local.clear();
      for (size_t j = g.First; j < _items.size(); j = next[j]) {
        const WorldDrawItem& part = _items[j];
        for (uint32_t k = part.FirstIndex; k < part.FirstIndex + part.IndexCount; ++k) {
          SDL_Vertex v = vertices[static_cast<size_t>(_sortedIndices[k])];
          v.position = {v.position.x - shift.x, v.position.y - shift.y};
          own.push_back(static_cast<int>(local.size()));
          local.push_back(v);
        }
      }
      Sprite made;
      made.Texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       extent.x, extent.y);
      SDL_Texture* previous = SDL_GetRenderTarget(renderer);
      if (made.Texture == nullptr || SDL_SetRenderTarget(renderer, made.Texture) != 0) {
        if (made.Texture != nullptr) SDL_DestroyTexture(made.Texture);
        endCompose();
        // Painted as triangles after all, where its nearest item would have been.
        DrawRuns(renderer, vertices, pending.data(), pending.size());
        pending.clear();
        for (size_t j = g.First; j < _items.size(); j = next[j]) {
          DrawRuns(renderer, vertices, _sortedIndices.data() + _items[j].FirstIndex,
                   _items[j].IndexCount);
        }
        continue;
      }
      SDL_SetTextureBlendMode(made.Texture, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
      SDL_RenderClear(renderer);
      DrawRuns(renderer, local, own.data(), own.size());
      SDL_SetRenderTarget(renderer, previous);
      made.Size = extent;
      made.Offset = glm::vec2(corner) - anchor;
      sprite = _sprites.emplace(key, made).first;
    }
    sprite->second.LastUsed = _spriteFrame;
    const glm::ivec2 at = glm::ivec2(glm::round(anchor + sprite->second.Offset));
    if (compose && ReadSprite(renderer, sprite->second)) {
      _composed.push_back({&sprite->second, at});
      continue;
    }
    endCompose();
    DrawRuns(renderer, vertices, pending.data(), pending.size());
    pending.clear();
    const SDL_Rect target{at.x, at.y, sprite->second.Size.x, sprite->second.Size.y};
    SDL_RenderCopy(renderer, sprite->second.Texture, nullptr, &target);
  }
  endCompose();
  DrawRuns(renderer, vertices, pending.data(), pending.size());

  // Looks not seen for a while (the crowd moved on) are let go, all of them if there are too many.
  if (_spriteFrame % 30 == 0 || _sprites.size() > MaxSprites) {
    for (auto it = _sprites.begin(); it != _sprites.end();) {
      if (_spriteFrame - it->second.LastUsed > SpriteKeepDraws || _sprites.size() > MaxSprites) {
        SDL_DestroyTexture(it->second.Texture);
        it = _sprites.erase(it);
      } else {
        ++it;
      }
    }
  }
}

namespace {

// The pixel format of what the renderer draws into: a copy in that format is a plain copy of
// rows, one in another format is converted pixel by pixel. Unknown for a renderer of a surface.
Uint32 OutputFormat(SDL_Renderer* renderer) {
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) {
    if (SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr) != 0)
      format = SDL_PIXELFORMAT_UNKNOWN;
  } else if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
    format = SDL_GetWindowPixelFormat(window);
  }
  return format;
}

}  // namespace

bool WorldRenderer::CacheGround(SDL_Renderer* renderer, const std::vector<SDL_Vertex>& vertices,
                                size_t count, glm::ivec2 size) {
  // The ground rarely changes while the camera stands still, yet its few triangles cover the
  // whole screen: painting it is a copy of the last picture of it while it stays the same. With
  // an opaque background the picture holds the background where the ground leaves it uncovered.
  const bool backed = _options.Background.a >= 1.0f;
  const glm::vec4 background = glm::clamp(_options.Background, 0.0f, 1.0f) * 255.0f + 0.5f;
  uint64_t hash = Mix(0xcbf29ce484222325ull, count);
  const Uint32 format = OutputFormat(renderer);
  hash = Mix(Mix(Mix(hash, reinterpret_cast<uintptr_t>(renderer)), static_cast<uint32_t>(size.x)),
             static_cast<uint32_t>(size.y));
  hash = Mix(hash, format);
  if (backed) {
    for (int k = 0; k < 3; ++k)
      hash = Mix(hash, static_cast<uint64_t>(background[k]));
  }
  bool opaque = true;
  for (size_t i = 0; i < count; ++i) {
    const SDL_Vertex& v = vertices[static_cast<size_t>(_sortedIndices[i])];
    hash = MixFloat(MixFloat(hash, v.position.x), v.position.y);
    uint32_t color = 0;
    std::memcpy(&color, &v.color, sizeof(color));
    hash = Mix(hash, color);
    opaque = opaque && v.color.a == 255;
  }
  const bool same = hash == _groundHash && renderer == _groundOwner && size == _groundSize;
  const bool steady = same || hash == _groundSeen;
  _groundSeen = hash;
  if (same && _groundReady) return true;
  // Only once it stood still for a frame, and only a ground with no see-through part that covers
  // the whole screen (or one over the opaque background): the copy replaces what is behind it.
  if (!steady || (!opaque && !backed) || count == 0 || (same && !_groundReady)) return false;
  if (_groundCache != nullptr) {
    SDL_DestroyTexture(_groundCache);
    _groundCache = nullptr;
  }
  _groundOwner = renderer;
  _groundSize = size;
  _groundHash = hash;
  _groundReady = false;
  _groundPixels.clear();
  _shadedValid = false;
  if (_groundCache == nullptr) {
    _groundCache = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     size.x, size.y);
    if (_groundCache == nullptr) return false;
    SDL_SetTextureBlendMode(_groundCache, SDL_BLENDMODE_NONE);
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, _groundCache) != 0) return false;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  if (backed) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(background.r),
                           static_cast<Uint8>(background.g), static_cast<Uint8>(background.b), 255);
  } else {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  }
  SDL_RenderClear(renderer);
  DrawRuns(renderer, vertices, _sortedIndices.data(), count);
  std::vector<uint32_t> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
  const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                         size.x * 4) == 0;
  SDL_SetRenderTarget(renderer, previous);
  _groundReady = read && std::all_of(pixels.begin(), pixels.end(),
                                     [](uint32_t p) { return (p >> 24) == 0xffu; });
  if (!_groundReady) return false;
  // Kept in the output's own format, so that every frame's copy of it is a copy of rows (the
  // software renderer converts every pixel of a picture of another format).
  if (format != SDL_PIXELFORMAT_UNKNOWN && format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Texture* native = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    if (native != nullptr && SDL_SetRenderTarget(renderer, native) == 0) {
      SDL_SetTextureBlendMode(native, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(renderer, _groundCache, nullptr, nullptr);
      // Kept in memory too, for the shadows to be shaded into a copy of it.
      _groundPixels.resize(pixels.size());
      if (SDL_RenderReadPixels(renderer, nullptr, format, _groundPixels.data(), size.x * 4) != 0)
        _groundPixels.clear();
      _groundFormat = format;
      SDL_SetRenderTarget(renderer, previous);
      SDL_DestroyTexture(_groundCache);
      _groundCache = native;
    } else if (native != nullptr) {
      SDL_DestroyTexture(native);
    }
  }
  return true;
}

void WorldRenderer::Draw(SDL_Renderer* renderer, const Scene& scene, const Camera& camera) {
  scene.MarkDrawn();
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  auto clear = [&] {
    if (!(_options.Background.a > 0.0f)) return;
    const glm::vec4 c = glm::clamp(_options.Background, 0.0f, 1.0f) * 255.0f + 0.5f;
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                           static_cast<Uint8>(c.b), static_cast<Uint8>(c.a));
    SDL_RenderClear(renderer);
  };
  _shadedLast = false;
  // Sprites stand for looks seen from this camera with this light: a turned camera or another
  // screen sees them differently.
  const glm::ivec2 size(w, h);
  if (renderer != _spriteOwner || size != _spriteScreen || camera.Rotation != _spriteTurn ||
      camera.FieldOfView != _spriteFieldOfView) {
    ClearSprites();
    _spriteOwner = renderer;
    _spriteScreen = size;
    _spriteTurn = camera.Rotation;
    _spriteFieldOfView = camera.FieldOfView;
  }
  // Objects whose picture is cached are built no further than what finds it.
  _reuseSprites = _options.Sprites && _options.SkipCachedShapes &&
                  SDL_RenderTargetSupported(renderer) == SDL_TRUE;
  Build(scene, camera, glm::vec2(w, h));
  _reuseSprites = false;
  if (_sortedIndices.empty() && _items.empty()) {
    clear();
    return;
  }
  std::vector<SDL_Vertex>& vertices = _sdlVertices;
  vertices.resize(_vertices.size());
  auto channel = [](float c) { return ColorChannel(c); };
  for (size_t i = 0; i < _vertices.size(); ++i) {
    const ScreenVertex& from = _vertices[i];
    SDL_Vertex& to = vertices[i];
    to.position = {from.Position.x, from.Position.y};
    to.color = {channel(from.Color.r), channel(from.Color.g), channel(from.Color.b),
                channel(from.Color.a)};
    to.tex_coord = {0.0f, 0.0f};
  }
  // Layer boundaries, the layers being in painting order: the first item of each layer or
  // above, and where its indices begin.
  auto firstOf = [&](DrawLayer layer) {
    size_t i = 0;
    while (i < _items.size() && _items[i].Layer < layer)
      ++i;
    return i;
  };
  auto indexOf = [&](size_t item) {
    return item < _items.size() ? static_cast<size_t>(_items[item].FirstIndex)
                                : _sortedIndices.size();
  };
  const size_t firstShadow = firstOf(DrawLayer::Shadow);
  const size_t firstMark = firstOf(DrawLayer::Mark);
  const size_t firstSolid = firstOf(DrawLayer::Solid);
  const size_t groundEnd = indexOf(firstShadow);
  // A cached ground covers the whole screen: then nothing of the background would show.
  const bool cached = CacheGround(renderer, vertices, groundEnd, glm::ivec2(w, h));
  if (!cached) {
    clear();
    DrawRuns(renderer, vertices, _sortedIndices.data(), groundEnd);
  }
  ShadowRows(vertices, firstShadow, firstMark, glm::ivec2(w, h));
  _shadedLast = cached && CanShadeInPlace(renderer, glm::ivec2(w, h));
  if (!_shadedLast) {
    if (cached) SDL_RenderCopy(renderer, _groundCache, nullptr, nullptr);
    FillShadows(renderer, glm::ivec2(w, h));
  }
  const size_t marksBegin = indexOf(firstMark);
  const size_t marksEnd = indexOf(firstSolid);
  // Marks lie over the shadows and under every sprite: then the ground's copy holds no sprite.
  const bool marks = marksEnd > marksBegin;
  if (_shadedLast && marks) {
    _composed.clear();
    ComposeGround(renderer, glm::ivec2(w, h));
  }
  if (marks)
    DrawRuns(renderer, vertices, _sortedIndices.data() + marksBegin, marksEnd - marksBegin);
  DrawSolids(renderer, camera, vertices, firstSolid, glm::ivec2(w, h), _shadedLast && !marks);
}

}  // namespace bulwark
