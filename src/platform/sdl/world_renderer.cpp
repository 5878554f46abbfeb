// Projection, shading and painter's ordering of the scene's shapes.
#include "platform/sdl/world_renderer.h"

#include <algorithm>
#include <cmath>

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

  float Depth(const glm::vec3& world) const { return glm::dot(world - Position, Forward); }
  // Screen pixels with y down, as SDL draws.
  glm::vec2 Project(const glm::vec3& world) const {
    const glm::vec3 s = Cam.WorldToScreenPoint(world, Size);
    return glm::vec2(s.x, Size.y - s.y);
  }
  // Whether a set of screen points can touch the screen at all.
  bool OnScreen(const glm::vec2& min, const glm::vec2& max) const {
    return max.x >= 0.0f && max.y >= 0.0f && min.x <= Size.x && min.y <= Size.y;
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

glm::vec4 Lit(const glm::vec4& base, float shade) {
  return glm::vec4(glm::vec3(base) * shade, base.a);
}

// Keeps the part of a convex polygon in front of the near plane.
template <class DepthFn>
std::vector<glm::vec3> ClipNear(const std::vector<glm::vec3>& points, const DepthFn& depth,
                                float near) {
  std::vector<glm::vec3> out;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& a = points[i];
    const glm::vec3& b = points[(i + 1) % n];
    const float da = depth(a) - near;
    const float db = depth(b) - near;
    if (da >= 0.0f) out.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

// A projected ellipsoid: its screen centre and the 2x2 shape matrix whose
// support function gives its outline.
struct ScreenEllipse {
  glm::vec2 Centre;
  glm::mat2 Spread;

  glm::vec2 Support(const glm::vec2& direction) const {
    const glm::vec2 sd = Spread * direction;
    const float extent = glm::dot(direction, sd);
    if (!(extent > 1e-12f)) return Centre;
    return Centre + sd / std::sqrt(extent);
  }
};

struct Ellipsoid {
  glm::vec3 Centre;
  glm::vec3 Axes[3];  // half-axes in world space
};

// A sphere is one ellipsoid; a capsule runs along its longest axis (upright
// when tied), its two caps as round as its cross-section.
std::vector<Ellipsoid> RoundParts(const Shape& shape, const glm::mat4& m) {
  const glm::vec3 size = glm::abs(shape.Size);
  const glm::mat3 basis(m);
  const glm::vec3 centre = glm::vec3(m * glm::vec4(shape.Offset, 1.0f));
  glm::vec3 axes[3];
  for (int i = 0; i < 3; ++i) {
    glm::vec3 unit(0.0f);
    unit[i] = size[i] * 0.5f;
    axes[i] = basis * unit;
  }
  if (shape.Type != Shape::Kind::Capsule) return {{centre, {axes[0], axes[1], axes[2]}}};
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
  std::vector<Ellipsoid> parts{{centre + direction * shaft, {a, b, direction * capHalf}}};
  if (shaft > 1e-6f) parts.push_back({centre - direction * shaft, {a, b, direction * capHalf}});
  return parts;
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
  const float lightLength = glm::length(_options.LightDirection);
  _light = lightLength > 0.0f ? _options.LightDirection / lightLength : glm::vec3(0, 1, 0);
  View view{camera,
            screenSize,
            camera.Position,
            camera.Rotation * glm::vec3(1, 0, 0),
            camera.Rotation * glm::vec3(0, 1, 0),
            camera.Rotation * glm::vec3(0, 0, 1),
            _light};
  scene.ForEach([&](SceneObject& object) {
    if (!object.Shapes.empty()) AddObject(object, view);
    return true;
  });
  Finish();
}

void WorldRenderer::AddObject(const SceneObject& object, const View& view) {
  const glm::mat4 m = object.LocalToWorld();
  if (_options.Shadows) AddShadow(object, m, view);
  for (const Shape& shape : object.Shapes) {
    switch (shape.Type) {
      case Shape::Kind::Box:
        AddBox(object, shape, m, view);
        break;
      case Shape::Kind::Quad:
        AddQuad(object, shape, m, view);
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
  std::vector<glm::vec3> corners(4);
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

void WorldRenderer::AddQuad(const SceneObject& object, const Shape& shape, const glm::mat4& m,
                            const View& view) {
  const glm::vec3 size = glm::abs(shape.Size);
  // The quad spans the two largest axes; the smallest is its normal.
  int normalAxis = 0;
  for (int i = 1; i < 3; ++i) {
    if (size[i] < size[normalAxis]) normalAxis = i;
  }
  const int b = (normalAxis + 1) % 3;
  const int c = (normalAxis + 2) % 3;
  static constexpr float kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  std::vector<glm::vec3> corners(4);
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

void WorldRenderer::AddShadow(const SceneObject& object, const glm::mat4& m, const View& view) {
  const float ground = _options.GroundHeight;
  // Shadows fall away from the light; a light at the horizon would cast them to infinity.
  if (!(view.Light.y > 0.1f)) return;
  std::vector<glm::vec3> points;
  for (const Shape& shape : object.Shapes) {
    if (shape.Color.a * shape.Tint.a <= 0.0f) continue;
    if (shape.Type == Shape::Kind::Box) {
      const glm::vec3 half = glm::abs(shape.Size) * 0.5f;
      for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                               i & 4 ? half.z : -half.z);
        points.push_back(glm::vec3(m * glm::vec4(shape.Offset + corner, 1.0f)));
      }
    } else if (shape.Type != Shape::Kind::Quad) {
      for (const Ellipsoid& part : RoundParts(shape, m)) {
        // Eight directions keep a shadow round enough; each side more is another blended
        // triangle, the dearest thing the software renderer draws.
        constexpr int kShadowDirections = 8;
        for (int k = 0; k < kShadowDirections; ++k) {
          const float a = 2.0f * kPi * static_cast<float>(k) / kShadowDirections;
          for (float lift : {-0.7f, 0.0f, 0.7f}) {
            const float ring = std::sqrt(1.0f - lift * lift);
            points.push_back(part.Centre +
                             ring * (std::cos(a) * part.Axes[0] + std::sin(a) * part.Axes[2]) +
                             lift * part.Axes[1]);
          }
        }
        points.push_back(part.Centre + part.Axes[1]);
        points.push_back(part.Centre - part.Axes[1]);
      }
    }
  }
  if (points.empty()) return;
  std::vector<glm::vec2> footprint;
  footprint.reserve(points.size());
  bool above = false;
  for (const glm::vec3& p : points) {
    const float height = std::max(0.0f, p.y - ground);
    above = above || height > 0.0f;
    const glm::vec3 q = p - view.Light * (height / view.Light.y);
    footprint.push_back(glm::vec2(q.x, q.z));
  }
  if (!above) return;
  const std::vector<glm::vec2> hull = ConvexHull(std::move(footprint));
  if (hull.size() < 3) return;
  std::vector<glm::vec3> corners;
  corners.reserve(hull.size());
  float area = 0.0f;
  for (size_t i = 0; i < hull.size(); ++i) {
    corners.push_back(glm::vec3(hull[i].x, ground, hull[i].y));
    const glm::vec2& next = hull[(i + 1) % hull.size()];
    area += hull[i].x * next.y - next.x * hull[i].y;
  }
  AddPolygon(object, corners, _options.ShadowColor, DrawLayer::Shadow, std::fabs(area) * 0.5f,
             view);
}

void WorldRenderer::AddPolygon(const SceneObject& object, const std::vector<glm::vec3>& corners,
                               const glm::vec4& color, DrawLayer layer, float area,
                               const View& view) {
  const std::vector<glm::vec3> clipped = ClipNear(
      corners, [&](const glm::vec3& p) { return view.Depth(p); }, view.Cam.Near);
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
}

void WorldRenderer::AddRound(const SceneObject& object, const Shape& shape, const glm::mat4& m,
                             const View& view) {
  const glm::vec3 size = glm::abs(shape.Size);
  const glm::mat3 basis(m);
  const glm::vec3 centre = glm::vec3(m * glm::vec4(shape.Offset, 1.0f));
  float reach = 0.0f;
  for (int i = 0; i < 3; ++i)
    reach += glm::length(basis[i] * size[i] * 0.5f);
  if (!(reach > 0.0f)) return;
  const float depth = view.Depth(centre);
  // Round shapes are not clipped: one that reaches the near plane is left out.
  if (depth - reach < view.Cam.Near || depth > view.Cam.Far) return;

  const std::vector<Ellipsoid> parts = RoundParts(shape, m);

  std::vector<ScreenEllipse> ellipses;
  glm::vec2 middle(0.0f);
  for (const Ellipsoid& part : parts) {
    ScreenEllipse e{view.Project(part.Centre), glm::mat2(0.0f)};
    for (const glm::vec3& axis : part.Axes) {
      const glm::vec2 v =
          (view.Project(part.Centre + axis) - view.Project(part.Centre - axis)) * 0.5f;
      e.Spread += glm::outerProduct(v, v);
    }
    if (!Finite(e.Centre) || !Finite(e.Spread[0]) || !Finite(e.Spread[1])) return;
    middle += e.Centre;
    ellipses.push_back(e);
  }
  middle /= static_cast<float>(ellipses.size());

  // As many outline points as the shape's size on screen needs, one about every 8 pixels: a
  // crowd of distant mobs would otherwise be thousands of invisible slivers to rasterise.
  float radius = 0.0f;
  for (const ScreenEllipse& e : ellipses)
    radius = std::max(radius, std::sqrt(std::max(0.0f, e.Spread[0][0] + e.Spread[1][1])));
  constexpr float kPixelsPerSegment = 8.0f;
  const int wanted = static_cast<int>(std::ceil(2.0f * kPi * radius / kPixelsPerSegment));
  const int segments = std::clamp(wanted, 8, std::max(8, _options.OutlineSegments));
  const glm::vec4 base = ClampColor(shape.Color * shape.Tint);
  const glm::vec3 towardCamera = -view.Forward;
  const float innerLift = std::sqrt(1.0f - kInnerRing * kInnerRing);
  const uint32_t first = static_cast<uint32_t>(_vertices.size());
  _vertices.push_back({middle, Lit(base, Shade(towardCamera))});
  glm::vec2 lo(INFINITY);
  glm::vec2 hi(-INFINITY);
  // Inner ring at first + 1 + 2k, outline at first + 2 + 2k.
  for (int k = 0; k < segments; ++k) {
    const float angle = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
    const glm::vec2 direction(std::cos(angle), std::sin(angle));
    glm::vec2 outline = ellipses[0].Support(direction);
    glm::vec2 owner = ellipses[0].Centre;
    for (size_t e = 1; e < ellipses.size(); ++e) {
      const glm::vec2 p = ellipses[e].Support(direction);
      if (glm::dot(direction, p) > glm::dot(direction, outline)) {
        outline = p;
        owner = ellipses[e].Centre;
      }
    }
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
  item.Depth = depth;
  item.Height = centre.y;
  item.Sequence = static_cast<uint32_t>(_items.size());
  item.FirstIndex = static_cast<uint32_t>(_indices.size());
  const int base0 = static_cast<int>(first);
  // A shape only a few pixels across shows no inner ring: a fan from the lit middle to the rim
  // shades it as well with a third of the triangles.
  constexpr float kRingMinRadius = 14.0f;
  const bool ring = radius >= kRingMinRadius;
  for (int k = 0; k < segments; ++k) {
    const int next = (k + 1) % segments;
    const int inner = base0 + 1 + 2 * k;
    const int outer = inner + 1;
    const int innerNext = base0 + 1 + 2 * next;
    const int outerNext = innerNext + 1;
    if (!ring) {
      _indices.insert(_indices.end(), {base0, outer, outerNext});
      continue;
    }
    _indices.insert(_indices.end(), {base0, inner, innerNext});
    _indices.insert(_indices.end(), {inner, outer, outerNext});
    _indices.insert(_indices.end(), {inner, outerNext, innerNext});
  }
  item.IndexCount = static_cast<uint32_t>(_indices.size()) - item.FirstIndex;
  _items.push_back(item);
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

void WorldRenderer::Draw(SDL_Renderer* renderer, const Scene& scene, const Camera& camera) {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  Build(scene, camera, glm::vec2(w, h));
  if (_sortedIndices.empty()) return;
  std::vector<SDL_Vertex> vertices(_vertices.size());
  for (size_t i = 0; i < _vertices.size(); ++i) {
    glm::vec4 c = _vertices[i].Color;
    for (int k = 0; k < 4; ++k)
      c[k] = std::isfinite(c[k]) ? std::clamp(c[k], 0.0f, 1.0f) : 0.0f;
    c = c * 255.0f + 0.5f;
    vertices[i].position = {_vertices[i].Position.x, _vertices[i].Position.y};
    vertices[i].color = {static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b),
                         static_cast<Uint8>(c.a)};
    vertices[i].tex_coord = {0.0f, 0.0f};
  }
  // Runs of opaque triangles are drawn without blending. The result is the same, but the
  // software renderer fills an unblended one-colour triangle straight into the frame, while a
  // blended one goes through a scratch surface of its own: that alone was most of a frame.
  auto opaque = [&](size_t first) {
    return vertices[static_cast<size_t>(_sortedIndices[first])].color.a == 255 &&
           vertices[static_cast<size_t>(_sortedIndices[first + 1])].color.a == 255 &&
           vertices[static_cast<size_t>(_sortedIndices[first + 2])].color.a == 255;
  };
  const size_t count = _sortedIndices.size() - _sortedIndices.size() % 3;
  size_t start = 0;
  while (start < count) {
    const bool runOpaque = opaque(start);
    size_t end = start + 3;
    while (end < count && opaque(end) == runOpaque)
      end += 3;
    SDL_SetRenderDrawBlendMode(renderer, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       _sortedIndices.data() + start, static_cast<int>(end - start));
    start = end;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace bulwark
