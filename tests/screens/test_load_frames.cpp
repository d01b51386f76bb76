// Every scene load is seen started: frame by frame through the real
// program, the dump and the picture taken in the frame of a load (after a
// victory, a retry, a lost level's replay, in the runner) show the new
// scene with its level, its row and its holders, never the scene as it is
// made before its start steps.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <map>
#include <memory>
#include <sstream>

#include "frame_dumps.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

class LoadFrames : public FrameRecord {
 protected:
  // The stored value of a key as the dump lists it.
  static json Stored(const json& d, const char* key) { return d["store"][key]["value"]; }
  // A dump of a started scene: the top bar names the stored level; in the
  // rope game the row holds the stored count, both holders stand, the rope
  // turns at the stored speed level's speed.
  static void ExpectStarted(const json& d) {
    const std::string scene = d["scene"]["name"];
    if (scene == "Loader") return;
    // (Behind a collected victory the stored level is the next one already.)
    if (d["victory"]["shown"] != true) {
      EXPECT_EQ(d["topBar"], "Lv. " + std::to_string(int(d["level"])));
    }
    if (scene != "Game") return;
    EXPECT_EQ(d["roster"].size(), size_t(Stored(d, "jumperlistCount")));
    EXPECT_EQ(d["holders"].size(), 2u);
    EXPECT_FLOAT_EQ(float(d["rope"]["speedCoefficient"]), 1.0f + 0.1f * float(int(Stored(d, "upg2Level"))));
    EXPECT_TRUE(d["coinText"].is_string());
  }
  // Plays `script` with a dump every frame of first … last and checks each
  // frame; the number of loads seen (the first frame of each new scene
  // gets the same checks as every other).
  int PlayAndCheck(const std::string& args, const std::string& script, double first, double last) {
    Play(last + 0.05, script + EveryFrame(first, last), args);
    const std::map<int, json> frames = Frames(first, last);
    EXPECT_EQ(frames.size(), size_t(FrameOf(last) - FrameOf(first) + 1));
    int loads = 0;
    for (auto it = frames.begin(); it != frames.end(); ++it) {
      SCOPED_TRACE("frame " + std::to_string(it->first));
      ExpectStarted(it->second);
      if (it != frames.begin() && std::prev(it)->second["scene"]["loads"] != it->second["scene"]["loads"]) ++loads;
    }
    return loads;
  }
  void SetUp() override {
    DataFolder::SetUp();
    // Level 3 with four jumpers and coins: nothing a scene shows before its
    // start steps would pass for it.
    PrimeRow({0, 1, 2, 3});
    Set("level", "int 3");
    Set("upg2Level", "int 5");
    Set("totalCoin", "float 500");
  }
};

TEST_F(LoadFrames, TheFirstLoadAndTheReloadAfterAVictory) {
  EXPECT_EQ(PlayAndCheck("", "1.0 key V\n2.5 press collect\n", 0.05, 4.7), 2);
}

TEST_F(LoadFrames, ARetry) { EXPECT_EQ(PlayAndCheck("", "1.0 press retry\n", 0.9, 1.2), 1); }

TEST_F(LoadFrames, TheReplayOfALostLevel) {
  EXPECT_EQ(PlayAndCheck("", "1.0 key L\n2.2 press lose.replay\n", 2.1, 3.5), 1);
}

TEST_F(LoadFrames, TheRunnersFirstLoadAndItsReloadAfterTheFinish) {
  EXPECT_EQ(PlayAndCheck("--scene runner", "", 0.05, 0.4), 1);
  EXPECT_EQ(PlayAndCheck("--scene runner", "12.0 press collect\n", 13.8, 14.3), 1);
}

// The pictures: the top bar of the picture drawn in the frame of the reload
// after a victory is the one drawn a sixth of a second later, still before
// play starts ("Lv. 4"), not the scene's unstarted one.
TEST_F(LoadFrames, ThePictureOfALoadFrameShowsTheStartedScene) {
  Play(4.7, "1.0 key V\n2.5 press collect\n" + EveryFrame(4.4, 4.6));
  const int load = FirstLoaded(Frames(4.4, 4.6), FrameOf(4.4));
  ASSERT_GT(load, 0);
  const int later = load + kFps / 6;
  std::ostringstream s;
  s << "1.0 key V\n2.5 press collect\n"
    << At(load) << " shot " << ShotFile(load) << "\n"
    << At(later) << " shot " << ShotFile(later) << "\n";
  Play(double(later + 2) / kFps, s.str(), "--screenshot " + (dir / "last.png").string() + " --size 540x960");
  struct Picture {
    int w = 0, h = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};
  };
  auto read = [](const std::string& file) {
    Picture p;
    int channels = 0;
    p.pixels.reset(stbi_load(file.c_str(), &p.w, &p.h, &channels, 4));
    return p;
  };
  const Picture a = read(ShotFile(load)), b = read(ShotFile(later));
  ASSERT_TRUE(a.pixels && b.pixels);
  ASSERT_EQ(a.w, 540);
  ASSERT_EQ(a.h, 960);
  // The level label: the middle third of the top bar.
  int differing = 0, inked = 0;
  for (int y = 20; y < 80; ++y)
    for (int x = 180; x < 360; ++x) {
      const stbi_uc* pa = a.pixels.get() + 4 * (y * a.w + x);
      const stbi_uc* pb = b.pixels.get() + 4 * (y * b.w + x);
      differing += pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2];
      inked += pa[0] < 160;
    }
  EXPECT_GT(inked, 50) << "the label is in the region";
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace skipline::testing
