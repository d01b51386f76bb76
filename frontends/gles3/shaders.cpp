// The renderer's shader programs.
//
// Colours are worked in display (sRGB) values throughout, as the game's
// material colours were picked: a lit surface facing the sun shows about its
// material colour, the side away from it about two thirds of it.
#include "frontends/gles3/shaders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace skipline::gfx {

namespace {

// The light on a lit surface, in both stages of the lit program: `n` its
// normal, turned towards the eye, `world` its point, `base` its colour.
// `lit` is what it shows in full sun, fogged; `shade` what the sun's shadow
// takes from that at most (shade keeps some of the sun: shadows on sand are
// never black).
constexpr char kLight[] = R"(uniform vec3 uSunDir;        // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;      // start and end distance; no fog when end <= start
void Light(vec3 n, vec3 world, vec3 base, out vec3 lit, out vec3 shade) {
  vec3 l = -uSunDir;
  vec3 v = normalize(uCameraPos - world);
  float ndl = dot(n, l);
  // Wrapped diffuse: soft, toy-like light that never goes black.
  float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
  vec3 hemi = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  // Powers by squaring: a software rasteriser pays dearly for pow().
  vec3 h = normalize(l + v);
  float s1 = max(dot(n, h), 0.0);
  float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
  float shine = s32 * s16 * 0.22 * step(0.0, ndl);
  float r1 = 1.0 - max(dot(n, v), 0.0);
  float rim = r1 * r1 * r1 * 0.22;
  vec3 ambient = base * hemi + rim * uSkyAmbient * base;
  vec3 sun = base * uSunColor * diffuse + vec3(shine);
  float dist = length(uCameraPos - world);
  float fog = uFogRange.y > uFogRange.x ? smoothstep(uFogRange.x, uFogRange.y, dist) : 0.0;
  lit = mix(ambient + sun, uFogColor, fog);
  shade = sun * (1.0 - fog) * 0.72 * smoothstep(-0.1, 0.15, ndl);
}
)";

// Ends inside an open #ifdef GROUND, and kLight is joined on right after it. The vertex stage thus
// holds Light() only for grounds; the other variants leave it to the fragment stage.
constexpr char kLitVertexHead[] = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
// Per drawn copy (one instanced draw draws every copy of a shape): its
// world matrix, normal matrix and colour.
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMat;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;  // world units along the normal, against shadow acne
#ifdef GROUND
)";
// Begins still inside the #ifdef GROUND of the head and closes it. Under SUNLIT the shadow's
// outputs go altogether, and the fragment stage drops the same inputs, so the two stages still
// match. A normal of almost no length, as from a flattened shape, becomes straight up instead of a
// division by zero. The shadow is looked up a little way off the surface along the normal, so that
// the surface does not shade itself.
constexpr char kLitVertexMain[] = R"(
// A flat ground's light changes slowly over it: it is worked out at the
// vertices (a grid fine enough that the eye sees no difference) and only
// its shadow at every pixel.
out vec3 vLit;
#ifndef SUNLIT
out vec3 vShade;
#endif
#else
out vec3 vWorld;
out vec3 vNormal;
#endif
#ifndef SUNLIT
out vec4 vShadow;
#endif
flat out vec4 vColor;
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vec3 n = aNormalMat * aNormal;
  vColor = aColor;
  float len = length(n);
  n = len > 1e-6 ? n / len : vec3(0.0, 1.0, 0.0);
#ifdef GROUND
  // A plane shows the eye the side its normal points to, or the other one.
  vec3 lit, shade;
  Light(dot(n, uCameraPos - w.xyz) < 0.0 ? -n : n, w.xyz, aColor.rgb, lit, shade);
  vLit = lit;
#ifndef SUNLIT
  vShade = shade;
#endif
#else
  vWorld = w.xyz;
  vNormal = n;
#endif
#ifndef SUNLIT
  vShadow = uLightViewProj * vec4(w.xyz + n * uShadowNormalOffset, 1.0);
#endif
  gl_Position = uViewProj * w;
}
)";
// Ends in the #else branch, the one without GROUND, so here Light() is compiled only for the
// shapes lit at each pixel. A ground's fragments get their light ready from the vertices.
constexpr char kLitFragmentHead[] = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
#ifdef GROUND
in vec3 vLit;
#ifndef SUNLIT
in vec3 vShade;
#endif
#else
in vec3 vWorld;
in vec3 vNormal;
)";
// Opens by closing the head's #ifdef. Shadow() gives 1 for full sun and 0 for full shadow, and
// what is taken off is shade times the rest: at 0.5, half of shade. Points outside the map count
// as sunlit. A depth past the far plane is held at 1, which still passes the map's less-or-equal
// compare where nothing was drawn. A back face turns its normal round, so a two-sided shape is lit
// on the side that is seen.
constexpr char kLitFragmentMain[] = R"(
#endif
#ifndef SUNLIT
in vec4 vShadow;
#endif
flat in vec4 vColor;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
out vec4 fragColor;

float Shadow() {
#ifdef SUNLIT
  return 1.0;
#else
  if (uShadowOn < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  p.z = min(p.z, 1.0);
  // One filtered compare: the four texels round the point, each lit or not,
  // weighed by how near it lies to each (the map's linear filter), so an
  // edge fades over about a texel, about a pixel where the row is nearest.
  // The map has one level, so the level is given: a software rasteriser
  // then skips working one out.
  return textureLod(uShadowMap, p, 0.0);
#endif
}

void main() {
#ifdef GROUND
#ifdef SUNLIT
  fragColor = vec4(vLit, vColor.a);
#else
  fragColor = vec4(vLit - vShade * (1.0 - Shadow()), vColor.a);
#endif
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 lit, shade;
  Light(n, vWorld, vColor.rgb, lit, shade);
#ifdef SUNLIT
  fragColor = vec4(lit, vColor.a);
#else
  fragColor = vec4(lit - shade * (1.0 - Shadow()), vColor.a);
#endif
#endif
}
)";

// The pieces of a shader's text joined, at compile time.
template <size_t... N>
constexpr auto Join(const char (&... parts)[N]) {
  // Each literal's N counts its closing zero; those are dropped and one is added for the whole.
  // "ab" and "c" have sizes 3 and 2, so the array has 3 + 2 - 2 + 1 = 4 chars. The {} fills it
  // with zeros, and the last one left ends the string.
  std::array<char, (N + ...) - sizeof...(N) + 1> out{};
  // The place the next piece goes to. The comma fold runs from left to right, so the pieces land
  // in the order they were given.
  size_t k = 0;
  ((std::copy(parts, parts + N - 1, out.begin() + k), k += N - 1), ...);
  return out;
}

// These arrays live as long as the program, which they must: kLitShader keeps only pointers into
// them.
constexpr auto kLitVertex = Join(kLitVertexHead, kLight, kLitVertexMain);
constexpr auto kLitFragment = Join(kLitFragmentHead, kLight, kLitFragmentMain);

}  // namespace

// The name appears in the error messages. This one source serves four programs, chosen by the
// defines that StartInit passes with it.
const ShaderSource kLitShader = {"lit", kLitVertex.data(), kLitFragment.data()};

// What the depth-only programs shade: nothing.
constexpr const char* kDepthOnlyFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Uses the lit program's locations for position and model matrix, so the same vertex arrays and
// PointInstances serve both passes. The other enabled attributes are simply not read. The fragment
// stage writes nothing; the depth comes from the rasteriser.
const ShaderSource kShadowShader = {"shadow",
                                    R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 aModel;  // per drawn copy
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (aModel * vec4(aPos, 1.0)); }
)",
                                    kDepthOnlyFragment};

// Puts a flat outline at one fixed depth wherever its transform would have placed it. The depth is
// multiplied by w because the GL divides by w afterwards: with uDepth 1 and w 2, z is 2 and comes
// out as 1 again. Only x and y of the position are used.
const ShaderSource kOccluderShader = {"occluder",
                                      R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
uniform mat4 uTransform;
uniform float uDepth;  // -1 the near plane, 1 the far one
void main() {
  vec4 p = uTransform * vec4(aPos.xy, 0.0, 1.0);
  gl_Position = vec4(p.xy, uDepth * p.w, p.w);
}
)",
                                      kDepthOnlyFragment};

// With 4 columns and 64 rows, vertex 27 is corner 3 of cell 4: row 1, column 0, so p is (-1, 2/64
// - 1), the cell's lower left. gl_VertexID counts from the draw's first vertex, so DrawSky leaves
// out whole rows by starting further on. Depth equal to w lands exactly on the far plane, which
// passes against a cleared depth only with GL_LEQUAL; DrawSky sets that.
const ShaderSource kSkyShader = {"sky",
                                 R"(#version 300 es
precision highp float;
uniform vec3 uRight;    // camera right × tan(half horizontal view)
uniform vec3 uUp;       // camera up × tan(half vertical view)
uniform vec3 uForward;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform ivec2 uCells;   // columns and rows of the grid over the screen
out vec3 vColor;
void main() {
  // Two triangles a cell of a grid over the screen, from the vertex number
  // alone. The colour changes so slowly across a cell that it is worked out
  // at the corners: a pixel only takes it in between.
  int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
  int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  int row = cell / uCells.x;
  vec2 p = vec2(float(cell - row * uCells.x + cx) / float(uCells.x), float(row + cy) / float(uCells.y)) * 2.0 - 1.0;
  vec3 d = normalize(uForward + p.x * uRight + p.y * uUp);
  float t = smoothstep(-0.05, 0.6, d.y);
  vColor = mix(uHorizon, uZenith, t);
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind everything
}
)",
                                 R"(#version 300 es
precision highp float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)"};

// A square that always faces the camera: the corner is laid out along the camera's right and up
// axes, scaled by the size. The same corner, interpolated, is the distance from the middle: a puff
// is solid out to 0.45 and gone at 1, which makes it round. Half way up, the shade is 1 + 0.08 -
// 0.04 = 1.04; half way down it is 0.88.
const ShaderSource kParticleShader = {"particle",
                                      R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vec3 p = aCenter + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aSize;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)",
                                      R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float a = 1.0 - smoothstep(0.45, 1.0, r);
  // A puff lit from above: lighter on top, a touch darker below.
  float shade = 1.0 + 0.16 * vCorner.y - 0.08 * r;
  fragColor = vec4(vColor.rgb * shade, vColor.a * a);
}
)"};

// One vertex layout serves texts, rectangles and icons, and vShape.w picks among them in the full
// build. Shape() turns distance into coverage over about one pixel: 0.5 on the edge, 1 half a
// pixel inside. Fill method 1 uncovers from the left: at amount 0.25 and half width 40, the first
// 20 units show. Method 2 does so from the bottom, method 3 round the centre. Text() puts out a
// colour not multiplied by alpha: glyph alpha 0.5 over shadow 0.8 gives alpha 0.9 and the glyph's
// colour times 0.5 / 0.9.
const ShaderSource kUiShader = {"ui",
                                R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aFill;
layout(location = 5) in vec4 aExtra;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vFill;
out vec4 vExtra;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vFill = aFill;
  vExtra = aExtra;
  gl_Position = uTransform * vec4(aPos, 1.0);
}
)",
                                R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vFill;
in vec4 vExtra;
uniform sampler2D uFont;
uniform sampler2D uIcons;
out vec4 fragColor;

// Signed distance to a rounded box of half size b and corner radius r, pixels.
float RoundedBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Text: x edge, z outline edge; vFill the outline colour. Field
// units throughout. Its drop shadow, in the same quad: the outline's shape y
// softer, vExtra.z lower in the atlas, vExtra.w of the text's alpha (0:
// none); vExtra.x runs down the quad, 0 to 1 over the glyph's own box, and
// the shadow's box begins at vExtra.y.
vec4 Text() {
  float f = textureLod(uFont, vUv, 0.0).r;  // the atlas has one level
  float w = max(fwidth(f) * 0.7, 1e-4);
  float fill = smoothstep(vShape.x - w, vShape.x + w, f);
  float o = smoothstep(vShape.z - w, vShape.z + w, f);
  float alpha = (o * vFill.a * (1.0 - fill) + fill * vColor.a) * step(vExtra.x, 1.0);
  float g = textureLod(uFont, vUv - vec2(0.0, vExtra.z), 0.0).r;
  float ws = max(fwidth(g) * 0.7, 1e-4) + vShape.y;
  float shadow = smoothstep(vShape.z - ws, vShape.z + ws, g) * vExtra.w * vColor.a * step(vExtra.y, vExtra.x);
  // The glyph over its black shadow, as the shadow drawn first and the glyph
  // over it would blend.
  float a = alpha + shadow * (1.0 - alpha);
  return vec4(mix(vFill.rgb, vColor.rgb, fill) * (alpha / max(a, 1e-6)), a);
}

// Rectangles (mode 0) and icons (mode 2): vUv is the pixel offset from the
// centre with y up, vShape.xy the half size, vShape.z the corner radius.
vec4 Shape(int mode) {
  vec2 p = vUv;
  vec2 b = max(vShape.xy, vec2(0.0));
  // The size of a pixel in these units: 1 on the screen, less or more for
  // a canvas standing in the world.
  float px = max(length(fwidth(p)) * 0.7071, 1e-5);
  float d = RoundedBox(p, b, min(vShape.z, min(b.x, b.y)));
  float a = clamp(0.5 - d / px, 0.0, 1.0);
  int method = int(vFill.x + 0.5);
  float amount = clamp(vFill.y, 0.0, 1.0);
  if (method == 1) a *= clamp((amount * 2.0 * b.x - (p.x + b.x)) / px + 0.5, 0.0, 1.0);
  if (method == 2) a *= clamp((amount * 2.0 * b.y - (p.y + b.y)) / px + 0.5, 0.0, 1.0);
#if !defined(UI_PLAIN) && !defined(UI_ICON)
  if (method == 3 && amount < 1.0) {
    // Clockwise from twelve o'clock.
    float ang = atan(p.x, p.y);
    if (ang < 0.0) ang += 6.28318531;
    a *= amount <= 0.0 ? 0.0 : clamp((amount * 6.28318531 - ang) * max(length(p), px) / px + 0.5, 0.0, 1.0);
  }
#endif
  vec3 rgb = vColor.rgb;
  // vFill.z: vertical sheen, lighter at the top (buttons).
  rgb *= 1.0 + vFill.z * clamp(p.y / max(b.y, px), -1.0, 1.0);
#ifndef UI_PLAIN
  if (mode == 2) a *= texture(uIcons, vExtra.xy).r;
#endif
  return vec4(rgb, vColor.a * a);
}

// Built five ways: for texts alone (UI_TEXT), for rectangles with no icon
// and no round fill (UI_PLAIN), for icons with no round fill (UI_ICON), for
// the insides of plain rectangles, where
// every pixel is wholly covered (UI_INSIDE: what Shape() gives there, its
// colour with the sheen), and for all of it. A software rasteriser runs
// every branch of a shader, so each kind drawn with its own pays for its own.
void main() {
#if defined(UI_TEXT)
  fragColor = Text();
#elif defined(UI_PLAIN)
  fragColor = Shape(0);
#elif defined(UI_ICON)
  fragColor = Shape(2);
#elif defined(UI_INSIDE)
  fragColor = vec4(vColor.rgb * (1.0 + vFill.z * clamp(vUv.y / vShape.y, -1.0, 1.0)), vColor.a);
#else
  int mode = int(vShape.w + 0.5);
  fragColor = mode == 1 ? Text() : Shape(mode);
#endif
}
)"};

namespace {

// Starts the shader's compile; its status is asked only if its program does not link.
GLuint StartCompile(GLenum type, const char* text, const char* defines) {
  // Nothing here asks the GL for a result, so the driver may compile in the background while the
  // next shader is handed over.
  GLuint s = glCreateShader(type);
  // The defines go after the #version line, which must come first.
  const char* newline = std::strchr(text, '\n');
  // The text goes in as three pieces: the first line with its newline, the defines, and the rest.
  // Without a newline the whole text is the first piece and the last is empty.
  const char* parts[3] = {text, defines, newline ? newline + 1 : ""};
  // The first piece needs its length given, because the text runs on after it: "#version 300 es"
  // and its newline are 16 bytes. A length of -1 means the piece ends at its zero. The defines
  // must not be null, as their length is taken too.
  const GLint lengths[3] = {GLint(newline ? newline + 1 - text : std::strlen(text)), GLint(std::strlen(defines)), -1};
  // The GL copies the text during this call, so the local arrays may go when the function returns.
  glShaderSource(s, 3, parts, lengths);
  glCompileShader(s);
  return s;
}

// Why a shader did not compile; empty when it did.
std::string CompileFailure(GLuint s, GLenum type, const char* name) {
  GLint ok = 0;
  // Waits until this compile is finished, which is why FinishPrograms comes here only after a link
  // has failed.
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  // The length the GL reports includes the closing zero. At least one byte is made, so that with
  // no log at all the message still ends in an empty string.
  std::vector<char> log(size_t(len > 1 ? len : 1), '\0');
  glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
  return std::string("the ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
         " shader does not compile: " + log.data();
}

}  // namespace

// Hands every shader and program to the GL before any status is asked for, as one question would
// wait for the work queued so far. The result has one entry for each request, in the same order;
// FinishPrograms depends on that and takes over the GL objects.
std::vector<StartedProgram> StartPrograms(std::span<const ProgramRequest> requests) {
  std::vector<StartedProgram> started;
  started.reserve(requests.size());
  for (const ProgramRequest& r : requests) {
    // Both stages get the same defines, because their outputs and inputs have to agree: SUNLIT,
    // for one, takes vShadow out of both.
    const GLuint vs = StartCompile(GL_VERTEX_SHADER, r.source->vertex, r.defines);
    const GLuint fs = StartCompile(GL_FRAGMENT_SHADER, r.source->fragment, r.defines);
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Linked without knowing whether the shaders compiled; if one did not, the link fails too, and
    // that is where the trouble is noticed.
    glLinkProgram(p);
    started.push_back({vs, fs, p});
  }
  return started;
}

// Lets a caller look in now and then instead of waiting in FinishPrograms. The first program not
// yet done answers for the whole list; an empty list counts as done.
bool ProgramsBuilding(std::span<const StartedProgram> started) {
  for (const StartedProgram& s : started) {
    // Starts as false, so a GL that does not know this query and leaves the value alone would seem
    // to be building for good. Ask only where it is supported.
    GLint done = GL_FALSE;
    glGetProgramiv(s.program, kCompletionStatus, &done);
    if (!done) return true;
  }
  return false;
}

// Waits for the programs and either stores all of them or none. The compiled shaders are given up
// in both cases, so a list from StartPrograms can be finished only once.
bool FinishPrograms(std::span<const ProgramRequest> requests, std::span<const StartedProgram> started,
                    std::string& error) {
  // Lists of different lengths cannot be paired, so that counts as a failure from the start; the
  // loops below then only clean up.
  bool ok = started.size() == requests.size();
  for (size_t i = 0; i < started.size(); ++i) {
    const StartedProgram& s = started[i];
    GLint linked = 0;
    // Asked only until the first failure. After that linked stays 0, and the remaining rounds just
    // delete their shaders.
    if (ok) glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
    if (ok && !linked) {
      ok = false;
      const char* name = requests[i].source->name;
      // Looks for the cause in order: vertex shader, fragment shader, then the link itself. An
      // empty answer means that stage compiled, so the link's own log is read only when both did.
      error = CompileFailure(s.vs, GL_VERTEX_SHADER, name);
      if (error.empty()) error = CompileFailure(s.fs, GL_FRAGMENT_SHADER, name);
      if (error.empty()) {
        GLint len = 0;
        glGetProgramiv(s.program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(s.program, GLsizei(log.size()), nullptr, log.data());
        error = std::string("the ") + name + " shader program does not link: " + log.data();
      }
    }
    // Comes after the logs are read, as CompileFailure still needs the shaders. While attached, a
    // shader is only marked here and goes with its program; a linked program does not need it to
    // draw.
    glDeleteShader(s.vs);
    glDeleteShader(s.fs);
  }
  // A second loop, because the outcome is known only once every program has been checked. If the
  // second of three fails, the first and third are deleted as well and all three handles become 0,
  // so no caller is left with half a set.
  for (size_t i = 0; i < requests.size(); ++i) {
    if (ok) {
      *requests[i].handle = started[i].program;
    } else {
      // There may be fewer started programs than requests; each handle is set to 0 all the same.
      if (i < started.size()) glDeleteProgram(started[i].program);
      *requests[i].handle = 0;
    }
  }
  return ok;
}

// Starts and finishes in one go, waiting for the result. The temporary list from StartPrograms
// lives until the end of the statement, so the span over it stays valid throughout the call.
bool BuildPrograms(std::span<const ProgramRequest> requests, std::string& error) {
  return FinishPrograms(requests, StartPrograms(requests), error);
}

// For a single program: returns its name, or 0 with the reason in error. The caller owns the
// program and has to delete it.
GLuint BuildProgram(const ShaderSource& source, std::string& error, const char* defines) {
  GLuint handle = 0;
  const ProgramRequest one[] = {{&handle, &source, defines}};
  return BuildPrograms(one, error) ? handle : 0;
}

}  // namespace skipline::gfx
