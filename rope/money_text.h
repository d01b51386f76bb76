#pragma once
// One floating money text: a clone of a jumper's money text template, shown
// on the world canvas of the jumper's money anchor. It drifts from where it
// appeared towards kDrift and goes when the drift ends; the money board
// (MoneyBoard) gives it a place of its own beside the other texts of the
// moment, which the drift is measured from.
#include <cmath>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace skipline {

class MoneyText : public platform::ComponentOf<MoneyText> {
 public:
  // How far a text drifts, in pixels of its canvas, and for how long.
  static constexpr platform::Vec2 kDrift{-15.0f, 25.0f};
  static constexpr float kDriftSeconds = 0.7f;

  platform::Vec2 start;   // where the template puts it (anchored position)
  platform::Vec2 place;   // its own place, from `start`, set by the board
  float reach = 1.0f;     // the share of kDrift it drifts: less where the way is crowded
  float progress = 0.0f;  // of the drift, 0 … 1 (eased)
  bool placed = false;    // the board has given it a place
  int payment = 0;        // the number of its payment: older texts keep their places first
  float emWidth = -1.0f;  // its glyphs' width in ems, measured when it starts drifting (-1: not yet)

  // Shows the text at its place plus its drift so far (its anchored position).
  void Apply();
  // Its anchored position at `at` from `start`, having drifted `share` of
  // kDrift by `done` of the way.
  platform::Vec2 AnchoredAt(platform::Vec2 at, float share, float done) const {
    return {start.x + at.x + kDrift.x * share * done, start.y + at.y + kDrift.y * share * done};
  }
  // Drifts only `share` of kDrift from now on, where it stands: the place
  // that keeps it there.
  platform::Vec2 PlaceFor(float share) const {
    return {place.x + kDrift.x * progress * (reach - share), place.y + kDrift.y * progress * (reach - share)};
  }
  // Starts the drift from the anchored position it has now; the text is
  // destroyed when the drift ends (at once when all tweens stop).
  void Drift();

  // What a box on the screen needs of the frame (the camera, the anchor's
  // place and scale, the text's size), read once for the many places the
  // board tries for a text in one frame. The anchor's canvas faces the
  // camera, so every place on it is at the anchor's depth in the camera's
  // space and a box there is the glyphs' box scaled by that depth alone.
  struct Sight {
    platform::Vec3 local;                       // the anchor in the camera's space (z: depth)
    float k = 0.0f;                             // world units a canvas pixel
    float halfWidth = 0.0f, halfHeight = 0.0f;  // of the glyphs' box, world units
    platform::Vec2 canvasSize;                  // the glyphs' box, canvas pixels
    platform::Vec2 middle, scale;               // the screen's middle; pixels a world unit at the depth
  };
  // The camera's part of a sight, the same for every text of a frame.
  struct Viewer {
    platform::Camera::Projector project;
  };
  // False when no camera looks.
  static bool ViewerNow(platform::Engine& e, Viewer& viewer);
  // The anchor's part, the same for every text on one anchor: its place and
  // the world units of a canvas pixel there. False when it has no world canvas.
  struct AnchorSight {
    platform::Vec3 centre;
    float k = 0.0f;
  };
  static bool AnchorSightOf(const platform::SceneObject& anchor, AnchorSight& at);
  // The y axis and the place of `o`'s LocalToWorld(), bit for bit, without
  // the rest of the matrix (a text's box needs no more of its anchor or of a
  // level number).
  static platform::Mat4::UpAndPlace WorldUpAndPlace(const platform::SceneObject& o);
  // False when the text is not on a world canvas.
  bool SightNow(const Viewer& viewer, Sight& sight) const;
  // The anchor's part of every sight on it (its place in the camera's space,
  // the pixels a world unit there), worked out once for all its texts: the
  // text's own part is then added by SightFrom.
  static void AnchorView(const Viewer& viewer, const AnchorSight& at, Sight& view);
  // `view` (from AnchorView) with this text's size. False without glyphs.
  bool SightFrom(const Sight& view, Sight& sight) const;
  // The on-screen box of the text's glyphs if it stood at `anchored` (its
  // anchored position), screen pixels from the upper left. False when it
  // would not be in view.
  static bool BoxAt(const Sight& sight, platform::Vec2 anchored, platform::Rect& box) {
    if (!(sight.local.z > 1e-6f)) return false;  // behind the camera
    const float x = sight.local.x + anchored.x * sight.k, y = sight.local.y + anchored.y * sight.k;
    const float x0 = sight.middle.x + (x - sight.halfWidth) * sight.scale.x;
    const float x1 = sight.middle.x + (x + sight.halfWidth) * sight.scale.x;
    const float y0 = sight.middle.y - (y + sight.halfHeight) * sight.scale.y;
    const float y1 = sight.middle.y - (y - sight.halfHeight) * sight.scale.y;
    box = {x0, y0, x1 - x0, y1 - y0};
    return std::isfinite(x0) && std::isfinite(y1) && box.width > 0.0f && box.height > 0.0f;
  }
  // The same where it stands now.
  bool ScreenBox(platform::Rect& box) const;
};

}  // namespace skipline
