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

namespace skipline::tunables {

// The level goal: a level is won after kLevelGoalBase + kLevelGoalPerLevel ×
// level rope passes (level 1: 30 passes, about 70 s at the starting speed).
inline constexpr int kLevelGoalBase = 20;
inline constexpr int kLevelGoalPerLevel = 10;
inline constexpr float kLevelGoalVictoryDelay = 0.9f;

// The victory needle: one swing from the x2 end to the x5 end and back.
inline constexpr float kNeedleSwingSeconds = 2.2f;

}  // namespace skipline::tunables
