#pragma once
// The ghost rope: a second rope between the same holders that turns the
// other way and shows only while switched on.
#include "platform/instance_component.h"
#include "rope/rope_shape.h"

namespace skipline {

class RopeHolderHayalet : public platform::InstanceComponentOf<RopeHolderHayalet>, public RopeShape {
 public:
  static RopeHolderHayalet* instance;
  bool jumperReady = true;  // nothing reads it

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void VisitRefs(platform::RefVisitor& visit) override { VisitRopeRefs(visit); }
};

}  // namespace skipline
