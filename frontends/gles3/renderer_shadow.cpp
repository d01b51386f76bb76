// The sun's shadow map: a depth texture the lit pass samples, drawn from the
// sun over everything that casts (solid shapes by shape and winding in one
// draw each, solid ropes as ribbons facing the sun), kept as it is when
// nothing that casts moved, and cleared only where the last map was drawn on.
#include "frontends/gles3/renderer_internal.h"

namespace skipline::gfx {

bool Renderer::Impl::MakeShadowMap(int size, GLint target) {
  if (!shadowTex) glGenTextures(1, &shadowTex);
  if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  // Asked of the first map only (made at Init): a map of another size has the
  // same format, and a question in a frame waits for the GL.
  if (!shadowAsked) {
    shadowComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    shadowAsked = true;
  }
  const bool complete = shadowComplete;
  if (!complete) Tell("shadowfbo", "renderer: this GL cannot draw a shadow map; shadows are off");
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
  shadowSize = size;
  drawnShadowKey.clear();  // a new, empty map
  shadowMapFresh = true;
  return complete;
}

void Renderer::Impl::ShadowPass(GLint target) {
  shadowsOn = false;
  switch (ListCasters()) {
    case ShadowWork::None: return;
    case ShadowWork::Keep:
      shadowsOn = true;
      stats.shadowKept = true;
      return;
    case ShadowWork::Draw: break;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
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
  ListShadowInstances();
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

}  // namespace skipline::gfx
