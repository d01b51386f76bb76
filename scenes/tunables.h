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
// T: above and to the +x side of the near holder, looking along the row so
// that the jumpers turn their faces to it. Made for two screen shapes: a
// 9:16 phone and a narrower one of 390 × 844; a screen in between takes a
// blend of the two (scene_utilities/cam_pos_fit.h), a wider one the first.
// At 540 × 960 every jumper of every row stands at least 38 px tall and the
// near holder stands whole on the screen, the far one too up to 7 jumpers.
struct CamPlacement {
  platform::Vec3 position;
  float pitch, yaw;  // degrees; pitch down, yaw from +z towards +x
};
inline constexpr float kCamAspectStandard = 9.0f / 16.0f;
inline constexpr float kCamAspectNarrow = 390.0f / 844.0f;
inline constexpr std::array<CamPlacement, 8> kCamPosStandard{{
    {{2.0f, 4.9f, -40.6f}, 16.1f, -14.3f},
    {{4.8f, 4.4f, -50.0f}, 17.1f, -21.8f},
    {{6.8f, 8.0f, -60.3f}, 26.2f, -24.8f},
    {{10.1f, 8.7f, -70.3f}, 33.1f, -30.3f},
    {{12.9f, 9.4f, -82.0f}, 33.3f, -31.1f},
    {{13.9f, 9.5f, -92.7f}, 33.3f, -30.7f},
    {{18.4f, 10.2f, -105.2f}, 33.3f, -32.2f},
    {{34.1f, 39.4f, -109.2f}, 55.6f, -42.2f},
}};
inline constexpr std::array<CamPlacement, 8> kCamPosNarrow{{
    {{1.6f, 4.6f, -39.8f}, 16.0f, -12.0f},
    {{4.8f, 7.6f, -51.7f}, 24.4f, -18.2f},
    {{6.6f, 8.1f, -62.5f}, 28.4f, -20.9f},
    {{9.0f, 8.7f, -72.6f}, 35.3f, -24.8f},
    {{13.0f, 9.5f, -85.9f}, 35.4f, -26.4f},
    {{16.1f, 9.6f, -98.5f}, 35.2f, -27.2f},
    {{18.7f, 10.1f, -110.7f}, 35.2f, -27.5f},
    {{35.7f, 43.3f, -117.7f}, 56.7f, -37.3f},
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
