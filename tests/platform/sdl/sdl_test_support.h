// A small software-rendered surface for pixel checks, with SDL video started on the dummy driver.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace bulwark::testing {

// Starts SDL video on the dummy driver for the length of a test.
class SdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// An off-screen picture: a surface with SDL's software renderer drawing into it.
class Canvas {
 public:
  Canvas(int width, int height) : _width(width), _height(height) {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    _renderer = _surface != nullptr ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
    if (_renderer != nullptr) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  }
  ~Canvas() {
    if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
    if (_surface != nullptr) SDL_FreeSurface(_surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool Ok() const { return _renderer != nullptr; }
  SDL_Renderer* Renderer() const { return _renderer; }
  glm::vec2 Size() const { return glm::vec2(_width, _height); }
  int Width() const { return _width; }
  int Height() const { return _height; }

  void Clear(glm::u8vec4 color) {
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_renderer);
  }

  // What has been drawn so far, read back through the renderer (which flushes it).
  glm::u8vec4 Pixel(int x, int y) {
    Uint32 value = 0;
    SDL_Rect rect{x, y, 1, 1};
    if (SDL_RenderReadPixels(_renderer, &rect, SDL_PIXELFORMAT_ARGB8888, &value, 4) != 0) {
      ADD_FAILURE() << SDL_GetError();
    }
    return glm::u8vec4((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff, value >> 24);
  }

 private:
  int _width;
  int _height;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
};

// The colour clearly leans to one channel: 0 red, 1 green, 2 blue.
inline bool Dominant(glm::u8vec4 pixel, int channel) {
  const int c = pixel[channel];
  for (int other = 0; other < 3; ++other) {
    if (other != channel && c < 2 * pixel[other] + 20) return false;
  }
  return true;
}

}  // namespace bulwark::testing
