// UI scaling.
#include "screens/ui_scaler.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace skipline {

void UIScaler::OnCreate() {
  if (const auto* canvas = object().GetComponent<platform::Canvas>()) sceneReference_ = canvas->referenceResolution;
  ScreenResolutionArranger();
}

void UIScaler::OnFrame() {
  const platform::Screen& s = engine().screen();
  if (s.width != chosenFor_.width || s.height != chosenFor_.height) ScreenResolutionArranger();
}

void UIScaler::ScreenResolutionArranger() {
  auto* canvas = object().GetComponent<platform::Canvas>();
  if (!canvas) return;
  const platform::Screen& s = engine().screen();
  chosenFor_ = s;
  // Single precision, strict thresholds: an aspect on a threshold takes the next row.
  float a = float(s.height) / float(s.width);
  if (a < 1.35f) {
    canvas->referenceResolution = {2048.0f, 2732.0f};
  } else if (a < 1.62f) {
    canvas->referenceResolution = {1920.0f, 3072.0f};
  } else if (a < 1.8f) {
    canvas->referenceResolution = {1080.0f, 1920.0f};
  } else if (a < 2.2f) {
    canvas->referenceResolution = {1242.0f, 2250.0f};
  } else {
    canvas->referenceResolution = sceneReference_;
  }
}

}  // namespace skipline
