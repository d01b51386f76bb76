#pragma once
// Scene values of the game scene: where things stand and how big they are.
//
// World units: a jumper is about 5 units tall and neighbours stand offSet
// apart along the world z axis; the row ends 15 units before the reference
// point T, and the far holder stands 15.52 units beyond the first jumper.
// The rope hangs from its pivot 0.26 units inside the near holder and runs
// 25 units along its local z (26 points, 1 unit apart); its z scale
// 0.4 (n - 1) + 1.2 makes it reach 0.26 units inside the far holder for
// every roster size n when offSet is 10.
#include <array>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace skipline::tunables {

inline constexpr float kOffSet = 10.0f;
inline constexpr platform::Vec3 kConstantTutucuPos{0.0f, 0.0f, 0.0f};

inline constexpr int kRopePoints = 26;
inline constexpr float kRopePointSpacing = 1.0f;
inline constexpr float kRopeHandHeight = 3.4f;  // height of the holders' hands
inline constexpr float kRopeInset = 0.26f;      // pivot inside the near holder

inline constexpr float kJumperHeight = 5.0f;

// Where the camera stands for a row of n jumpers (entry n - 1), relative to
// T: above and to the +x side of the near holder, looking down along the row
// so that the jumpers turn their faces to it. The row's picture (jumpers,
// level numbers and the near holder) runs as a diagonal from the lower left
// to the upper right of the free band between the coin counter and the
// raised shop cards, clear of the merge button; the far end may rise beside
// the counter on its right. A level number may cover the legs of the jumper
// behind, never its head or number. The money texts find their own free
// places (rope/money_board.h). Made for two
// screen shapes: a 9:16 phone and a narrower one of 390 × 844; a screen in
// between takes a blend of the two (scene_utilities/cam_pos_fit.h), a wider
// one the first. Neighbouring rows look from nearly the same angles, so the
// camera's move between row sizes is mostly a step back or forward.
struct CamPlacement {
  platform::Vec3 position;
  float pitch, yaw;  // degrees; pitch down, yaw from +z towards +x
};
inline constexpr float kCamAspectStandard = 9.0f / 16.0f;
inline constexpr float kCamAspectNarrow = 390.0f / 844.0f;
inline constexpr std::array<CamPlacement, 8> kCamPosStandard{{
    {{16.6f, 11.6f, -47.6f}, 17.0f, -35.5f},
    {{8.4f, 10.7f, -51.7f}, 31.7f, -28.8f},
    {{8.9f, 13.8f, -59.5f}, 37.3f, -29.5f},
    {{13.1f, 13.5f, -69.6f}, 41.2f, -35.2f},
    {{11.6f, 23.5f, -74.5f}, 48.8f, -34.1f},
    {{13.5f, 28.1f, -83.5f}, 53.7f, -33.6f},
    {{17.1f, 30.4f, -95.5f}, 51.8f, -34.4f},
    {{18.7f, 35.3f, -103.8f}, 52.8f, -34.9f},
}};
inline constexpr std::array<CamPlacement, 8> kCamPosNarrow{{
    {{10.9f, 11.9f, -49.8f}, 17.1f, -22.3f},
    {{6.4f, 7.7f, -52.2f}, 23.2f, -23.1f},
    {{9.2f, 8.2f, -63.4f}, 23.9f, -26.3f},
    {{12.0f, 8.7f, -72.8f}, 28.9f, -30.8f},
    {{15.8f, 18.0f, -82.7f}, 35.1f, -32.8f},
    {{18.7f, 23.1f, -93.6f}, 41.0f, -32.7f},
    {{19.7f, 31.7f, -101.3f}, 47.5f, -32.2f},
    {{21.5f, 40.3f, -112.5f}, 54.0f, -31.6f},
}};
inline constexpr int kCrownCount = 10;
inline constexpr int kLevelTemplateCount = 5;

}  // namespace skipline::tunables

namespace skipline {

// The balance values of the scene that a run may change (`skipline pace
// --set NAME=VALUE`), by name, read when the scene is built. Unchanged, each
// is its default and the game plays as it always has.
//
//   levelGoalBase, levelGoalPerLevel  a level is won after base + per level ×
//                                     level rope passes (level 1: 30 passes,
//                                     about 70 s at the starting speed)
//   levelGoalVictoryDelay             seconds from the last pass to the victory screen
//   needleSwingSeconds                the victory needle's swing from the x2 end
//                                     to the x5 end and back
//   boostSeconds                      how long a caught balloon's boost runs
//   balloonPause                      seconds between one balloon's end and the next
//   balloonPauseAfterBoost            the same once a boost has started afresh
class Tunables {
 public:
  enum Id {
    LevelGoalBase,
    LevelGoalPerLevel,
    LevelGoalVictoryDelay,
    NeedleSwingSeconds,
    BoostSeconds,
    BalloonPause,
    BalloonPauseAfterBoost,
    kCount
  };
  struct Entry {
    const char* name;
    double defaultValue;
    double min, max;
    bool whole;  // a whole number
    const char* unit;
  };

  static const std::array<Entry, kCount>& Table();
  // The value in force: the default unless Set changed it.
  static double Value(Id id);
  static int Int(Id id) { return static_cast<int>(Value(id)); }
  static float Float(Id id) { return static_cast<float>(Value(id)); }
  // Sets a value from text ("levelGoalBase", "40"). False, with `error`
  // naming the value and what is wrong, for an unknown name, text that is
  // not a number, or a number outside the value's range or not whole.
  static bool Set(std::string_view name, std::string_view text, std::string& error);
  // Parses "NAME=VALUE" and sets it (errors as Set).
  static bool SetAssignment(std::string_view assignment, std::string& error);
  static void ResetAll();
  // The value as text: whole values without a decimal point, others in the
  // shortest form that reads back.
  static std::string Text(Id id);
  // Every name with its value, its range and its unit, one a line.
  static std::string Listing();
  // "levelGoalBase, levelGoalPerLevel, …"
  static std::string Names();
};

}  // namespace skipline
