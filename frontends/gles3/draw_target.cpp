// The frontends' own draw framebuffer (see draw_target.h).
#include "frontends/gles3/draw_target.h"

#include <algorithm>

namespace skipline::gfx {

// Draws go into an offscreen framebuffer that is rebuilt only when size or samples change, then
// copied to the screen. Bind() comes before drawing and Show() after it, both with the GL context
// current. After one incomplete framebuffer, Bind() keeps returning false.
bool DrawTarget::Bind(int samples, int width, int height) {
  if (failed_) return false;
  if (width != width_ || height != height_ || samples != samples_ || !fbo_) {
    Free();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(2, rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, std::max(0, samples), colourFormat_, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, std::max(0, samples), GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb_[1]);
    width_ = width;
    height_ = height;
    samples_ = samples;
    ++made_;
    // Asked once for each framebuffer made, not in every frame.
    if (askComplete_ && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Deleting the bound framebuffer puts the binding back to 0, so the caller is left on the
      // screen's own.
      Free();
      failed_ = true;
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

void DrawTarget::Show(int screenWidth, int screenHeight) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool same = width_ == screenWidth && height_ == screenHeight;
  // GL ES 3.0 resolves a multisampled source only between equal rectangles, so stretching needs a
  // target without samples.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Zeroed names make a second call do nothing and force the next Bind() to rebuild.
void DrawTarget::Free() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (rb_[0]) glDeleteRenderbuffers(2, rb_);
  fbo_ = 0;
  rb_[0] = rb_[1] = 0;
  width_ = height_ = samples_ = 0;
}

}  // namespace skipline::gfx
