// A jumper's level display.
#include "rope/jumper.h"

#include <algorithm>
#include <string>

#include "platform/ui.h"

namespace skipline {

void Jumper::OnCreate() {
  ArrangeCrownLevel();
  SetLevelText(level < 2 ? std::string() : std::to_string(level));
}

void Jumper::SetLevel() {
  if (level > 1) SetLevelText(std::to_string(level));
  ArrangeCrownLevel();
}

void Jumper::ArrangeCrownLevel() {
  for (auto& crown : crownList)
    if (crown) crown->SetActive(false);
  if (level > 1) {
    size_t index = static_cast<size_t>(std::min(level, 10) - 1);
    if (index < crownList.size() && crownList[index]) crownList[index]->SetActive(true);
  }
}

void Jumper::SetLevelText(const std::string& text) {
  if (!levelTextObj) return;
  if (auto* t = levelTextObj->GetComponent<platform::Text>()) t->text = text;
}

}  // namespace skipline
