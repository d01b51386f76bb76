// The renderer: each frame gathers the live scene into draw lists, then
// draws them with GL ES 3.0 pass by pass (renderer.h tells what each shows).
// Render() below keeps the order of the passes; where each one lives:
//
//   1  draw lists: the scene walk        GatherScene, SetupCamera         renderer_gather.cpp
//      and the screen's interface        BuildUi                          renderer_gather_interface.cpp
//   2  the sun's shadow map              ShadowPass (ListCasters)         renderer_shadow.cpp
//   3  the interface's opaque parts      DrawOccluders                    renderer_interface.cpp
//   4  grounds                           DrawGrounds (after PrepareLit)   renderer_lit.cpp
//   5  sky                               DrawSky                          renderer_sky.cpp
//   6  solid shapes and bodies, ropes    DrawOpaque, DrawRopes            renderer_lit.cpp
//   7  see-through things, puffs         DrawSeeThrough, DrawPuffs        renderer_lit.cpp
//   8  labels in the world               DrawLabels (ListLabels)          renderer_interface.cpp
//   9  the screen's interface            FlushUi (BatchUi)                renderer_interface.cpp
//
// What they share: renderer_internal.h (vertex formats, draw lists, the
// renderer's state) and renderer_programs.cpp (the programs, buffers and
// textures made at Init). The gathering files make no GL call.
#include "frontends/gles3/renderer.h"

#include <algorithm>
#include <cmath>

#include "frontends/gles3/renderer_internal.h"

namespace skipline::gfx {

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  if (impl_->ready || impl_->starting) impl_->Free();
}

bool Renderer::Init(std::string& error) {
  StartInit();
  return FinishInit(error, false) == InitState::Ready;
}

void Renderer::StartInit() {
  if (impl_->ready || impl_->starting) return;
  impl_->starting = true;
  impl_->StartInit();
}

Renderer::InitState Renderer::FinishInit(std::string& error, bool askWhileBuilding) {
  Impl& d = *impl_;
  if (d.ready) return InitState::Ready;
  if (!d.starting) return InitState::Failed;
  if (askWhileBuilding && ProgramsBuilding(d.started)) return InitState::Building;
  d.starting = false;
  // The first shadow map is made here; the framebuffer bound before it is
  // bound again after it (asked of the GL only when the host has not told it).
  GLint bound = d.target;
  if (!d.targetKnown) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  d.ready = d.FinishInit(error, options.shadows ? options.shadowMapSize : 0, bound);
  if (!d.ready) d.Free();  // what the start made, before a program failed
  return d.ready ? InitState::Ready : InitState::Failed;
}

bool Renderer::Ready() const { return impl_->ready; }
const RenderStats& Renderer::stats() const { return impl_->stats; }
void Renderer::TargetChanged() { impl_->targetKnown = false; }

void Renderer::SetTarget(int framebuffer, int samples) {
  impl_->target = framebuffer;
  impl_->targetSamples = samples;
  impl_->targetKnown = true;
}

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
  if (!d.targetKnown) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &d.target);
    glGetIntegerv(GL_SAMPLES, &d.targetSamples);
    d.targetKnown = true;
  }
  const GLint target = d.target;

  // The UI is laid out for the pixels drawn.
  const platform::Screen saved = engine.screen();
  engine.screen() = {width, height};

  d.GatherScene(engine, options);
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
    // A GL that cannot draw the first map (asked once) draws none, whatever
    // the host asks from frame to frame.
    int want = std::clamp(options.shadowMapSize, 256, 4096);
    if (options.shadows && d.shadowSize != want) d.MakeShadowMap(want, target);
    if (options.shadows && d.shadowComplete) d.ShadowPass(target);
    else d.shadowsOn = false;
  } else {
    d.Tell("nocamera", "renderer: the scene has no camera; only the UI is drawn");
  }

  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  const Color bg = cam ? d.background : Color{0.08f, 0.08f, 0.1f, 1};
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  // The stencil goes with the depth, though nothing reads it: where they
  // share their words (24 bits of depth, 8 of stencil), clearing the depth
  // alone makes a software rasteriser keep every pixel's stencil, a read and
  // a masked write of each word, where clearing both is a plain fill.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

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
    d.ListSeeThrough();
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
    // The frame goes to the rasteriser as one: sending the grounds and the
    // sky on their own let a software rasteriser start on them sooner, but
    // every extra round of its threads costs more of their time than it
    // saves (measured both ways, with multisampling and without).
    d.DrawOpaque();
    d.DrawRopes(d.solidRopes, false);
    d.DrawSeeThrough();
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
