// What a newcomer sees in the first minute, read from the real program's
// dumps (screen pixels, origin upper left): the coin counter's number stays
// in its box, milestone banners of one moment stand apart, money texts stay
// clear of the counter, price buttons ride their cards, a closed card shakes
// and changes nothing, and a merge ends with a pop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/gles3/font.h"
#include "frontends/gles3/text_layout.h"
#include "screens/text_fit.h"
#include "tests/program.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

// Plays the real program as a child process and checks the geometry and state it dumps. Set and
// Roster write the saved store in the fixture's temporary folder first; Run then writes a script
// of timed dumps, plays it headless with a fixed seed and returns the parsed dumps in the order of
// the times. Runs within one test share that folder, so stored values carry over unless set again.
// The Box helpers turn dumped rectangles into comparisons with y growing downwards. CoinNumberFit
// needs no child process and measures text directly.
struct Box {
  float x, y, w, h;
  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
};
Box B(const json& r) { return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()}; }
// Strict comparisons: boxes that merely share an edge do not overlap, e.g. one ending at x = 10
// and one starting there.
bool Overlap(const Box& a, const Box& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}
// The slack widens the outer box on all four sides, so half a pixel of rounding does not count as
// sticking out.
bool Inside(const Box& in, const Box& out, float slack = 0.5f) {
  return in.x >= out.x - slack && in.y >= out.y - slack && in.Right() <= out.Right() + slack &&
         in.Bottom() <= out.Bottom() + slack;
}

class FirstMinute : public ::testing::Test {
 protected:
  std::string Data() const { return " --data-dir " + dir.path().string(); }
  // A failed ASSERT leaves only this helper, not the calling test, which goes on with the value
  // unset.
  void Set(const std::string& key, const std::string& type, const std::string& value) {
    ASSERT_EQ(RunProgram("store set " + key + " " + type + " " + value + Data()).exitCode, 0);
  }
  // Levels run 1 to n while the slot values repeat after seven: with n = 8, slot 7 holds 0 like
  // slot 0, but at level 8 instead of 1, so no two slots are alike.
  void Roster(int n) {
    Set("jumperlistCount", "int", std::to_string(n));
    for (int i = 0; i < n; ++i) {
      Set("slot_" + std::to_string(i), "int", std::to_string(i % 7));
      Set("slot_" + std::to_string(i) + "_level", "int", std::to_string(i + 1));
    }
  }
  // Runs `script` (plus a dump at each of `times`) and returns the dumps.
  std::vector<json> Run(const std::vector<double>& times, const std::string& script = "", double seconds = 0,
                        const std::string& size = "1080x1920") {
    // The dump lines are appended straight after the script, so a script that is not empty must
    // end with a newline.
    std::string s = script;
    for (size_t k = 0; k < times.size(); ++k)
      s += std::to_string(times[k]) + " dump " + (dir / ("d" + std::to_string(k) + ".json")) + "\n";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the program starts.
    std::ofstream(dir / "s.txt") << s;
    // Without a given length the run ends 0.05 s after the last dump, e.g. 1.55 for a dump at 1.5;
    // times must then not be empty.
    const double end = seconds > 0 ? seconds : times.back() + 0.05;
    const ProgramResult r = RunProgram("--headless --seed 4 --size " + size + " --seconds " + std::to_string(end) +
                                       Data() + " --script " + (dir / "s.txt"));
    // EXPECT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<json> dumps;
    for (size_t k = 0; k < times.size(); ++k) dumps.push_back(ReadJsonFile(dir / ("d" + std::to_string(k) + ".json")));
    return dumps;
  }
  TempDir dir;
};

TEST(CoinNumberFit, TheFittedSizeKeepsOneToTwelveDigitsInsideTheBoxWithTheRealFont) {
  const gfx::BakedFont& font = gfx::DefaultFont();
  const float width = 296.0f;
  std::string digits;
  for (int n = 1; n <= 12; ++n) {
    // Digits go 1 to 9, then 0, 1, 2, so the longest text is 123456789012, tried with and without
    // ".5".
    digits += char('0' + n % 10);
    for (const std::string& text : {digits, digits + ".5"}) {
      const float size = TextFit::SizeFor(text, width, 84.0f);
      gfx::TextLayout layout;
      gfx::LayoutText(font, text, size, {0, 0, width, 120}, gfx::HAlign::Center, gfx::VAlign::Middle, false, layout);
      EXPECT_LE(layout.width, width) << text << " at " << size;
      EXPECT_LE(size, 84.0f);
      // Only whole numbers of up to four digits must stay at 84; "1234.5" is already longer and
      // may shrink.
      if (n <= 4 && text == digits) {
        EXPECT_EQ(size, 84.0f) << "a short number keeps the full size: " << text;
      }
    }
  }
}

TEST_F(FirstMinute, ACounterOfEightDigitsStaysRightOfTheIconAndInsideThePill) {
  for (const std::string size : {"540x960", "1080x1920"}) {
    // Below 2^24 = 16777216, so a float holds it exactly. It is set anew for each size because
    // both runs use the same store.
    Set("totalCoin", "float", "12345679");
    const json d = Run({1.5}, "", 0, size)[0];
    ASSERT_EQ(d["coinText"].get<std::string>().size(), 8u) << d["coinText"];
    const json& c = d["looks"]["coinCounter"];
    const Box pill = B(c["pill"]), icon = B(c["icon"]), box = B(c["textBox"]), ink = B(c["ink"]);
    EXPECT_LT(c["fontSize"].get<float>(), 84.0f) << "eight digits are drawn smaller";
    EXPECT_TRUE(Inside(ink, box)) << size;
    EXPECT_TRUE(Inside(box, pill)) << size;
    EXPECT_GT(ink.x, icon.Right()) << size;
    // At the top of its pulse (x 1.25 about the middle) the box still clears the icon and the pill's end.
    const float grow = box.w * 0.125f;
    EXPECT_GT(box.x - grow, icon.Right()) << size;
    EXPECT_LE(box.Right() + grow, pill.Right()) << size;
  }
}

TEST_F(FirstMinute, SpeedAndIncomeMilestonesOfOneMomentShowTwoBannersApart) {
  Set("upg2Level", "int", "15");
  Set("upg3Level", "int", "15");
  const json d = Run({0.6})[0];
  const json& p = d["looks"]["popups"];
  EXPECT_TRUE(p["speed"]["active"]);
  EXPECT_TRUE(p["income"]["active"]);
  EXPECT_FALSE(p["jumper"]["active"]);
  const Box pill = B(d["looks"]["coinCounter"]["pill"]);
  // The jumper banner is not active here, yet its rectangle is held to the same rules, so the
  // three places stay apart whichever banners show.
  const Box all[] = {B(p["jumper"]["rect"]), B(p["speed"]["rect"]), B(p["income"]["rect"])};
  for (int a = 0; a < 3; ++a) {
    EXPECT_GT(all[a].y, pill.Bottom()) << "banner " << a << " below the counter";
    EXPECT_TRUE(Inside(all[a], {0, 0, 1080, 1920})) << a;
    for (int b = a + 1; b < 3; ++b) EXPECT_FALSE(Overlap(all[a], all[b])) << a << " and " << b;
  }
}

TEST_F(FirstMinute, MoneyTextsStayBelowTheCoinCounter) {
  for (int n : {1, 4, 8}) {
    Roster(n);
    std::vector<double> times;
    for (int k = 0; k < 30; ++k) times.push_back(2.0 + 0.1 * k);
    int seen = 0;
    for (const json& d : Run(times, "2.0 key T\n")) {  // the ghost rope doubles the texts
      const Box pill = B(d["looks"]["coinCounter"]["pill"]);
      for (const json& t : d["looks"]["moneyTexts"]) {
        ++seen;
        EXPECT_GT(B(t["rect"]).y, pill.Bottom()) << n << " jumpers, text " << t["text"] << " of " << t["jumper"];
      }
    }
    // Guards against an empty pass: with no texts in the dumps, the loop above would check
    // nothing.
    EXPECT_GT(seen, 10) << n;
  }
}

TEST_F(FirstMinute, MoneyTextsOfNeighboursSeldomMeet) {
  // Neighbours' texts take turns on either side of their heads; along a long
  // row seen from its end they still meet now and then, far off, but seldom.
  for (int n : {4, 8}) {
    Roster(n);
    std::vector<double> times;
    for (int k = 0; k <= 40; ++k) times.push_back(2.0 + 0.1 * k);
    int pairs = 0, meeting = 0;
    for (const json& d : Run(times)) {
      const json& texts = d["looks"]["moneyTexts"];
      for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = a + 1; b < texts.size(); ++b) {
          const int ja = texts[a]["jumper"], jb = texts[b]["jumper"];
          // Only texts of adjacent jumpers count: 3 and 4 make a pair, while 2 and 4, or two texts
          // of the same jumper, do not.
          if (ja - jb != 1 && jb - ja != 1) continue;
          ++pairs;
          meeting += Overlap(B(texts[a]["rect"]), B(texts[b]["rect"]));
        }
    }
    EXPECT_GT(pairs, 20) << n;
    // At most one pair in ten may meet, in whole numbers: of 41 pairs, 4 pass (40 <= 41) and 5
    // fail (50 > 41).
    EXPECT_LE(meeting * 10, pairs) << n << " jumpers: " << meeting << " of " << pairs << " neighbouring texts meet";
  }
}

TEST_F(FirstMinute, PriceButtonsRideTheirCardsAsTheyRise) {
  Set("totalCoin", "float", "5");
  const std::vector<json> dumps = Run({0.3, 0.5, 0.7, 1.3});
  std::vector<float> gap;
  for (const json& d : dumps)
    for (const json& c : d["looks"]["cards"]) gap.push_back(B(c["card"]).y - B(c["price"]).y);
  // Four dumps of three cards each; the count also proves that gap[0] below exists.
  ASSERT_EQ(gap.size(), 12u);
  // y grows downwards, so a card that has risen has a smaller y in the last dump than in the
  // first.
  EXPECT_GT(B(dumps[0]["looks"]["cards"][0]["card"]).y, B(dumps[3]["looks"]["cards"][0]["card"]).y + 50)
      << "the card has risen";
  // One reference serves all cards and times: a button lagging behind its moving card would change
  // the gap.
  for (float g : gap) EXPECT_NEAR(g, gap[0], 0.5f);
}

TEST_F(FirstMinute, ATapOnAClosedCardShakesItAndChangesNothing) {
  // The press at 0.5 falls between the first two dumps: 0.45 shows the card at rest, 0.6 the
  // middle of the shake, 1.2 the state after it.
  const std::vector<json> d = Run({0.45, 0.6, 1.2}, "0.5 press upgrade.income\n");
  const json& before = d[0];
  const json& shaking = d[1]["looks"]["cards"][2]["shake"];
  const json& after = d[2];
  EXPECT_FALSE(before["upgrades"][2]["open"]) << "the card is closed: nothing to spend";
  EXPECT_TRUE(shaking["shaking"]);
  EXPECT_NE(shaking["offset"].get<float>(), 0.0f);
  // The price button, all that shows of a lowered card, flashes red and is
  // its own colour again once the shake is over.
  const json& restColor = before["looks"]["cards"][2]["priceButtonColor"];
  const json& flashColor = d[1]["looks"]["cards"][2]["priceButtonColor"];
  EXPECT_GT(shaking["flash"].get<float>(), 0.3f);
  EXPECT_GT(flashColor[0].get<float>(), restColor[0].get<float>() + 0.2f) << flashColor << " from " << restColor;
  EXPECT_GT(B(d[1]["looks"]["cards"][2]["price"]).w, B(before["looks"]["cards"][2]["price"]).w * 1.1f) << "it swells";
  EXPECT_EQ(after["looks"]["cards"][2]["priceButtonColor"], restColor);
  EXPECT_EQ(after["looks"]["cards"][2]["price"], before["looks"]["cards"][2]["price"]);
  EXPECT_EQ(after["looks"]["cards"][2]["shake"]["flash"], 0.0f);
  EXPECT_EQ(after["looks"]["cards"][2]["shake"]["count"], 1);
  EXPECT_FALSE(after["looks"]["cards"][2]["shake"]["shaking"]);
  EXPECT_EQ(after["looks"]["cards"][2]["card"], before["looks"]["cards"][2]["card"]) << "back at rest";
  // No key stored or changed but the coins the jumps paid.
  json storeBefore = before["store"], storeAfter = after["store"];
  const float paid = after["payments"]["paid"].get<float>();
  // The key can be missing while nothing has been paid, and then the paid sum has to be zero.
  if (storeAfter.contains("totalCoin")) {
    EXPECT_FLOAT_EQ(storeAfter["totalCoin"]["value"].get<float>(), paid);
  } else {
    EXPECT_EQ(paid, 0.0f);
  }
  // Dropped from both sides, since payments may add or change it; erasing a key that is absent
  // does nothing.
  storeBefore.erase("totalCoin");
  storeAfter.erase("totalCoin");
  EXPECT_EQ(storeAfter, storeBefore);
  for (const json& s : after["sounds"]) EXPECT_NE(s["clip"], "Upgrade");
}

TEST_F(FirstMinute, AMergeEndsWithAPopOnTheJumperThatReceivedTheLevels) {
  // Two jumpers with the same slot value and level 2, so that the merge has a pair to join.
  Set("jumperlistCount", "int", "2");
  for (int i = 0; i < 2; ++i) {
    Set("slot_" + std::to_string(i), "int", "0");
    Set("slot_" + std::to_string(i) + "_level", "int", "2");
  }
  // After the press at 1.0, the dumps catch the moment before arrival, the pop itself, and the
  // jumper back at its normal scale.
  const std::vector<json> d = Run({1.55, 1.7, 2.6}, "1.0 press merge\n");
  EXPECT_EQ(d[0]["looks"]["jumpers"][0]["pops"], 0) << "not before the merging jumper arrives";
  ASSERT_EQ(d[1]["looks"]["jumpers"].size(), 1u);
  EXPECT_EQ(d[1]["looks"]["jumpers"][0]["pops"], 1);
  EXPECT_GT(d[1]["looks"]["jumpers"][0]["scale"].get<float>(), 1.1f);
  EXPECT_FLOAT_EQ(d[2]["looks"]["jumpers"][0]["scale"].get<float>(), 1.0f);
  // The levels add up: 2 + 2 = 4.
  EXPECT_EQ(d[2]["roster"][0]["level"], 4);
}

}  // namespace
}  // namespace skipline::testing
