#pragma once
// The framebuffer a frontend draws the game into when it is not the screen's
// own: a multisampled one, or one of fewer pixels than the screen (the
// picture's quality), shown on the screen after each frame. Remade when its
// size or samples change; a framebuffer the GL cannot complete is not tried
// again (the frontend draws straight onto the screen then).
#include "frontends/gles3/gl.h"

namespace skipline::gfx {

class DrawTarget {
 public:
  // `colourFormat` must match the screen's for a multisampled resolve
  // (GL_RGBA8 for a window, GL_RGB8 for a canvas without alpha). With
  // `askComplete` false the GL is never asked whether a framebuffer made is
  // complete: for a browser page, where the question waits for the GPU
  // process in the middle of a frame, and WebGL 2 completes one of these
  // formats at up to 4 samples by its own rules.
  explicit DrawTarget(GLenum colourFormat, bool askComplete = true)
      : colourFormat_(colourFormat), askComplete_(askComplete) {}
  ~DrawTarget() { Free(); }
  DrawTarget(const DrawTarget&) = delete;
  DrawTarget& operator=(const DrawTarget&) = delete;

  // Binds it for drawing; false when it cannot be made.
  bool Bind(int samples, int width, int height);
  // Shows the picture on the screen's framebuffer: resolved when it is the
  // screen's size, stretched over it otherwise.
  void Show(int screenWidth, int screenHeight);
  bool Failed() const { return failed_; }
  // Counts every framebuffer made: a new one is a new target for the renderer.
  int made() const { return made_; }
  // The framebuffer bound by the last Bind() and its samples a pixel.
  GLuint framebuffer() const { return fbo_; }
  int samples() const { return samples_; }

 private:
  void Free();

  GLenum colourFormat_;
  GLuint fbo_ = 0, rb_[2] = {0, 0};
  int width_ = 0, height_ = 0, samples_ = 0, made_ = 0;
  bool askComplete_;
  bool failed_ = false;
};

}  // namespace skipline::gfx
