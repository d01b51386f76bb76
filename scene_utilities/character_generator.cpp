// Drawing a character's look.
#include "scene_utilities/character_generator.h"

#include "platform/engine.h"
#include "scene_utilities/character_look.h"

namespace skipline {

// Draws the gender first and then lets Arranger go through the part groups, so a seeded character
// takes its numbers from own_ in a fixed order: the gender, then the kept groups as listed.
// Arranger works from isMale_ and notes each group's outcome in the CharacterLook, if the object
// has one.
void CharacterGenerator::OnStart() {
  if (seed != 0) own_.Seed(seed);
  isMale_ = (seed != 0 ? own_ : engine().random()).Value() > 0.5f;
  Arranger();
}

void CharacterGenerator::Arranger() {
  CharacterLook* look = object().GetComponent<CharacterLook>();
  if (look) look->parts.clear();
  auto arrange = [&](std::vector<platform::Ref<CharArranger>>& groups, bool keep) {
    for (platform::Ref<CharArranger>& ref : groups) {
      CharArranger* g = ref.Get();
      if (!g) continue;
      if (keep && seed != 0) g->RunSelection(own_);
      else if (keep) g->RunSelection();
      else g->CloseSelection();
      // Kept() is read only after the group has run or closed its selection, so the look holds the
      // final outcome.
      if (look) look->parts.emplace_back(g->object().name(), g->Kept());
    }
  };
  arrange(erkekParts, isMale_);
  arrange(kadinParts, !isMale_);
  auto destroy = [&](platform::SceneObject* o) {
    if (o) engine().Destroy(*o);
  };
  if (isMale_) {
    destroy(eyesByGender.size() > 1 ? eyesByGender[1].Get() : nullptr);
  } else {
    destroy(eyesByGender.empty() ? nullptr : eyesByGender[0].Get());
    destroy(maleShoesException.Get());
  }
  if (look) {
    look->drawn = true;
    look->isMale = isMale_;
  }
  // Passes the component and not its object, so the character stays.
  engine().Destroy(*this);
}

}  // namespace skipline
