#pragma once
// Scene values of the runner scene.
#include "platform/math.h"

namespace skipline::runner_track {

inline constexpr float kSpeed = 10.0f;       // the runner's forward speed, units a second
inline constexpr float kHalfWidth = 10.0f;   // the track runs from x −10 to 10
inline constexpr float kFinishZ = 100.0f;    // the finish line, from the start at z 0
inline constexpr float kLength = 3000.0f;    // track beyond the finish, for a runner that runs on
inline constexpr float kMarkerAhead = 7.0f;  // the sliding marker, ahead of the runner
inline constexpr platform::Vec3 kCameraOffset{0.0f, 9.0f, -13.0f};
// Degrees down: low enough that the finish banner stands under the coin
// counter from the start of the run to the line.
inline constexpr float kCameraPitch = 14.0f;
inline constexpr float kCoinValue = 5.0f;  // what a bonus coin pays when the runner picks it up
// The finish banner over the line: its middle's height, its height and the size of its word.
inline constexpr float kBannerY = 8.2f;
inline constexpr float kBannerHeight = 3.2f;
inline constexpr float kBannerFontSize = 3.0f;

}  // namespace skipline::runner_track
