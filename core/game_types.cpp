// Names of the shared enumerations, as the dumps and the log write them.
#include "core/game_types.h"

namespace skipline {

std::string_view JumperTypeName(JumperType t) {
  static constexpr std::string_view names[] = {"TypeA", "TypeB", "TypeC", "TypeD", "TypeE", "TypeF", "TypeG"};
  auto i = static_cast<int32_t>(t);
  return i >= 0 && i < kJumperTypeCount ? names[i] : std::string_view("Unknown");
}

std::string_view GameStateName(GameState s) {
  static constexpr std::string_view names[] = {"BeforeStart", "Normal", "FinishState1", "FinishState2",
                                               "Victory",     "Failed", "Drawing",      "Tattooing"};
  auto i = static_cast<int32_t>(s);
  return i >= 0 && i < 8 ? names[i] : std::string_view("Unknown");
}

std::string_view AudioClipNameText(AudioClipName c) {
  static constexpr std::string_view names[kAudioClipCount] = {"Upgrade", "RopeSkip", "DustJump", "Pop",   "Merge",
                                                              "Victory", "CoinTick", "Click",    "Knock", "Milestone"};
  auto i = static_cast<int32_t>(c);
  return i >= 0 && i < kAudioClipCount ? names[i] : std::string_view("Unknown");
}

std::string_view BoostTypeName(BoostType t) {
  static constexpr std::string_view names[] = {"SpeedBoost", "GhostBoost", "IncomeBoost"};
  auto i = static_cast<int32_t>(t);
  return i >= 0 && i < 3 ? names[i] : std::string_view("Unknown");
}

}  // namespace skipline
