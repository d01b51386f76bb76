// The victory screen stops the game's motion: frame by frame through the
// real program, whatever was on its way when the screen opened (a balloon,
// a rising card, money texts, coins, a boost's bar, a merge) stands where it
// was going, and nothing stands still half-way.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "frame_dumps.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

class VictoryStops : public FrameRecord {};

// Of elements that come and go ([name, x, y] a frame): every one that is
// seen in two frames in a row has moved between them.
void ExpectNoneStandsStill(const std::map<int, json>& frames, int first, int last, const char* what,
                           const std::function<const json&(const json&)>& list) {
  std::map<std::string, std::pair<float, float>> before;
  int seen = 0;
  for (int f = first; f < last; ++f) {
    std::map<std::string, std::pair<float, float>> now;
    for (const json& e : list(frames.at(f))) {
      const std::string id = e[0];
      const std::pair<float, float> at{e[1], e[2]};
      now[id] = at;
      ++seen;
      if (auto it = before.find(id); it != before.end()) {
        EXPECT_NE(it->second, at) << what << " still at frame " << f;
      }
    }
    before = now;
  }
  EXPECT_GT(seen, 0) << "no " << what << " seen: the check tested nothing";
}

// A row of seven, a balloon in flight, money texts drifting (key W pays
// every jumper) and the three shop cards rising (key X gives coins) when key
// V opens the screen; a collect then sends coins and a second V opens the
// screen again while they fly. From half a second after each opening until
// the reload nothing is left half-way.
TEST_F(VictoryStops, WhatWasOnItsWayWhenTheScreenOpenedEndsThere) {
  PrimeRow({0, 1, 2, 3, 4, 5, 6});
  // Out of reach until key X's 100000 coins.
  for (const char* cost : {"upg1Cost", "upg2Cost", "upg3Cost"}) Set(cost, "int 50000");
  std::ostringstream s;
  s << "4.4 key V\n4.7 key W\n5.0 key X\n6.0 press collect\n6.3 key V\n" << EveryFrame(4.0, 8.2);
  Play(8.25, s.str());
  const std::map<int, json> frames = Frames(4.0, 8.2);
  const int open1 = FirstShown(frames);
  ASSERT_GT(open1, 0);
  const int reload = FirstLoaded(frames, open1);
  ASSERT_GT(reload, open1);
  // The second opening names the reward of the level stored by the collect.
  int open2 = -1;
  for (int f = FrameOf(6.3); f < reload && open2 < 0; ++f)
    if (frames.at(f)["victory"]["collectText"] == "COLLECT 70") open2 = f;
  ASSERT_GT(open2, 0);

  // What was on its way just before the first opening.
  const json& before = frames.at(open1 - 1);
  ASSERT_EQ(before["balloon"]["flying"], true);
  int rising = 0;
  for (const json& card : before["upgrades"]) rising += float(card["cardY"]) > -276.0f && float(card["cardY"]) < 10.0f;
  ASSERT_EQ(rising, 3);
  ASSERT_FALSE(before["texts"]["moneyAt"].empty()) << open1 << " " << before["texts"].dump();
  ASSERT_GT(frames.at(open2 - 1)["coinImages"], 0);

  EXPECT_EQ(frames.at(open1)["balloon"]["flying"], false);
  EXPECT_TRUE(frames.at(open1)["balloon"]["screen"].is_null()) << "the stopped flight took its balloon away";
  for (int f = open1 + kFps / 2; f < reload; ++f) {
    const json& d = frames.at(f);
    SCOPED_TRACE("frame " + std::to_string(f));
    if (!d["balloon"]["screen"].is_null()) {
      EXPECT_EQ(d["balloon"]["flying"], true) << "a balloon shown but not flying";
    }
    for (const json& card : d["upgrades"]) EXPECT_EQ(card["cardY"], card["open"] == true ? 10 : -276);
    if (f >= open2) {
      EXPECT_EQ(d["coinImages"], 0);
    }
  }
  ExpectNoneStandsStill(frames, open1 + kFps / 2, reload, "money text",
                        [](const json& d) -> const json& { return d["texts"]["moneyAt"]; });
  ExpectNoneStandsStill(frames, open1 + 1, open2, "coin image",
                        [](const json& d) -> const json& { return d["coinImagesAt"]; });
}

// A balloon caught in the frames around the opening starts its boost, and
// its bar is all the way in 0.6 s later and stays there.
TEST_F(VictoryStops, ABoostCaughtAsTheScreenOpensShowsItsBar) {
  // The frame the screen opens in, from a run without the catch.
  Play(5.2, "4.0 key V\n" + EveryFrame(4.8, 5.0));
  const int open = FirstShown(Frames(4.8, 5.0));
  ASSERT_GT(open, 0);
  for (int early = 0; early <= 3; ++early) {
    SCOPED_TRACE(std::to_string(early) + " frames before the opening");
    Play(6.0, "4.0 key V\n" + At(open - early) + " press balloon\n" + EveryFrame(4.7, 5.9));
    const std::map<int, json> frames = Frames(4.7, 5.9);
    ASSERT_EQ(FirstShown(frames), open);
    std::string caught;
    for (const char* b : {"speed", "ghost", "income"})
      if (frames.at(open)["boosts"][b]["active"] == true) caught = b;
    ASSERT_FALSE(caught.empty()) << "caught by the opening";
    for (int f = open + FrameOf(0.6); f <= FrameOf(5.9); ++f)
      EXPECT_EQ(frames.at(f)["boosts"][caught]["barX"], 70) << "frame " << f;
  }
}

// A merge pressed in the very frame the screen opens: the extra jumper
// reaches its representative, whose level text shows the sum, the button
// goes, and the re-laid row is the stored one.
TEST_F(VictoryStops, AMergePressedAsTheScreenOpensEndsComplete) {
  PrimeRow({2, 2, 5});
  Play(5.2, "4.0 key V\n" + EveryFrame(4.8, 5.0));
  const int open = FirstShown(Frames(4.8, 5.0));
  ASSERT_GT(open, 0);
  Play(6.5, "4.0 key V\n" + At(open) + " press merge\n" + EveryFrame(4.8, 6.4));
  const std::map<int, json> frames = Frames(4.8, 6.4);
  ASSERT_EQ(FirstShown(frames), open);
  ASSERT_EQ(frames.at(open - 1)["mergeButton"]["active"], true);
  ASSERT_EQ(frames.at(open)["roster"].size(), 2u) << "merged in the opening frame";
  for (int f = open + kFps / 2; f <= FrameOf(6.4); ++f) {
    const json& d = frames.at(f);
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(d["mergeButton"]["active"], false);
    ASSERT_EQ(d["roster"].size(), 2u);
    EXPECT_EQ(d["roster"][0]["level"], 2);
    EXPECT_EQ(d["texts"]["levels"], json({"2", ""}));
    EXPECT_EQ(d["texts"]["crowns"][0], json({1}));
    EXPECT_EQ(d["store"]["jumperlistCount"]["value"], 2);
    EXPECT_EQ(d["store"]["slot_0_level"]["value"], 2);
    EXPECT_EQ(d["store"]["slot_1"]["value"], 5);
  }
  // The row closes up at 0.61 s: by 1.4 s every jumper stands in its place.
  const json& late = frames.at(FrameOf(6.4));
  EXPECT_NE(late["roster"][0]["position"], late["roster"][1]["position"]);
  EXPECT_EQ(late["roster"][0]["position"], frames.at(FrameOf(6.4) - 1)["roster"][0]["position"]);
}

}  // namespace
}  // namespace skipline::testing
