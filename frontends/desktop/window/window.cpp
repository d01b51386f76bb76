// The desktop window loop on GLFW with a GL ES 3.0 context.
#include "frontends/desktop/window/window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "frontends/gles3/adaptive_quality.h"
#include "frontends/gles3/draw_target.h"
#include "frontends/gles3/gl.h"
#include "frontends/gles3/renderer.h"
#include "platform/engine.h"

namespace skipline {

namespace {

std::string g_lastGlfwError;

extern "C" void OnGlfwError(int code, const char* description) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " (GLFW error 0x%05X)", unsigned(code));
  g_lastGlfwError = std::string(description ? description : "unknown") + buf;
}

struct WindowState {
  platform::Engine* engine = nullptr;
  bool iconified = false;
  bool unfocused = false;
  bool Paused() const { return iconified || unfocused; }
};

WindowState& StateOf(GLFWwindow* w) { return *static_cast<WindowState*>(glfwGetWindowUserPointer(w)); }

// Cursor positions are in screen units; the game's pointer is in framebuffer
// pixels (more of them on a HiDPI screen), origin at the upper left.
platform::Vec2 CursorPixels(GLFWwindow* w, double x, double y) {
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(w, &ww, &wh);
  glfwGetFramebufferSize(w, &fw, &fh);
  float sx = ww > 0 ? float(fw) / float(ww) : 1.0f, sy = wh > 0 ? float(fh) / float(wh) : 1.0f;
  return {float(x) * sx, float(y) * sy};
}

extern "C" void OnMouseButton(GLFWwindow* w, int button, int action, int /*mods*/) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  WindowState& s = StateOf(w);
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  const platform::Vec2 p = CursorPixels(w, x, y);
  if (action == GLFW_RELEASE) {
    s.engine->input().PointerUp(p);  // a release always lands, so no press stays stuck
    return;
  }
  if (action != GLFW_PRESS || s.Paused()) return;
  s.engine->input().PointerDown(p);
}

extern "C" void OnCursorPos(GLFWwindow* w, double x, double y) {
  StateOf(w).engine->input().PointerMove(CursorPixels(w, x, y));
}

extern "C" void OnKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
  if (action == GLFW_REPEAT) return;
  WindowState& s = StateOf(w);
  platform::Key k = platform::Key::None;
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) k = static_cast<platform::Key>('A' + (key - GLFW_KEY_A));
  else if (key == GLFW_KEY_SPACE) k = platform::Key::Space;
  else if (key == GLFW_KEY_ESCAPE) k = platform::Key::Escape;
  else if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F3)
    k = static_cast<platform::Key>(int(platform::Key::F1) + (key - GLFW_KEY_F1));
  else if (key == GLFW_KEY_LEFT) k = platform::Key::Left;
  else if (key == GLFW_KEY_RIGHT) k = platform::Key::Right;
  if (k == platform::Key::None) return;
  if (action == GLFW_PRESS) s.engine->input().PressKey(k);
  else s.engine->input().ReleaseKey(k);
}

extern "C" void OnIconify(GLFWwindow* w, int iconified) { StateOf(w).iconified = iconified == GLFW_TRUE; }
extern "C" void OnFocus(GLFWwindow* w, int focused) {
  WindowState& s = StateOf(w);
  s.unfocused = focused != GLFW_TRUE;
  if (!s.unfocused) return;
  // Releases that happen elsewhere never reach us: nothing stays pressed.
  platform::Input& in = s.engine->input();
  in.PointerUp(in.PointerPosition());
  in.ReleaseKey(platform::Key::Left);
  in.ReleaseKey(platform::Key::Right);
}

// A portrait window that fits the monitor's work area, keeping its shape.
void FitToMonitor(int& width, int& height) {
  GLFWmonitor* m = glfwGetPrimaryMonitor();
  if (!m) return;
  int x = 0, y = 0, w = 0, h = 0;
  glfwGetMonitorWorkarea(m, &x, &y, &w, &h);
  if (w <= 0 || h <= 0) return;
  float k = std::min({1.0f, 0.92f * float(w) / float(width), 0.92f * float(h) / float(height)});
  width = std::max(160, int(float(width) * k));
  height = std::max(284, int(float(height) * k));
}

GLFWwindow* OpenWindow(const WindowOptions& o) {
  int width = std::clamp(o.width, 160, 8192), height = std::clamp(o.height, 160, 8192);
  FitToMonitor(width, height);
  // EGL first (the same path as offscreen drawing), then the platform's own
  // context API. The window itself is not multisampled: the game draws into
  // its own framebuffer when that is worth it (frontends/gles3/draw_target.h).
  const int apis[2] = {GLFW_EGL_CONTEXT_API, GLFW_NATIVE_CONTEXT_API};
  for (int api : apis) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    if (GLFWwindow* w = glfwCreateWindow(width, height, o.title.c_str(), nullptr, nullptr)) return w;
  }
  return nullptr;
}

// Multisampling as asked, or by the GL: software rasterisers draw without.
int ChooseSamples(int asked) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  if (asked >= 0) return std::min(asked, int(most));
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string r = name ? name : "";
  bool software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
                  r.find("SwiftShader") != std::string::npos;
  return software ? 0 : std::min(4, int(most));
}

}  // namespace

int RunWindowed(platform::Engine& engine, const WindowOptions& options) {
  glfwSetErrorCallback(OnGlfwError);
  if (!glfwInit()) {
    std::cerr << "skipline: no window can be opened: " << g_lastGlfwError
              << "\nskipline: run with --headless, or under xvfb-run for a virtual display\n";
    engine.Quit();
    return 1;
  }
  GLFWwindow* window = OpenWindow(options);
  if (!window) {
    std::cerr << "skipline: no OpenGL ES 3.0 window: " << g_lastGlfwError << "\n";
    glfwTerminate();
    engine.Quit();
    return 1;
  }
  WindowState state;
  state.engine = &engine;
  glfwSetWindowUserPointer(window, &state);
  glfwSetMouseButtonCallback(window, OnMouseButton);
  glfwSetKeyCallback(window, OnKey);
  glfwSetCursorPosCallback(window, OnCursorPos);
  glfwSetWindowIconifyCallback(window, OnIconify);
  glfwSetWindowFocusCallback(window, OnFocus);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(options.vsync ? 1 : 0);

  int status = 0;
  {
    gfx::Renderer renderer;
    skipline::gfx::DrawTarget drawTarget{GL_RGBA8};
    const int samples = ChooseSamples(options.samples);
    std::string error;
    if (!renderer.Init(error)) {
      std::cerr << "skipline: the renderer cannot start: " << error << "\n";
      status = 1;
    }
    // With vsync the swap waits for the display; a display that does not
    // wait (a virtual one) is still held to its refresh rate.
    int refresh = 60;
    if (GLFWmonitor* m = glfwGetPrimaryMonitor())
      if (const GLFWvidmode* mode = glfwGetVideoMode(m); mode && mode->refreshRate > 0) refresh = mode->refreshRate;

    gfx::AdaptiveQuality quality(1.0 / refresh, options.quality);
    int shownLevel = -1;
    float contentScale = 1.0f;
    {
      float sx = 1.0f, sy = 1.0f;
      glfwGetWindowContentScale(window, &sx, &sy);
      contentScale = std::max(1.0f, std::min(sx, sy));
    }
    // The target the renderer drew into last: the window (-1) or a framebuffer made.
    int drawnInto = -2;

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point statsStart = last;
    int statsFrames = 0;
    double statsWork = 0.0;
    bool wasPaused = false;
    while (status == 0 && !glfwWindowShouldClose(window) && !engine.QuitRequested()) {
      glfwPollEvents();
      if (state.Paused()) {
        // In the background nothing advances and nothing sounds; the wait
        // sleeps until the window comes back (or closes).
        if (!wasPaused) engine.audio().SetPaused(true);
        wasPaused = true;
        glfwWaitEvents();
        continue;
      }
      if (wasPaused) {
        engine.audio().SetPaused(false);
        wasPaused = false;
        last = Clock::now();  // the time away is not game time
      }
      const Clock::time_point start = Clock::now();
      float dt = std::chrono::duration<float>(start - last).count();
      last = start;
      quality.AddFrame(dt);
      dt =
          std::clamp(dt, 0.0f, platform::Engine::kLongestStep);  // a stall (a dragged window) is not a jump in the game

      int fw = 0, fh = 0;
      glfwGetFramebufferSize(window, &fw, &fh);
      if (fw > 0 && fh > 0) engine.screen() = {fw, fh};
      if (options.beforeFrame) options.beforeFrame(engine, dt);
      engine.Frame(dt);
      if (fw > 0 && fh > 0) {
        const gfx::QualityLevel& level = quality.settings();
        if (quality.level() != shownLevel) {
          shownLevel = quality.level();
          if (options.qualityInUse) *options.qualityInUse = shownLevel;
          if (shownLevel > 0 || options.quality >= 0)
            std::cerr << "skipline: quality " << shownLevel << (quality.pinned() ? " (pinned)" : "") << "\n";
        }
        renderer.options.ShadowsAt(level.shadowMapSize);
        // Fewer pixels than the window's, but never fewer than one a screen unit.
        const float scale = std::max(level.pixelScale, 1.0f / contentScale);
        const int dw = scale < 1.0f ? std::max(16, int(std::lround(float(fw) * scale))) : fw;
        const int dh = scale < 1.0f ? std::max(16, int(std::lround(float(fh) * scale))) : fh;
        const int drawSamples = level.multisampling && dw == fw && dh == fh ? samples : 0;
        // The window's own framebuffer serves when neither samples nor fewer pixels are asked for.
        const bool own = (drawSamples > 0 || dw != fw || dh != fh) && drawTarget.Bind(drawSamples, dw, dh);
        if (!own) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const int into = own ? drawTarget.made() : -1;
        if (into != drawnInto) renderer.TargetChanged();
        drawnInto = into;
        renderer.Render(engine, own ? dw : fw, own ? dh : fh);
        if (own) drawTarget.Show(fw, fh);
      }
      for (const std::string& m : renderer.TakeMessages()) engine.Warn(m);
      glfwSwapBuffers(window);
      if (options.seconds >= 0.0 && engine.time().time >= options.seconds) break;

      const int target = engine.time().targetFrameRate;
      const double cap =
          options.vsync ? refresh * 1.05 : double(target > 0 ? target : std::max(1, options.maxFrameRate));
      const Clock::time_point due =
          start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
      const double work = std::chrono::duration<double>(Clock::now() - start).count();
      if (Clock::now() < due) std::this_thread::sleep_until(due);

      statsWork += work;
      ++statsFrames;
      const double span = std::chrono::duration<double>(Clock::now() - statsStart).count();
      if (span >= 0.5) {
        if (options.overlay) {
          char buf[96];
          std::snprintf(buf, sizeof buf, "%.0f fps  %.2f ms a frame  %dx%d  %dx AA", statsFrames / span,
                        1000.0 * statsWork / statsFrames, fw, fh, samples);
          renderer.options.overlayText = buf;
        }
        statsStart = Clock::now();
        statsFrames = 0;
        statsWork = 0.0;
      }
    }
    // The renderer's GL objects go here, while the context still exists.
  }
  glfwDestroyWindow(window);
  glfwTerminate();
  engine.Quit();
  return status;
}

}  // namespace skipline
