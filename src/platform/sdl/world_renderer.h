// Draws the scene through a camera: every active object's shapes projected to
// the screen, shaded, and painted back to front.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/camera.h"
#include "platform/scene/scene.h"

struct SDL_Renderer;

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
  };

  WorldRenderer() = default;
  explicit WorldRenderer(const Options& options) : _options(options) {}

  // Projects the scene for a surface of `screenSize` pixels. The camera's
  // aspect is used as it is: the caller keeps it equal to the screen's.
  void Build(const Scene& scene, const Camera& camera, glm::vec2 screenSize);
  // The items of the last Build in painting order, and what they index.
  const std::vector<WorldDrawItem>& Items() const { return _items; }
  const std::vector<ScreenVertex>& Vertices() const { return _vertices; }
  const std::vector<int>& Indices() const { return _sortedIndices; }

  // Builds for the renderer's whole output and paints it.
  void Draw(SDL_Renderer* renderer, const Scene& scene, const Camera& camera);

 private:
  struct View;
  void AddObject(const SceneObject& object, const View& view);
  void AddBox(const SceneObject& object, const Shape& shape, const glm::mat4& m, const View& view);
  void AddQuad(const SceneObject& object, const Shape& shape, const glm::mat4& m, const View& view);
  void AddRound(const SceneObject& object, const Shape& shape, const glm::mat4& m,
                const View& view);
  void AddShadow(const SceneObject& object, const glm::mat4& m, const View& view);
  // A flat convex polygon in world space, clipped at the near plane.
  void AddPolygon(const SceneObject& object, const std::vector<glm::vec3>& corners,
                  const glm::vec4& color, DrawLayer layer, float area, const View& view);
  float Shade(const glm::vec3& normal) const;
  void Finish();

  Options _options;
  glm::vec3 _light{0.0f, 1.0f, 0.0f};  // towards the light, unit length
  std::vector<ScreenVertex> _vertices;
  std::vector<int> _indices;
  std::vector<int> _sortedIndices;
  std::vector<WorldDrawItem> _items;
};

}  // namespace bulwark
