// The pace report's figure definitions (see pace_figures.h).
#include "frontends/headless/pace_figures.h"

#include <algorithm>

#include "rope/rope_bend.h"

namespace skipline {

using Row = PaceRecorder::Row;

// Turns recorded plays into the numbers of a pace report: figures over time, by level and for a
// whole game, and the percentiles that sum up many games. Counters in the rows run from the start
// of a play, so a rate is the difference between two rows and a game's total is read from its last
// row. A value that does not exist, such as the win time of a level not won, is NaN, and the
// percentiles leave it out of both result and count.
PaceFigures::Stat PaceFigures::Percentiles(std::vector<double> v) {
  // This must come before the sort: NaN compares false with everything, which breaks the ordering
  // std::sort relies on. With nothing left, n is 0 and the percentiles keep Stat's defaults.
  std::erase_if(v, [](double x) { return !std::isfinite(x); });
  Stat s;
  s.n = static_cast<int>(v.size());
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  // Interpolates between the two nearest values. For 10, 20, 30 and 40, q = 0.1 lies at position
  // 0.3 and gives 13, q = 0.5 at 1.5 gives 25, and q = 0.9 at 2.7 gives 37. A single value stands
  // for all three.
  auto at = [&v](double q) {
    const double pos = q * double(v.size() - 1);
    const size_t i = static_cast<size_t>(std::floor(pos));
    const double f = pos - double(i);
    return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * f : v[i];
  };
  s.p10 = at(0.1);
  s.p50 = at(0.5);
  s.p90 = at(0.9);
  return s;
}

// ------------------------------------------------------------ figures over game time

namespace {

// Divides the rise of a running count over the last `w` rows by their length in minutes: from 12
// to 15 is 3 a minute if the rows span 60 seconds, 6 if they span 30. It needs 0 < w <= r, since r
// - w is unsigned and would wrap around.
double PerMinute(const std::vector<Row>& rows, size_t r, size_t w, const std::function<double(const Row&)>& count) {
  return (count(rows[r]) - count(rows[r - w])) / (double(w * PaceRecorder::kRowSeconds) / 60.0);
}
// Uses the same window for a frame counter, as a percentage of the frames in it: 900 more out of
// 3600 give 25. The member pointer picks the counter.
double Share(const std::vector<Row>& rows, size_t r, size_t w, int64_t Row::*frames) {
  return 100.0 * double(rows[r].*frames - rows[r - w].*frames) / double(w * PaceRecorder::kRowFrames);
}
// The indices are the cards: 0 new jumper, 1 rope speed, 2 income.
int Purchases(const Row& r) { return r.bought[0] + r.bought[1] + r.bought[2]; }

// The flag is true for figures that look back over `w` rows and false for those that read row `r`
// alone; a new figure must set it to match its function. Changing an id means changing it in
// TimeCharts too.
const PaceFigures::TimeFigure kTimeFigures[] = {
    {"coins", "coins held", false, [](const std::vector<Row>& rows, size_t r, size_t) { return rows[r].coins; }},
    {"purchases", "purchases of any card a minute", true,
     [](const std::vector<Row>& rows, size_t r, size_t w) {
       return PerMinute(rows, r, w, [](const Row& x) { return double(Purchases(x)); });
     }},
    {"purchases_jumper", "new jumper purchases a minute", true,
     [](const std::vector<Row>& rows, size_t r, size_t w) {
       return PerMinute(rows, r, w, [](const Row& x) { return double(x.bought[0]); });
     }},
    {"purchases_speed", "rope speed purchases a minute", true,
     [](const std::vector<Row>& rows, size_t r, size_t w) {
       return PerMinute(rows, r, w, [](const Row& x) { return double(x.bought[1]); });
     }},
    {"purchases_speed_past_top", "rope speed purchases past the top speed a minute (they buy only milestones)", true,
     [](const std::vector<Row>& rows, size_t r, size_t w) {
       return PerMinute(rows, r, w, [](const Row& x) { return double(x.speedPastTop); });
     }},
    {"purchases_income", "income purchases a minute", true,
     [](const std::vector<Row>& rows, size_t r, size_t w) {
       return PerMinute(rows, r, w, [](const Row& x) { return double(x.bought[2]); });
     }},
    {"jumpers", "jumpers in the row", false,
     [](const std::vector<Row>& rows, size_t r, size_t) { return double(rows[r].jumpers); }},
    {"row_levels", "the row's jumper levels summed (what one jump of everyone pays, in units of the first jumper)",
     false, [](const std::vector<Row>& rows, size_t r, size_t) { return double(rows[r].rowLevels); }},
    {"rope_speed", "the bought rope speed factor", false,
     [](const std::vector<Row>& rows, size_t r, size_t) { return rows[r].ropeSpeed; }},
    {"income_level", "the income card's level (the factor of every jump's pay)", false,
     [](const std::vector<Row>& rows, size_t r, size_t) { return double(rows[r].incomeLevel); }},
    {"share_none_affordable", "percent of the minute before with no card affordable", true,
     [](const std::vector<Row>& rows, size_t r, size_t w) { return Share(rows, r, w, &Row::framesNone); }},
    {"share_all_affordable", "percent of the minute before with all three cards affordable", true,
     [](const std::vector<Row>& rows, size_t r, size_t w) { return Share(rows, r, w, &Row::framesAll); }},
    {"level", "the level being played", false,
     [](const std::vector<Row>& rows, size_t r, size_t) { return double(rows[r].level); }},
    {"balloons_caught", "balloons caught so far", false,
     [](const std::vector<Row>& rows, size_t r, size_t) { return double(rows[r].caught); }},
    {"balloons_missed", "balloons that flew by uncaught so far", false,
     [](const std::vector<Row>& rows, size_t r, size_t) { return double(rows[r].missed); }},
    {"share_boost", "percent of the minute before with a boost running", true,
     [](const std::vector<Row>& rows, size_t r, size_t w) { return Share(rows, r, w, &Row::framesBoost); }},
};

}  // namespace

std::span<const PaceFigures::TimeFigure> PaceFigures::TimeFigures() { return kTimeFigures; }

// An unknown id is not reported: it gives 0, the index of the coins figure, so a mistyped one
// would silently stand for coins.
size_t PaceFigures::FigureIndex(std::string_view id) {
  const std::span<const TimeFigure> figures = TimeFigures();
  for (size_t i = 0; i < figures.size(); ++i)
    if (id == figures[i].id) return i;
  return 0;
}

// Groups the figures into charts by their ids in the table above; the jumpers figure is in no
// chart. Only the coins use a logarithmic scale. Where a chart has a second series, it is dashed
// and carries its own label. The top speed line takes its value from RopeBend, so it follows the
// game.
std::vector<PaceFigures::TimeChart> PaceFigures::TimeCharts() {
  return {
      {"Coins held",
       "coins (log scale)",
       true,
       {{"coins", "", false, true}},
       {},
       "What the player holds at each moment: the greedy player spends as soon as a card rises, the patient one "
       "saves for five seconds."},
      {"Purchases a minute",
       "purchases a minute",
       false,
       {{"purchases", "", false, true}},
       {},
       "Cards bought in the minute before, all three together."},
      {"New jumper card: purchases",
       "purchases a minute",
       false,
       {{"purchases_jumper", "", false, true}},
       {},
       "The new jumper card's purchases in the minute before."},
      {"New jumper card: what it bought",
       "levels of the row's jumpers, summed",
       false,
       {{"row_levels", "", false, true}},
       {},
       "Each purchase adds a jumper of level 1, merges join two of a kind into a higher one; the sum is what one "
       "jump of the whole row pays, in first-jumper units."},
      {"Rope speed card: purchases",
       "purchases a minute",
       false,
       {{"purchases_speed", "", false, true}, {"purchases_speed_past_top", " past the top speed", true, false}},
       {},
       "Dashed: the purchases that left the rope's speed as it was (past the top speed they buy only milestones)."},
      {"Rope speed card: what it bought",
       "rope speed factor (×)",
       false,
       {{"rope_speed", "", false, true}},
       {{RopeBend::kTopSpeed, "top speed"}},
       "The speed the purchases bought (a speed boost aside)."},
      {"Income card: purchases",
       "purchases a minute",
       false,
       {{"purchases_income", "", false, true}},
       {},
       "The income card's purchases in the minute before."},
      {"Income card: what it bought",
       "income level (× every jump's pay)",
       false,
       {{"income_level", "", false, true}},
       {},
       "Every jump pays in proportion to the income card's level."},
      {"Time with no card affordable",
       "% of the minute before",
       false,
       {{"share_none_affordable", "", false, true}},
       {},
       "Nothing to do but wait: no card of the shop is raised."},
      {"Time with all three cards affordable",
       "% of the minute before",
       false,
       {{"share_all_affordable", "", false, true}},
       {},
       "No choice to make: every card is raised."},
      {"Level reached", "level", false, {{"level", "", false, true}}, {}, "The level being played."},
      {"Balloons caught and missed",
       "balloons so far",
       false,
       {{"balloons_caught", " caught", false, true}, {"balloons_missed", " missed", true, false}},
       {},
       "Dashed: balloons that flew by (or were still in the air at a level's end) without a catch."},
      {"Time a boost runs",
       "% of the minute before",
       false,
       {{"share_boost", "", false, true}},
       {},
       "Any of the three boosts running."},
  };
}

// ------------------------------------------------------------ figures of a level and of a whole game

PaceFigures::LevelFigures PaceFigures::ByLevel(const std::array<std::vector<Play>, 2>& plays) {
  LevelFigures f;
  for (size_t p = 0; p < 2; ++p) {
    for (auto* v : {&f.minutes, &f.wonAt, &f.reward, &f.jumped, &f.ratio}) {
      std::array<double, kLevels> none;
      // NaN marks a level the game never won, which a zero could not tell apart from a real value
      // of 0.
      none.fill(NAN);
      (*v)[p].assign(plays[p].size(), none);
    }
    for (size_t g = 0; g < plays[p].size(); ++g) {
      // The first win is timed from the start of the game: wins of levels 1 and 2 at 90 and 240
      // seconds give 1.5 and 2.5 minutes. The events have to be in order of time.
      double previous = 0.0;
      for (const auto& e : plays[p][g].events) {
        if (e.kind != "win") continue;
        // A win outside 1 to kLevels stores nothing but still moves `previous`, so the next
        // level's time does not include it.
        if (e.level >= 1 && e.level <= kLevels) {
          const size_t l = size_t(e.level - 1);
          f.wonAt[p][g][l] = e.t;
          f.minutes[p][g][l] = (e.t - previous) / 60.0;
          f.reward[p][g][l] = double(e.reward);
          f.jumped[p][g][l] = e.jumped;
          // A reward of 500 with `jumped` at 200 gives 2.5; with 0 there is no ratio, hence NaN.
          f.ratio[p][g][l] = e.jumped > 0 ? double(e.reward) / e.jumped : NAN;
        }
        previous = e.t;
      }
    }
  }
  return f;
}

// Most of these functions read the play's last row, so a play must have at least one. `early` is
// captured by value because the function outlives this call. The label says 10 minutes whatever is
// passed, so the two must change together.
std::vector<PaceFigures::Whole> PaceFigures::Wholes(int64_t early) {
  return {
      {"first_purchase_s", "game seconds to the first purchase",
       [](const Play& p) {
         const double t = p.FirstPurchase();
         // A negative time stands for no purchase; as NaN it stays out of the percentiles, which
         // then cover only the games that bought something.
         return t < 0 ? NAN : t;
       }},
      {"level_early", "level played after 10 minutes (or at the end)",
       [early](const Play& p) { return double(p.LevelAt(early)); }},
      {"level_at_end", "level played at the end", [](const Play& p) { return double(p.rows.back().level); }},
      {"coins_at_end", "coins held at the end", [](const Play& p) { return p.rows.back().coins; }},
      {"purchases", "purchases in all", [](const Play& p) { return double(Purchases(p.rows.back())); }},
      {"speed_past_top", "speed purchases past the top speed",
       [](const Play& p) { return double(p.rows.back().speedPastTop); }},
      {"share_none_affordable", "percent of the game with no card affordable",
       [](const Play& p) {
         // The counter covers the whole game, so it is divided by the game's frames: at 60 a
         // second, 3600 seconds make 216000, and 54000 of those are 25 percent.
         return 100.0 * double(p.rows.back().framesNone) / double(p.rows.back().t * PaceRecorder::kFramesPerSecond);
       }},
      {"share_all_affordable", "percent of the game with all three affordable",
       [](const Play& p) {
         return 100.0 * double(p.rows.back().framesAll) / double(p.rows.back().t * PaceRecorder::kFramesPerSecond);
       }},
      {"balloons_caught", "balloons caught", [](const Play& p) { return double(p.rows.back().caught); }},
      {"balloons_missed", "balloons missed", [](const Play& p) { return double(p.rows.back().missed); }},
      {"share_boost", "percent of the game with a boost running",
       [](const Play& p) {
         return 100.0 * double(p.rows.back().framesBoost) / double(p.rows.back().t * PaceRecorder::kFramesPerSecond);
       }},
      {"jump_coins", "coins paid by jumps", [](const Play& p) { return p.rows.back().jumpCoins; }},
      {"victory_coins", "coins paid by victories", [](const Play& p) { return p.rows.back().victoryCoins; }},
  };
}

}  // namespace skipline
