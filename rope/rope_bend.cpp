// The ropes' registration; their motion arrives with the rope model.
#include "rope/rope_bend.h"

namespace skipline {

RopeBend* RopeBend::instance = nullptr;
RopeHolderHayalet* RopeHolderHayalet::instance = nullptr;

void RopeBend::OnCreate() {
  instance = this;
}
void RopeBend::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

void RopeHolderHayalet::OnCreate() {
  instance = this;
}
void RopeHolderHayalet::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

}  // namespace skipline
