// Dump fields of the runner scene's controls.
#include "core/input_panel.h"
#include "platform/engine.h"
#include "scene_utilities/move_horizontal.h"
#include "scene_utilities/pickup_coin.h"
#include "scene_utilities/player.h"
#include "scenes/dump_values.h"
#include "scenes/scenes.h"

namespace skipline {

using nlohmann::json;

json DumpRunner(platform::Engine& e) {
  Player* p = Player::instance;
  // Without a player the whole result is a JSON null, not an empty object.
  if (!p) return nullptr;
  platform::Vec3 euler = p->object().LocalEulerAngles();
  // Angles above 180 lose a full turn, so 350 reads as -10 while exactly 180 stays. Only the local
  // copy changes.
  for (int k = 0; k < 3; ++k)
    if (euler[k] > 180.0f) euler[k] -= 360.0f;  // signed: the heading reads as it turns
  json d = {{"position", dump::Vector(p->object().Position())},
            {"localX", dump::Float(p->object().localPosition.x)},
            {"euler", dump::Vector(euler)},
            {"valX", dump::Float(InputPanel::valX)},
            {"horizontal", InputPanel::instance ? dump::Float(InputPanel::instance->horizontal) : json(nullptr)},
            {"finished", p->finished}};
  std::vector<PickupCoin*> coins;
  e.Collect(coins);
  // "left" counts the coin components found in the scene now, while "picked" and "paid" come from
  // PickupCoin's static totals.
  d["coins"] = {{"left", coins.size()}, {"picked", PickupCoin::picked}, {"paid", dump::Float(float(PickupCoin::paid))}};
  std::vector<MoveHorizontal*> sliders;
  e.Collect(sliders);
  // Only the first slider found is read, and "marker" is left out when there is none.
  if (!sliders.empty()) d["marker"] = dump::Float(sliders.front()->object().localPosition.x);
  return d;
}

}  // namespace skipline
