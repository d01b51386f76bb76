// What a pace run keeps of one game.
#include "frontends/headless/pace_recorder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "boosts/award_holder.h"
#include "boosts/boost_baloon_controller.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "economy/upgrade_panel.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"

namespace skipline {

namespace {

// Turns the running game's global state into a time series and a list of moments, one look per
// frame. Observe compares the state with what the look before it kept, adds the differences to the
// running row now_, and copies that row into rows_ every kRowFrames looks. The first look sets the
// baselines, so counts start at zero even where the game's own totals do not. Time is nothing but
// the count of looks, so Observe has to run exactly once a frame. Write then puts rows and events
// into files as text.
std::string Format(const char* format, auto... values) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, values...);
  return buf;
}

int CaughtSoFar() {
  return BoostBaloonController::caught[0] + BoostBaloonController::caught[1] + BoostBaloonController::caught[2];
}

// Writes `text` to `path` through a neighbour file, so that no half-written
// file ever stands under the name.
bool WriteWhole(const std::string& path, const std::string& text, std::ostream& err) {
  const std::string part = path + ".part";
  {
    // The block around the stream closes the file before the rename, which some platforms refuse
    // for an open file.
    std::ofstream f(part, std::ios::trunc | std::ios::binary);
    f << text;
    // The flush pushes buffered text out, so a full disk shows here, while the file under the
    // final name is still untouched.
    if (!f.flush()) {
      err << "skipline pace: could not write " << part << "\n";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) err << "skipline pace: could not name " << path << ": " << ec.message() << "\n";
  return !ec;
}

}  // namespace

const char* PaceRecorder::Header() {
  return "t,coins,level,bought_jumper,bought_speed,bought_income,speed_past_top,spent,jumpers,row_levels,rope_speed,"
         "income_level,frames_none,frames_all,frames_boost,balloons,caught,missed,jump_coins,victory_coins";
}

const char* PaceRecorder::EventHeader() { return "event,t,level,reward,jumped"; }

// The order must match Header and the reader in PaceReport. Nine digits bring a float such as the
// held coins back exactly.
std::string PaceRecorder::RowText(const Row& r) {
  return std::to_string(r.t) + "," + Format("%.9g", r.coins) + "," + std::to_string(r.level) + "," +
         std::to_string(r.bought[0]) + "," + std::to_string(r.bought[1]) + "," + std::to_string(r.bought[2]) + "," +
         std::to_string(r.speedPastTop) + "," + Format("%.0f", r.spent) + "," + std::to_string(r.jumpers) + "," +
         std::to_string(r.rowLevels) + "," + Format("%.6g", r.ropeSpeed) + "," + std::to_string(r.incomeLevel) + "," +
         std::to_string(r.framesNone) + "," + std::to_string(r.framesAll) + "," + std::to_string(r.framesBoost) + "," +
         std::to_string(r.balloons) + "," + std::to_string(r.caught) + "," + std::to_string(r.missed) + "," +
         Format("%.9g", r.jumpCoins) + "," + Format("%.0f", r.victoryCoins);
}

std::string PaceRecorder::EventText(const Event& e) {
  return e.kind + "," + Format("%.4f", e.t) + "," + std::to_string(e.level) + "," + std::to_string(e.reward) + "," +
         Format("%.9g", e.jumped);
}

// The order of the steps matters: purchases come before wins, because a win's reward needs the
// frame's `spent`, and the baselines move last, after each difference has been taken.
void PaceRecorder::Observe(platform::Engine&) {
  const std::array<int, 3> levels{GameManager::Upg1Level(), GameManager::Upg2Level(), GameManager::Upg3Level()};
  const std::array<int, 3> costs{GameManager::Upg1Cost(), GameManager::Upg2Cost(), GameManager::Upg3Cost()};
  const float coins = GameManager::TotalCoin();
  const int level = GameManager::Level();
  const double jumpPaid = Jumper::coinsPaid;
  const int caught = CaughtSoFar();
  if (!started_) {
    started_ = true;
    startLevels_ = lastLevels_ = levels;
    lastCosts_ = costs;
    lastCoins_ = coins;
    startJumpPaid_ = lastJumpPaid_ = levelJumpStart_ = jumpPaid;
    lastLevel_ = level;
    startCaught_ = caught;
  }
  const double t = double(frame_) / kFramesPerSecond;

  // Purchases since the last look: a card's level went up; it cost the price
  // it showed before (several in one frame: each a step dearer, counted at the
  // last price seen).
  double spent = 0;
  for (size_t s = 0; s < 3; ++s) {
    const int bought = levels[s] - lastLevels_[s];
    if (bought <= 0) continue;
    spent += double(lastCosts_[s]) * bought;
    // Each step is tested alone: going from level 4 to 6 compares the speeds of 4 with 5 and of 5
    // with 6, and may count two.
    if (s == 1)
      for (int l = lastLevels_[s]; l < levels[s]; ++l)
        if (RopeBend::SpeedForLevel(l + 1) == RopeBend::SpeedForLevel(l)) ++now_.speedPastTop;
  }
  for (size_t s = 0; s < 3; ++s) now_.bought[s] = levels[s] - startLevels_[s];
  now_.spent += spent;
  if (!purchased_ && (now_.bought[0] > 0 || now_.bought[1] > 0 || now_.bought[2] > 0)) {
    purchased_ = true;
    events_.push_back({"first_purchase", t, level, 0, 0});
  }
  // A level won: what the coins rose by beyond the jumps and the purchases
  // of the same frame is the victory's reward.
  const double jumped = jumpPaid - lastJumpPaid_;
  // With coins going from 100 to 450 while 30 were spent and jumps paid 20, the reward is 450 -
  // 100 + 30 - 20 = 360. The event carries lastLevel_, since `level` is already the next one.
  if (level > lastLevel_) {
    const auto reward = static_cast<int64_t>(std::llround(double(coins) - double(lastCoins_) + spent - jumped));
    now_.victoryCoins += double(reward);
    events_.push_back({"win", t, lastLevel_, reward, lastJumpPaid_ - levelJumpStart_});
    // Jump pay that arrives in the winning frame is left out of the won level's sum and counts
    // towards the next level.
    levelJumpStart_ = lastJumpPaid_;
  }

  now_.t = frame_ / kFramesPerSecond;
  now_.coins = coins;
  now_.level = level;
  now_.jumpCoins = jumpPaid - startJumpPaid_;
  now_.ropeSpeed = RopeBend::SpeedForLevel(levels[1]);
  now_.incomeLevel = levels[2];
  now_.jumpers = 0;
  now_.rowLevels = 0;
  if (LevelManager* lm = LevelManager::instance)
    for (const auto& j : lm->jumperControlList)
      if (const Jumper* jumper = j.Get()) {
        ++now_.jumpers;
        now_.rowLevels += jumper->level;
      }
  AwardHolder* holder = AwardHolder::instance;
  const bool flying = holder && holder->flightTween.IsActive();
  // Only the change from not flying to flying counts, so a flight of many frames is one balloon.
  if (flying && !flying_) ++now_.balloons;
  flying_ = flying;
  now_.caught = caught - startCaught_;
  // A balloon still in the air is neither caught nor missed: 5 flights, 3 catches and one in
  // flight give 1 missed.
  now_.missed = now_.balloons - now_.caught - (flying ? 1 : 0);

  // The copy is taken before the frame counters below rise, so the row at 10 s covers exactly the
  // 600 frames before it.
  if (frame_ % kRowFrames == 0) rows_.push_back(now_);

  // This look stands for the frame about to run.
  int raised = 0;
  if (UpgradePanel* up = UpgradePanel::instance)
    for (bool open : up->openUpg) raised += open ? 1 : 0;
  if (raised == 0) ++now_.framesNone;
  if (raised == 3) ++now_.framesAll;
  if (holder && (holder->speedBoostActive || holder->ghostBoostActive || holder->incomeBoostActive)) ++now_.framesBoost;

  lastLevels_ = levels;
  lastCosts_ = costs;
  lastCoins_ = coins;
  lastJumpPaid_ = jumpPaid;
  lastLevel_ = level;
  ++frame_;
}

bool PaceRecorder::Write(const std::string& seriesPath, const std::string& eventsPath, std::ostream& err) const {
  std::string series = std::string(Header()) + "\n";
  for (const Row& r : rows_) series += RowText(r) + "\n";
  std::string events = std::string(EventHeader()) + "\n";
  for (const Event& e : events_) events += EventText(e) + "\n";
  // The series last: a game counts as played once its series stands.
  return WriteWhole(eventsPath, events, err) && WriteWhole(seriesPath, series, err);
}

}  // namespace skipline
