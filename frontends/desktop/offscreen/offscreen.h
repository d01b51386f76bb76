#pragma once
// Drawing the game without a window or a display server: a GL ES 3 context
// on Mesa's surfaceless EGL platform, a multisampled framebuffer, the pixels
// read back, and PNG screenshots. Used by --screenshot, the render tests and
// the render benchmark. No GL or EGL header leaks out of here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/desktop/offscreen/png_writer.h"
#include "frontends/gles3/renderer.h"

namespace platform {
class Engine;
}

namespace skipline {

// A context, a width × height target (4× multisampled when the GL allows)
// and the renderer, kept together; the context is current while it lives.
class OffscreenRenderer {
 public:
  static std::unique_ptr<OffscreenRenderer> Create(int width, int height, std::string& error, int samples = 4);
  // Whether this process opened the shared display: its driver's threads
  // then stay until the process ends.
  static bool DisplayOpened();
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // Draws the engine's state; the pixels stay in the target until read.
  void Render(platform::Engine& engine);
  // Waits until the GL has finished drawing (frame timing).
  void Finish();
  // The least any frame of `triangles` triangles costs on this target, for
  // the render benchmark to measure frames against: a clear, then that many
  // flat-coloured triangles tiling the target once (every pixel shaded
  // once), depth tested, in one draw.
  void DrawFloor(int triangles);
  // RGBA, 4 bytes a pixel, the top row first.
  bool ReadPixels(std::vector<uint8_t>& rgba);
  int width() const { return width_; }
  int height() const { return height_; }
  gfx::Renderer& renderer() { return *renderer_; }
  // The GL's own name for itself ("llvmpipe …").
  const std::string& glRenderer() const { return glName_; }

 private:
  OffscreenRenderer() = default;
  struct Gl;
  std::unique_ptr<Gl> gl_;
  std::unique_ptr<gfx::Renderer> renderer_;
  int width_ = 0, height_ = 0;
  std::string glName_;
};

// The engine's current state drawn offscreen at width × height and written
// as a PNG. False with a message (no EGL, no GL ES 3, unwritable file).
bool RenderScreenshot(platform::Engine& engine, int width, int height, const std::string& pngPath, std::string& error);
// The same on a target kept by the caller (a run that takes many pictures).
bool RenderScreenshot(OffscreenRenderer& target, platform::Engine& engine, const std::string& pngPath,
                      std::string& error);

}  // namespace skipline
