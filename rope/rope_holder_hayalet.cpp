// The ghost rope.
#include "rope/rope_holder_hayalet.h"

#include "platform/engine.h"
#include "rope/rope_bend.h"

namespace skipline {

RopeHolderHayalet* RopeHolderHayalet::instance = nullptr;

void RopeHolderHayalet::OnCreate() {
  InstanceComponentOf::OnCreate();
  FindLine(object());
}

void RopeHolderHayalet::OnStart() {
  if (RopeBend::instance) spinSpeed = RopeBend::instance->spinSpeed;
  Step(object(), Line(), 0.0f, -1.0f);  // its shape from the scene's first picture on
}

void RopeHolderHayalet::OnFrame() { Step(object(), Line(), engine().time().deltaTime, -1.0f); }

}  // namespace skipline
