// The boosts' part of the game scene: the balloon holder with its three
// balloons and their flight, the burst template, and the boost bars.
//
// The holder hangs under the main camera (FlightFrame keeps it at the same
// place on the screen for every camera placement and field of view), so the
// balloons cross the sky above the row for any row length. The holder is
// scaled so that its local units are the flight's: the curves' course of
// 400 × 100 units spans most of the screen's width and a gentle bob.
#include <string>

#include "boosts/award_holder.h"
#include "boosts/boost_baloon_controller.h"
#include "boosts/boost_panel.h"
#include "boosts/burst_effect.h"
#include "boosts/flight_frame.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/mesh_parts.h"
#include "scenes/scenes.h"
#include "scenes/tunables.h"
#include "scenes/ui_parts.h"

namespace skipline {

using mesh_parts::Mesh;
using platform::Color;
using platform::Engine;
using platform::MeshShape;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;
using ui_parts::Darker;
using ui_parts::Panel;
using ui_parts::Rect;

namespace {

// Each boost's balloon, burst and bar share a colour and a picture.
struct BoostLook {
  BoostType type;
  const char* name;
  const char* sprite;  // the renderer draws a picture named by a word in it
  Color colour;
};
constexpr BoostLook kBoostLooks[] = {
    {BoostType::SpeedBoost, "Speed", "Boosts/Speed", {1.0f, 0.42f, 0.1f, 1.0f}},
    {BoostType::GhostBoost, "Ghost", "Boosts/Ghost", {0.6f, 0.45f, 1.0f, 1.0f}},
    {BoostType::IncomeBoost, "Income", "Boosts/Income", {0.2f, 0.78f, 0.28f, 1.0f}},
};

// The flight, in the holder's units (its scale makes 400 of them 2 world units).
constexpr float kHolderScale = 0.005f;
constexpr float kBalloonRadius = 68.0f;  // about an eighth of the screen's width across
constexpr float kTapRadius = 84.0f;      // a little more than the balloon, for fingertips
// Bars: from the top of the screen, in reference pixels, one under another.
constexpr float kFirstBarTop = 720.0f;
constexpr float kBarStep = 150.0f;

// A balloon: the tap sphere and controller on the root, then the body, its
// knot and string, a shine, and the boost's picture facing the camera.
SceneObject& Balloon(Engine& e, SceneObject& holder, const BoostLook& look) {
  SceneObject& b = e.CreateObject(std::string("Balloon ") + look.name, &holder);
  auto& controller = b.AddComponent<BoostBaloonController>();
  controller.boostType = look.type;
  auto& tap = b.AddComponent<platform::Collider>();
  tap.shape = platform::Collider::Shape::Sphere;
  tap.radius = kTapRadius;
  const float r = kBalloonRadius;
  Mesh(e, &b, "Body", MeshShape::Sphere, {}, {2 * r, 2.3f * r, 2 * r}, look.colour);
  Mesh(e, &b, "Knot", MeshShape::Cone, {0, -1.18f * r, 0}, {0.34f * r, 0.26f * r, 0.34f * r},
       Darker(look.colour, 0.8f));
  Mesh(e, &b, "String", MeshShape::Cylinder, {0, -2.0f * r, 0}, {0.05f * r, 0.75f * r, 0.05f * r},
       {0.95f, 0.95f, 0.95f, 1.0f});
  Mesh(e, &b, "Shine", MeshShape::Sphere, {-0.42f * r, 0.55f * r, -0.62f * r}, {0.36f * r, 0.5f * r, 0.2f * r},
       {1.0f, 1.0f, 1.0f, 0.55f}, 0.55f);
  SceneObject& icon = e.CreateObject("Icon", &b);
  icon.localPosition = {0.0f, 0.0f, -1.08f * r};  // in front of the body, seen from the camera
  auto& canvas = icon.AddComponent<platform::Canvas>();
  canvas.worldSpace = true;
  canvas.worldUnitsPerPixel = 1.0f;  // holder units
  Panel(e, icon, "Picture", {0, 0}, {1.25f * r, 1.25f * r}, {1, 1, 1, 0.95f}, 0.0f, look.sprite);
  b.SetActive(false);
  return b;
}

// The burst: a cloud of puffs with a quicker spray of smaller ones as child 0.
SceneObject& BurstTemplate(Engine& e) {
  SceneObject& burst = e.CreateTemplate("Balloon Burst");
  burst.localScale = {0.4f, 0.4f, 0.4f};
  auto& cloud = burst.AddComponent<platform::ParticleSystem>();
  cloud.duration = 0.6f;
  cloud.burstCount = 26;
  burst.AddComponent<BurstEffect>();
  SceneObject& spray = e.CreateObject("Spray", &burst);
  spray.localScale = {0.5f, 0.5f, 0.5f};
  auto& sparks = spray.AddComponent<platform::ParticleSystem>();
  sparks.duration = 0.4f;
  sparks.burstCount = 16;
  return burst;
}

// A bar group at the left edge: child 0 the tab that slides in (the fill
// bar and the boost's picture on it); hidden until its boost runs.
SceneObject& BarGroup(Engine& e, SceneObject& panel, const BoostLook& look, int row,
                      platform::Ref<platform::Image>& fill) {
  SceneObject& group = e.CreateObject(std::string(look.name) + "BoostBar", &panel);
  Rect(group, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, -(kFirstBarTop + kBarStep * float(row))}, {240, 130}, {0.0f, 0.5f});
  // The tab is centred on its anchored X at the group's left edge: at 70
  // its part from the screen's edge to 190 shows, at -120 none of it.
  // The picture sits above the bar in the part that shows.
  SceneObject& tab = e.CreateObject("Tab", &group);
  Rect(tab, {0.0f, 0.5f}, {0.0f, 0.5f}, {BoostPanel::kHiddenX, 0.0f}, {240, 130});
  auto& back = tab.AddComponent<platform::Image>();
  back.color = {0.1f, 0.12f, 0.28f, 0.6f};
  back.cornerRadius = 40.0f;
  back.raycastTarget = false;
  platform::Image& disc = Panel(e, tab, "IconBack", {25, 22}, {72, 72}, look.colour, 36.0f);
  Panel(e, disc.object(), "Icon", {0, 0}, {52, 52}, {1, 1, 1, 1}, 0.0f, look.sprite);
  platform::Image& barBack = Panel(e, tab, "Bar", {25, -38}, {150, 24}, {0, 0, 0, 0.4f}, 12.0f);
  SceneObject& fillObj = e.CreateObject("Fill", &barBack.object());
  Rect(fillObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& fillImage = fillObj.AddComponent<platform::Image>();
  fillImage.color = look.colour;
  fillImage.fillMethod = platform::Image::Fill::Horizontal;
  fillImage.fillAmount = 1.0f;
  fillImage.cornerRadius = 12.0f;
  fillImage.raycastTarget = false;
  fill = &fillImage;
  group.SetActive(false);
  return group;
}

}  // namespace

void BuildBoostScene(Engine& e) {
  SceneObject* camera = e.FindObject("Main Camera");
  SceneObject& holderObj = e.CreateObject("AwardHolder", camera);
  holderObj.localScale = {kHolderScale, kHolderScale, kHolderScale};
  auto& frame = holderObj.AddComponent<FlightFrame>();
  frame.screenPoint = {0.5f, 0.05f};
  frame.halfCourse = AwardHolder::kCourseX;
  frame.widthFraction = 0.76f;
  auto& holder = holderObj.AddComponent<AwardHolder>();
  holder.generalBoostDuration = Tunables::Float(Tunables::BoostSeconds);
  holder.maxSpeedTimer = holder.maxGhostTimer = holder.maxIncomeTimer = holder.generalBoostDuration;
  holder.startingDuration = Tunables::Float(Tunables::BalloonPause);
  holder.pauseAfterBoost = Tunables::Float(Tunables::BalloonPauseAfterBoost);
  // In from the left edge, quickly at first (the flight eases out), to the right side:
  // level just under the coin counter while it passes below it, then climbing steeply
  // beside it. The row runs from the lower left up to the counter's right, so the flight
  // keeps above every head it passes, and it ends right of the counter under the top bar.
  holder.curve = platform::KeyedCurve::Linear({{0.0f, -1.25f}, {1.0f, 1.0f}});
  holder.curve1 =
      platform::KeyedCurve{{0.0f, -3.94f, 0.0f, 0.0f},   {0.3f, -3.06f, 0.0f, 0.0f},  {0.6f, -3.20f, 0.0f, 0.0f},
                           {0.78f, -2.85f, 0.0f, 0.0f},  {0.82f, -2.69f, 0.0f, 0.0f}, {0.88f, -2.68f, 0.0f, 0.0f},
                           {0.935f, -1.80f, 0.0f, 0.0f}, {1.0f, -1.21f, 0.0f, 0.0f}};
  for (const BoostLook& look : kBoostLooks) {
    holder.boostBaloonList.emplace_back(&Balloon(e, holderObj, look));
    holder.colourBaloonList.push_back(look.colour);
  }
  holder.particle = &BurstTemplate(e);

  SceneObject* canvas = e.FindObject("Canvas");
  SceneObject& panelObj = e.CreateObject("BoostPanel", canvas);
  Rect(panelObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& panel = panelObj.AddComponent<BoostPanel>();
  int row = 0;
  for (const BoostLook& look : kBoostLooks) {
    const BoostPanel::Bar& bar = BoostPanel::kBars[static_cast<size_t>(look.type)];
    panel.*bar.mainImage = &BarGroup(e, panelObj, look, row++, panel.*bar.barFill);
  }
}

}  // namespace skipline
