#pragma once
// Types shared by every subsystem of the game.
#include <cstdint>
#include <string_view>

namespace skipline {

// The seven kinds of jumper; the value is what the store keeps and also the
// index of the kind's template in LevelManager::prefDenList.
enum class JumperType : int32_t { TypeA = 0, TypeB, TypeC, TypeD, TypeE, TypeF, TypeG };
inline constexpr int kJumperTypeCount = 7;

enum class GameState : int32_t {
  BeforeStart = 0,
  Normal = 1,
  FinishState1 = 2,
  FinishState2 = 3,
  Victory = 4,
  Failed = 5,
  Drawing = 6,
  Tattooing = 7,
};

enum class BoostType : int32_t { SpeedBoost = 0, GhostBoost = 1, IncomeBoost = 2 };

// The first four are the rope game's own effects; the rest answer the
// merge, the victory, the coins landing in the counter, the screens'
// buttons, a tap on a closed shop card and a milestone.
enum class AudioClipName : int32_t {
  Upgrade = 0,
  RopeSkip = 1,
  DustJump = 2,
  Pop = 3,
  Merge = 4,
  Victory = 5,
  CoinTick = 6,
  Click = 7,
  Knock = 8,
  Milestone = 9,
};
inline constexpr int kAudioClipCount = 10;

std::string_view JumperTypeName(JumperType t);
std::string_view GameStateName(GameState s);
std::string_view AudioClipNameText(AudioClipName c);
std::string_view BoostTypeName(BoostType t);

}  // namespace skipline
