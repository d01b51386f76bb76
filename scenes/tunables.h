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
