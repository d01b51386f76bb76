// A line chart as SVG text.
#include "frontends/headless/svg_chart.h"

#include <algorithm>
#include <cstdio>

namespace skipline {

namespace {

// Builds a chart as one growing string of SVG elements, leaving the chart's own data unchanged. A
// first pass over the legend fixes the height; then the axis ranges are settled, and two mappings
// from data to picture units are made from them. Everything after that is placed through those
// mappings and appended back to front, since later SVG elements cover earlier ones. Each series
// needs lo, mid and hi at least as long as x, because the loops index all four by x's length.
constexpr double kLeft = 70, kRight = 18, kTop = 58, kBottomSpace = 52, kFootLine = 15;

std::string F(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Runs of consecutive points where every needed value is a number.
template <typename Ok>
std::vector<std::pair<size_t, size_t>> Runs(size_t n, Ok ok) {
  std::vector<std::pair<size_t, size_t>> runs;
  size_t i = 0;
  while (i < n) {
    while (i < n && !ok(i)) ++i;
    const size_t start = i;
    while (i < n && ok(i)) ++i;
    // Runs are half-open: valid points 0, 1 and 3 of four give {0, 2} and {3, 4}. The test drops
    // the empty run that a gap at the end would leave.
    if (i > start) runs.emplace_back(start, i);
  }
  return runs;
}

}  // namespace

std::vector<double> SvgChart::NiceTicks(double lo, double hi, int count) {
  std::vector<double> ticks;
  // Written as !(hi > lo) so that a NaN limit also ends here, before the logarithm.
  if (!(hi > lo) || count < 1) return {lo};
  const double raw = (hi - lo) / count;
  // The largest power of ten not above the raw step. For 0 to 47 with count 5, raw is 9.4 and mag
  // 1, so the loop settles on step 10 and the ticks are 0, 10, 20, 30, 40.
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * mag * 1.0000001) {
      step = m * mag;
      break;
    }
  // Starts at the first multiple of step not below lo. The small tolerances keep a tick lying on
  // lo or hi despite rounding, and a sum that misses zero by a hair is stored as plain 0.
  for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-6; v += step)
    ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
  return ticks;
}

std::string SvgChart::TickText(double v) {
  char buf[32];
  const double a = std::fabs(v);
  auto shortest = [&buf](double x, const char* suffix) {
    // From 1000 up, %.3g would switch to an exponent, so whole digits are printed: 3000 stays
    // "3000", while 12500 arrives here as 12.5 with its "k".
    std::snprintf(buf, sizeof buf, x >= 1000 ? "%.0f%s" : "%.3g%s", x, suffix);
    return std::string(buf);
  };
  if (a >= 1e9) return shortest(v / 1e9, "G");
  if (a >= 1e6) return shortest(v / 1e6, "M");
  if (a >= 1e4) return shortest(v / 1e3, "k");
  return shortest(v, "");
}

std::string SvgChart::Escape(const std::string& text) {
  std::string out;
  // One pass over the input, so the ampersands it writes are not escaped again. An apostrophe
  // passes unchanged, so attributes holding this text must use double quotes.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string SvgChart::Svg() const {
  int legendRows = 1;
  for (double lx = kLeft; const Series& s : series) {
    // Estimated width: line sample, gaps and 7.4 a byte of label. Width and wrap test must match
    // the drawing loop below, or the legend would run into the plot. Two 20-byte labels (196 each)
    // fit a row; a third wraps.
    const double w = 48 + 7.4 * double(s.label.size());
    if (lx > kLeft && lx + w > kWidth - kRight) lx = kLeft, ++legendRows;
    lx += w;
  }
  const double top = kTop + 18.0 * (legendRows - 1);
  // Extra legend rows and foot rows lengthen the picture rather than squeeze the plot, which stays
  // 220 units tall.
  const double height = 330 + 18.0 * (legendRows - 1) + kFootLine * double(footRows.size());
  const double plotBottom = height - kBottomSpace - kFootLine * double(footRows.size());
  const double plotRight = kWidth - kRight;

  // The ranges: the data's unless given.
  double x0 = xMin, x1 = xMax, y0 = yMin, y1 = yMax;
  double dx0 = INFINITY, dx1 = -INFINITY, dy0 = INFINITY, dy1 = -INFINITY;
  for (const Series& s : series)
    for (size_t i = 0; i < s.x.size(); ++i) {
      for (double v : {s.lo[i], s.mid[i], s.hi[i]}) {
        // A log axis has no place for zero or less, so such values do not widen the range.
        if (!std::isfinite(v) || (logY && v <= 0)) continue;
        dy0 = std::min(dy0, v);
        dy1 = std::max(dy1, v);
      }
      if (std::isfinite(s.mid[i])) {
        dx0 = std::min(dx0, s.x[i]);
        dx1 = std::max(dx1, s.x[i]);
      }
    }
  for (const Reference& r : references) {
    dy0 = std::min(dy0, r.y);
    dy1 = std::max(dy1, r.y);
  }
  // Still infinite means no point was found, so a plain default range stands in.
  if (!std::isfinite(dx0)) dx0 = 0, dx1 = 1;
  if (!std::isfinite(dy0)) dy0 = logY ? 1 : 0, dy1 = logY ? 10 : 1;
  if (std::isnan(x0)) x0 = dx0;
  if (std::isnan(x1)) x1 = dx1;
  // A single x would make the mapping divide by zero: one point at 5 gets the range 5 to 6.
  if (!(x1 > x0)) x1 = x0 + 1;
  if (logY) {
    // Limits widen to whole decades: data from 3 to 250 gives 1 to 1000.
    if (std::isnan(y0)) y0 = std::pow(10.0, std::floor(std::log10(dy0)));
    if (std::isnan(y1)) y1 = std::pow(10.0, std::ceil(std::log10(dy1)));
    if (!(y1 > y0)) y1 = y0 * 10;
  } else {
    if (std::isnan(y0)) y0 = std::min(0.0, dy0);
    if (std::isnan(y1)) {
      // Ticks stop at or below the data's top, so the larger of the two is taken: for 0 to 47 the
      // last tick is 40 and y1 becomes 47.
      const std::vector<double> t = NiceTicks(y0, dy1 > y0 ? dy1 : y0 + 1, 5);
      y1 = t.back() < dy1 ? dy1 : t.back();
    }
    if (!(y1 > y0)) y1 = y0 + 1;
  }
  auto X = [&](double x) { return kLeft + (x - x0) / (x1 - x0) * (plotRight - kLeft); };
  auto Y = [&](double y) {
    double u;
    // Values below y0 are raised to it, which keeps zero and negatives out of the logarithm; y0
    // itself must be above 0.
    if (logY) u = (std::log10(std::max(y, y0)) - std::log10(y0)) / (std::log10(y1) - std::log10(y0));
    else u = (y - y0) / (y1 - y0);
    // Values beyond the range stop 2% outside the plot, 4.4 units, instead of running across the
    // picture.
    u = std::clamp(u, -0.02, 1.02);
    return plotBottom - u * (plotBottom - top);
  };

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
                    F(height) + "\" role=\"img\" aria-label=\"" + Escape(title) + "\">\n";
  svg += "<title>" + Escape(title) + "</title>\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(kWidth) + "\" height=\"" + F(height) +
         "\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"12\" y=\"22\" class=\"t\">" + Escape(title) + "</text>\n";

  // Legend: as many rows as its entries need.
  double lx = kLeft, ly = 40;
  for (const Series& s : series) {
    const double w = 48 + 7.4 * double(s.label.size());
    if (lx > kLeft && lx + w > kWidth - kRight) lx = kLeft, ly += 18;
    if (s.band)
      svg += "<rect x=\"" + F(lx) + "\" y=\"" + F(ly - 6) + "\" width=\"24\" height=\"12\" fill=\"" + s.colour +
             "\" fill-opacity=\"0.2\"/>\n";
    svg += "<line x1=\"" + F(lx) + "\" y1=\"" + F(ly) + "\" x2=\"" + F(lx + 24) + "\" y2=\"" + F(ly) + "\" stroke=\"" +
           s.colour + "\" stroke-width=\"2.5\"" + (s.dashed ? " stroke-dasharray=\"5 3\"" : "") + "/>\n";
    svg += "<text x=\"" + F(lx + 29) + "\" y=\"" + F(ly + 4) + "\" class=\"l\">" + Escape(s.label) + "</text>\n";
    lx += w;
  }

  // Grid and ticks.
  std::vector<double> yTicks;
  // One tick a decade; the slack keeps the top one when repeated multiplication lands just above
  // y1.
  if (logY)
    for (double v = y0; v <= y1 * 1.0001; v *= 10) yTicks.push_back(v);
  else yTicks = NiceTicks(y0, y1, 5);
  for (double v : yTicks) {
    if (v < y0 - 1e-12 || v > y1 * (1 + 1e-9) + 1e-12) continue;
    svg += "<line x1=\"" + F(kLeft) + "\" y1=\"" + F(Y(v)) + "\" x2=\"" + F(plotRight) + "\" y2=\"" + F(Y(v)) +
           "\" class=\"g\"/>\n";
    svg += "<text x=\"" + F(kLeft - 6) + "\" y=\"" + F(Y(v) + 4) + "\" class=\"a\" text-anchor=\"end\">" + TickText(v) +
           "</text>\n";
  }
  std::vector<double> xTicks = NiceTicks(x0, x1, integerX ? std::min(20, int(x1 - x0) + 1) : 8);
  // Short ranges can get a fractional step: 1 to 2 yields 1, 1.5, 2, and 1.5 is dropped.
  if (integerX) std::erase_if(xTicks, [](double v) { return v != std::floor(v); });
  for (double v : xTicks) {
    svg += "<line x1=\"" + F(X(v)) + "\" y1=\"" + F(plotBottom) + "\" x2=\"" + F(X(v)) + "\" y2=\"" +
           F(plotBottom + 5) + "\" class=\"k\"/>\n";
    svg += "<text x=\"" + F(X(v)) + "\" y=\"" + F(plotBottom + 18) + "\" class=\"a\" text-anchor=\"middle\">" +
           TickText(v) + "</text>\n";
  }
  svg += "<line x1=\"" + F(kLeft) + "\" y1=\"" + F(plotBottom) + "\" x2=\"" + F(plotRight) + "\" y2=\"" +
         F(plotBottom) + "\" class=\"k\"/>\n";
  svg += "<line x1=\"" + F(kLeft) + "\" y1=\"" + F(top) + "\" x2=\"" + F(kLeft) + "\" y2=\"" + F(plotBottom) +
         "\" class=\"k\"/>\n";
  for (const Reference& r : references) {
    svg += "<line x1=\"" + F(kLeft) + "\" y1=\"" + F(Y(r.y)) + "\" x2=\"" + F(plotRight) + "\" y2=\"" + F(Y(r.y)) +
           "\" class=\"r\"/>\n";
    svg += "<text x=\"" + F(plotRight - 4) + "\" y=\"" + F(Y(r.y) - 5) + "\" class=\"a\" text-anchor=\"end\">" +
           Escape(r.label) + "</text>\n";
  }

  // Bands first, then the lines over them.
  for (const Series& s : series) {
    if (!s.band) continue;
    for (auto [a, b] : Runs(s.x.size(), [&](size_t i) { return std::isfinite(s.lo[i]) && std::isfinite(s.hi[i]); })) {
      std::string pts;
      for (size_t i = a; i < b; ++i) pts += F(X(s.x[i])) + "," + F(Y(s.hi[i])) + " ";
      // Back along the lower edge to close the outline. The decrement inside the test lets the
      // unsigned index reach 0 without wrapping.
      for (size_t i = b; i-- > a;) pts += F(X(s.x[i])) + "," + F(Y(s.lo[i])) + " ";
      // A lone point would have no width, so two corners 2 units to the right make it a thin
      // strip.
      if (b - a == 1) pts += F(X(s.x[a]) + 2) + "," + F(Y(s.lo[a])) + " " + F(X(s.x[a]) + 2) + "," + F(Y(s.hi[a]));
      svg += "<polygon points=\"" + pts + "\" fill=\"" + s.colour + "\" fill-opacity=\"0.18\" stroke=\"none\"/>\n";
    }
  }
  for (const Series& s : series) {
    for (auto [a, b] : Runs(s.x.size(), [&](size_t i) { return std::isfinite(s.mid[i]); })) {
      std::string d;
      for (size_t i = a; i < b; ++i) d += (i == a ? "M" : " L") + F(X(s.x[i])) + " " + F(Y(s.mid[i]));
      svg += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + s.colour + "\" stroke-width=\"2\"" +
             (s.dashed ? " stroke-dasharray=\"5 3\"" : "") + "/>\n";
      // Dots mark short runs. A run of one point has only a move command, which draws nothing, so
      // its dot is all that shows.
      if (b - a <= 30)
        for (size_t i = a; i < b; ++i)
          svg += "<circle cx=\"" + F(X(s.x[i])) + "\" cy=\"" + F(Y(s.mid[i])) + "\" r=\"2.5\" fill=\"" + s.colour +
                 "\"/>\n";
    }
  }

  // Rows under the axis.
  for (size_t r = 0; r < footRows.size(); ++r) {
    const double y = plotBottom + 34 + kFootLine * double(r);
    svg += "<text x=\"" + F(kLeft - 6) + "\" y=\"" + F(y) + "\" class=\"f\" text-anchor=\"end\" fill=\"" +
           footRows[r].colour + "\">" + Escape(footRows[r].label) + "</text>\n";
    // Stops at the shorter list; X puts each number under its point.
    for (size_t i = 0; i < footX.size() && i < footRows[r].texts.size(); ++i)
      svg += "<text x=\"" + F(X(footX[i])) + "\" y=\"" + F(y) + "\" class=\"f\" text-anchor=\"middle\" fill=\"" +
             footRows[r].colour + "\">" + Escape(footRows[r].texts[i]) + "</text>\n";
  }
  svg += "<text x=\"" + F((kLeft + plotRight) / 2) + "\" y=\"" + F(height - 12) +
         "\" class=\"a\" text-anchor=\"middle\">" + Escape(xLabel) + "</text>\n";
  // Rotation turns the text about its own origin, which the translation has already moved to the
  // left edge at the plot's mid-height.
  svg += "<text transform=\"translate(16 " + F((top + plotBottom) / 2) +
         ") rotate(-90)\" class=\"a\" text-anchor=\"middle\">" + Escape(yLabel) + "</text>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace skipline
