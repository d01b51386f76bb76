#pragma once
// Keeps the balloons' flight at one place on the screen whatever the camera
// does: the object is a child of the main camera, and every frame it stands
// at the distance at which `halfCourse` of its local units spans
// `widthFraction` of half the screen's width, with its origin at
// `screenPoint` (fractions of the screen, from the upper left). The camera's
// placements differ with the row's length and so do their fields of view;
// the flight crosses the same band above the row for all of them.
#include "platform/component.h"
#include "platform/math.h"

namespace skipline {

class FlightFrame : public platform::ComponentOf<FlightFrame> {
 public:
  platform::Vec2 screenPoint{0.5f, 0.25f};
  float halfCourse = 400.0f;    // local units from the origin to the course's side
  float widthFraction = 0.76f;  // of half the screen's width
  // A screen wider than this (a landscape window) keeps the size that this
  // shape gives, so the balloons stay their size and cross its middle.
  float maxAspect = 0.75f;

  void OnStart() override { Place(); }
  void OnLateFrame() override { Place(); }
  void Place();
};

}  // namespace skipline
