#pragma once
// The one place the renderer includes the GL ES 3.0 API. The same header
// exists under emscripten (WebGL 2), so the renderer builds there unchanged;
// nothing but the renderer (frontends/gles3/), the desktop's window and
// offscreen drawing and the web page includes it.
#include <GLES3/gl3.h>
