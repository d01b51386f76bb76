#pragma once
// The overlay shown until play starts.
#include "platform/instance_component.h"

namespace skipline {

class PlayArea : public platform::InstanceComponentOf<PlayArea> {
 public:
  static PlayArea* instance;
  // Switches the game into play; harmless when it runs twice, and nothing
  // once the level has failed.
  void GameStart();
};

}  // namespace skipline
