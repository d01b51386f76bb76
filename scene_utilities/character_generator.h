#pragma once
// Gives a character a random gender and one random variant of each of its
// parts, once, in its start step, and then removes itself.
//
// The male part groups keep one variant each for a man and go for a woman,
// the female groups the other way round; the eyes of the other gender go,
// and so do the male shoes (outside the groups) for a woman.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "scene_utilities/char_arranger.h"

namespace skipline {

class CharacterGenerator : public platform::ComponentOf<CharacterGenerator> {
 public:
  // A look of its own: a seed other than 0 draws the gender and the parts
  // from it alone, so that the same seed always gives the same character;
  // 0 draws them from the run's random numbers.
  uint32_t seed = 0;
  std::vector<platform::Ref<CharArranger>> erkekParts;             // male part groups
  std::vector<platform::Ref<CharArranger>> kadinParts;             // female part groups
  std::vector<platform::Ref<platform::SceneObject>> eyesByGender;  // 0 male eyes, 1 female eyes
  platform::Ref<platform::SceneObject> maleShoesException;

  void OnStart() override;
  void Arranger();
  bool IsMale() const { return isMale_; }
  // Tests draw a chosen gender.
  void SetMale(bool male) { isMale_ = male; }

  void VisitRefs(platform::RefVisitor& visit) override {
    visit(erkekParts);
    visit(kadinParts);
    visit(eyesByGender);
    visit(maleShoesException);
  }

 private:
  bool isMale_ = false;
  platform::Random own_;
};

}  // namespace skipline
