#pragma once
// The one place the renderer includes the GL ES 3.0 API. The same header
// exists under emscripten (WebGL 2), so the renderer builds there unchanged;
// nothing outside frontends/desktop/renderer, window and offscreen includes it.
#include <GLES3/gl3.h>
