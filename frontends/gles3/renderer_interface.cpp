// The interface drawn: the screen's quads in batches of one kind, each with
// its program, over everything; the labels floating in the world with the
// depth test; and flat quads into the depth alone (the opaque interface's
// occluders, the shadow map's cleared boxes).
#include "frontends/gles3/renderer_internal.h"

namespace skipline::gfx {

// ListLabels leaves world positions in uiVerts, far to near, so the view-projection applies and
// the quads must be drawn in that order. They stay unbatched, because BatchUi compares x and y
// alone, which tells nothing about overlap on screen here.
void Renderer::Impl::DrawLabels() {
  if (labels.empty()) return;
  ListLabels();
  FlushUi(viewProj, true);
}

void Renderer::Impl::FlushUi(const Mat4& transform, bool depthTest, bool batched) {
  if (uiVerts.empty()) return;
  if (batched) {
    BatchUi();
  } else {
    uiBatches.clear();
    // One batch spans the whole list in its order; its box stays zero, since drawing reads only
    // the kind, the count and the first quad.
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
  // The element buffer binding belongs to the vertex array, so uiVao must be bound before it, and
  // EnsureQuadIndices fills whichever buffer is bound here.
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
    // Six 32-bit indices a quad: a batch whose first quad is 10 starts at index 60, byte 240.
    DrawIndexed(GLsizei(b.quads * 6), GL_UNSIGNED_INT, size_t(b.first) * 6 * sizeof(uint32_t));
  }
  uiVerts.clear();
}

void Renderer::Impl::DrawOccluders(const Mat4& transform) {
  DrawDepthQuads(occluders, transform, -1.0f);
  // Eight vertices are the two arms of one rectangle's cross.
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
  // The test stays enabled but passes everything, because disabling it would stop the depth writes
  // too.
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  DrawIndexed(GLsizei(quads.size() / 4 * 6), GL_UNSIGNED_INT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthFunc(GL_LEQUAL);
}

}  // namespace skipline::gfx
