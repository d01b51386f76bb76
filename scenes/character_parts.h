#pragma once
// The parts of a character's look, built under its model: head, legs, the
// part groups with their variants (hair styles, beards, hats and caps,
// accessories, shoes), the eyes of each gender, the male shoes, and a face
// for each mood. The model gets the generator that draws one look when the
// character is made, its mood and what drives the mood.
#include "platform/engine.h"
#include "platform/math.h"

namespace skipline {

struct CharacterColors {
  platform::Color shirt, hair, skin;
  bool hat = false;  // the kind wears a hat (one of the hat styles)
};

// Call before adding anything that must stay the model's last child.
void BuildCharacterParts(platform::Engine& e, platform::SceneObject& model, const CharacterColors& colors);

}  // namespace skipline
