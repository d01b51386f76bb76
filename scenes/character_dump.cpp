// Dump fields of a character: what its generator drew and how it feels.
#include "platform/scene_object.h"
#include "scene_utilities/char_arranger.h"
#include "scene_utilities/char_mood.h"
#include "scene_utilities/character_look.h"
#include "scene_utilities/mood_collector.h"
#include "scenes/scenes.h"

namespace skipline {

using nlohmann::json;

json DumpCharacter(const platform::SceneObject* model) {
  json d = json::object();
  if (!model) return d;
  const CharacterLook* look = model->GetComponent<CharacterLook>();
  json parts = json::object();
  if (look && look->drawn) {
    d["gender"] = look->isMale ? "male" : "female";
    for (const auto& [group, index] : look->parts) parts[group] = index;
  } else {
    d["gender"] = nullptr;  // not drawn yet (before its first frame)
  }
  d["parts"] = parts;
  // What the scene holds now: variants left in each group, the eyes, the male shoes.
  json groups = json::object();
  json eyes = json::array();
  bool maleShoes = false;
  for (const platform::SceneObject* child : model->children()) {
    if (child->IsDestroyPending()) continue;
    if (child->GetComponent<CharArranger>()) {
      int left = 0;
      for (const platform::SceneObject* v : child->children()) left += v->IsDestroyPending() ? 0 : 1;
      groups[child->name()] = left;
    }
    if (child->name().starts_with("Eyes ")) eyes.push_back(child->name());
    if (child->name() == "Shoes Male") maleShoes = true;
  }
  d["groups"] = groups;
  d["eyes"] = eyes;
  d["maleShoes"] = maleShoes;

  if (const CharMood* mood = model->GetComponent<CharMood>()) {
    std::string_view name = CharMood::MoodName(mood->activeMood);
    d["mood"] = name.empty() ? json(static_cast<int>(mood->activeMood)) : json(std::string(name));
  }
  if (const MoodCollector* faces = model->GetComponentInChildren<MoodCollector>()) {
    int shown = -1;
    for (int k = 0; k < 3; ++k)
      if (const platform::SceneObject* f = faces->object().Child(k); f && f->ActiveSelf()) shown = k;
    d["face"] = shown;
  }
  return d;
}

}  // namespace skipline
