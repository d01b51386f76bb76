#pragma once
// A line chart drawn as SVG text for the pace report: for each series a
// median line over a shaded 10th to 90th percentile band, axes with ticks,
// the axes' names with their units, a legend, reference lines, and rows of
// small numbers under the x axis (how many games a point stands on).
// Nothing in it fetches or runs anything: it reads the same from disk.
#include <cmath>
#include <string>
#include <vector>

namespace skipline {

class SvgChart {
 public:
  static constexpr int kWidth = 640;

  struct Series {
    std::string label;
    std::string colour;  // "#rrggbb"
    bool dashed = false;
    bool band = true;                    // draw lo … hi shaded
    std::vector<double> x, lo, mid, hi;  // NaN: no point there
  };
  struct Reference {
    double y;
    std::string label;
  };
  struct FootRow {
    std::string label;
    std::string colour;
    std::vector<std::string> texts;  // one per entry of `footX`
  };

  std::string title;
  std::string xLabel, yLabel;  // with their units
  bool logY = false;
  double xMin = NAN, xMax = NAN, yMin = NAN, yMax = NAN;  // NaN: from the data
  bool integerX = false;                                  // ticks at whole numbers (levels)
  std::vector<Series> series;
  std::vector<Reference> references;
  std::vector<double> footX;
  std::vector<FootRow> footRows;

  std::string Svg() const;

  // Tick values from lo to hi, about `count` of them, at 1, 2 or 5 × 10^k.
  static std::vector<double> NiceTicks(double lo, double hi, int count);
  // A tick's text: "1.5", "20", "3k", "1.2M".
  static std::string TickText(double v);
  // Text safe inside SVG and HTML.
  static std::string Escape(const std::string& text);
};

}  // namespace skipline
