// The floor the page is measured against (frontends/web/tests/bench.js): a
// WebGL 2 canvas of the page's size, in device pixels, cleared and presented
// every animation frame, built with the page's compiler and flags.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

static int frames;

static void Frame(void) {
  if (frames++ == 0) EM_ASM(window.skiplineFirstFrameAt = performance.now());
  glClearColor(0.49f, 0.77f, 0.94f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int main(void) {
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  const double dpr = emscripten_get_device_pixel_ratio();
  emscripten_set_canvas_element_size("#canvas", (int)(w * dpr + 0.5), (int)(h * dpr + 0.5));
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.antialias = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &a);
  if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) return 1;
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
