#pragma once
// The start of play: the overlay shown until play starts (PlayArea) and the
// screen surface whose first press starts play early (InputPanel).
#include "platform/component.h"
#include "platform/math.h"

namespace skipline {

class PlayArea : public platform::ComponentOf<PlayArea> {
 public:
  static PlayArea* instance;
  void OnCreate() override { instance = this; }
  void OnDestroyed() override {
    if (instance == this) instance = nullptr;
  }
  // Switches the game into play; harmless when it runs twice.
  void GameStart();
};

class InputPanel : public platform::ComponentOf<InputPanel> {
 public:
  static InputPanel* instance;
  static float valX;  // steering input of the runner controls
  float horizontal = 0.0f;

  void OnCreate() override;
  void OnDestroyed() override {
    if (instance == this) instance = nullptr;
  }
  void OnPointerDown();
};

}  // namespace skipline
