// The renderer: gathers the live scene into draw lists, then draws them with
// GL ES 3.0 (see renderer.h for the order and the look).
#include "frontends/gles3/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <set>
#include <tuple>
#include <unordered_map>

#include "frontends/gles3/font.h"
#include "frontends/gles3/gl.h"
#include "frontends/gles3/icons.h"
#include "frontends/gles3/meshes.h"
#include "frontends/gles3/particles.h"
#include "frontends/gles3/pose.h"
#include "frontends/gles3/shaders.h"
#include "frontends/gles3/text_layout.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace skipline::gfx {

using platform::Color;
using platform::Mat4;
using platform::MeshShape;
using platform::Quat;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// ------------------------------------------------------------------ light

// The sun stands high behind the viewer's left shoulder for a camera
// looking down +z: faces turned to such a camera are lit about as well as
// the ground, and shadows fall long, away from it and a little to the right,
// where they show where everything stands.
const Vec3 kSunDir = Normalized(Vec3{0.35f, -0.85f, 0.7f});  // the way the light travels
constexpr Vec3 kSunColor{0.55f, 0.53f, 0.49f};
constexpr Vec3 kSkyAmbient{0.50f, 0.54f, 0.62f};
constexpr Vec3 kGroundAmbient{0.50f, 0.46f, 0.40f};  // light bounced off a sandy ground

// Text styling, in ems: a dark outline of the text's own colour, and a soft
// shadow below UI texts. Regular (not bold) text is drawn a little thinner,
// the atlas being of the bold face.
constexpr float kOutlineEm = 0.055f;
constexpr float kShadowDropEm = 0.06f;
constexpr float kShadowSoftEm = 0.05f;
constexpr float kBoldEm = 0.008f;
constexpr float kRegularEm = -0.02f;

// ------------------------------------------------------------------ small math

Vec3 Column(const Mat4& m, int c) { return {m.m[c * 4 + 0], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

float Determinant3(const Mat4& m) { return Dot(Column(m, 0), Cross(Column(m, 1), Column(m, 2))); }

// The normal matrix as the cofactor matrix of the upper 3 × 3 (the inverse
// transpose up to a positive factor, which the shader normalises away).
void NormalMatrix(const Mat4& m, float out[9]) {
  Vec3 a = Column(m, 0), b = Column(m, 1), c = Column(m, 2);
  Vec3 x = Cross(b, c), y = Cross(c, a), z = Cross(a, b);
  float s = Dot(a, x) < 0.0f ? -1.0f : 1.0f;
  const Vec3 cols[3] = {x * s, y * s, z * s};
  for (int k = 0; k < 3; ++k) {
    out[k * 3 + 0] = cols[k].x;
    out[k * 3 + 1] = cols[k].y;
    out[k * 3 + 2] = cols[k].z;
  }
}

// Left-handed view space (z forward) to GL clip space.
Mat4 Perspective(float fovYDegrees, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovYDegrees * 0.5f * platform::kDegToRad);
  Mat4 m;
  m.m[0] = t / aspect;
  m.m[5] = t;
  m.m[10] = (f + n) / (f - n);
  m.m[11] = 1.0f;
  m.m[14] = -2.0f * f * n / (f - n);
  m.m[15] = 0.0f;
  return m;
}

// Rows r, u, f of a rotation into a light's space, then an orthographic box.
Mat4 LightMatrix(Vec3 r, Vec3 u, Vec3 f, Vec3 lo, Vec3 hi) {
  Mat4 m;
  const Vec3 rows[3] = {r, u, f};
  for (int i = 0; i < 3; ++i) {
    float scale = 2.0f / (hi[i] - lo[i]);
    m.m[0 * 4 + i] = rows[i].x * scale;
    m.m[1 * 4 + i] = rows[i].y * scale;
    m.m[2 * 4 + i] = rows[i].z * scale;
    m.m[3 * 4 + i] = -(lo[i] + hi[i]) / (hi[i] - lo[i]);
  }
  m.m[3] = m.m[7] = m.m[11] = 0.0f;
  m.m[15] = 1.0f;
  return m;
}

float Opacity(const platform::Material& m) {
  float a = m.color.a * (m.HasFloat("_Opacity") ? m.GetFloat("_Opacity") : 1.0f);
  return std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 1.0f;
}

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The smaller levels of a one-channel texture, each the 2 × 2 average of the
// one above, made here: a software GL would compile and run a shader for
// glGenerateMipmap, a good part of a screenshot's time.
void UploadMipmaps(int width, int height, const std::vector<uint8_t>& level0) {
  std::vector<uint8_t> above(level0), below;
  int w = width, h = height;
  for (GLint level = 1; w > 1 || h > 1; ++level) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    below.resize(size_t(nw) * size_t(nh));
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        const unsigned sum = above[size_t(y0) * size_t(w) + size_t(x0)] + above[size_t(y0) * size_t(w) + size_t(x1)] +
                             above[size_t(y1) * size_t(w) + size_t(x0)] + above[size_t(y1) * size_t(w) + size_t(x1)];
        below[size_t(y) * size_t(nw) + size_t(x)] = uint8_t((sum + 2) / 4);
      }
    glTexImage2D(GL_TEXTURE_2D, level, GL_R8, nw, nh, 0, GL_RED, GL_UNSIGNED_BYTE, below.data());
    above.swap(below);
    w = nw;
    h = nh;
  }
}

bool Finite(const Mat4& m) {
  for (float v : m.m)
    if (!std::isfinite(v)) return false;
  return true;
}

// ------------------------------------------------------------------ vertex formats

struct UiVertex {
  float pos[3];
  float uv[2];
  float color[4];
  float shape[4];
  float fill[4];
  float extra[4];
};

struct LitVertex {
  Vec3 pos;
  Vec3 normal;
};

struct PuffVertex {
  float center[3];
  float corner[2];
  float size;
  float color[4];
};

// One drawn copy of a shape: what the lit and shadow shaders read per
// instance (attribute locations 2 to 9).
struct Instance {
  float model[16];
  float normal[9];
  float color[4];
};

struct MeshGpu {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  bool twoSided = false;
  Vec3 boundsMin, boundsMax;
};

// ------------------------------------------------------------------ draw lists

struct Solid {
  MeshShape shape;
  Mat4 world;
  Color color;  // alpha is the final opacity
  bool casts;
  float radius;  // of a sphere round it, world units
  // Set as the frame is drawn: which mesh and winding it draws with (solids
  // of one batch share a draw), and its place in the frame's instances.
  int batch = 0;
  int instance = 0;
};

struct Rope {
  const std::vector<Vec3>* points;
  float width;
  Color color;
};

// A text floating in the world, or a world-space canvas (then `canvas` is
// set and `unitsPerPixel` maps its reference pixels to world units).
struct WorldLabel {
  const platform::Text* text;
  Vec3 anchor;
  float em;
  float boxW, boxH;
  Vec2 pivot;
  float depth;
  SceneObject* canvas = nullptr;
  float unitsPerPixel = 0.0f;
};

HAlign HorizontalOf(platform::Text::Align a) {
  switch (a) {
    case platform::Text::Align::UpperLeft:
    case platform::Text::Align::MiddleLeft: return HAlign::Left;
    case platform::Text::Align::MiddleRight: return HAlign::Right;
    default: return HAlign::Center;
  }
}

VAlign VerticalOf(platform::Text::Align a) {
  switch (a) {
    case platform::Text::Align::UpperLeft:
    case platform::Text::Align::UpperCenter: return VAlign::Top;
    case platform::Text::Align::LowerCenter: return VAlign::Bottom;
    default: return VAlign::Middle;
  }
}

// The level of detail for a round shape that shows `pixels` of radius.
int DetailFor(float pixels) { return pixels < 12.0f ? 0 : pixels < 70.0f ? 1 : kMeshDetails - 1; }

void SetColor(float out[4], Color c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

}  // namespace

// ====================================================================== Impl

struct Renderer::Impl {
  bool ready = false;
  GLuint shadow = 0, sky = 0, puff = 0, occluder = 0;
  // The lit program, and its sunlit build (no shadow map) for surfaces no
  // shadow can reach.
  struct LitProgram {
    GLuint handle = 0;
    GLint viewProj, lightViewProj, normalOffset, sunDir, sunColor, skyAmbient, groundAmbient, cameraPos, fogColor,
        fogRange, shadowMap, shadowOn, shadowTexel;
  };
  LitProgram lit{}, sunlit{};
  struct {
    GLint lightViewProj;
  } shadowU{};
  struct {
    GLint right, up, forward, zenith, horizon;
  } skyU{};
  struct {
    GLint viewProj, camRight, camUp;
  } puffU{};
  // The interface's program for every kind of quad, and its builds for
  // texts alone and for plain rectangles (the kinds of UiKind).
  struct UiProgram {
    GLuint handle = 0;
    GLint transform, font, icons;
  };
  enum UiKind : uint8_t { kUiAny, kUiText, kUiPlain, kUiKinds };
  UiProgram uiPrograms[kUiKinds]{};
  // The screen interface's quads in batches of one kind: a quad joins the
  // first batch of its kind after the last one it overlaps, so that the
  // picture is the one of drawing them all in order.
  struct UiBatch {
    UiKind kind;
    float x0, y0, x1, y1;  // round its quads
    uint32_t quads, first;
  };
  std::vector<UiBatch> uiBatches;
  std::vector<uint32_t> uiQuadBatch;
  std::vector<UiVertex> uiSorted;
  GLint occluderTransform = -1, occluderDepth = -1;

  MeshGpu meshes[kMeshShapeCount][kMeshDetails];
  GLuint emptyVao = 0;
  GLuint litInstanceVbo = 0, shadowInstanceVbo = 0;
  size_t litInstanceRoom = 0, shadowInstanceRoom = 0;  // instances their storage holds
  GLuint ropeVao = 0, ropeVbo = 0, ropeIbo = 0;
  GLuint groundVao = 0, groundVbo = 0, groundIbo = 0;
  GLuint puffVao = 0, puffVbo = 0, puffIbo = 0;
  size_t puffIboQuads = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  size_t uiIboQuads = 0;
  GLuint fontTex = 0, iconTex = 0;
  GLuint shadowTex = 0, shadowFbo = 0;
  int shadowSize = 0;
  // The casters' shapes, matrices and rope points the map was last drawn
  // from (drawnShadowKey), and this frame's (shadowKey).
  std::vector<float> shadowKey, drawnShadowKey;
  // Where the map was drawn on (quads round each caster, in the map's
  // clip space): the next map is cleared there only, the rest of it never
  // left the far depth. A new map is cleared whole.
  std::vector<UiVertex> shadowDrawn, shadowClearing;
  bool shadowMapFresh = true;
  void MarkShadowDrawn(const Vec3* points, size_t count);

  const BakedFont* font = nullptr;
  IconAtlas icons;
  ParticleBursts bursts;
  RenderStats stats;
  std::vector<std::string> messages;
  std::set<std::string> told;
  std::unordered_map<std::string, Icon> iconBySprite;  // looked up once per sprite name

  // This frame's lists.
  std::vector<Solid> solids;
  std::vector<Instance> instances;
  std::vector<Solid*> order;  // solids by batch, for the shadow map and the solid pass
  std::vector<Rope> ropes;
  std::vector<const platform::ParticleSystem*> systems;
  std::vector<Puff> puffs;
  std::vector<WorldLabel> labels;
  std::vector<SceneObject*> canvases;
  std::vector<BodyPart> parts;
  std::vector<UiVertex> uiVerts;
  // The screen's interface, laid out before the world is drawn, and the
  // inner parts of its opaque rectangles (corners of quads, pixels).
  std::vector<UiVertex> screenUi, occluders;
  bool collectOccluders = false;
  std::vector<LitVertex> ropeVerts;
  std::vector<uint32_t> ropeIdx;
  std::vector<PuffVertex> puffVerts;
  std::vector<Vec3> ropeScratch, ropeControl, ribbonPiece;
  struct SeeThrough {
    float depth;
    Solid* solid;
    const Rope* rope;
  };
  std::vector<SeeThrough> see;
  std::vector<const Rope*> solidRopes, oneRope;
  // Grounds: the solid planes, drawn apart so that only the part of each
  // where a shadow can fall pays for the shadow map.
  std::vector<const Solid*> grounds;
  // What casts, as points in the world: a solid's eight corners, or a rope's
  // points (a chain: each two neighbours are one piece of it).
  struct CasterSpan {
    uint32_t first, count;
    bool chain;
  };
  std::vector<Vec3> casterPoints;
  std::vector<CasterSpan> casterSpans;
  float casterMargin = 0.0f;  // world units the shadows may reach past those points
  // Where a shadow can fall on the ground being drawn, in its own units: a
  // grid over the box round it, a cell marked where a caster's shadow may reach.
  static constexpr int kFootprintCells = 24;
  struct FlatBox {  // x and z on a plane
    float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
    void Take(float x, float z) {
      x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
    }
  };
  std::vector<FlatBox> pieceBoxes;  // each caster piece's, this plane's
  struct Footprint {
    float x0, x1, z0, z1;
    uint8_t cells[kFootprintCells][kFootprintCells];  // [z][x]
  } footprint{};
  std::vector<float> groundLines[2];
  std::vector<LitVertex> groundVerts;
  std::vector<uint16_t> groundIdx;
  TextLayout layout;

  // This frame's view.
  Mat4 viewProj, lightViewProj;
  Vec3 camPos, camRight, camUp, camForward;
  Color background;
  float farPlane = 1000.0f;
  float fieldOfView = 60.0f;
  float tanHalfFov = 0.577f;
  bool textShadows = true;
  bool shadowsOn = false;
  bool sunlitGround = true;
  bool trimSky = true;
  float shadowTexelWorld = 0.0f;
  float fogStart = 0.0f, fogEnd = 0.0f;
  int width = 1, height = 1;

  bool Init(std::string& error);
  void Free();
  void Tell(const std::string& key, const std::string& message) {
    if (told.insert(key).second) messages.push_back(message);
  }

  // Gathering.
  void Walk(SceneObject& o, const Mat4& parent);
  void AddSolid(MeshShape shape, const Mat4& world, Color color, bool casts);
  void AddBody(const platform::SkinnedMeshRenderer& body, const platform::Animator* animator, const Mat4& world,
               const SceneObject& o);
  void AddLabel(const platform::Text& t, const Mat4& world, const SceneObject& o);

  // Drawing.
  void SetupCamera(const platform::Camera& cam);
  void ShadowPass(GLint target);
  void DrawSky(float tanX, float tanY);
  // The rows [bottom, top) of the screen, counted from its bottom, that the
  // sky may show in: all of them but those an opaque ground covers from edge
  // to edge at the screen's top or bottom.
  void SkyRows(int& bottom, int& top) const;
  // The sky's colour at the horizon, and the fog's: the background paled.
  Color Horizon() const {
    const Color& z = background;
    return {z.r + (1.0f - z.r) * 0.45f, z.g + (1.0f - z.g) * 0.45f, z.b + (1.0f - z.b) * 0.45f, 1.0f};
  }
  // Sets this frame's uniforms of both lit programs.
  void SetLitUniforms();
  // Fills `footprint` for a plane (its unit square, x and z in -5 … 5);
  // false when it cannot be told (the sun along the plane).
  bool ShadowFootprint(const Solid& plane);
  // Whether a shadow may fall at a point of the plane, after ShadowFootprint.
  bool MayBeShaded(float x, float z) const;
  void DrawGrounds();
  // Fills the lit pass' instances: the solid ones by batch (solid[k].batch
  // set), then the see-through ones in drawing order; uploads them.
  void PrepareLit();
  // Draws `count` solids of one batch whose instances follow each other from `first`.
  void DrawBatch(int batch, int first, int count);
  void PointInstances(GLuint buffer, int first);
  // The per-copy attributes as constants, for a draw not fed from an
  // instance buffer: a world matrix, its normal matrix and a colour.
  void SetCopy(const Mat4& world, Color color);
  // The lit program for solid things: without the shadow map when none is drawn.
  GLuint SolidProgram() const { return shadowsOn ? lit.handle : sunlit.handle; }
  // Puts this frame's instances in `buffer`, whose storage only grows: a
  // store of a new size each frame would cost the GL an allocation.
  void UploadInstances(GLuint buffer, size_t& room);
  void DrawOpaque();
  bool BuildRibbon(const std::vector<Vec3>& points, float width, Vec3 eye, bool eyeIsDirection);
  void DrawRopes(const std::vector<const Rope*>& list, bool forShadow);
  void DrawPuffs();
  void DrawLabels();
  void BuildUi(platform::Engine& engine, const std::string& overlay);
  // Screen canvases: rectangles in screen pixels. World canvases (world):
  // canvasScale is world units a reference pixel, rectangles in world units
  // from the canvas' origin, y down.
  void WalkUi(SceneObject& o, float canvasScale, Vec2 accScale, platform::Rect rect, bool world);
  float uiMargin = 1.0f;  // a pixel in the units being laid out, for soft edges
  void UiRect(float x0, float y0, float x1, float y1, Color color, float radius, int method, float amount, float sheen,
              Icon icon);
  void UiText(const std::string& text, float em, TextBox box, HAlign h, VAlign v, bool wrap, Color color, bool bold,
              bool shadowed);
  void GlyphQuads(const TextLayout& l, float dx, float dy, Color color, float edge, float soft, float outlineEdge,
                  Color outline);
  // Draws uiVerts and empties it; `batched` (the screen's interface) sorts
  // the quads into batches by kind first.
  void FlushUi(const Mat4& transform, bool depthTest, bool batched = false);
  void BatchUi();
  // Keeps the world from being shaded under the opaque interface.
  void AddOccluder(float x0, float y0, float x1, float y1, float radius);
  void DrawOccluders(const Mat4& transform);
  // Flat quads into the depth alone, at the near (-1) or the far (1) plane.
  void DrawDepthQuads(const std::vector<UiVertex>& quads, const Mat4& transform, float depth);
  // Fills the bound element buffer with the quad pattern for `need` quads at least.
  void EnsureQuadIndices(size_t& have, size_t need, bool wide);
  // Every draw of a frame goes through these, so the counts miss none.
  void DrawIndexed(GLsizei indices, GLenum type, size_t firstByte = 0) {
    glDrawElements(GL_TRIANGLES, indices, type, reinterpret_cast<const void*>(firstByte));
    ++stats.glDraws;
    stats.triangles += indices / 3;
  }
  void DrawInstanced(GLsizei indices, GLenum type, int copies) {
    glDrawElementsInstanced(GL_TRIANGLES, indices, type, nullptr, copies);
    ++stats.glDraws;
    stats.triangles += indices / 3 * copies;
  }
  void DrawTriangles(GLsizei vertices) {
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    ++stats.glDraws;
    stats.triangles += vertices / 3;
  }
};

bool Renderer::Impl::Init(std::string& error) {
  // The frame's lists start at sizes a busy scene fills, so that drawing
  // does not grow them frame after frame (growth past these stays possible).
  solids.reserve(2048);
  instances.reserve(2048);
  order.reserve(2048);
  ropes.reserve(16);
  systems.reserve(256);
  puffs.reserve(16384);
  puffVerts.reserve(4 * 16384);
  labels.reserve(512);
  canvases.reserve(32);
  parts.reserve(64);
  uiVerts.reserve(65536);
  screenUi.reserve(65536);
  uiSorted.reserve(65536);
  uiQuadBatch.reserve(16384);
  uiBatches.reserve(256);
  occluders.reserve(4096);
  ropeVerts.reserve(8192);
  ropeIdx.reserve(32768);
  ropeScratch.reserve(2048);
  ribbonPiece.reserve(64);
  ropeControl.reserve(512);
  see.reserve(1024);
  solidRopes.reserve(16);
  oneRope.reserve(1);
  shadowKey.reserve(2048 * 17);
  shadowDrawn.reserve(4 * 4096);
  shadowClearing.reserve(4 * 4096);
  drawnShadowKey.reserve(2048 * 17);
  grounds.reserve(16);
  casterPoints.reserve(2048 * 8);
  casterSpans.reserve(2048);
  pieceBoxes.reserve(4096);
  for (std::vector<float>& lines : groundLines) lines.reserve(48);
  groundVerts.reserve(48 * 48);
  groundIdx.reserve(47 * 47 * 6);
  struct Prog {
    GLuint* handle;
    const ShaderSource* source;
  };
  const Prog progs[] = {{&lit.handle, &kLitShader},
                        {&shadow, &kShadowShader},
                        {&sky, &kSkyShader},
                        {&puff, &kParticleShader},
                        {&occluder, &kOccluderShader}};
  for (const Prog& p : progs) {
    *p.handle = BuildProgram(*p.source, error);
    if (!*p.handle) return false;
  }
  sunlit.handle = BuildProgram(kLitShader, error, "#define SUNLIT\n");
  if (!sunlit.handle) return false;
  const auto loc = [](GLuint prog, const char* name) { return glGetUniformLocation(prog, name); };
  for (LitProgram* p : {&lit, &sunlit}) {
    const GLuint h = p->handle;
    *p = {h,
          loc(h, "uViewProj"),
          loc(h, "uLightViewProj"),
          loc(h, "uShadowNormalOffset"),
          loc(h, "uSunDir"),
          loc(h, "uSunColor"),
          loc(h, "uSkyAmbient"),
          loc(h, "uGroundAmbient"),
          loc(h, "uCameraPos"),
          loc(h, "uFogColor"),
          loc(h, "uFogRange"),
          loc(h, "uShadowMap"),
          loc(h, "uShadowOn"),
          loc(h, "uShadowTexel")};
  }
  shadowU = {loc(shadow, "uLightViewProj")};
  glGenBuffers(1, &litInstanceVbo);
  glGenBuffers(1, &shadowInstanceVbo);
  skyU = {loc(sky, "uRight"), loc(sky, "uUp"), loc(sky, "uForward"), loc(sky, "uZenith"), loc(sky, "uHorizon")};
  puffU = {loc(puff, "uViewProj"), loc(puff, "uCamRight"), loc(puff, "uCamUp")};
  const char* uiDefines[kUiKinds] = {"", "#define UI_TEXT\n", "#define UI_PLAIN\n"};
  for (int k = 0; k < kUiKinds; ++k) {
    const GLuint h = BuildProgram(kUiShader, error, uiDefines[k]);
    if (!h) return false;
    uiPrograms[k] = {h, loc(h, "uTransform"), loc(h, "uFont"), loc(h, "uIcons")};
  }
  occluderTransform = loc(occluder, "uTransform");
  occluderDepth = loc(occluder, "uDepth");

  // The unit shapes at each detail, once.
  for (int k = 0; k < kMeshShapeCount; ++k)
    for (int detail = 0; detail < kMeshDetails; ++detail) {
      MeshData d = BuildMesh(static_cast<MeshShape>(k), detail);
      MeshGpu& g = meshes[k][detail];
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(),
                   GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint16_t)), d.indices.data(),
                   GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      // The per-copy attributes: where they point is set before each draw.
      for (GLuint a = 2; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      g.count = GLsizei(d.indices.size());
      g.twoSided = d.twoSided;
      g.boundsMin = d.boundsMin;
      g.boundsMax = d.boundsMax;
    }

  glGenVertexArrays(1, &emptyVao);

  // Ropes (vertices in the world) and grounds (in the plane's own units):
  // positions and normals from a buffer, the per-copy attributes given as
  // constants for each draw (SetCopy).
  for (auto [vao, vbo, ibo] :
       {std::tuple{&ropeVao, &ropeVbo, &ropeIbo}, std::tuple{&groundVao, &groundVbo, &groundIbo}}) {
    glGenVertexArrays(1, vao);
    glGenBuffers(1, vbo);
    glGenBuffers(1, ibo);
    glBindVertexArray(*vao);
    glBindBuffer(GL_ARRAY_BUFFER, *vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex),
                          reinterpret_cast<void*>(offsetof(LitVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex),
                          reinterpret_cast<void*>(offsetof(LitVertex, normal)));
  }

  glGenVertexArrays(1, &puffVao);
  glGenBuffers(1, &puffVbo);
  glGenBuffers(1, &puffIbo);
  glBindVertexArray(puffVao);
  glBindBuffer(GL_ARRAY_BUFFER, puffVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, puffIbo);
  const GLsizei ps = sizeof(PuffVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(offsetof(PuffVertex, center)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(offsetof(PuffVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(offsetof(PuffVertex, size)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(offsetof(PuffVertex, color)));

  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glGenBuffers(1, &uiIbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  const GLsizei us = sizeof(UiVertex);
  const size_t offsets[6] = {offsetof(UiVertex, pos),   offsetof(UiVertex, uv),   offsetof(UiVertex, color),
                             offsetof(UiVertex, shape), offsetof(UiVertex, fill), offsetof(UiVertex, extra)};
  const GLint sizes[6] = {3, 2, 4, 4, 4, 4};
  for (GLuint a = 0; a < 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsets[a]));
  }
  glBindVertexArray(0);

  // The glyph atlas compiled into the program, and the painted icons.
  font = &DefaultFont();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &fontTex);
  glBindTexture(GL_TEXTURE_2D, fontTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasWidth, font->atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, font->pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  icons = PaintIcons();
  glGenTextures(1, &iconTex);
  glBindTexture(GL_TEXTURE_2D, iconTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, icons.width, icons.height, 0, GL_RED, GL_UNSIGNED_BYTE, icons.pixels.data());
  UploadMipmaps(icons.width, icons.height, icons.pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "setting up the renderer failed with GL error 0x%04X", unsigned(e));
    error = buf;
    return false;
  }
  return true;
}

void Renderer::Impl::Free() {
  const GLuint progs[] = {lit.handle, sunlit.handle, shadow, sky, puff, occluder};
  for (GLuint p : progs)
    if (p) glDeleteProgram(p);
  for (const UiProgram& p : uiPrograms)
    if (p.handle) glDeleteProgram(p.handle);
  for (auto& shape : meshes)
    for (MeshGpu& g : shape) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ibo);
    }
  const GLuint vaos[] = {emptyVao, ropeVao, groundVao, puffVao, uiVao};
  glDeleteVertexArrays(5, vaos);
  const GLuint bufs[] = {ropeVbo, ropeIbo, groundVbo, groundIbo,      puffVbo,
                         puffIbo, uiVbo,   uiIbo,     litInstanceVbo, shadowInstanceVbo};
  glDeleteBuffers(10, bufs);
  const GLuint texs[] = {fontTex, iconTex, shadowTex};
  glDeleteTextures(3, texs);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
}

// ------------------------------------------------------------------ gathering

void Renderer::Impl::AddSolid(MeshShape shape, const Mat4& world, Color color, bool casts) {
  if (color.a <= 0.002f || !Finite(world) || int(shape) >= kMeshShapeCount) return;
  const MeshGpu& g = meshes[int(shape)][0];
  Vec3 size = g.boundsMax - g.boundsMin;
  float radius = 0.5f * Length(Vec3{Length(Column(world, 0)) * size.x, Length(Column(world, 1)) * size.y,
                                    Length(Column(world, 2)) * size.z});
  solids.push_back({shape, world, color, casts && color.a >= 0.999f, radius});
}

void Renderer::Impl::AddBody(const platform::SkinnedMeshRenderer& body, const platform::Animator* animator,
                             const Mat4& world, const SceneObject& o) {
  Color c = body.material.color;
  c.a = Opacity(body.material);
  // Hands take the colour of the character's head when it has one.
  Color skin = Shade(c, 1.15f);
  if (const SceneObject* head = o.FindDescendant("Head"))
    if (const auto* r = head->GetComponent<platform::MeshRenderer>()) skin = r->material.color;
  skin.a = c.a;
  parts.clear();
  BodyParts(body, animator, world.InverseAffine(), parts);
  for (const BodyPart& p : parts) AddSolid(p.shape, world * p.local, p.skin ? skin : c, true);
}

void Renderer::Impl::AddLabel(const platform::Text& t, const Mat4& world, const SceneObject& o) {
  if (t.text.empty() || t.color.a <= 0.002f) return;
  float scaleY = Length(Column(world, 1)), scaleX = Length(Column(world, 0));
  WorldLabel l{&t, world.Translation(), t.fontSize * scaleY, 0, 0, {0.5f, 0.5f}, 0};
  if (const auto* rt = o.GetComponent<platform::RectTransform>()) {
    l.boxW = rt->sizeDelta.x * scaleX;
    l.boxH = rt->sizeDelta.y * scaleY;
    l.pivot = rt->pivot;
  }
  if (!(l.em > 1e-5f) || !std::isfinite(l.em)) return;
  labels.push_back(l);
}

void Renderer::Impl::Walk(SceneObject& o, const Mat4& parent) {
  if (!o.ActiveSelf()) return;
  Mat4 m = parent * Mat4::Trs(o.localPosition, o.localRotation, o.localScale);
  const platform::Animator* animator = o.GetComponent<platform::Animator>();
  if (animator && animator->enabled) m = m * AnimatorPose(*animator);
  else animator = nullptr;
  if (const auto* canvas = o.GetComponent<platform::Canvas>()) {
    if (!canvas->enabled) return;
    if (!canvas->worldSpace) {
      canvases.push_back(&o);  // drawn with the UI, after the world
      return;
    }
    // A canvas in the world: drawn with the labels, facing the camera.
    float k = canvas->worldUnitsPerPixel * Length(Column(m, 1));
    if (std::isfinite(k) && k > 0.0f) labels.push_back({nullptr, m.Translation(), 0, 0, 0, {0, 0}, 0, &o, k});
    return;
  }
  for (const auto& owned : o.components()) {
    platform::Component* c = owned.get();
    if (!c->enabled) continue;
    if (auto* mr = platform::As<platform::MeshRenderer>(c)) {
      Color col = mr->material.color;
      col.a = Opacity(mr->material);
      bool flat = mr->mesh == MeshShape::Plane || mr->mesh == MeshShape::Quad;
      AddSolid(mr->mesh, m, col, !flat);
    } else if (auto* sk = platform::As<platform::SkinnedMeshRenderer>(c)) {
      AddBody(*sk, animator, m, o);
    } else if (auto* lr = platform::As<platform::LineRenderer>(c)) {
      Color col = lr->material.color;
      col.a = Opacity(lr->material);
      if (col.a > 0.002f && lr->points.size() >= 2 && lr->width > 0.0f) ropes.push_back({&lr->points, lr->width, col});
    } else if (auto* ps = platform::As<platform::ParticleSystem>(c)) {
      systems.push_back(ps);
    } else if (auto* t = platform::As<platform::Text>(c)) {
      AddLabel(*t, m, o);
    }
  }
  for (SceneObject* child : o.children()) Walk(*child, m);
}

// ------------------------------------------------------------------ camera and shadows

void Renderer::Impl::SetupCamera(const platform::Camera& cam) {
  const SceneObject& o = cam.object();
  camPos = o.Position();
  Quat r = o.Rotation();
  camRight = r * Vec3{1, 0, 0};
  camUp = r * Vec3{0, 1, 0};
  camForward = r * Vec3{0, 0, 1};
  float n = cam.nearPlane > 1e-4f ? cam.nearPlane : 0.01f;
  float f = cam.farPlane > n * 1.001f ? cam.farPlane : n * 1000.0f;
  float fov = std::isfinite(cam.fieldOfView) ? std::clamp(cam.fieldOfView, 1.0f, 179.0f) : 60.0f;
  farPlane = f;
  fieldOfView = fov;
  tanHalfFov = std::tan(fov * 0.5f * platform::kDegToRad);
  Mat4 view = Mat4::Trs(camPos, r, {1, 1, 1}).InverseAffine();
  viewProj = Perspective(fov, float(width) / float(height), n, f) * view;
  background = cam.background;
}

void Renderer::Impl::ShadowPass(GLint target) {
  shadowsOn = false;
  // Bounds of everything that casts, in the sun's space.
  const Vec3 f = kSunDir;
  const Vec3 r = Normalized(Cross(Vec3{0, 1, 0}, f));
  const Vec3 u = Cross(f, r);
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  int points = 0;
  casterPoints.clear();
  casterSpans.clear();
  float widest = 0.0f;
  const auto grow = [&](Vec3 p) {
    ++points;
    casterPoints.push_back(p);
    Vec3 q{Dot(p, r), Dot(p, u), Dot(p, f)};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], q[k]);
      hi[k] = std::max(hi[k], q[k]);
    }
  };
  // What the map is drawn from, this frame: when it matches the last
  // frame's, the map already shows it and is kept as it is.
  shadowKey.clear();
  shadowKey.push_back(float(shadowSize));
  for (const Solid& s : solids) {
    if (!s.casts) continue;
    const MeshGpu& g = meshes[int(s.shape)][0];
    shadowKey.push_back(float(int(s.shape)));
    shadowKey.insert(shadowKey.end(), std::begin(s.world.m), std::end(s.world.m));
    casterSpans.push_back({uint32_t(casterPoints.size()), 8, false});
    for (int k = 0; k < 8; ++k)
      grow(s.world.TransformPoint({(k & 1) ? g.boundsMax.x : g.boundsMin.x, (k & 2) ? g.boundsMax.y : g.boundsMin.y,
                                   (k & 4) ? g.boundsMax.z : g.boundsMin.z}));
  }
  for (const Rope& rope : ropes) {
    if (rope.color.a < 0.999f) continue;
    widest = std::max(widest, rope.width);
    shadowKey.push_back(rope.width);
    shadowKey.push_back(float(rope.points->size()));
    const auto first = uint32_t(casterPoints.size());
    for (Vec3 p : *rope.points) {
      shadowKey.insert(shadowKey.end(), {p.x, p.y, p.z});
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) grow(p);
    }
    if (casterPoints.size() > first) casterSpans.push_back({first, uint32_t(casterPoints.size() - first), true});
  }
  if (points == 0) {  // nothing casts a shadow
    drawnShadowKey.clear();
    return;
  }
  // A margin, a square footprint (texels stay square) snapped to whole
  // texels, so the shadows do not crawl as the casters move.
  const int size = shadowSize;
  float extent = std::max(hi.x - lo.x, hi.y - lo.y) + 2.0f;
  extent = std::min(std::ceil(extent / 4.0f) * 4.0f, 600.0f);
  const float texel = extent / float(size);
  for (int k = 0; k < 2; ++k) {
    float c = std::floor((lo[k] + hi[k]) * 0.5f / texel) * texel;
    lo[k] = c - extent * 0.5f;
    hi[k] = c + extent * 0.5f;
  }
  lo.z -= 2.0f;
  hi.z += 2.0f;
  if (!(hi.z - lo.z > 1e-3f)) return;
  lightViewProj = LightMatrix(r, u, f, lo, hi);
  shadowTexelWorld = texel;
  // How far past the casters' corners and rope points a shadow can show: a
  // rope's width (its curve runs between the points), the lit pass' lift
  // along the normal and the four filtered taps round a texel, and the
  // texels a caster's edge may cover.
  casterMargin = widest + texel * 8.0f + 0.05f;
  // Compared bit for bit (memcmp): the same inputs give the same map, and a
  // NaN in a matrix still compares equal to itself.
  if (shadowKey.size() == drawnShadowKey.size() &&
      std::memcmp(shadowKey.data(), drawnShadowKey.data(), shadowKey.size() * sizeof(float)) == 0) {
    shadowsOn = true;
    stats.shadowKept = true;
    return;
  }
  drawnShadowKey.swap(shadowKey);

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  // Back to the far depth where the last map was drawn on; the rest of it
  // still is. A software rasteriser then works on a fraction of the map.
  if (shadowMapFresh) {
    glClear(GL_DEPTH_BUFFER_BIT);
    shadowMapFresh = false;
  } else {
    shadowClearing.swap(shadowDrawn);
    DrawDepthQuads(shadowClearing, Mat4{}, 1.0f);
  }
  shadowDrawn.clear();
  for (const CasterSpan& span : casterSpans)
    if (!span.chain) MarkShadowDrawn(&casterPoints[span.first], span.count);  // ropes: as their ribbons are built
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadow);
  glUniformMatrix4fv(shadowU.lightViewProj, 1, GL_FALSE, lightViewProj.m);
  // Every caster of one shape in one draw, at the coarsest detail (a soft
  // shadow hides the facets). The map keeps the nearest depth whatever the
  // order, so it comes out as if each were drawn on its own.
  order.clear();
  for (Solid& s : solids)
    if (s.casts) {
      s.batch = Determinant3(s.world) < 0.0f ? 1 : 0;  // mirrored: wound the other way
      order.push_back(&s);
    }
  // By shape and winding, then in the list's order (std::stable_sort would allocate).
  std::sort(order.begin(), order.end(), [](const Solid* a, const Solid* b) {
    return a->shape != b->shape ? a->shape < b->shape : a->batch != b->batch ? a->batch < b->batch : a < b;
  });
  instances.clear();
  for (const Solid* s : order) {
    Instance& in = instances.emplace_back();
    std::memcpy(in.model, s->world.m, sizeof in.model);
  }
  UploadInstances(shadowInstanceVbo, shadowInstanceRoom);
  // Only the faces towards the sun: the nearest depth of a closed shape is
  // always on one of them, and the map is the same for half the triangles.
  glEnable(GL_CULL_FACE);
  for (size_t i = 0; i < order.size();) {
    size_t j = i + 1;
    while (j < order.size() && order[j]->shape == order[i]->shape && order[j]->batch == order[i]->batch) ++j;
    const MeshGpu& g = meshes[int(order[i]->shape)][0];
    glFrontFace(order[i]->batch ? GL_CCW : GL_CW);
    if (g.twoSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glBindVertexArray(g.vao);
    PointInstances(shadowInstanceVbo, int(i));
    DrawInstanced(g.count, GL_UNSIGNED_SHORT, int(j - i));
    stats.shadowDraws += int(j - i);
    i = j;
  }
  solidRopes.clear();
  for (const Rope& rope : ropes)
    if (rope.color.a >= 0.999f) solidRopes.push_back(&rope);
  glDisable(GL_CULL_FACE);  // a rope is a ribbon
  if (!solidRopes.empty()) DrawRopes(solidRopes, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
  shadowsOn = true;
  // A software rasteriser finishes a map at the first draw that samples it,
  // and waits then for all the work queued before that draw. Sampled now, by
  // a triangle with no area (its three vertices take the attributes' same
  // constant values), before the screen is cleared, the wait is for the map
  // alone and not also for clearing a multisampled screen. A GPU draws
  // nothing for it.
  glUseProgram(lit.handle);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glBindVertexArray(emptyVao);
  DrawTriangles(3);
}

// ------------------------------------------------------------------ world drawing

namespace {

struct ClipPoint {
  float x, y, z, w;
};

ClipPoint ToClip(const Mat4& m, Vec3 p) {
  return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
          m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14], m.m[3] * p.x + m.m[7] * p.y + m.m[11] * p.z + m.m[15]};
}

// Sutherland–Hodgman: the part of a convex polygon where d(point) >= 0.
template <class Side>
int ClipPolygon(const ClipPoint* in, int n, ClipPoint* out, Side d) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipPoint& a = in[i];
    const ClipPoint& b = in[(i + 1) % n];
    const float da = d(a), db = d(b);
    if (da >= 0.0f) out[m++] = a;
    if ((da >= 0.0f) != (db >= 0.0f)) {
      const float t = da / (da - db);
      out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
  }
  return m;
}

}  // namespace

void Renderer::Impl::SkyRows(int& bottom, int& top) const {
  bottom = 0;
  top = height;
  // In normalised device y (-1 the bottom, 1 the top): the sky's rows lie
  // above `above` or below `below`, whichever leaves fewer.
  float above = -1.0f, below = 1.0f;
  for (const Solid& s : solids) {
    if (s.shape != MeshShape::Plane || s.color.a < 0.999f) continue;
    // The plane's square (x and z in -5 … 5), clipped to the near and far
    // planes, on the screen: a convex polygon.
    ClipPoint corners[4], nearCut[5], farCut[6];
    const float c[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    const Mat4 toClip = viewProj * s.world;
    for (int k = 0; k < 4; ++k) corners[k] = ToClip(toClip, {c[k][0], 0, c[k][1]});
    const int n1 = ClipPolygon(corners, 4, nearCut, [](const ClipPoint& p) { return p.z + p.w; });
    const int n2 = ClipPolygon(nearCut, n1, farCut, [](const ClipPoint& p) { return p.w - p.z; });
    if (n2 < 3) continue;
    float x[6], y[6];
    int projected = 0;
    for (; projected < n2 && farCut[projected].w > 1e-6f; ++projected) {
      const ClipPoint& p = farCut[projected];
      x[projected] = p.x / p.w;
      y[projected] = p.y / p.w;
      if (!(std::isfinite(x[projected]) && std::isfinite(y[projected]))) break;
    }
    if (projected < n2) continue;  // a point not finite, or on the eye's plane
    // Where the polygon meets the screen's left and right edges: a row is
    // covered from edge to edge where both its ends are inside it (it is convex).
    float lo = -1e30f, hi = 1e30f;
    for (const float edge : {-1.0f, 1.0f}) {
      float from = 1e30f, to = -1e30f;
      const auto take = [&](float at) { from = std::min(from, at), to = std::max(to, at); };
      for (int k = 0; k < n2; ++k) {
        const int j = (k + 1) % n2;
        if ((x[k] - edge) * (x[j] - edge) > 0.0f) continue;  // both on one side
        if (x[j] == x[k]) {                                  // along the edge
          take(y[k]);
          take(y[j]);
        } else {
          take(y[k] + (y[j] - y[k]) * std::clamp((edge - x[k]) / (x[j] - x[k]), 0.0f, 1.0f));
        }
      }
      lo = std::max(lo, from);
      hi = std::min(hi, to);
    }
    if (!(lo < hi)) continue;
    if (lo <= -1.0f) above = std::max(above, hi);
    if (hi >= 1.0f) below = std::min(below, lo);
  }
  // Two pixels to spare round the edge the ground's triangles rasterise.
  const auto row = [&](float ndc) { return (std::clamp(ndc, -1.0f, 1.0f) + 1.0f) * 0.5f * float(height); };
  const int fromAbove = std::clamp(int(std::floor(row(above))) - 2, 0, height);
  const int toBelow = std::clamp(int(std::ceil(row(below))) + 2, 0, height);
  if (height - fromAbove <= toBelow) bottom = fromAbove;
  else top = toBelow;
}

void Renderer::Impl::DrawSky(float tanX, float tanY) {
  int bottom = 0, top = height;
  if (trimSky) SkyRows(bottom, top);
  stats.skyRows = top - bottom;
  if (top <= bottom) return;
  const bool scissor = bottom > 0 || top < height;
  if (scissor) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, bottom, width, top - bottom);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky);
  // The camera's axes scaled to the view's half extents at unit distance.
  glUniform3f(skyU.right, camRight.x * tanX, camRight.y * tanX, camRight.z * tanX);
  glUniform3f(skyU.up, camUp.x * tanY, camUp.y * tanY, camUp.z * tanY);
  glUniform3f(skyU.forward, camForward.x, camForward.y, camForward.z);
  const Color h = Horizon();
  glUniform3f(skyU.zenith, background.r, background.g, background.b);
  glUniform3f(skyU.horizon, h.r, h.g, h.b);
  glBindVertexArray(emptyVao);
  DrawTriangles(3);
  if (scissor) glDisable(GL_SCISSOR_TEST);
}

void Renderer::Impl::SetLitUniforms() {
  for (const LitProgram* p : {&lit, &sunlit}) {
    glUseProgram(p->handle);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, lightViewProj.m);
    glUniform1f(p->normalOffset, shadowTexelWorld * 1.5f);
    glUniform3f(p->sunDir, kSunDir.x, kSunDir.y, kSunDir.z);
    glUniform3f(p->sunColor, kSunColor.x, kSunColor.y, kSunColor.z);
    glUniform3f(p->skyAmbient, kSkyAmbient.x, kSkyAmbient.y, kSkyAmbient.z);
    glUniform3f(p->groundAmbient, kGroundAmbient.x, kGroundAmbient.y, kGroundAmbient.z);
    glUniform3f(p->cameraPos, camPos.x, camPos.y, camPos.z);
    const Color h = Horizon();
    glUniform3f(p->fogColor, h.r, h.g, h.b);
    glUniform2f(p->fogRange, fogStart, fogEnd);
    glUniform1i(p->shadowMap, 0);
    glUniform1f(p->shadowOn, shadowsOn ? 1.0f : 0.0f);
    glUniform2f(p->shadowTexel, 1.0f / float(std::max(shadowSize, 1)), 1.0f / float(std::max(shadowSize, 1)));
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
}

// A batch is a shape, a level of detail and a winding: kMeshDetails × 2 of
// them a shape.
constexpr int kBatchesPerShape = kMeshDetails * 2;

void Renderer::Impl::PointInstances(GLuint buffer, int first) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizei stride = sizeof(Instance);
  const size_t base = size_t(first) * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 3 * sizeof(float)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

void Renderer::Impl::PrepareLit() {
  order.clear();
  grounds.clear();
  for (Solid& s : solids) {
    if (s.shape == MeshShape::Plane && s.color.a >= 0.999f && shadowsOn && sunlitGround) {
      grounds.push_back(&s);
      continue;
    }
    // Detail by the size it shows at: its radius in pixels.
    float depth = std::max(Dot(s.world.Translation() - camPos, camForward), 1e-3f);
    float pixels = s.radius / (depth * tanHalfFov) * float(height) * 0.5f;
    // A mirrored object turns its faces inside out: the other winding.
    s.batch = int(s.shape) * kBatchesPerShape + DetailFor(pixels) * 2 + (Determinant3(s.world) < 0.0f ? 1 : 0);
    if (s.color.a >= 0.999f) order.push_back(&s);
  }
  std::sort(order.begin(), order.end(),
            [](const Solid* a, const Solid* b) { return a->batch != b->batch ? a->batch < b->batch : a < b; });
  for (const SeeThrough& c : see)
    if (c.solid) order.push_back(c.solid);
  instances.clear();
  for (Solid* s : order) {
    s->instance = int(instances.size());
    Instance& in = instances.emplace_back();
    std::memcpy(in.model, s->world.m, sizeof in.model);
    NormalMatrix(s->world, in.normal);
    SetColor(in.color, s->color);
  }
  UploadInstances(litInstanceVbo, litInstanceRoom);
}

void Renderer::Impl::UploadInstances(GLuint buffer, size_t& room) {
  if (instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (instances.size() > room) {
    room = std::max<size_t>(instances.size(), std::max<size_t>(room * 2, 256));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(room * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data());
}

void Renderer::Impl::SetCopy(const Mat4& world, Color color) {
  float normal[9];
  NormalMatrix(world, normal);
  const float* m = world.m;
  for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(2 + c, m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]);
  for (GLuint c = 0; c < 3; ++c) glVertexAttrib4f(6 + c, normal[c * 3], normal[c * 3 + 1], normal[c * 3 + 2], 1.0f);
  glVertexAttrib4f(9, color.r, color.g, color.b, color.a);
}

void Renderer::Impl::DrawBatch(int batch, int first, int count) {
  const MeshGpu& g = meshes[batch / kBatchesPerShape][batch % kBatchesPerShape / 2];
  // The winding decides gl_FrontFacing even for two-sided shapes, whose
  // back faces light with the normal turned round.
  glFrontFace(batch % 2 ? GL_CCW : GL_CW);
  if (g.twoSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  glBindVertexArray(g.vao);
  PointInstances(litInstanceVbo, first);
  DrawInstanced(g.count, GL_UNSIGNED_SHORT, count);
  stats.meshDraws += count;
}

void Renderer::Impl::DrawOpaque() {
  // With no shadow map drawn, no pixel needs it.
  glUseProgram(SolidProgram());
  // The solid ones lead the instances, by batch: one draw a batch.
  size_t i = 0;
  while (i < order.size() && order[i]->color.a >= 0.999f) {
    size_t j = i + 1;
    while (j < order.size() && order[j]->color.a >= 0.999f && order[j]->batch == order[i]->batch) ++j;
    DrawBatch(order[i]->batch, order[i]->instance, int(j - i));
    i = j;
  }
}

bool Renderer::Impl::ShadowFootprint(const Solid& plane) {
  // In the plane's own units, where it is the square y = 0. A shadow falls
  // only on points of the plane that see a caster towards the sun: for each
  // piece of a caster, the box round its points' feet on the plane and the
  // points the sun takes them to (the feet also cover a piece that crosses
  // the plane), widened by the margin.
  const Mat4 toLocal = plane.world.InverseAffine();
  const Vec3 sun = toLocal.TransformVector(kSunDir);
  const float sx = Length(Column(plane.world, 0)), sz = Length(Column(plane.world, 2));
  if (!(std::fabs(sun.y) > 1e-4f) || !(sx > 1e-6f && sz > 1e-6f)) return false;
  const float mx = casterMargin / sx, mz = casterMargin / sz;
  const auto take = [&](FlatBox& b, Vec3 p) {
    const Vec3 q = toLocal.TransformPoint(p);
    b.Take(q.x, q.z);
    const float t = -q.y / sun.y;
    if (t > 0.0f) b.Take(q.x + sun.x * t, q.z + sun.z * t);
  };
  // Each piece's box, and the box round them all.
  pieceBoxes.clear();
  FlatBox all;
  for (const CasterSpan& span : casterSpans) {
    const uint32_t pieces = span.chain && span.count > 1 ? span.count - 1 : 1;
    for (uint32_t k = 0; k < pieces; ++k) {
      FlatBox& b = pieceBoxes.emplace_back();
      if (span.chain) {
        take(b, casterPoints[span.first + k]);
        if (span.count > 1) take(b, casterPoints[span.first + k + 1]);
      } else {
        for (uint32_t i = 0; i < span.count; ++i) take(b, casterPoints[span.first + i]);
      }
      if (!(b.x0 <= b.x1 && b.z0 <= b.z1)) return false;  // a point not finite
      b.x0 -= mx, b.x1 += mx, b.z0 -= mz, b.z1 += mz;
      all.Take(b.x0, b.z0), all.Take(b.x1, b.z1);
    }
  }
  // Only the plane's square is drawn.
  Footprint& f = footprint;
  f.x0 = std::max(all.x0, -5.0f), f.x1 = std::min(all.x1, 5.0f);
  f.z0 = std::max(all.z0, -5.0f), f.z1 = std::min(all.z1, 5.0f);
  std::memset(f.cells, 0, sizeof f.cells);
  if (!(f.x0 < f.x1 && f.z0 < f.z1)) {  // no shadow on it at all
    f.x0 = f.x1 = f.z0 = f.z1 = 0.0f;
    return true;
  }
  const float cellX = (f.x1 - f.x0) / kFootprintCells, cellZ = (f.z1 - f.z0) / kFootprintCells;
  for (const FlatBox& b : pieceBoxes) {
    if (b.x1 <= f.x0 || b.x0 >= f.x1 || b.z1 <= f.z0 || b.z0 >= f.z1) continue;
    const int i0 = std::clamp(int((b.x0 - f.x0) / cellX), 0, kFootprintCells - 1);
    const int i1 = std::clamp(int((b.x1 - f.x0) / cellX), 0, kFootprintCells - 1);
    const int j0 = std::clamp(int((b.z0 - f.z0) / cellZ), 0, kFootprintCells - 1);
    const int j1 = std::clamp(int((b.z1 - f.z0) / cellZ), 0, kFootprintCells - 1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) f.cells[j][i] = 1;
  }
  return true;
}

bool Renderer::Impl::MayBeShaded(float x, float z) const {
  const Footprint& f = footprint;
  if (!(x > f.x0 && x < f.x1 && z > f.z0 && z < f.z1)) return false;
  const int i = std::min(int((x - f.x0) / ((f.x1 - f.x0) / kFootprintCells)), kFootprintCells - 1);
  const int j = std::min(int((z - f.z0) / ((f.z1 - f.z0) / kFootprintCells)), kFootprintCells - 1);
  return f.cells[j][i] != 0;
}

void Renderer::Impl::DrawGrounds() {
  constexpr int kCells = 10;  // the plane mesh's grid, kept for its precision near the camera
  constexpr float kHalf = 5.0f;
  for (const Solid* plane : grounds) {
    const bool known = ShadowFootprint(*plane);
    // The plane mesh's lines, and the footprint grid's within the square.
    const Footprint& f = footprint;
    const float from[2] = {f.x0, f.z0}, to[2] = {f.x1, f.z1};
    for (int k = 0; k < 2; ++k) {
      std::vector<float>& lines = groundLines[k];
      lines.clear();
      for (int i = 0; i <= kCells; ++i) lines.push_back(-kHalf + 2.0f * kHalf * float(i) / kCells);
      if (known && to[k] > from[k])
        for (int i = 0; i <= kFootprintCells; ++i) {
          const float c = from[k] + (to[k] - from[k]) * float(i) / kFootprintCells;
          if (c > -kHalf && c < kHalf) lines.push_back(c);
        }
      std::sort(lines.begin(), lines.end());
      lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    }
    const std::vector<float>& xs = groundLines[0];
    const std::vector<float>& zs = groundLines[1];
    groundVerts.clear();
    for (float z : zs)
      for (float x : xs) groundVerts.push_back({{x, 0, z}, {0, 1, 0}});
    // The cells a shadow may reach first, then the rest; each cell wound as
    // the plane mesh winds its own.
    groundIdx.clear();
    size_t shadowed = 0;
    const int row = int(xs.size());
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
          const bool shaded = !known || MayBeShaded((xs[i] + xs[i + 1]) * 0.5f, (zs[j] + zs[j + 1]) * 0.5f);
          if (shaded != (pass == 0)) continue;
          const auto a = static_cast<uint16_t>(int(j) * row + int(i));
          const auto b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + row + 1),
                     d = static_cast<uint16_t>(a + row);
          groundIdx.insert(groundIdx.end(), {a, c, b, a, d, c});  // outwards: towards +y
        }
      if (pass == 0) shadowed = groundIdx.size();
    }
    glBindVertexArray(groundVao);
    glBindBuffer(GL_ARRAY_BUFFER, groundVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(groundVerts.size() * sizeof(LitVertex)), groundVerts.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(groundIdx.size() * sizeof(uint16_t)), groundIdx.data(),
                 GL_STREAM_DRAW);
    SetCopy(plane->world, plane->color);
    glFrontFace(Determinant3(plane->world) < 0.0f ? GL_CCW : GL_CW);
    glDisable(GL_CULL_FACE);  // a plane shows both its sides
    if (shadowed > 0) {
      glUseProgram(lit.handle);
      DrawIndexed(GLsizei(shadowed), GL_UNSIGNED_SHORT);
    }
    if (groundIdx.size() > shadowed) {
      glUseProgram(sunlit.handle);
      DrawIndexed(GLsizei(groundIdx.size() - shadowed), GL_UNSIGNED_SHORT, shadowed * sizeof(uint16_t));
      ++stats.sunlitDraws;
    }
    stats.meshDraws += 1;
  }
}

// A rope as a ribbon three vertices across (edge, middle, edge) turned to the
// eye, with normals that bend round it as round a tube, so it lights like a
// cord of its real width from any side.
bool Renderer::Impl::BuildRibbon(const std::vector<Vec3>& points, float width, Vec3 eye, bool eyeIsDirection) {
  std::vector<Vec3>& c = ropeControl;
  c.clear();
  for (Vec3 q : points) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) continue;
    if (c.empty() || Length(q - c.back()) > 1e-4f) c.push_back(q);
  }
  if (c.size() < 2) return false;
  // A rope has no corners: the points are joined by a centripetal
  // Catmull-Rom curve (it never overshoots), finer where the rope bends.
  std::vector<Vec3>& p = ropeScratch;
  p.clear();
  const size_t m = c.size();
  for (size_t i = 0; i + 1 < m; ++i) {
    Vec3 p0 = c[i == 0 ? 0 : i - 1], p1 = c[i], p2 = c[i + 1], p3 = c[std::min(i + 2, m - 1)];
    if (i == 0) p0 = p1 * 2.0f - p2;  // mirrored ends keep the end tangents
    if (i + 2 >= m) p3 = p2 * 2.0f - p1;
    Vec3 a = Normalized(p1 - p0), b = Normalized(p2 - p1), d = Normalized(p3 - p2);
    float bend = std::acos(std::clamp(std::min(Dot(a, b), Dot(b, d)), -1.0f, 1.0f));
    int steps = std::clamp(int(std::ceil(bend / (8.0f * platform::kDegToRad))), 1, 8);
    float t0 = 0.0f, t1 = t0 + std::sqrt(std::max(Length(p1 - p0), 1e-4f));
    float t2 = t1 + std::sqrt(std::max(Length(p2 - p1), 1e-4f)), t3 = t2 + std::sqrt(std::max(Length(p3 - p2), 1e-4f));
    p.push_back(p1);
    for (int k = 1; k < steps; ++k) {
      float t = t1 + (t2 - t1) * float(k) / float(steps);
      Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
      Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
      Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
      Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
      Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
      p.push_back(b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1)));
    }
  }
  p.push_back(c.back());
  const float half = width * 0.5f;
  const uint32_t base = uint32_t(ropeVerts.size());
  Vec3 lastSide{};
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    Vec3 t = Normalized(p[std::min(i + 1, n - 1)] - p[i == 0 ? 0 : i - 1]);
    Vec3 toEye = eyeIsDirection ? eye : Normalized(eye - p[i]);
    Vec3 side = Cross(t, toEye);
    float sl = Length(side);
    if (sl >= 1e-5f) side = side / sl;
    else if (Length(lastSide) > 0.0f) side = lastSide;  // looking straight along the rope
    else side = Normalized(Cross(t, std::fabs(t.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    lastSide = side;
    Vec3 facing = Normalized(Cross(side, t));
    ropeVerts.push_back({p[i] - side * half, -side});
    ropeVerts.push_back({p[i], facing});
    ropeVerts.push_back({p[i] + side * half, side});
  }
  for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
    uint32_t l = base + 3 * i, mid = l + 1, r = l + 2, l2 = l + 3, mid2 = l + 4, r2 = l + 5;
    // Wound to face the eye (see meshes.h for the winding rule).
    ropeIdx.insert(ropeIdx.end(), {l, mid, mid2, l, mid2, l2, mid, r, r2, mid, r2, mid2});
  }
  return true;
}

void Renderer::Impl::DrawRopes(const std::vector<const Rope*>& list, bool forShadow) {
  for (const Rope* rope : list) {
    ropeVerts.clear();
    ropeIdx.clear();
    bool ok = forShadow ? BuildRibbon(*rope->points, rope->width, -kSunDir, true)
                        : BuildRibbon(*rope->points, rope->width, camPos, false);
    if (!ok) continue;
    if (forShadow) {
      // Where it lies on the map, in pieces of a few rows of the ribbon
      // (three vertices a row), each sharing its last row with the next.
      constexpr size_t kRows = 8;
      std::vector<Vec3>& corners = ribbonPiece;
      for (size_t row = 0; row + 1 < ropeVerts.size() / 3; row += kRows) {
        corners.clear();
        for (size_t i = row * 3; i < std::min(ropeVerts.size(), (row + kRows + 1) * 3); ++i)
          corners.push_back(ropeVerts[i].pos);
        MarkShadowDrawn(corners.data(), corners.size());
      }
    }
    glBindVertexArray(ropeVao);
    glBindBuffer(GL_ARRAY_BUFFER, ropeVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ropeVerts.size() * sizeof(LitVertex)), ropeVerts.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ropeIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ropeIdx.size() * sizeof(uint32_t)), ropeIdx.data(),
                 GL_STREAM_DRAW);
    SetCopy(Mat4{}, rope->color);  // a rope's vertices are in the world already
    if (!forShadow) {
      glFrontFace(GL_CW);
      glDisable(GL_CULL_FACE);
      ++stats.lines;
    } else {
      ++stats.shadowDraws;
    }
    DrawIndexed(GLsizei(ropeIdx.size()), GL_UNSIGNED_INT);
  }
}

void Renderer::Impl::EnsureQuadIndices(size_t& have, size_t need, bool wide) {
  if (need <= have) return;
  size_t quads = std::max<size_t>(need, have * 2);
  if (!wide) quads = std::min<size_t>(quads, 16383);
  if (wide) {
    std::vector<uint32_t> idx(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
      uint32_t b = uint32_t(q * 4);
      const uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(pattern, pattern + 6, &idx[q * 6]);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
  } else {
    std::vector<uint16_t> idx(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
      uint16_t b = uint16_t(q * 4);
      const uint16_t pattern[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
      std::copy(pattern, pattern + 6, &idx[q * 6]);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  }
  have = quads;
}

void Renderer::Impl::DrawPuffs() {
  puffs.clear();
  bursts.Update(systems, puffs);
  if (puffs.empty()) return;
  if (puffs.size() > 16383) puffs.resize(16383);
  // Far to near, so nearer puffs blend over farther ones.
  std::sort(puffs.begin(), puffs.end(), [&](const Puff& a, const Puff& b) {
    return Dot(a.position - camPos, camForward) > Dot(b.position - camPos, camForward);
  });
  puffVerts.clear();
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Puff& p : puffs)
    for (const auto& c : corners) {
      PuffVertex v{{p.position.x, p.position.y, p.position.z}, {c[0], c[1]}, p.size, {}};
      SetColor(v.color, p.color);
      puffVerts.push_back(v);
    }
  glUseProgram(puff);
  glUniformMatrix4fv(puffU.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(puffU.camRight, camRight.x, camRight.y, camRight.z);
  glUniform3f(puffU.camUp, camUp.x, camUp.y, camUp.z);
  glBindVertexArray(puffVao);
  glBindBuffer(GL_ARRAY_BUFFER, puffVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(puffVerts.size() * sizeof(PuffVertex)), puffVerts.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, puffIbo);
  EnsureQuadIndices(puffIboQuads, puffs.size(), false);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  DrawIndexed(GLsizei(puffs.size() * 6), GL_UNSIGNED_SHORT);
  stats.puffs = int(puffs.size());
}

// ------------------------------------------------------------------ UI and text

void Renderer::Impl::UiRect(float x0, float y0, float x1, float y1, Color color, float radius, int method, float amount,
                            float sheen, Icon icon) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
  float iu0 = 0, iv0 = 0, iu1 = 0, iv1 = 0;
  if (icon != Icon::None) IconCell(icons, icon, iu0, iv0, iu1, iv1);
  // One pixel of margin for the soft edge.
  const float m = uiMargin;
  const float ex0 = x0 - m, ey0 = y0 - m, ex1 = x1 + m, ey1 = y1 + m;
  const float xs[4] = {ex0, ex1, ex1, ex0}, ys[4] = {ey0, ey0, ey1, ey1};
  for (int k = 0; k < 4; ++k) {
    UiVertex v{};
    v.pos[0] = xs[k];
    v.pos[1] = ys[k];
    v.uv[0] = xs[k] - cx;
    v.uv[1] = cy - ys[k];
    SetColor(v.color, color);
    v.shape[0] = hw;
    v.shape[1] = hh;
    v.shape[2] = std::max(radius, 0.0f);
    v.shape[3] = icon != Icon::None ? 2.0f : 0.0f;
    v.fill[0] = float(method);
    v.fill[1] = amount;
    v.fill[2] = sheen;
    if (icon != Icon::None) {
      v.extra[0] = iu0 + (xs[k] - x0) / std::max(x1 - x0, 1e-3f) * (iu1 - iu0);
      v.extra[1] = iv0 + (ys[k] - y0) / std::max(y1 - y0, 1e-3f) * (iv1 - iv0);
    }
    uiVerts.push_back(v);
  }
  ++stats.uiQuads;
  // Opaque through and through inside (alpha 1 blends to exactly its colour).
  if (collectOccluders && icon == Icon::None && method == 0 && color.a >= 1.0f) AddOccluder(x0, y0, x1, y1, radius);
}

namespace {

// A flat quad for the depth-only program: its corners' positions alone.
void PushDepthQuad(std::vector<UiVertex>& quads, float x0, float y0, float x1, float y1) {
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  for (int k = 0; k < 4; ++k) {
    UiVertex v{};
    v.pos[0] = xs[k];
    v.pos[1] = ys[k];
    quads.push_back(v);
  }
}

}  // namespace

void Renderer::Impl::AddOccluder(float x0, float y0, float x1, float y1, float radius) {
  // A pixel in from the edge and clear of the rounded corners, the shader's
  // coverage is 1 at every pixel (and every sample) of it: a cross of two
  // rectangles.
  const float r = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) * 0.5f) + 1.0f;
  const float boxes[2][4] = {{x0 + 1.0f, y0 + r, x1 - 1.0f, y1 - r}, {x0 + r, y0 + 1.0f, x1 - r, y1 - 1.0f}};
  for (const auto& b : boxes)
    if (b[2] - b[0] >= 1.0f && b[3] - b[1] >= 1.0f) PushDepthQuad(occluders, b[0], b[1], b[2], b[3]);
}

void Renderer::Impl::DrawOccluders(const Mat4& transform) {
  DrawDepthQuads(occluders, transform, -1.0f);
  stats.occluders = int(occluders.size() / 8);
}

void Renderer::Impl::DrawDepthQuads(const std::vector<UiVertex>& quads, const Mat4& transform, float depth) {
  if (quads.empty()) return;
  glUseProgram(occluder);
  glUniformMatrix4fv(occluderTransform, 1, GL_FALSE, transform.m);
  glUniform1f(occluderDepth, depth);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(UiVertex)), quads.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  EnsureQuadIndices(uiIboQuads, quads.size() / 4, true);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  DrawIndexed(GLsizei(quads.size() / 4 * 6), GL_UNSIGNED_INT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthFunc(GL_LEQUAL);
}

void Renderer::Impl::MarkShadowDrawn(const Vec3* points, size_t count) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (size_t i = 0; i < count; ++i) {
    const Vec3 q = lightViewProj.TransformPoint(points[i]);  // the sun's projection keeps w at 1
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  // Two texels wider all round than the points' box: every texel centre a
  // triangle between them covered is inside.
  const float m = 4.0f / float(std::max(shadowSize, 1));
  x0 = std::max(x0 - m, -1.0f), y0 = std::max(y0 - m, -1.0f), x1 = std::min(x1 + m, 1.0f), y1 = std::min(y1 + m, 1.0f);
  if (x0 < x1 && y0 < y1) PushDepthQuad(shadowDrawn, x0, y0, x1, y1);  // else off the map, or not finite
}

void Renderer::Impl::GlyphQuads(const TextLayout& l, float dx, float dy, Color color, float edge, float soft,
                                float outlineEdge, Color outline) {
  for (const GlyphQuad& q : l.quads) {
    const float xs[4] = {q.x0, q.x1, q.x1, q.x0}, ys[4] = {q.y0, q.y0, q.y1, q.y1};
    const float us[4] = {q.u0, q.u1, q.u1, q.u0}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
    for (int k = 0; k < 4; ++k) {
      UiVertex v{};
      v.pos[0] = xs[k] + dx;
      v.pos[1] = ys[k] + dy;
      v.uv[0] = us[k];
      v.uv[1] = vs[k];
      SetColor(v.color, color);
      v.shape[0] = edge;
      v.shape[1] = soft;
      v.shape[2] = outlineEdge;
      v.shape[3] = 1.0f;
      SetColor(v.fill, outline);
      uiVerts.push_back(v);
    }
    ++stats.uiQuads;
  }
}

void Renderer::Impl::UiText(const std::string& text, float em, TextBox box, HAlign h, VAlign v, bool wrap, Color color,
                            bool bold, bool shadowed) {
  if (text.empty() || color.a <= 0.002f || !(em > 0.5f) || !std::isfinite(em)) return;
  LayoutText(*font, text, em, box, h, v, wrap, layout);
  const float perEm = font->bakeSize * font->pixelDistScale / 255.0f;  // field units an em
  const float edge = font->onEdge - (bold ? kBoldEm : kRegularEm) * perEm;
  Color outline{color.r * 0.28f, color.g * 0.28f, color.b * 0.28f, color.a * 0.65f};
  if (shadowed)
    GlyphQuads(layout, 0, em * kShadowDropEm, {0, 0, 0, color.a * 0.32f}, edge - kOutlineEm * perEm,
               kShadowSoftEm * perEm, 0.0f, {});
  GlyphQuads(layout, 0, 0, color, edge, 0.0f, edge - kOutlineEm * perEm, outline);
}

void Renderer::Impl::WalkUi(SceneObject& o, float canvasScale, Vec2 accScale, platform::Rect rect, bool world) {
  if (!o.ActiveSelf()) return;
  const bool isCanvas = o.GetComponent<platform::Canvas>() != nullptr;
  if (!isCanvas) accScale = accScale * Vec2{std::fabs(o.localScale.x), std::fabs(o.localScale.y)};
  if (const auto* rt = o.GetComponent<platform::RectTransform>(); rt && rt->enabled && !isCanvas) {
    if (world) {
      platform::Rect r = rt->CanvasRect();  // reference pixels, y up, from the canvas' origin
      rect = {r.x * canvasScale, -(r.y + r.height) * canvasScale, r.width * canvasScale, r.height * canvasScale};
    } else {
      rect = rt->ScreenRect();
    }
  }
  const auto* button = o.GetComponent<platform::Button>();
  for (const auto& owned : o.components()) {
    platform::Component* c = owned.get();
    if (!c->enabled) continue;
    if (rect.width <= 0.0f || rect.height <= 0.0f) break;
    if (auto* img = platform::As<platform::Image>(c)) {
      Color col = img->color;
      if (button && button->enabled) {
        Color t = button->CurrentTint();
        col = {col.r * t.r, col.g * t.g, col.b * t.b, col.a * t.a};
      }
      if (col.a <= 0.002f) continue;
      Icon icon = Icon::None;
      if (!img->sprite.empty()) {
        auto it = iconBySprite.find(img->sprite);
        if (it == iconBySprite.end()) {
          it = iconBySprite.emplace(img->sprite, IconForSprite(img->sprite)).first;
          if (it->second == Icon::None)
            Tell("sprite:" + img->sprite,
                 "renderer: no picture for the sprite \"" + img->sprite + "\"; it is drawn as a plain rectangle");
        }
        icon = it->second;
      }
      float radius = img->cornerRadius * canvasScale * std::min(accScale.x, accScale.y);
      int method = int(img->fillMethod);
      float amount = std::isfinite(img->fillAmount) ? img->fillAmount : 1.0f;
      float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
      if (!(o.localRotation == platform::Quat{})) {
        // A flat picture turned about its upright axis (a spinning coin) narrows about its centre.
        float across = std::fabs((o.localRotation * Vec3{1, 0, 0}).x);
        float mid = 0.5f * (x0 + x1), half = 0.5f * (x1 - x0) * across;
        x0 = mid - half;
        x1 = mid + half;
      }
      if (button && icon == Icon::None) {
        // A button stands on a darker lip of its own colour, and its face
        // is a little lighter at the top: it reads as something to press.
        float lip = std::max(3.0f * uiMargin, rect.height * 0.07f);
        UiRect(x0, y0 + lip, x1, y1 + lip, Shade(col, 0.68f), radius, method, amount, 0.0f, Icon::None);
        UiRect(x0, y0, x1, y1, col, radius, method, amount, 0.07f, Icon::None);
      } else {
        UiRect(x0, y0, x1, y1, col, radius, method, amount, 0.0f, icon);
      }
    } else if (auto* t = platform::As<platform::Text>(c)) {
      float em = t->fontSize * canvasScale * accScale.y;
      UiText(t->text, em, {rect.x, rect.y, rect.width, rect.height}, HorizontalOf(t->alignment),
             VerticalOf(t->alignment), true, t->color, t->bold, textShadows);
    }
  }
  for (SceneObject* child : o.children()) WalkUi(*child, canvasScale, accScale, rect, world);
}

void Renderer::Impl::BuildUi(platform::Engine& engine, const std::string& overlay) {
  for (SceneObject* c : canvases) {
    const auto* canvas = c->GetComponent<platform::Canvas>();
    if (!canvas || !canvas->enabled) continue;
    float k = canvas->ScaleFactor({float(width), float(height)});
    uiMargin = 1.0f;
    WalkUi(*c, k, {1, 1}, {0, 0, float(width), float(height)}, false);
  }
  for (const platform::Gui::Label& l : engine.gui().Labels())
    UiText(l.text, float(l.fontSize), {l.x, l.y, l.width, l.height}, HAlign::Left, VAlign::Top, l.width > 0, l.color,
           false, false);
  if (!overlay.empty()) {
    float em = std::max(12.0f, float(height) / 64.0f);
    LayoutText(*font, overlay, em, {0, 0, 0, 0}, HAlign::Left, VAlign::Top, false, layout);
    UiRect(em * 0.3f, em * 0.3f, em * 0.9f + layout.width, em * 0.7f + layout.height, {0, 0, 0, 0.55f}, em * 0.3f, 0, 1,
           0, Icon::None);
    UiText(overlay, em, {em * 0.6f, em * 0.5f, 0, 0}, HAlign::Left, VAlign::Top, false, {1, 1, 1, 1}, false, false);
  }
}

void Renderer::Impl::BatchUi() {
  uiBatches.clear();
  uiQuadBatch.clear();
  const size_t quads = uiVerts.size() / 4;
  for (size_t q = 0; q < quads; ++q) {
    const UiVertex* v = &uiVerts[q * 4];
    const UiKind kind = v->shape[3] == 1.0f ? kUiText : v->shape[3] == 0.0f && v->fill[0] <= 2.0f ? kUiPlain : kUiAny;
    float x0 = v->pos[0], y0 = v->pos[1], x1 = x0, y1 = y0;
    for (int k = 1; k < 4; ++k) {
      x0 = std::min(x0, v[k].pos[0]), x1 = std::max(x1, v[k].pos[0]);
      y0 = std::min(y0, v[k].pos[1]), y1 = std::max(y1, v[k].pos[1]);
    }
    // After the last batch it overlaps (a box not finite overlaps all).
    size_t from = 0;
    for (size_t b = uiBatches.size(); b-- > 0;) {
      const UiBatch& o = uiBatches[b];
      if (!(x1 <= o.x0 || x0 >= o.x1 || y1 <= o.y0 || y0 >= o.y1)) {
        from = b;
        break;
      }
    }
    size_t into = uiBatches.size();
    for (size_t b = from; b < uiBatches.size(); ++b)
      if (uiBatches[b].kind == kind) {
        into = b;
        break;
      }
    if (into == uiBatches.size()) uiBatches.push_back({kind, x0, y0, x1, y1, 0, 0});
    UiBatch& to = uiBatches[into];
    to.x0 = std::min(to.x0, x0), to.y0 = std::min(to.y0, y0), to.x1 = std::max(to.x1, x1), to.y1 = std::max(to.y1, y1);
    ++to.quads;
    uiQuadBatch.push_back(uint32_t(into));
  }
  // Each batch's quads together, in their order.
  uint32_t first = 0;
  for (UiBatch& b : uiBatches) {
    b.first = first;
    first += b.quads;
    b.quads = 0;
  }
  uiSorted.resize(uiVerts.size());
  for (size_t q = 0; q < quads; ++q) {
    UiBatch& b = uiBatches[uiQuadBatch[q]];
    std::copy_n(&uiVerts[q * 4], 4, &uiSorted[(b.first + b.quads++) * 4]);
  }
  uiVerts.swap(uiSorted);
}

void Renderer::Impl::FlushUi(const Mat4& transform, bool depthTest, bool batched) {
  if (uiVerts.empty()) return;
  if (batched) {
    BatchUi();
  } else {
    uiBatches.clear();
    uiBatches.push_back({kUiAny, 0, 0, 0, 0, uint32_t(uiVerts.size() / 4), 0});
  }
  bool used[kUiKinds] = {};
  for (const UiBatch& b : uiBatches) used[b.kind] = true;
  for (int k = 0; k < kUiKinds; ++k) {
    if (!used[k]) continue;
    const UiProgram& p = uiPrograms[k];
    glUseProgram(p.handle);
    glUniformMatrix4fv(p.transform, 1, GL_FALSE, transform.m);
    glUniform1i(p.font, 1);
    glUniform1i(p.icons, 2);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, fontTex);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, iconTex);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts.size() * sizeof(UiVertex)), uiVerts.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  const size_t quads = uiVerts.size() / 4;
  EnsureQuadIndices(uiIboQuads, quads, true);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  for (const UiBatch& b : uiBatches) {
    glUseProgram(uiPrograms[b.kind].handle);
    DrawIndexed(GLsizei(b.quads * 6), GL_UNSIGNED_INT, size_t(b.first) * 6 * sizeof(uint32_t));
  }
  uiVerts.clear();
}

void Renderer::Impl::DrawLabels() {
  if (labels.empty()) return;
  for (WorldLabel& l : labels) l.depth = Dot(l.anchor - camPos, camForward);
  std::sort(labels.begin(), labels.end(), [](const WorldLabel& a, const WorldLabel& b) { return a.depth > b.depth; });
  const float perEm = font->bakeSize * font->pixelDistScale / 255.0f;
  for (const WorldLabel& l : labels) {
    if (l.depth <= 0.0f) continue;  // behind the camera
    // Laid out flat in world units (y down) from a corner, then stood up
    // facing the camera, so it reads from wherever the camera looks.
    const size_t first = uiVerts.size();
    Vec3 corner = l.anchor;
    uiMargin = l.depth * 2.0f * tanHalfFov / float(height);  // a pixel, in world units, at its distance
    if (l.canvas) {
      WalkUi(*l.canvas, l.unitsPerPixel, {1, 1}, {0, 0, 0, 0}, true);
    } else {
      const platform::Text& t = *l.text;
      TextBox box{0, 0, l.boxW, l.boxH};
      LayoutText(*font, t.text, l.em, box, HorizontalOf(t.alignment), VerticalOf(t.alignment), l.boxW > 0, layout);
      corner = l.anchor - camRight * (l.pivot.x * l.boxW) + camUp * ((1.0f - l.pivot.y) * l.boxH);
      const float edge = font->onEdge - (t.bold ? kBoldEm : kRegularEm) * perEm;
      Color outline{t.color.r * 0.22f, t.color.g * 0.22f, t.color.b * 0.22f, t.color.a * 0.8f};
      GlyphQuads(layout, 0, 0, t.color, edge, 0.0f, edge - 1.4f * kOutlineEm * perEm, outline);
    }
    for (size_t i = first; i < uiVerts.size(); ++i) {
      UiVertex& v = uiVerts[i];
      Vec3 p = corner + camRight * v.pos[0] - camUp * v.pos[1];
      v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
    }
    if (uiVerts.size() > first) ++stats.worldTexts;
  }
  uiMargin = 1.0f;
  FlushUi(viewProj, true);
}

// ====================================================================== Renderer

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  if (impl_->ready) impl_->Free();
}

bool Renderer::Init(std::string& error) {
  if (impl_->ready) return true;
  impl_->ready = impl_->Init(error);
  return impl_->ready;
}

bool Renderer::Ready() const { return impl_->ready; }
const RenderStats& Renderer::stats() const { return impl_->stats; }

std::vector<std::string> Renderer::TakeMessages() {
  std::vector<std::string> out;
  out.swap(impl_->messages);
  return out;
}

void Renderer::Render(platform::Engine& engine, int width, int height) {
  Impl& d = *impl_;
  if (!d.ready || width <= 0 || height <= 0) return;
  d.stats = {};
  d.width = width;
  d.height = height;
  GLint target = 0, samples = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  glGetIntegerv(GL_SAMPLES, &samples);

  // The UI is laid out for the pixels drawn.
  const platform::Screen saved = engine.screen();
  engine.screen() = {width, height};

  d.solids.clear();
  d.ropes.clear();
  d.systems.clear();
  d.labels.clear();
  d.canvases.clear();
  d.uiVerts.clear();
  d.occluders.clear();
  for (SceneObject* root : engine.Roots()) d.Walk(*root, Mat4{});
  // The screen's interface first: its opaque parts spare the world.
  d.textShadows = options.textShadows;
  d.collectOccluders = options.occludeUnderInterface;
  d.BuildUi(engine, options.overlayText);
  d.collectOccluders = false;
  d.screenUi.swap(d.uiVerts);
  d.uiVerts.clear();
  Mat4 ortho;
  ortho.m[0] = 2.0f / float(width);
  ortho.m[5] = -2.0f / float(height);
  ortho.m[12] = -1.0f;
  ortho.m[13] = 1.0f;

  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const platform::Camera* cam = engine.MainCamera();
  if (cam) {
    d.SetupCamera(*cam);
    // The shadow map, made or remade at the asked size.
    int want = std::clamp(options.shadowMapSize, 256, 4096);
    if (options.shadows && d.shadowSize != want) {
      if (!d.shadowTex) glGenTextures(1, &d.shadowTex);
      if (!d.shadowFbo) glGenFramebuffers(1, &d.shadowFbo);
      glBindTexture(GL_TEXTURE_2D, d.shadowTex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, want, want, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                   nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTex, 0);
      const GLenum none = GL_NONE;
      glDrawBuffers(1, &none);
      glReadBuffer(GL_NONE);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        d.Tell("shadowfbo", "renderer: this GL cannot draw a shadow map; shadows are off");
        options.shadows = false;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
      d.shadowSize = want;
      d.drawnShadowKey.clear();  // a new, empty map
      d.shadowMapFresh = true;
    }
    if (options.shadows) d.ShadowPass(target);
    else d.shadowsOn = false;
  } else {
    d.Tell("nocamera", "renderer: the scene has no camera; only the UI is drawn");
  }

  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  const Color bg = cam ? d.background : Color{0.08f, 0.08f, 0.1f, 1};
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (cam) {
    d.DrawOccluders(ortho);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    d.fogStart = options.fog ? d.farPlane * 0.12f : 0.0f;
    d.fogEnd = options.fog ? d.farPlane * 0.7f : 0.0f;
    d.sunlitGround = options.sunlitGround;
    d.trimSky = options.trimSky;
    d.SetLitUniforms();

    // Solid things first; see-through ones wait, sorted far to near.
    d.see.clear();
    for (Solid& s : d.solids)
      if (s.color.a < 0.999f) d.see.push_back({Dot(s.world.Translation() - d.camPos, d.camForward), &s, nullptr});
    d.solidRopes.clear();
    for (const Rope& r : d.ropes) {
      if (r.color.a < 0.999f) {
        Vec3 mid = (*r.points)[r.points->size() / 2];
        d.see.push_back({Dot(mid - d.camPos, d.camForward), nullptr, &r});
      } else {
        d.solidRopes.push_back(&r);
      }
    }
    std::sort(d.see.begin(), d.see.end(),
              [](const Impl::SeeThrough& a, const Impl::SeeThrough& b) { return a.depth > b.depth; });
    d.PrepareLit();
    // The grounds, then the sky where no ground lies (it lies on the far
    // plane, so a software rasteriser shades a fraction of the screen for
    // it): most of the screen's shading.
    d.DrawGrounds();
    if (options.skyGradient) {
      const float tanY = std::tan(d.fieldOfView * 0.5f * platform::kDegToRad);
      d.DrawSky(tanY * float(width) / float(height), tanY);
    }
    glDepthMask(GL_TRUE);
    // Sent on their own, a software rasteriser shades them while the solid
    // things are still being sent, instead of starting on the whole frame
    // at its end. With multisampling the extra round costs more than it
    // saves there (measured), so the frame goes as one.
    if (samples <= 1) glFlush();
    d.DrawOpaque();
    d.DrawRopes(d.solidRopes, false);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (!d.see.empty()) glUseProgram(d.SolidProgram());
    // Far to near; neighbours of one batch share a draw, whose copies are
    // drawn in their order.
    for (size_t i = 0; i < d.see.size();) {
      const Impl::SeeThrough& c = d.see[i];
      if (!c.solid) {
        d.oneRope.assign(1, c.rope);
        d.DrawRopes(d.oneRope, false);
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < d.see.size() && d.see[j].solid && d.see[j].solid->batch == c.solid->batch) ++j;
      d.DrawBatch(c.solid->batch, c.solid->instance, int(j - i));
      i = j;
    }
    d.DrawPuffs();
    d.DrawLabels();
  }

  // Screen UI over everything, in hierarchy order.
  d.uiVerts.swap(d.screenUi);
  d.FlushUi(ortho, false, options.batchInterface);

  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  engine.screen() = saved;
}

}  // namespace skipline::gfx
