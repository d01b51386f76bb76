// The boost bars.
#include "boosts/boost_panel.h"

#include <iterator>

namespace skipline {

BoostPanel* BoostPanel::instance = nullptr;

const BoostPanel::Bar BoostPanel::kBars[3] = {
    {&BoostPanel::speedBoostMainImage, &BoostPanel::speedBarFill},
    {&BoostPanel::ghostBoostMainImage, &BoostPanel::ghostBarFill},
    {&BoostPanel::incomeBoostMainImage, &BoostPanel::incomeBarFill},
};

void BoostPanel::VisitRefs(platform::RefVisitor& visit) {
  for (const Bar& bar : kBars) {
    visit(this->*bar.mainImage);
    visit(this->*bar.barFill);
  }
}

platform::SceneObject* BoostPanel::MainImage(BoostType type) const {
  const auto k = static_cast<size_t>(type);
  return k < std::size(kBars) ? (this->*kBars[k].mainImage).Get() : nullptr;
}

platform::Image* BoostPanel::BarFill(BoostType type) const {
  const auto k = static_cast<size_t>(type);
  return k < std::size(kBars) ? (this->*kBars[k].barFill).Get() : nullptr;
}

platform::RectTransform* BoostPanel::Slide(BoostType type) const {
  platform::SceneObject* group = MainImage(type);
  platform::SceneObject* slide = group ? group->Child(0) : nullptr;
  return slide ? slide->GetComponent<platform::RectTransform>() : nullptr;
}

}  // namespace skipline
