// Offscreen drawing through EGL's surfaceless platform (no X, no GPU needed:
// Mesa's llvmpipe draws on the CPU), and PNG output.
#include "frontends/desktop/offscreen/offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontends/gles3/gl.h"
#include "frontends/gles3/shaders.h"
#include "platform/engine.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
// Draws frames of the game, or a plain floor of triangles, into framebuffers of its own and reads
// them back as top-down RGBA for a PNG. Create opens the shared display, makes a context and
// builds a multisampled target plus a single-sampled one. Render or DrawFloor fills the first;
// Finish or ReadPixels then resolves it into the second. Each target has its own context, and GL
// calls act on whichever is current, so the drawing, reading and destroying methods make theirs
// current first, while Finish relies on the draw before it.
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace skipline {

namespace {

// One EGL display for the process, initialised on first use and never
// terminated: terminating it would pull the rug from under any other
// context still alive (tests make several).
bool displayTried = false;

// The first call decides for the whole process: its display, or the text of its failure, is kept
// and handed to later callers without another attempt.
EGLDisplay SharedDisplay(std::string& error) {
  static EGLDisplay display = EGL_NO_DISPLAY;
  bool& tried = displayTried;
  static std::string failure;
  if (!tried) {
    tried = true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The core entry point is tried first; the extension's function is the second way in, used
    // when the first yields no display and the lookup found one.
    EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY && getPlatformDisplay)
      d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d == EGL_NO_DISPLAY) {
      failure = "no EGL surfaceless display (is Mesa's libegl-mesa0 installed?)";
    } else if (!eglInitialize(d, &major, &minor)) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "EGL does not initialise (error 0x%04X)", unsigned(eglGetError()));
      failure = buf;
    } else {
      // Stored only after eglInitialize succeeded, so a display that was found but would not start
      // still reads as EGL_NO_DISPLAY below.
      display = d;
    }
  }
  if (display == EGL_NO_DISPLAY) error = failure;
  return display;
}

}  // namespace

// The handles of one target. They start as zero or none, so the destructor can clean up after a
// Create that stopped halfway: GL ignores the name 0 when deleting framebuffers and renderbuffers.
struct OffscreenRenderer::Gl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  GLuint resolveFbo = 0, resolveColor = 0;
  int samples = 0;
  GLuint floorProgram = 0, floorVao = 0, floorVbo = 0;
  int floorTriangles = 0;

  // No surface is bound, so framebuffer 0 has no picture behind it; drawing has to go into msFbo
  // or resolveFbo.
  bool MakeCurrent() const { return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE; }
};

// Turns true at the first attempt to open the display, whether or not it succeeded.
bool OffscreenRenderer::DisplayOpened() { return displayTried; }

// A failure at any step returns null with the reason in `error`. Until the context is stored in
// the new object there is nothing for the caller to free; after that the object's destructor does
// it.
std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height, std::string& error, int samples) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384) {
    error = "the offscreen size must be 1 to 16384 pixels each way";
    return nullptr;
  }
  EGLDisplay display = SharedDisplay(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  // eglCreateContext makes a context for the API bound to this thread, so ES has to be chosen
  // before it.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = "EGL has no OpenGL ES";
    return nullptr;
  }
  // Drawing goes into our own framebuffer, so any surface type will do
  // (the default, a window, is what a surfaceless display lacks).
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                  EGL_DONT_CARE,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES3_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
    error = "EGL offers no OpenGL ES 3 configuration";
    return nullptr;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    error = "EGL cannot make an OpenGL ES 3.0 context";
    return nullptr;
  }
  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
  r->gl_ = std::make_unique<Gl>();
  Gl& g = *r->gl_;
  g.display = display;
  // From here the object owns the context, and every early return below releases it through the
  // destructor.
  g.context = context;
  if (!g.MakeCurrent()) {
    error = "EGL cannot make the offscreen context current (no surfaceless contexts?)";
    return nullptr;  // the destructor frees the context
  }
  r->width_ = width;
  r->height_ = height;
  if (const GLubyte* name = glGetString(GL_RENDERER)) r->glName_ = reinterpret_cast<const char*>(name);

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // The request is lowered to what the driver offers: 8 samples with a limit of 4 gives 4. A
  // request of 0 gives a target without multisampling.
  g.samples = std::clamp(samples, 0, int(maxSamples));
  glGenFramebuffers(1, &g.msFbo);
  glGenRenderbuffers(1, &g.msColor);
  glGenRenderbuffers(1, &g.msDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, g.msColor);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, g.msDepth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, g.msFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.msColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.msDepth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // glReadPixels cannot read a multisampled framebuffer, so a second, single-sampled one takes the
  // resolved picture. Its size and colour format match the first, as ES 3.0 demands of a
  // multisample blit.
  glGenFramebuffers(1, &g.resolveFbo);
  glGenRenderbuffers(1, &g.resolveColor);
  glBindRenderbuffer(GL_RENDERBUFFER, g.resolveColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, g.resolveFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.resolveColor);
  // The check looks at the framebuffer bound at the time, so each is checked while bound and the
  // two results are joined.
  complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete) {
    error = "the offscreen framebuffer is incomplete";
    return nullptr;
  }
  r->renderer_ = std::make_unique<gfx::Renderer>();
  if (!r->renderer_->Init(error)) return nullptr;
  return r;
}

// Another target's context may be current when this one dies, and the same names could denote its
// objects there; so the deletes run only once this context is current. The display is left open
// for the others.
OffscreenRenderer::~OffscreenRenderer() {
  if (!gl_) return;
  Gl& g = *gl_;
  if (g.context != EGL_NO_CONTEXT && g.MakeCurrent()) {
    renderer_.reset();  // its GL objects go while their context is current
    const GLuint fbos[] = {g.msFbo, g.resolveFbo};
    glDeleteFramebuffers(2, fbos);
    const GLuint rbs[] = {g.msColor, g.msDepth, g.resolveColor};
    glDeleteRenderbuffers(3, rbs);
    if (g.floorProgram) glDeleteProgram(g.floorProgram);
    if (g.floorVbo) glDeleteBuffers(1, &g.floorVbo);
    if (g.floorVao) glDeleteVertexArrays(1, &g.floorVao);
  }
  // EGL puts off destroying a context while it is current, so it is released first.
  eglMakeCurrent(g.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (g.context != EGL_NO_CONTEXT) eglDestroyContext(g.display, g.context);
}

// Leaves the picture in the multisampled framebuffer; it can be read only after a resolve.
void OffscreenRenderer::Render(platform::Engine& engine) {
  gl_->MakeCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->msFbo);
  renderer_->Render(engine, width_, height_);
}

void OffscreenRenderer::Finish() {
  // Resolving is part of a frame's cost, so it is timed with it.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->msFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl_->resolveFbo);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Blocks until the GPU has carried out the commands, so that a time taken after this call
  // includes the drawing and not just its queueing.
  glFinish();
}

namespace {
// Corners are given directly in clip space, at one depth and in one colour, so no matrix, texture
// or light is involved.
const gfx::ShaderSource kFloorShader = {"floor",
                                        R"(#version 300 es
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.5, 1.0); }
)",
                                        R"(#version 300 es
precision mediump float;
out vec4 outColor;
void main() { outColor = vec4(0.4, 0.6, 0.8, 1.0); }
)"};
}  // namespace

// The program and buffers are made on the first call, and the grid is rebuilt only when the
// triangle count changes; repeated calls with one count just clear and draw.
void OffscreenRenderer::DrawFloor(int triangles) {
  Gl& g = *gl_;
  g.MakeCurrent();
  if (!g.floorProgram) {
    std::string error;
    g.floorProgram = gfx::BuildProgram(kFloorShader, error);
    glGenVertexArrays(1, &g.floorVao);
    glGenBuffers(1, &g.floorVbo);
  }
  if (triangles != g.floorTriangles) {
    // A grid of cells about as wide as tall, two triangles a cell, and the
    // odd one over as half a cell; whatever the grid lacks is degenerate.
    const int cells = (triangles + 1) / 2;
    // For 100 triangles at 1080x1920: 50 cells, sqrt(50 * 1080 / 1920) = 5.3, so 5 columns and 10
    // rows of 216 by 192 pixels. The floor of 1 keeps the divisions below valid.
    int cols = std::max(1, int(std::lround(std::sqrt(double(cells) * width_ / height_))));
    // Rounded up, so that the grid has at least `cells` places.
    int rows = std::max(1, (cells + cols - 1) / cols);
    std::vector<float> v;
    v.reserve(size_t(triangles) * 6);
    int made = 0;
    for (int r = 0; r < rows && made < triangles; ++r)
      for (int c = 0; c < cols && made < triangles; ++c) {
        // Spreads the columns over clip space's -1 to 1: of 5 columns, the one at c = 2 runs from
        // -0.2 to 0.2.
        const float x0 = -1.0f + 2.0f * float(c) / float(cols), x1 = -1.0f + 2.0f * float(c + 1) / float(cols);
        const float y0 = -1.0f + 2.0f * float(r) / float(rows), y1 = -1.0f + 2.0f * float(r + 1) / float(rows);
        v.insert(v.end(), {x0, y0, x1, y0, x1, y1});
        // An odd count ends here with half a cell: of 7 triangles, the fourth cell gets only its
        // first.
        if (++made < triangles) {
          v.insert(v.end(), {x0, y0, x1, y1, x0, y1});
          ++made;
        }
      }
    while (made++ < triangles) v.insert(v.end(), {0, 0, 0, 0, 0, 0});
    // The vertex array remembers the attribute layout and its buffer, so it must be bound before
    // they are set; later draws then need to bind only it.
    glBindVertexArray(g.floorVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.floorVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    g.floorTriangles = triangles;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, g.msFbo);
  glViewport(0, 0, width_, height_);
  // glClear leaves depth untouched while depth writes are off, so they are turned on before it.
  glDepthMask(GL_TRUE);
  glClearColor(0.55f, 0.8f, 1.0f, 1.0f);
  // The target's depth and stencil share their words: cleared together, as
  // the game's frame clears them, they are a plain fill.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The game's renderer draws in this same context, so the floor sets the state it depends on
  // instead of counting on defaults.
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(g.floorProgram);
  glBindVertexArray(g.floorVao);
  glDrawArrays(GL_TRIANGLES, 0, triangles * 3);
  glBindVertexArray(0);
}

// Resolves the picture itself, so Finish need not come first. On failure `rgba` keeps its old
// contents.
bool OffscreenRenderer::ReadPixels(std::vector<uint8_t>& rgba) {
  gl_->MakeCurrent();
  while (glGetError() != GL_NO_ERROR) {
  }  // only the read's own errors count here
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->msFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl_->resolveFbo);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->resolveFbo);
  const size_t row = size_t(width_) * 4;
  std::vector<uint8_t> flipped(row * size_t(height_));
  // Rows are packed without padding, to match the stride of width * 4 bytes used for the flip.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows run bottom up; images and the game's screen run top down.
  rgba.resize(flipped.size());
  // At a height of 1920, output row 0 comes from GL's row 1919 and output row 1919 from GL's row
  // 0.
  for (int y = 0; y < height_; ++y) std::copy_n(&flipped[size_t(height_ - 1 - y) * row], row, &rgba[size_t(y) * row]);
  return true;
}

// Builds a whole context for a single picture and drops it on return; for several pictures, keep
// one target and use the overload below.
bool RenderScreenshot(platform::Engine& engine, int width, int height, const std::string& pngPath, std::string& error) {
  auto r = OffscreenRenderer::Create(width, height, error);
  return r && RenderScreenshot(*r, engine, pngPath, error);
}

bool RenderScreenshot(OffscreenRenderer& target, platform::Engine& engine, const std::string& pngPath,
                      std::string& error) {
  target.Render(engine);
  // Passed on before the pixels are read, so the renderer's warnings reach the engine even when
  // the read fails.
  for (const std::string& m : target.renderer().TakeMessages()) engine.Warn(m);
  std::vector<uint8_t> pixels;
  if (!target.ReadPixels(pixels)) {
    error = "reading the offscreen pixels failed";
    return false;
  }
  // Opaque: a screenshot shows the screen, not the framebuffer's alpha.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return WritePng(pngPath, target.width(), target.height(), pixels, error);
}

}  // namespace skipline
