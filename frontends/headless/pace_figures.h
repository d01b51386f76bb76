#pragma once
// The pace report's figure definitions: the figures over game time (one row
// each, what its CSV means and how a play's series gives it), the charts that
// draw them, the figures of each level a play won and those of a whole game,
// and the percentiles that sum each figure up over the games. PaceReport
// reads the plays and writes what these define.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "frontends/headless/pace_recorder.h"
#include "frontends/headless/pace_report.h"
#include "frontends/headless/svg_chart.h"

namespace skipline {

class PaceFigures {
 public:
  using Row = PaceRecorder::Row;
  using Play = PaceReport::Play;

  static constexpr int kLevels = 20;                                     // the levels the level charts show
  static constexpr int64_t kEarlySeconds = 600;                          // "after 10 minutes"
  static constexpr size_t kWindowRows = 60 / PaceRecorder::kRowSeconds;  // rates over the last minute

  struct Stat {
    int n = 0;
    double p10 = NAN, p50 = NAN, p90 = NAN;
  };
  // The percentiles of the numbers among `v` (NaN: not there), between ranks.
  static Stat Percentiles(std::vector<double> v);

  // A figure over game time, at row `r` of a play's series; `w` rows back
  // is the start of the minute a rate is taken over.
  struct TimeFigure {
    const char* id;
    const char* about;  // the CSV's meaning, with its unit
    bool rate;          // over the minute before: none at 0
    double (*value)(const std::vector<Row>& rows, size_t r, size_t w);
  };
  static std::span<const TimeFigure> TimeFigures();
  // The index of the time figure `id` among TimeFigures().
  static size_t FigureIndex(std::string_view id);

  // The charts over time: which figures, drawn how.
  struct Line {
    const char* figure;
    const char* suffix;  // after the player's name in the legend
    bool dashed;
    bool band;
  };
  struct TimeChart {
    const char* title;
    const char* yLabel;
    bool logY;
    std::vector<Line> lines;
    std::vector<SvgChart::Reference> references;
    const char* caption;
  };
  static std::vector<TimeChart> TimeCharts();

  struct LevelFigures {
    // By player, game, level 1 … kLevels: NaN where the level was not won.
    std::array<std::vector<std::array<double, kLevels>>, 2> minutes, wonAt, reward, jumped, ratio;
  };
  static LevelFigures ByLevel(const std::array<std::vector<Play>, 2>& plays);

  // Figures of a whole game, one number each.
  struct Whole {
    const char* id;
    const char* about;
    std::function<double(const Play&)> value;
  };
  // `early`: the game second of the "after 10 minutes" figure.
  static std::vector<Whole> Wholes(int64_t early);
};

}  // namespace skipline
