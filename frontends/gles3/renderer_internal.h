#pragma once
// What the renderer's passes share: the vertex formats, the frame's draw
// lists and the renderer's state (Renderer::Impl), with the file each of its
// functions lives in. Only the renderer's own files include it; renderer.cpp
// gives the order of the passes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontends/gles3/font.h"
#include "frontends/gles3/gl.h"
#include "frontends/gles3/icons.h"
#include "frontends/gles3/meshes.h"
#include "frontends/gles3/particles.h"
#include "frontends/gles3/pose.h"
#include "frontends/gles3/renderer.h"
#include "frontends/gles3/shaders.h"
#include "frontends/gles3/text_layout.h"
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

// The sun stands high behind the viewer's left shoulder for a camera
// looking down +z: faces turned to such a camera are lit about as well as
// the ground, and shadows fall long, away from it and a little to the right,
// where they show where everything stands.
inline const Vec3 kSunDir = Normalized(Vec3{0.35f, -0.85f, 0.7f});  // the way the light travels

// A batch of the lit pass is a shape, a level of detail and a winding:
// kMeshDetails × 2 of them a shape.
inline constexpr int kBatchesPerShape = kMeshDetails * 2;

// ------------------------------------------------------------------ small math

inline Vec3 Column(const Mat4& m, int c) { return {m.m[c * 4 + 0], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

inline float Determinant3(const Mat4& m) { return Dot(Column(m, 0), Cross(Column(m, 1), Column(m, 2))); }

// The normal matrix as the cofactor matrix of the upper 3 × 3 (the inverse
// transpose up to a positive factor, which the shader normalises away).
void NormalMatrix(const Mat4& m, float out[9]);

inline Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

inline void SetColor(float out[4], Color c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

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

// A flat quad for the depth-only program: its corners' positions alone.
inline void PushDepthQuad(std::vector<UiVertex>& quads, float x0, float y0, float x1, float y1) {
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  for (int k = 0; k < 4; ++k) {
    UiVertex v{};
    v.pos[0] = xs[k];
    v.pos[1] = ys[k];
    quads.push_back(v);
  }
}

// ====================================================================== Impl

struct Renderer::Impl {
  bool ready = false;
  bool starting = false;  // between StartInit and FinishInit
  // The framebuffer drawn into and its samples: told by the host, or asked of
  // the GL at the first frame after a change.
  bool targetKnown = false;
  GLint target = 0, targetSamples = 0;
  GLuint shadow = 0, sky = 0, puff = 0, occluder = 0;
  // The lit program, and its sunlit build (no shadow map) for surfaces no
  // shadow can reach; both also built for flat grounds, lit at the vertices.
  struct LitProgram {
    GLuint handle = 0;
    GLint viewProj, lightViewProj, normalOffset, sunDir, sunColor, skyAmbient, groundAmbient, cameraPos, fogColor,
        fogRange, shadowMap, shadowOn;
  };
  LitProgram lit{}, sunlit{}, ground{}, groundSunlit{};
  struct {
    GLint lightViewProj;
  } shadowU{};
  struct {
    GLint right, up, forward, zenith, horizon, cells;
  } skyU{};
  struct {
    GLint viewProj, camRight, camUp;
  } puffU{};
  // The interface's program for every kind of quad, and its builds for
  // texts alone, for plain rectangles, for the insides of rectangles where
  // every pixel is wholly covered, and for icons (the kinds of UiKind).
  struct UiProgram {
    GLuint handle = 0;
    GLint transform, font, icons;
  };
  enum UiKind : uint8_t { kUiAny, kUiText, kUiPlain, kUiInside, kUiIcon, kUiKinds };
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
  // Whether the GL completes a shadow map's framebuffer: asked of the first
  // map only, since a map of another size has the same format.
  bool shadowAsked = false, shadowComplete = false;
  // The casters' shapes, matrices and rope points the map was last drawn
  // from (drawnShadowKey), and this frame's (shadowKey).
  std::vector<float> shadowKey, drawnShadowKey;
  // Where the map was drawn on (quads round each caster, in the map's
  // clip space): the next map is cleared there only, the rest of it never
  // left the far depth. A new map is cleared whole.
  std::vector<UiVertex> shadowDrawn, shadowClearing;
  bool shadowMapFresh = true;

  const BakedFont* font = nullptr;
  const IconAtlas* icons = nullptr;  // the painted icons, kept for the whole run (BakedIcons)
  ParticleBursts bursts;
  RenderStats stats;
  std::vector<std::string> messages;
  std::set<std::string> told;
  std::map<std::string, Icon, std::less<>> iconBySprite;  // looked up once per sprite name
  platform::Resources* resources = nullptr;               // this frame's engine's: the pictures' paints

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
  // While the screen's interface is laid out: whether the inner parts of its
  // opaque rectangles are kept (for occluders, for covers, or both).
  bool collectOccluders = false, collectCovers = false;
  // The same inner parts, each with the quad whose they are: a quad drawn
  // before it need not be drawn where it lies.
  struct UiCover {
    uint32_t quad;
    float x0, y0, x1, y1;
  };
  std::vector<UiCover> uiCovers;
  struct Piece {
    float x0, y0, x1, y1;
  };
  std::vector<Piece> pieces;      // what is left of the quad being cut
  std::vector<Piece> insides;     // the inside of the rectangle being split
  std::vector<UiVertex> trimmed;  // the quads cut, in their order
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
  float uiMargin = 1.0f;  // a pixel in the units being laid out, for soft edges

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

  // --- renderer_programs.cpp: programs, buffers and textures
  // Starts building the programs and makes the shapes' buffers and the
  // textures, asking the GL nothing (StartInit); then reads how the programs
  // went, finds their uniforms and makes the first shadow map, of
  // `shadowMapSize` texels a side, none for 0, binding `bound` again after it
  // (FinishInit): false and a message when the context cannot run them.
  void StartInit();
  bool FinishInit(std::string& error, int shadowMapSize, GLint bound);
  // The programs between the two.
  std::vector<ProgramRequest> building;
  std::vector<StartedProgram> started;
  void Free();
  // Points the per-copy attributes (2 to 9) at `buffer`'s instances from `first` on.
  void PointInstances(GLuint buffer, int first);
  // Puts this frame's instances in `buffer`, whose storage only grows: a
  // store of a new size each frame would cost the GL an allocation.
  void UploadInstances(GLuint buffer, size_t& room);
  // Fills the bound element buffer with the quad pattern for `need` quads at least.
  void EnsureQuadIndices(size_t& have, size_t need, bool wide);

  // --- renderer_gather.cpp: the world's draw lists (no GL)
  // Empties the frame's lists, walks the scene into them and lays the
  // screen's interface out (screenUi, and its occluders).
  void GatherScene(platform::Engine& engine, const RenderOptions& options);
  void Walk(SceneObject& o, const Mat4& parent);
  void AddSolid(MeshShape shape, const Mat4& world, Color color, bool casts);
  void AddBody(const platform::SkinnedMeshRenderer& body, const platform::Animator* animator, const Mat4& world,
               const SceneObject& o);
  void AddLabel(const platform::Text& t, const Mat4& world, const SceneObject& o);
  void SetupCamera(const platform::Camera& cam);
  // What casts a shadow this frame (casterPoints, casterSpans), what the map
  // is drawn from (shadowKey) and the sun's box round it (lightViewProj,
  // shadowTexelWorld, casterMargin): no map this frame, last frame's map as
  // it is, or a new one to draw (drawnShadowKey is then this frame's).
  enum class ShadowWork { None, Keep, Draw };
  ShadowWork ListCasters();
  // The solid casters by shape and winding (order, batch set) with their
  // instances, and the solid ropes (solidRopes), for the shadow map.
  void ListShadowInstances();
  // The see-through solids and ropes, far to near (see), and the solid ropes
  // (solidRopes), for the lit pass.
  void ListSeeThrough();
  // The lit pass' instances: the solid ones by batch (solid[k].batch set),
  // then the see-through ones in drawing order; the grounds apart.
  void ListLit();

  // --- renderer_gather_interface.cpp: the interface's quads (no GL)
  void BuildUi(platform::Engine& engine, const std::string& overlay);
  // Screen canvases: rectangles in screen pixels. World canvases (world):
  // canvasScale is world units a reference pixel, rectangles in world units
  // from the canvas' origin, y down.
  void WalkUi(SceneObject& o, float canvasScale, Vec2 accScale, platform::Rect rect, bool world);
  void UiRect(float x0, float y0, float x1, float y1, Color color, float radius, int method, float amount, float sheen,
              Icon icon);
  void UiText(const std::string& text, float em, TextBox box, HAlign h, VAlign v, bool wrap, Color color, bool bold,
              bool shadowed);
  // A text's drop shadow: `drop` lower (the box's units), `soft` (field
  // units) softer than the outline's shape, `share` of the text's alpha; none
  // for a share of 0.
  struct TextShadow {
    float drop = 0.0f, soft = 0.0f, share = 0.0f;
  };
  void GlyphQuads(const TextLayout& l, Color color, float edge, float outlineEdge, Color outline,
                  const TextShadow& shadow);
  // Keeps the world from being shaded under the opaque interface.
  void AddOccluder(float x0, float y0, float x1, float y1, float radius);
  // Cuts from every quad of uiVerts the rows or columns of it that a later
  // quad's cover takes in whole, and leaves out the quads covered whole.
  void TrimUnderCovers();
  // Cuts every plain rectangle of uiVerts into the part of it where its
  // coverage is 1 at every pixel (the inside, drawn with its colour alone)
  // and the rim round it (drawn as before).
  void SplitInsides();
  // Replaces every piece that `box` takes at least `least` pixels of with
  // what is left of it round the box; true when one was cut.
  bool CutAway(const Piece& box, float least);
  // The quad's corners as a box, when it is one (axis-aligned, not empty).
  static bool SquareQuad(const UiVertex* v, Piece& box);
  // Where a rectangle's coverage is 1 at every pixel: two arms of a cross.
  static std::array<Piece, 2> InsideCross(float x0, float y0, float x1, float y1, float radius);
  // The quad's piece `p`, its attributes taken at the piece's corners.
  static void PushPiece(std::vector<UiVertex>& out, const UiVertex* v, const Piece& p);
  // A quad's mode (its shape's w) where it is the inside of a plain rectangle.
  static constexpr float kInsideMode = 3.0f;
  // The texts and canvases floating in the world, far to near, as quads
  // facing the camera (uiVerts).
  void ListLabels();
  // Sorts uiVerts' quads into batches of one kind (uiBatches).
  void BatchUi();

  // --- renderer_shadow.cpp: the sun's shadow map
  // Makes the map at `size` texels a side; false when this GL cannot draw one.
  bool MakeShadowMap(int size, GLint target);
  void ShadowPass(GLint target);
  // Notes where the map is drawn on round these points, to clear it there next time.
  void MarkShadowDrawn(const Vec3* points, size_t count);

  // --- renderer_sky.cpp: the sky where no ground lies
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

  // --- renderer_lit.cpp: the lit world (batches, grounds, ropes, puffs)
  // Sets this frame's uniforms of both lit programs.
  void SetLitUniforms();
  // The lit pass' instances listed (ListLit) and uploaded.
  void PrepareLit();
  // Draws `count` solids of one batch whose instances follow each other from `first`.
  void DrawBatch(int batch, int first, int count);
  // The per-copy attributes as constants, for a draw not fed from an
  // instance buffer: a world matrix, its normal matrix and a colour.
  void SetCopy(const Mat4& world, Color color);
  // The lit program for solid things: without the shadow map when none is drawn.
  GLuint SolidProgram() const { return shadowsOn ? lit.handle : sunlit.handle; }
  void DrawOpaque();
  // Fills `footprint` for a plane (its unit square, x and z in -5 … 5);
  // false when it cannot be told (the sun along the plane).
  bool ShadowFootprint(const Solid& plane);
  // Whether a shadow may fall at a point of the plane, after ShadowFootprint.
  bool MayBeShaded(float x, float z) const;
  void DrawGrounds();
  bool BuildRibbon(const std::vector<Vec3>& points, float width, Vec3 eye, bool eyeIsDirection);
  void DrawRopes(const std::vector<const Rope*>& list, bool forShadow);
  // The see-through solids and ropes, far to near, blended over the world.
  void DrawSeeThrough();
  void DrawPuffs();

  // --- renderer_interface.cpp: the interface's quads drawn
  void DrawLabels();
  // Draws uiVerts and empties it; `batched` (the screen's interface) sorts
  // the quads into batches by kind first.
  void FlushUi(const Mat4& transform, bool depthTest, bool batched = false);
  void DrawOccluders(const Mat4& transform);
  // Flat quads into the depth alone, at the near (-1) or the far (1) plane.
  void DrawDepthQuads(const std::vector<UiVertex>& quads, const Mat4& transform, float depth);

  void Tell(const std::string& key, const std::string& message) {
    if (told.insert(key).second) messages.push_back(message);
  }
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
  void DrawTriangles(GLsizei vertices, GLint first = 0) {
    glDrawArrays(GL_TRIANGLES, first, vertices);
    ++stats.glDraws;
    stats.triangles += vertices / 3;
  }
};

}  // namespace skipline::gfx
