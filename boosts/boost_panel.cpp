// The boost bars.
#include "boosts/boost_panel.h"

namespace skipline {

BoostPanel* BoostPanel::instance = nullptr;

platform::SceneObject* BoostPanel::MainImage(BoostType type) const {
  switch (type) {
    case BoostType::SpeedBoost: return speedBoostMainImage.Get();
    case BoostType::GhostBoost: return ghostBoostMainImage.Get();
    case BoostType::IncomeBoost: return incomeBoostMainImage.Get();
  }
  return nullptr;
}

platform::Image* BoostPanel::BarFill(BoostType type) const {
  switch (type) {
    case BoostType::SpeedBoost: return speedBarFill.Get();
    case BoostType::GhostBoost: return ghostBarFill.Get();
    case BoostType::IncomeBoost: return incomeBarFill.Get();
  }
  return nullptr;
}

platform::RectTransform* BoostPanel::Slide(BoostType type) const {
  platform::SceneObject* group = MainImage(type);
  platform::SceneObject* slide = group ? group->Child(0) : nullptr;
  return slide ? slide->GetComponent<platform::RectTransform>() : nullptr;
}

}  // namespace skipline
