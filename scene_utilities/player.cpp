// The runner's steering and its finish.
#include "scene_utilities/player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/input_panel.h"
#include "core/level_manager.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace skipline {

// Moves and turns the runner from InputPanel::valX, a shared value that OnFrame reads and then
// shrinks by 5 percent, so a push fades over several frames unless the input sets it again. The
// position has to move before the heading, since AnglleVec checks the new x for an edge. The
// finish comes separately, through the trigger callback.
Player* Player::instance = nullptr;

bool Player::Approximately(float u, float v) {
  const float larger = std::max(std::fabs(u), std::fabs(v));
  return std::fabs(v - u) < std::max(0.000001f * larger, 8.0f * std::numeric_limits<float>::denorm_min());
}

void Player::OnFrame() {
  if (LevelManager::gamestate != GameState::Normal) return;
  platform::SceneObject& o = object();
  const platform::Vec3 p = o.localPosition;
  temp_ = {std::clamp(p.x + InputPanel::valX * mouseSensivity_ * 10.0f, -kLimitX, kLimitX), p.y, p.z};
  // Covers four fifths of the way: from x 0 with valX 0.1 the aim is 1.2 and the runner lands at
  // 0.96.
  o.localPosition = p + (temp_ - p) * 0.8f;
  o.SetLocalEulerAngles(AnglleVec());
  InputPanel::valX = InputPanel::valX + (0.0f - InputPanel::valX) * 0.05f;
}

platform::Vec3 Player::AnglleVec() const {
  const platform::Vec3 e = object().LocalEulerAngles();
  const float valX = InputPanel::valX;
  float a = valX * 1000.0f;
  if (a > 180.0f) a -= 360.0f;
  // Pushed outwards at either edge: head almost straight on.
  const float x = object().localPosition.x;
  if ((valX < 0.0f && Approximately(x, -kLimitX)) || (valX > 0.0f && Approximately(x, kLimitX))) a /= 100.0f;
  float y = e.y;
  // A heading of 350 degrees becomes −10, so the easing and the clamp work across 0.
  if (y > 180.0f) y -= 360.0f;
  y = y + (a - y) * 0.1f;
  return {e.x, std::clamp(y, -kLimitHeading, kLimitHeading), e.z};
}

void Player::OnTriggerEntry(platform::Collider& other) {
  if (other.object().tag != "FinishLine") return;
  finished = true;
  if (LevelManager::instance) LevelManager::instance->Victory(0.9f);
}

}  // namespace skipline
