// The renderer's GL objects: the programs and their uniforms, the shapes'
// buffers and the vertex formats they are read with, the glyph atlas and the
// icons as textures, made once at Init and freed at the end; and the buffers
// every pass fills each frame (instances, the quad index pattern).
#include <algorithm>
#include <cstddef>
#include <tuple>

#include "frontends/gles3/renderer_internal.h"
#include "frontends/gles3/shaders.h"

namespace skipline::gfx {

namespace {

// The smaller levels of a one-channel texture, each the 2 × 2 average of the
// one above, made here: a software GL would compile and run a shader for
// glGenerateMipmap, a good part of a screenshot's time.
void UploadMipmaps(int width, int height, const std::vector<uint8_t>& level0) {
  // The level above starts as a copy because level0 belongs to the caller and must stay as it is.
  // The two vectors then trade places after each level, so their storage is used again.
  std::vector<uint8_t> above(level0), below;
  int w = width, h = height;
  // Goes on until both sides are 1, since a texture read with a mipmap filter needs its whole
  // chain: 8 × 2 gives 4 × 1, 2 × 1 and 1 × 1. A side halves rounding down and stops at 1, the
  // sizes the GL expects.
  for (GLint level = 1; w > 1 || h > 1; ++level) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    below.resize(size_t(nw) * size_t(nh));
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        // The clamp matters only where a side is already 1: its second texel would lie past the
        // end, so texel 0 counts twice. With a side of 2 or more, 2 * x + 1 stays within the row.
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        const unsigned sum = above[size_t(y0) * size_t(w) + size_t(x0)] + above[size_t(y0) * size_t(w) + size_t(x1)] +
                             above[size_t(y1) * size_t(w) + size_t(x0)] + above[size_t(y1) * size_t(w) + size_t(x1)];
        // Adding 2 rounds to the nearest: a sum of 10 gives 3, not 2. Four texels of 255 give 1022
        // / 4 = 255, so the result fits a byte.
        below[size_t(y) * size_t(nw) + size_t(x)] = uint8_t((sum + 2) / 4);
      }
    // The rows have no padding, so this relies on the unpack alignment of 1 that StartInit sets
    // before the call, and on the texture still being bound.
    glTexImage2D(GL_TEXTURE_2D, level, GL_R8, nw, nh, 0, GL_RED, GL_UNSIGNED_BYTE, below.data());
    above.swap(below);
    w = nw;
    h = nh;
  }
}

}  // namespace

// Sends the programs off to be compiled and linked, then makes the buffers, vertex arrays and
// textures without asking how the programs fare. Needs a current GL context. FinishInit must
// follow before anything is drawn, as the program handles and uniform locations are written only
// there.
void Renderer::Impl::StartInit() {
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
  uiCovers.reserve(256);
  pieces.reserve(64);
  uiVerts.reserve(65536);
  screenUi.reserve(65536);
  trimmed.reserve(65536);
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
  // Room for a grid of 48 lines each way: 2304 vertices, and 47 × 47 cells of two triangles, 13254
  // indices.
  groundVerts.reserve(48 * 48);
  groundIdx.reserve(47 * 47 * 6);
  // Every program at once, before the first question about any of them;
  // the GL builds them while the rest is made.
  const char* uiDefines[kUiKinds] = {"", "#define UI_TEXT\n", "#define UI_PLAIN\n", "#define UI_INSIDE\n",
                                     "#define UI_ICON\n"};
  // Each entry holds the address of the member its program's name goes to; FinishPrograms writes
  // it there. The lit source is built four ways, with and without GROUND and SUNLIT.
  building = {{&lit.handle, &kLitShader},
              {&shadow, &kShadowShader},
              {&sky, &kSkyShader},
              {&puff, &kParticleShader},
              {&occluder, &kOccluderShader},
              {&sunlit.handle, &kLitShader, "#define SUNLIT\n"},
              {&ground.handle, &kLitShader, "#define GROUND\n"},
              {&groundSunlit.handle, &kLitShader, "#define GROUND\n#define SUNLIT\n"}};
  // String k is built into uiPrograms[k], so the order of uiDefines decides which variant an index
  // stands for.
  for (int k = 0; k < kUiKinds; ++k) building.push_back({&uiPrograms[k].handle, &kUiShader, uiDefines[k]});
  // Entry i of started belongs to entry i of building; neither list may change until FinishInit
  // has paired them.
  started = StartPrograms(building);

  // The unit shapes at each detail, once.
  for (int k = 0; k < kMeshShapeCount; ++k)
    for (int detail = 0; detail < kMeshDetails; ++detail) {
      MeshData d = BuildMesh(static_cast<MeshShape>(k), detail);
      MeshGpu& g = meshes[k][detail];
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      // Bound before the buffers: the vertex array records the index buffer's binding and, at each
      // glVertexAttribPointer, the vertex buffer bound at that moment. A draw then needs only this
      // one bind.
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      // The GL takes its own copy, so d may go at the end of the round; what drawing needs of it
      // later is kept in g.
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
        // A divisor of 1 moves these attributes on once a copy instead of once a vertex. Locations
        // 2 to 5 are the model matrix's columns, 6 to 8 the normal matrix's, and 9 the colour.
        glVertexAttribDivisor(a, 1);
      }
      g.count = GLsizei(d.indices.size());
      g.twoSided = d.twoSided;
      g.boundsMin = d.boundsMin;
      g.boundsMax = d.boundsMax;
    }

  // Has no attribute enabled: the sky works out its vertices from gl_VertexID alone, and the
  // shadow pass's triangle with no area needs no vertex data either.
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
    // Only locations 0 and 1 are enabled here. With 2 to 9 left disabled, the GL reads their
    // current constant values and no buffer.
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
  // Offsets and sizes go by attribute location, so both arrays must keep the order of the layout
  // locations in kUiShader's vertex stage.
  const size_t offsets[6] = {offsetof(UiVertex, pos),   offsetof(UiVertex, uv),   offsetof(UiVertex, color),
                             offsetof(UiVertex, shape), offsetof(UiVertex, fill), offsetof(UiVertex, extra)};
  const GLint sizes[6] = {3, 2, 4, 4, 4, 4};
  for (GLuint a = 0; a < 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsets[a]));
  }
  // Unbound so that a later bind of an index buffer does not replace the one uiVao has recorded.
  glBindVertexArray(0);

  // The glyph atlas compiled into the program, and the painted icons.
  font = &DefaultFont();
  // The default alignment of 4 would take each row to be padded: a row of 6 bytes would be read as
  // 8, and the picture would slant. It stays at 1 for the icons and their smaller levels too.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &fontTex);
  glBindTexture(GL_TEXTURE_2D, fontTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasWidth, font->atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, font->pixels);
  // The atlas has one level, and the default minifying filter wants mipmaps; without this line the
  // texture would be incomplete and read as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  icons = &BakedIcons();
  glGenTextures(1, &iconTex);
  glBindTexture(GL_TEXTURE_2D, iconTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, icons->width, icons->height, 0, GL_RED, GL_UNSIGNED_BYTE, icons->pixels.data());
  // Works on the texture bound now, so it must come before the binding changes. The trilinear
  // filter set next needs every level it uploads.
  UploadMipmaps(icons->width, icons->height, icons->pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Waits for the programs StartInit began, looks up their uniforms and makes the first shadow map.
// On failure it returns false with the reason in error. `bound` is the framebuffer MakeShadowMap
// binds again when it is done.
bool Renderer::Impl::FinishInit(std::string& error, int shadowMapSize, GLint bound) {
  const bool built = FinishPrograms(building, started, error);
  building.clear();
  started.clear();
  // FinishPrograms has set every handle to 0 by now, so Free finds no program to delete.
  if (!built) return false;
  const auto loc = [](GLuint prog, const char* name) { return glGetUniformLocation(prog, name); };
  for (LitProgram* p : {&lit, &sunlit, &ground, &groundSunlit}) {
    // Kept aside because the assignment below writes the whole struct, handle included; its values
    // must stand in the order of the fields. A uniform that a variant does not use, such as
    // uShadowMap under SUNLIT, gets location -1, which the glUniform calls ignore.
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
          loc(h, "uShadowOn")};
  }
  shadowU = {loc(shadow, "uLightViewProj")};
  // Only names so far: UploadInstances gives each buffer its storage when there are instances to
  // hold.
  glGenBuffers(1, &litInstanceVbo);
  glGenBuffers(1, &shadowInstanceVbo);
  skyU = {loc(sky, "uRight"),  loc(sky, "uUp"),      loc(sky, "uForward"),
          loc(sky, "uZenith"), loc(sky, "uHorizon"), loc(sky, "uCells")};
  puffU = {loc(puff, "uViewProj"), loc(puff, "uCamRight"), loc(puff, "uCamUp")};
  for (int k = 0; k < kUiKinds; ++k) {
    const GLuint h = uiPrograms[k].handle;
    uiPrograms[k] = {h, loc(h, "uTransform"), loc(h, "uFont"), loc(h, "uIcons")};
  }
  occluderTransform = loc(occluder, "uTransform");
  occluderDepth = loc(occluder, "uDepth");

  // The first shadow map, asked about with the programs rather than in a frame.
  if (shadowMapSize > 0) MakeShadowMap(std::clamp(shadowMapSize, 256, 4096), bound);

  // The GL keeps an error until it is asked for, so this one question covers the calls of both
  // halves of the setup, the shadow map's included.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    std::string code = "0x0000";
    // Writes the hex digits from the last to the first: for 0x0502, i = 0 puts 2 at index 5, i = 1
    // puts 0 at 4, i = 2 puts 5 at 3 and i = 3 puts 0 at 2.
    for (int i = 0; i < 4; ++i) code[size_t(5 - i)] = "0123456789ABCDEF"[(e >> (4 * i)) & 15u];
    error = "setting up the renderer failed with GL error " + code;
    return false;
  }
  return true;
}

// Needs the context the objects were made in. The members keep their old names, so nothing may
// draw with them afterwards.
void Renderer::Impl::Free() {
  const GLuint progs[] = {lit.handle, sunlit.handle, ground.handle, groundSunlit.handle, shadow, sky, puff, occluder};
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
  // The delete calls pass over the name 0, so a shadow map that was not made needs no test here.
  // The counts beside these arrays are written by hand and must follow their lengths.
  const GLuint texs[] = {fontTex, iconTex, shadowTex};
  glDeleteTextures(3, texs);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
}

// Makes the bound vertex array read its copies from instance `first` on. OpenGL ES 3.0 has no draw
// call that starts at a later instance, so the pointers are moved instead. The caller binds the
// shape's vertex array first, as ShadowPass does for each run of `order`.
void Renderer::Impl::PointInstances(GLuint buffer, int first) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizei stride = sizeof(Instance);
  const size_t base = size_t(first) * sizeof(Instance);
  // A mat4 attribute takes four locations, one a column: column c is at location 2 + c, c * 16
  // bytes into the matrix.
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
  // The normal matrix is nine floats without padding, so its columns are 12 bytes apart.
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 3 * sizeof(float)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

// Copies the whole instance list to the start of the buffer. `room` is that buffer's capacity in
// instances and must be kept with it, one for each buffer.
void Renderer::Impl::UploadInstances(GLuint buffer, size_t& room) {
  if (instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (instances.size() > room) {
    // At least doubles, so that a growing scene seldom reallocates: from 0, 10 instances make room
    // for 256; then 300 make 512, and 2000 make 2000.
    room = std::max<size_t>(instances.size(), std::max<size_t>(room * 2, 256));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(room * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data());
}

// Fills the index buffer of the bound vertex array, so the caller must bind the right one first.
// `have` counts the quads it already holds; when they are enough, no GL call is made.
void Renderer::Impl::EnsureQuadIndices(size_t& have, size_t need, bool wide) {
  if (need <= have) return;
  size_t quads = std::max<size_t>(need, have * 2);
  // 16383 quads use indices up to 65531. One more would reach 65535, the value OpenGL ES keeps for
  // primitive restart with 16-bit indices. Without `wide`, a single draw must therefore stay
  // within 16383 quads.
  if (!wide) quads = std::min<size_t>(quads, 16383);
  if (wide) {
    std::vector<uint32_t> idx(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
      uint32_t b = uint32_t(q * 4);
      // Two triangles share the diagonal from the first corner to the third, so a quad's vertices
      // must go round its edge: quad 1 gives 4, 5, 6 and 4, 6, 7.
      const uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(pattern, pattern + 6, &idx[q * 6]);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
  } else {
    std::vector<uint16_t> idx(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
      uint16_t b = uint16_t(q * 4);
      // The sums are ints, and braces do not allow narrowing, hence the casts; the limit above
      // keeps each of them in range.
      const uint16_t pattern[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
      std::copy(pattern, pattern + 6, &idx[q * 6]);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  }
  have = quads;
}

}  // namespace skipline::gfx
