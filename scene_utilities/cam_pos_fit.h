#pragma once
// A camera placement fitted to the screen's shape.
//
// One placement serves a 9:16 screen; a narrower phone needs the camera to
// turn more along the row and stand further back, or the row leaves the
// screen at its sides. The object takes a blend of the two placements by the
// screen's width-to-height ratio: all of the first at the standard aspect or
// wider, all of the second at the narrow aspect or narrower. It fits itself
// when it is created and again whenever the screen's size changes; a camera
// that stood on the old place moves with it.
#include "platform/component.h"
#include "platform/math.h"

namespace skipline {

class CamPosFit : public platform::ComponentOf<CamPosFit> {
 public:
  struct Placement {
    platform::Vec3 position;
    platform::Vec3 eulerAngles;  // degrees, pitch and yaw
  };
  Placement standard;
  float standardAspect = 9.0f / 16.0f;
  Placement narrow;
  float narrowAspect = 390.0f / 844.0f;

  void OnCreate() override;
  void OnFrame() override;

  // The share of the narrow placement for a width-to-height ratio, 0 … 1.
  float NarrowShare(float aspect) const;
  // Places the object for the engine's screen now.
  void Fit();

 private:
  int fittedWidth_ = 0, fittedHeight_ = 0;
};

}  // namespace skipline
