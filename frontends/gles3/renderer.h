#pragma once
// The game's renderer on OpenGL ES 3.0 (WebGL 2 runs it unchanged): it reads
// the engine's live scene each frame and draws, in order,
//   the sun's shadow map of every solid shape, rope and body (kept from the
//   frame before when none of them moved; cleared only where it was drawn on),
//   the depth of the screen interface's opaque parts, so that the world
//   behind them is not shaded,
//   grounds (solid planes), with the shadow map only where a shadow can fall,
//   the sky (the main camera's background, paler towards the horizon) where
//   no ground lies, over the rows of the screen no ground covers,
//   lit meshes and skinned bodies (one sun, sky and ground ambient, fog),
//   line renderers as round-looking ropes of their real width,
//   see-through meshes and ropes (material "_Opacity" or colour alpha < 1), far to near,
//   particle bursts, labels floating in the world,
//   then each canvas' images and texts in hierarchy order, and the GUI labels.
// It draws whatever the scene holds; nothing in it knows the game's objects.
//
// A GL ES 3.0 context must be current for every call, from Init() to the
// destructor (which frees the GL objects). No GL header leaks out of here.
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace skipline::gfx {

struct RenderOptions {
  bool shadows = true;
  int shadowMapSize = 2048;  // texels a side
  // Grounds (solid planes) drawn with the shadow map only where a shadow can
  // fall on them, the rest without it: the same picture for less work.
  bool sunlitGround = true;
  // The world is not shaded where the screen's interface is opaque.
  bool occludeUnderInterface = true;
  // The parts of the screen interface's quads that a later opaque rectangle
  // covers (a card over its own shadow) are cut away, not drawn to be drawn
  // over. The picture is the same but for rounding along the cuts.
  bool trimUnderInterface = true;
  // The screen's interface drawn in batches of one kind (texts, plain
  // rectangles, the rest), each with a program for that kind, wherever the
  // order allows; false: every quad in order with the one program. The
  // picture is the same.
  bool batchInterface = true;
  // The insides of the screen's plain rectangles, where every pixel is
  // wholly covered, drawn with their colour alone; the rounded-box distance
  // only in the rim round them. The picture is the same.
  bool splitInsides = true;
  bool fog = true;
  bool skyGradient = true;  // false: a flat clear in the camera's background
  // The sky drawn only over the rows of the screen that no opaque ground
  // covers from edge to edge (it would lie behind the ground there); false:
  // over the whole screen. The picture is the same.
  bool trimSky = true;
  bool textShadows = true;  // soft drop shadow under UI texts
  std::string overlayText;  // developer text at the upper left (frame times); empty: none

  // Shadows as a quality level has them: a map of `mapSize` texels a side, none for 0.
  void ShadowsAt(int mapSize) {
    shadows = mapSize > 0;
    if (mapSize > 0) shadowMapSize = mapSize;
  }
};

struct RenderStats {
  int meshDraws = 0;  // lit shapes drawn, body parts included
  int shadowDraws = 0;
  int sunlitDraws = 0;      // draws of ground where no shadow can fall, without the shadow map
  bool shadowKept = false;  // nothing that casts changed: last frame's shadow map was used as it was
  int lines = 0;
  int puffs = 0;
  int worldTexts = 0;
  int uiQuads = 0;    // rectangles, icons and glyphs of the UI
  int occluders = 0;  // opaque interface rectangles that hid the world behind them
  int uiTrimmed = 0;  // interface quads cut, or left out, where a later opaque rectangle covers them
  int uiInsides = 0;  // interface rectangles drawn as an inside and a rim
  int skyRows = 0;    // rows of the screen the sky was drawn over
  int glDraws = 0;    // every GL draw call: shadow map, sky, world, ropes, puffs, labels, UI
  int triangles = 0;  // the triangles those draws sent
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds shaders, meshes and textures; false and a message when the
  // context cannot run them.
  bool Init(std::string& error);
  bool Ready() const;
  // Init in two halves, for a host that must not wait for the GL (a browser
  // page, whose GL is another process): StartInit() starts building the
  // programs and makes the rest without a question to the GL; FinishInit()
  // reads how the programs went. With `askWhileBuilding` (the host has
  // enabled KHR_parallel_shader_compile) it first asks whether they are still
  // being built, which does not wait, and says Building until they are; then
  // it is called again later. The first shadow map is made here at
  // options.shadowMapSize, so that a frame asks nothing about it.
  enum class InitState { Building, Ready, Failed };
  void StartInit();
  InitState FinishInit(std::string& error, bool askWhileBuilding);

  // Draws the engine's current state into the bound framebuffer of
  // width × height pixels. The UI is laid out for that size (the engine's
  // screen is set to it for the call and restored after).
  void Render(platform::Engine& engine, int width, int height);

  // What the renderer knows of the framebuffer it draws into (its name and
  // its samples a pixel) is asked of the GL once, at the first frame, and
  // kept: a question to the GL in a frame waits for it (a browser's GPU
  // process). A host that binds another framebuffer, or whose target was
  // remade (a resize, a new context), says so here before the next frame.
  void TargetChanged();
  // A host that knows what it binds tells it instead, before the frame drawn
  // into it: `framebuffer` (0: the screen's own) and its samples a pixel.
  void SetTarget(int framebuffer, int samples);

  RenderOptions options;
  const RenderStats& stats() const;
  // Problems met while drawing (an unknown sprite, a missing camera), each
  // told once; the host prints them.
  std::vector<std::string> TakeMessages();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace skipline::gfx
