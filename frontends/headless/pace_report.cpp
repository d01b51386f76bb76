// The pace report (see pace_report.h).
#include "frontends/headless/pace_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>

#include "frontends/headless/pace_command.h"
#include "frontends/headless/pace_figures.h"
#include "frontends/headless/svg_chart.h"
#include "scenes/tunables.h"

namespace skipline {

namespace fs = std::filesystem;
using Row = PaceRecorder::Row;
using Stat = PaceFigures::Stat;

namespace {

// Reads the recorded plays of a run back from their CSV files and turns them into percentile
// tables, an HTML page with charts and a short text summary. Load has to succeed first: it fills
// plays_ by player and game and makes sure that the series all have the same rows at the same
// times, which lets Write use a row's index as its time. In Write, values per game become a Stat
// over the games, and the CSV files and the charts draw on the same Stats. A failing step reports
// to err and returns false, leaving what was written before it.
constexpr std::array<const char*, 2> kColours{"#d9480f", "#1971c2"};

// NaN and infinity become an empty cell, so a figure that does not exist keeps its column but
// cannot be mistaken for 0.
std::string Num(double v) {
  if (!std::isfinite(v)) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// ------------------------------------------------------------ reading

bool ParseRow(const std::string& line, Row& r) {
  // Reads the 20 numbers in the order of PaceRecorder::Header, with the 19 separators between them
  // in `c`. A column added to the recorder needs its place here too, and a larger `c`.
  std::istringstream in(line);
  char c[19];
  long long t = 0;
  in >> t >> c[0] >> r.coins >> c[1] >> r.level >> c[2] >> r.bought[0] >> c[3] >> r.bought[1] >> c[4] >> r.bought[2] >>
      c[5] >> r.speedPastTop >> c[6] >> r.spent >> c[7] >> r.jumpers >> c[8] >> r.rowLevels >> c[9] >> r.ropeSpeed >>
      c[10] >> r.incomeLevel >> c[11] >> r.framesNone >> c[12] >> r.framesAll >> c[13] >> r.framesBoost >> c[14] >>
      r.balloons >> c[15] >> r.caught >> c[16] >> r.missed >> c[17] >> r.jumpCoins >> c[18] >> r.victoryCoins;
  r.t = t;
  // The stream is tested before the peek, because peeking at a stream that has already met its end
  // marks it as failed. Text left after the last number makes the row invalid. The separators are
  // looked at only afterwards, since a failed read leaves some of them unset.
  if (!in || in.peek() != std::char_traits<char>::eof()) return false;
  return std::all_of(std::begin(c), std::end(c), [](char x) { return x == ','; });
}

bool ParseEvent(const std::string& line, PaceRecorder::Event& e) {
  // The kind is cut off by hand because reading a string from a stream stops at white space, not
  // at a comma, and would swallow the whole line.
  const size_t comma = line.find(',');
  if (comma == std::string::npos) return false;
  e.kind = line.substr(0, comma);
  if (e.kind != "win" && e.kind != "first_purchase") return false;
  std::istringstream in(line.substr(comma + 1));
  char c[3];
  long long reward = 0;
  in >> e.t >> c[0] >> e.level >> c[1] >> reward >> c[2] >> e.jumped;
  e.reward = reward;
  return in && in.peek() == std::char_traits<char>::eof() && c[0] == ',' && c[1] == ',' && c[2] == ',';
}

// The first line has to equal the expected header exactly, so a file with other columns is refused
// before any number is read into the wrong field. The lines are appended: the caller clears
// `lines` between files.
bool ReadLines(const std::string& path, const char* header, std::vector<std::string>& lines) {
  std::ifstream f(path);
  std::string line;
  if (!f || !std::getline(f, line) || line != header) return false;
  while (std::getline(f, line)) lines.push_back(line);
  return true;
}

}  // namespace

// ------------------------------------------------------------ reading the plays

std::string PaceReport::SeriesPath(const std::string& dir, int player, int game) {
  // The game number is padded to six digits, so game 7 is 000007.csv in its player's folder and a
  // listing sorts by game.
  char name[32];
  std::snprintf(name, sizeof name, "%06d.csv", game);
  return (fs::path(dir) / "series" / kPlayers[size_t(player)] / name).string();
}

std::string PaceReport::EventsPath(const std::string& dir, int player, int game) {
  char name[32];
  std::snprintf(name, sizeof name, "%06d-events.csv", game);
  return (fs::path(dir) / "series" / kPlayers[size_t(player)] / name).string();
}

// Returns -1 when nothing was bought, which callers must keep apart from a purchase at second 0.
double PaceReport::Play::FirstPurchase() const {
  for (const auto& e : events)
    if (e.kind == "first_purchase") return e.t;
  return -1.0;
}

// Relies on the rows standing in time order: the last one not later than `seconds` wins. With rows
// at 0, 10, 20 and 30, asking for 25 gives the level at 20. A play without rows gives 0.
int PaceReport::Play::LevelAt(int64_t seconds) const {
  int level = rows.empty() ? 0 : rows.front().level;
  for (const Row& r : rows)
    if (r.t <= seconds) level = r.level;
  return level;
}

// Replaces whatever was loaded before and stops at the first fault. After false, plays_ holds
// complete games only up to that point, so neither Write nor Summary should follow.
bool PaceReport::Load(const PaceRun& run, const std::vector<std::string>& dirs, std::ostream& err) {
  run_ = run;
  // One row more than the number of intervals, as both ends have a row: 10 minutes give 600 / 10 +
  // 1 = 61.
  const size_t rowCount = static_cast<size_t>(run.minutes) * 60 / PaceRecorder::kRowSeconds + 1;
  for (int p = 0; p < 2; ++p) {
    plays_[size_t(p)].assign(size_t(run.games), Play{});
    for (int g = 0; g < run.games; ++g) {
      Play& play = plays_[size_t(p)][size_t(g)];
      // The seed depends on the run's seed and the game number but not on the player, which is
      // what makes game g comparable between the two.
      play.seed = PaceCommand::GameSeed(run.seed, g);
      std::string series, events;
      std::error_code ec;
      // The first folder that holds the series wins, and the events are taken from that same
      // folder, so one game is never put together from two. With the error code, a folder that
      // cannot be read counts as not having the file instead of throwing.
      for (const std::string& d : dirs)
        if (fs::is_regular_file(SeriesPath(d, p, g), ec)) {
          series = SeriesPath(d, p, g);
          events = EventsPath(d, p, g);
          break;
        }
      if (series.empty()) {
        err << "skipline pace: no series of game " << g << " (" << kPlayers[size_t(p)] << ") in";
        for (const std::string& d : dirs) err << " " << d;
        err << "\n";
        return false;
      }
      std::vector<std::string> lines;
      if (!ReadLines(series, PaceRecorder::Header(), lines) || lines.size() != rowCount) {
        err << "skipline pace: " << series << " is not a whole series of " << run.minutes << " minutes\n";
        return false;
      }
      for (size_t i = 0; i < lines.size(); ++i) {
        Row r;
        // Each row's time must be its index times kRowSeconds, because the code after loading
        // works with indices alone. A row lost and another doubled would pass the count above but
        // fails here. The message adds 2 to the index: one for the header, one for counting from
        // 1.
        if (!ParseRow(lines[i], r) || r.t != int64_t(i) * PaceRecorder::kRowSeconds) {
          err << "skipline pace: " << series << " line " << i + 2 << " is damaged\n";
          return false;
        }
        play.rows.push_back(r);
      }
      // ReadLines appends, so without this the series' rows would be parsed as events.
      lines.clear();
      if (!ReadLines(events, PaceRecorder::EventHeader(), lines)) {
        err << "skipline pace: " << events << " is missing or damaged\n";
        return false;
      }
      for (size_t i = 0; i < lines.size(); ++i) {
        PaceRecorder::Event e;
        if (!ParseEvent(lines[i], e)) {
          err << "skipline pace: " << events << " line " << i + 2 << " is damaged\n";
          return false;
        }
        play.events.push_back(e);
      }
    }
  }
  return true;
}

// ------------------------------------------------------------ writing

namespace {

// Writes straight under the final name, and the flush makes a write error visible before the
// function returns true.
bool WriteFile(const fs::path& path, const std::string& text, std::ostream& err) {
  std::ofstream f(path, std::ios::trunc | std::ios::binary);
  f << text;
  if (!f.flush()) {
    err << "skipline pace: could not write " << path.string() << "\n";
    return false;
  }
  return true;
}

// A number for people: three figures, "8.2M" for large ones.
std::string Readable(double v) {
  // 3.14159 gives "3.14" and 250.4 gives "250". From 10000 on the text comes from
  // SvgChart::TickText and the one in `buf` is dropped, so it does no harm that a huge number is
  // cut there.
  char buf[32];
  std::snprintf(buf, sizeof buf, std::fabs(v) >= 100 ? "%.0f" : "%.3g", v);
  return std::fabs(v) >= 1e4 ? SvgChart::TickText(v) : std::string(buf);
}

// The count is tested first, as without any numbers there are no percentiles to show.
std::string Cell(const Stat& s) {
  if (s.n == 0) return "-";
  return Readable(s.p50) + " <span class=\"b\">(" + Readable(s.p10) + " to " + Readable(s.p90) + ")</span>";
}

}  // namespace

// The CSV files come first and index.html last, so a new page appears only once the files it links
// to have been written.
bool PaceReport::Write(const std::string& outDir, std::ostream& err) const {
  const std::span<const PaceFigures::TimeFigure> figures = PaceFigures::TimeFigures();
  std::error_code ec;
  // The error code keeps this from throwing. If the folder could not be made, the first WriteFile
  // fails and reports it.
  fs::create_directories(outDir, ec);
  const fs::path dir(outDir);
  // The first game of the first player stands for all, as Load accepts only series of equal
  // length. Without games the count is 0 and there are no points.
  const size_t rowCount = plays_[0].empty() ? 0 : plays_[0][0].rows.size();
  const int64_t end = int64_t(run_.minutes) * 60;
  // Points of the charts: every 10 s of a short run, every 30 s up to an hour, every minute beyond.
  const int64_t step = end <= 600 ? 10 : (end <= 3600 ? 30 : 60);
  const size_t stepRows = size_t(step / PaceRecorder::kRowSeconds);
  std::vector<size_t> points;
  for (size_t r = 0; r < rowCount; r += stepRows) points.push_back(r);

  // Every figure over time, by player, point and game.
  std::array<std::vector<std::vector<std::vector<double>>>, 2> values;  // [p][figure][point][game]
  for (size_t p = 0; p < 2; ++p) {
    values[p].assign(figures.size(), std::vector<std::vector<double>>(points.size()));
    for (size_t f = 0; f < figures.size(); ++f)
      for (size_t k = 0; k < points.size(); ++k) {
        const size_t r = points[k];
        // The window is cut short near the start: a whole one is 6 rows, but at row 3 only 3 rows
        // lie behind, so a rate there covers 30 seconds. At row 0 nothing lies behind, and a rate
        // becomes NaN instead of dividing by no time.
        const size_t w = std::min(r, PaceFigures::kWindowRows);
        for (const Play& play : plays_[p])
          values[p][f][k].push_back(figures[f].rate && w == 0 ? NAN : figures[f].value(play.rows, r, w));
      }
  }
  std::array<std::vector<std::vector<Stat>>, 2> stats;  // [p][figure][point]
  // Sums up over the games for each player, figure and point. The CSV files and the charts below
  // both read this table, so they cannot disagree.
  for (size_t p = 0; p < 2; ++p) {
    stats[p].resize(figures.size());
    for (size_t f = 0; f < figures.size(); ++f)
      for (size_t k = 0; k < points.size(); ++k) stats[p][f].push_back(PaceFigures::Percentiles(values[p][f][k]));
  }
  // Goes from a point to its row and on to minutes: row 9 is 90 seconds, or 1.5 minutes.
  auto minutesAt = [&](size_t k) { return double(points[k]) * PaceRecorder::kRowSeconds / 60.0; };

  // --- CSV: over time
  {
    // The long table has a line for each player, game and point and a column for each figure. Its
    // columns and the values follow the order of TimeFigures(), so the header needs no separate
    // upkeep.
    std::string perGame = "player,game,t_s";
    for (const PaceFigures::TimeFigure& f : figures) perGame += std::string(",") + f.id;
    perGame += "\n";
    for (size_t p = 0; p < 2; ++p)
      for (size_t g = 0; g < plays_[p].size(); ++g)
        for (size_t k = 0; k < points.size(); ++k) {
          perGame += std::string(kPlayers[p]) + "," + std::to_string(g) + "," +
                     std::to_string(points[k] * PaceRecorder::kRowSeconds);
          for (size_t f = 0; f < figures.size(); ++f) perGame += "," + Num(values[p][f][k][g]);
          perGame += "\n";
        }
    if (!WriteFile(dir / "games_over_time.csv", perGame, err)) return false;
    for (size_t f = 0; f < figures.size(); ++f) {
      std::string csv = "# " + std::string(figures[f].about) + "\nplayer,t_min,games,p10,p50,p90\n";
      for (size_t p = 0; p < 2; ++p)
        for (size_t k = 0; k < points.size(); ++k) {
          const Stat& s = stats[p][f][k];
          // A point where no game has a number, such as a rate at 0, gets no line at all. The
          // table per game above keeps its line and leaves the cell empty.
          if (s.n == 0) continue;
          csv += std::string(kPlayers[p]) + "," + Num(minutesAt(k)) + "," + std::to_string(s.n) + "," + Num(s.p10) +
                 "," + Num(s.p50) + "," + Num(s.p90) + "\n";
        }
      if (!WriteFile(dir / (std::string(figures[f].id) + ".csv"), csv, err)) return false;
    }
  }

  // --- CSV: by level
  const PaceFigures::LevelFigures lf = PaceFigures::ByLevel(plays_);
  std::array<std::array<Stat, PaceFigures::kLevels>, 2> levelMinutes, levelRatio, levelReward, levelJumped;
  for (size_t p = 0; p < 2; ++p)
    for (size_t l = 0; l < size_t(PaceFigures::kLevels); ++l) {
      // A game that did not win the level brings NaN, which Percentiles leaves out. The `n` of
      // each result is therefore the number of games with a value, and that of levelMinutes serves
      // below as the count of games that won.
      std::vector<double> m, r, rw, j;
      for (size_t g = 0; g < plays_[p].size(); ++g) {
        m.push_back(lf.minutes[p][g][l]);
        r.push_back(lf.ratio[p][g][l]);
        rw.push_back(lf.reward[p][g][l]);
        j.push_back(lf.jumped[p][g][l]);
      }
      levelMinutes[p][l] = PaceFigures::Percentiles(m);
      levelRatio[p][l] = PaceFigures::Percentiles(r);
      levelReward[p][l] = PaceFigures::Percentiles(rw);
      levelJumped[p][l] = PaceFigures::Percentiles(j);
    }
  {
    std::string perGame = "player,game,level,won_at_s,minutes,reward,jumped,reward_per_jumped\n";
    for (size_t p = 0; p < 2; ++p)
      for (size_t g = 0; g < plays_[p].size(); ++g)
        for (size_t l = 0; l < size_t(PaceFigures::kLevels); ++l) {
          // A level without a winning time gets no line here, unlike the tables over all games
          // below, which keep a line for every level.
          if (!std::isfinite(lf.wonAt[p][g][l])) continue;
          perGame += std::string(kPlayers[p]) + "," + std::to_string(g) + "," + std::to_string(l + 1) + "," +
                     Num(lf.wonAt[p][g][l]) + "," + Num(lf.minutes[p][g][l]) + "," + Num(lf.reward[p][g][l]) + "," +
                     Num(lf.jumped[p][g][l]) + "," + Num(lf.ratio[p][g][l]) + "\n";
        }
    if (!WriteFile(dir / "games_levels.csv", perGame, err)) return false;
    std::string minutes =
        "# minutes each level took to win, over the games that won it\n"
        "player,level,reached,games,p10,p50,p90\n";
    std::string ratio =
        "# the victory's reward divided by what the level's jumps paid\n"
        "player,level,reached,games,p10,p50,p90,reward_p50,jumped_p50\n";
    for (size_t p = 0; p < 2; ++p)
      for (size_t l = 0; l < size_t(PaceFigures::kLevels); ++l) {
        // Both files take the "reached" column from levelMinutes, so their counts agree line by
        // line. A level nobody won is still listed, with 0.
        const Stat& m = levelMinutes[p][l];
        const Stat& r = levelRatio[p][l];
        const std::string head = std::string(kPlayers[p]) + "," + std::to_string(l + 1) + "," + std::to_string(m.n) +
                                 "," + std::to_string(plays_[p].size()) + ",";
        minutes += head + Num(m.p10) + "," + Num(m.p50) + "," + Num(m.p90) + "\n";
        // The two medians at the end are taken separately, each over its own numbers, so dividing
        // one by the other need not give the median ratio beside them.
        ratio += head + Num(r.p10) + "," + Num(r.p50) + "," + Num(r.p90) + "," + Num(levelReward[p][l].p50) + "," +
                 Num(levelJumped[p][l].p50) + "\n";
      }
    if (!WriteFile(dir / "level_minutes.csv", minutes, err)) return false;
    if (!WriteFile(dir / "reward_per_jumping.csv", ratio, err)) return false;
  }

  // --- CSV: per game and the run's summary
  const std::vector<PaceFigures::Whole> wholes = PaceFigures::Wholes(std::min(PaceFigures::kEarlySeconds, end));
  std::array<std::vector<Stat>, 2> wholeStats;
  {
    std::string games = "player,game,seed";
    for (const PaceFigures::Whole& w : wholes) games += std::string(",") + w.id;
    games += "\n";
    std::string summary = "figure,about,player,games,p10,p50,p90\n";
    for (size_t p = 0; p < 2; ++p) {
      for (size_t g = 0; g < plays_[p].size(); ++g) {
        games += std::string(kPlayers[p]) + "," + std::to_string(g) + "," + std::to_string(plays_[p][g].seed);
        for (const PaceFigures::Whole& w : wholes) games += "," + Num(w.value(plays_[p][g]));
        games += "\n";
      }
    }
    // The figure is the outer loop here, so the two players' lines stand next to each other in the
    // summary. wholeStats still fills in the order of `wholes` for each player, and the page's
    // table counts on that.
    for (const PaceFigures::Whole& w : wholes)
      for (size_t p = 0; p < 2; ++p) {
        std::vector<double> v;
        for (const Play& play : plays_[p]) v.push_back(w.value(play));
        const Stat s = PaceFigures::Percentiles(v);
        wholeStats[p].push_back(s);
        // The description is put in quotes because it may contain commas, which would otherwise
        // split the cell.
        summary += std::string(w.id) + ",\"" + w.about + "\"," + kPlayers[p] + "," + std::to_string(s.n) + "," +
                   Num(s.p10) + "," + Num(s.p50) + "," + Num(s.p90) + "\n";
      }
    if (!WriteFile(dir / "games.csv", games, err)) return false;
    if (!WriteFile(dir / "summary.csv", summary, err)) return false;
  }
  {
    std::string csv = "name,value,default\n";
    // The run's own settings have no default, so their third cell stays empty. The tunables after
    // them fill all three.
    csv += "games," + std::to_string(run_.games) + ",\n";
    csv += "minutes," + std::to_string(run_.minutes) + ",\n";
    csv += "seed," + std::to_string(run_.seed) + ",\n";
    // Lists the whole table of tunables, not only the overridden ones, so that the file alone
    // tells what the run was played with.
    for (size_t i = 0; i < Tunables::kCount; ++i) {
      const auto id = Tunables::Id(i);
      const auto& e = Tunables::Table()[i];
      char def[32];
      std::snprintf(def, sizeof def, e.whole ? "%.0f" : "%.9g", e.defaultValue);
      csv += std::string(e.name) + "," + Tunables::Text(id) + "," + def + "\n";
    }
    if (!WriteFile(dir / "run.csv", csv, err)) return false;
  }

  // --- the page
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Skipline pace report</title>\n<style>\n"
      "body{font-family:'DejaVu Sans',Verdana,sans-serif;margin:0 auto;padding:16px 24px;max-width:1400px;"
      "color:#212529;background:#f8f9fa}\n"
      "h1{font-size:24px;margin:8px 0}h2{font-size:19px;margin:28px 0 8px}p,li,td,th{font-size:14px;line-height:1.45}\n"
      ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(540px,1fr));gap:14px}\n"
      "figure{margin:0;background:#fff;border:1px solid #dee2e6;border-radius:6px;padding:6px}\n"
      "figure svg{width:100%;height:auto;display:block}\n"
      "figcaption{font-size:13px;color:#495057;padding:4px 8px 6px}\n"
      "table{border-collapse:collapse;background:#fff}td,th{border:1px solid #dee2e6;padding:4px "
      "10px;text-align:left}\n"
      ".b{color:#868e96;font-size:12px}.g1{color:#d9480f;font-weight:bold}.g2{color:#1971c2;font-weight:bold}\n"
      "svg .t{font:bold 15px 'DejaVu Sans',sans-serif;fill:#212529}svg .l{font:12px 'DejaVu Sans',sans-serif;"
      "fill:#212529}\nsvg .a{font:11px 'DejaVu Sans',sans-serif;fill:#495057}svg .f{font:9px 'DejaVu Sans',"
      "sans-serif}\nsvg .g{stroke:#e9ecef;stroke-width:1}svg .k{stroke:#495057;stroke-width:1}"
      "svg .r{stroke:#2b8a3e;stroke-width:1.2;stroke-dasharray:2 3}\n"
      "</style>\n</head>\n<body>\n";
  html += "<h1>Skipline pace report: the first " + std::to_string(run_.minutes) + " minutes</h1>\n";
  html += "<p>" + std::to_string(run_.games) + " games, seed " + std::to_string(run_.seed) +
          ", each played at 60 frames a game second by two simple players: the <span class=\"g1\">greedy</span> "
          "player buys the first raised card at once, catches every balloon it can reach, merges when offered and "
          "collects a won level's multiplied reward when the needle stands on its highest zone; the "
          "<span class=\"g2\">patient</span> player buys only the cheapest raised card, once it has kept the coins "
          "for it for 5 seconds, catches each balloon with even odds, merges when offered and collects the plain "
          "reward. Game i plays the same seed for both.</p>\n";
  if (run_.overrides.empty()) {
    html += "<p>Tunables: <b>as they are</b> (no --set).</p>\n";
  } else {
    html += "<p>Tunables changed for this run:</p>\n<table><tr><th>tunable</th><th>value</th><th>default</th></tr>\n";
    for (const auto& [name, value] : run_.overrides) {
      // The default is looked up by name, and a name that is not in the table leaves the cell
      // empty. Name and value go through Escape because they could hold characters that mean
      // something in HTML.
      std::string def;
      for (const auto& e : Tunables::Table())
        if (name == e.name) {
          char buf[32];
          std::snprintf(buf, sizeof buf, e.whole ? "%.0f" : "%.9g", e.defaultValue);
          def = buf;
        }
      html += "<tr><td>" + SvgChart::Escape(name) + "</td><td><b>" + SvgChart::Escape(value) + "</b></td><td>" + def +
              "</td></tr>\n";
    }
    html += "</table>\n";
  }
  html +=
      "<h2>How to read the charts</h2>\n<p>Time runs along the bottom in game minutes. Each player has a line, "
      "the median over the games, and a shaded band from the 10th to the 90th percentile: eight games in ten "
      "lie inside it. Rates and shares at a moment are taken over the minute before it. The level charts "
      "count only the games that won the level; the rows under their axis say how many did. Every figure is "
      "in the CSV files named under its chart, as percentiles and per game (games_over_time.csv, "
      "games_levels.csv, games.csv).</p>\n";

  // Summary table.
  html +=
      "<h2>In short</h2>\n<table><tr><th>median (10th to 90th percentile)</th><th class=\"g1\">greedy</th>"
      "<th class=\"g2\">patient</th></tr>\n";
  // One index serves the figure and both players' Stats, since all three were filled in the order
  // of `wholes`.
  for (size_t w = 0; w < wholes.size(); ++w)
    html += "<tr><td>" + std::string(wholes[w].about) + "</td><td>" + Cell(wholeStats[0][w]) + "</td><td>" +
            Cell(wholeStats[1][w]) + "</td></tr>\n";
  html += "</table>\n";

  // Charts over time.
  html += "<h2>Over game time</h2>\n<div class=\"grid\">\n";
  // Each chart gets a series for every pairing of player and line, so two lines give four series.
  // Colour tells the players apart, while the dashes and the label's suffix tell the lines apart.
  for (const PaceFigures::TimeChart& c : PaceFigures::TimeCharts()) {
    SvgChart chart;
    chart.title = c.title;
    chart.xLabel = "game time (minutes)";
    chart.yLabel = c.yLabel;
    chart.logY = c.logY;
    chart.xMin = 0;
    chart.xMax = double(run_.minutes);
    chart.references = c.references;
    std::string files;
    for (size_t p = 0; p < 2; ++p)
      for (const PaceFigures::Line& line : c.lines) {
        // The charts name their figures by id. The index found is a place in TimeFigures(), the
        // same order in which `stats` was filled.
        const size_t f = PaceFigures::FigureIndex(line.figure);
        SvgChart::Series s;
        s.label = std::string(kPlayers[p]) + line.suffix;
        s.colour = kColours[p];
        s.dashed = line.dashed;
        s.band = line.band;
        // Every point is added, even one without numbers, so that the four vectors keep the same
        // length and belong together by index.
        for (size_t k = 0; k < points.size(); ++k) {
          const Stat& st = stats[p][f][k];
          s.x.push_back(minutesAt(k));
          s.lo.push_back(st.p10);
          s.mid.push_back(st.p50);
          s.hi.push_back(st.p90);
        }
        chart.series.push_back(std::move(s));
      }
    // A loop of its own, outside the one over the players, because both share the files and each
    // name would otherwise appear twice.
    for (const PaceFigures::Line& line : c.lines)
      files += std::string(files.empty() ? "" : ", ") + line.figure + ".csv";
    html += "<figure>\n" + chart.Svg() + "<figcaption>" + SvgChart::Escape(c.caption) +
            " Shaded: 10th to 90th "
            "percentile. Data: " +
            files + "</figcaption>\n</figure>\n";
  }
  html += "</div>\n";

  // Charts by level.
  html += "<h2>Level by level</h2>\n<div class=\"grid\">\n";
  // Draws one figure by level for both players. The percentiles come from `st`, but the counts
  // under the axis are those of levelMinutes in each chart, since they tell how many games won the
  // level whatever is drawn.
  auto levelChart = [&](const std::string& title, const std::string& yLabel, bool logY,
                        const std::array<std::array<Stat, PaceFigures::kLevels>, 2>& st,
                        std::vector<SvgChart::Reference> refs) {
    SvgChart chart;
    chart.title = title;
    chart.xLabel = "level";
    chart.yLabel = yLabel;
    chart.logY = logY;
    chart.integerX = true;
    // Half a level of room on each side keeps the points of the first and last level off the
    // frame: the axis runs from 0.5 to 20.5.
    chart.xMin = 0.5;
    chart.xMax = PaceFigures::kLevels + 0.5;
    chart.references = std::move(refs);
    for (int l = 1; l <= PaceFigures::kLevels; ++l) chart.footX.push_back(l);
    for (size_t p = 0; p < 2; ++p) {
      SvgChart::Series s;
      s.label = kPlayers[p];
      s.colour = kColours[p];
      SvgChart::FootRow foot{std::string(kPlayers[p]) + " won", kColours[p], {}};
      for (size_t l = 0; l < size_t(PaceFigures::kLevels); ++l) {
        s.x.push_back(double(l + 1));
        s.lo.push_back(st[p][l].p10);
        s.mid.push_back(st[p][l].p50);
        s.hi.push_back(st[p][l].p90);
        foot.texts.push_back(std::to_string(levelMinutes[p][l].n));
      }
      chart.series.push_back(std::move(s));
      chart.footRows.push_back(std::move(foot));
    }
    return chart.Svg();
  };
  html += "<figure>\n" + levelChart("Minutes to win each level", "minutes the level took", false, levelMinutes, {}) +
          "<figcaption>From the start of the level (the previous win) to its win, over the games that won it within " +
          std::to_string(run_.minutes) + " minutes; the rows under the axis count those games, of " +
          std::to_string(run_.games) + ". Data: level_minutes.csv, games_levels.csv</figcaption>\n</figure>\n";
  // On the log axis a ratio of 2 and one of 0.5 lie equally far from the reference line at 1,
  // where the victory pays just what the level's jumps did.
  html += "<figure>\n" +
          levelChart("Victory reward against the level's jumping", "reward ÷ coins the level's jumps paid (log)", true,
                     levelRatio, {{1.0, "reward = the level's jumping"}}) +
          "<figcaption>The coins a victory pays divided by the coins the jumps paid during that level. Above the "
          "line the victory pays more than the level's jumping earned. Data: reward_per_jumping.csv, "
          "games_levels.csv</figcaption>\n</figure>\n";
  html += "</div>\n";

  html += "<h2>Files</h2>\n<p>";
  // These names repeat those given to WriteFile above and have to change with them. The figures'
  // own files are added from the table. The links are relative, so the folder can be moved as a
  // whole.
  std::vector<std::string> names{"summary.csv",      "games.csv",         "games_over_time.csv",
                                 "games_levels.csv", "level_minutes.csv", "reward_per_jumping.csv",
                                 "run.csv"};
  for (const PaceFigures::TimeFigure& f : figures) names.push_back(std::string(f.id) + ".csv");
  for (size_t i = 0; i < names.size(); ++i)
    html += (i ? ", " : "") + std::string("<a href=\"") + names[i] + "\">" + names[i] + "</a>";
  html += "</p>\n</body>\n</html>\n";
  if (!WriteFile(dir / "index.html", html, err)) return false;
  return true;
}

// Works from plays_ alone and computes its percentiles anew, so it needs Load but not Write. It
// uses the same figures and the same early second as the page, which keeps the two in agreement.
std::string PaceReport::Summary() const {
  const int64_t end = int64_t(run_.minutes) * 60;
  const std::vector<PaceFigures::Whole> wholes = PaceFigures::Wholes(std::min(PaceFigures::kEarlySeconds, end));
  std::string out = "Pace of the first " + std::to_string(run_.minutes) + " minutes: " + std::to_string(run_.games) +
                    " games, seed " + std::to_string(run_.seed) + ", tunables ";
  if (run_.overrides.empty()) out += "as they are";
  for (size_t i = 0; i < run_.overrides.size(); ++i)
    out += (i ? ", " : "") + run_.overrides[i].first + "=" + run_.overrides[i].second;
  out += "\nmedian (10th to 90th percentile)\n";
  char line[256];
  std::snprintf(line, sizeof line, "%-48s %-30s %s\n", "", "greedy", "patient");
  out += line;
  auto cell = [](const Stat& s) {
    return s.n == 0 ? std::string("-") : Readable(s.p50) + " (" + Readable(s.p10) + " to " + Readable(s.p90) + ")";
  };
  for (const PaceFigures::Whole& w : wholes) {
    std::array<Stat, 2> st;
    for (size_t p = 0; p < 2; ++p) {
      std::vector<double> v;
      for (const Play& play : plays_[p]) v.push_back(w.value(play));
      st[p] = PaceFigures::Percentiles(v);
    }
    // The description is padded and also cut to 48 characters, so a long one cannot push the
    // players' columns out of line.
    std::snprintf(line, sizeof line, "%-48.48s %-30s %s\n", w.about, cell(st[0]).c_str(), cell(st[1]).c_str());
    out += line;
  }
  const PaceFigures::LevelFigures lf = PaceFigures::ByLevel(plays_);
  // Indices count from 0, so these are levels 1, 5, 10 and 20. Each has to stay below kLevels, the
  // length of the arrays read here.
  for (size_t l : {size_t(0), size_t(4), size_t(9), size_t(19)}) {
    std::array<std::string, 2> text;
    for (size_t p = 0; p < 2; ++p) {
      std::vector<double> m, r;
      for (size_t g = 0; g < plays_[p].size(); ++g) {
        m.push_back(lf.minutes[p][g][l]);
        r.push_back(lf.ratio[p][g][l]);
      }
      // Minutes and ratio are summed up apart, so the two medians on a line may come from
      // different games.
      const Stat sm = PaceFigures::Percentiles(m), sr = PaceFigures::Percentiles(r);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.2f min, x%.3g, %d won", sm.p50, sr.p50, sm.n);
      // Without a winning game the formatted text has no real numbers in it and is replaced as a
      // whole.
      text[p] = sm.n == 0 ? "not won" : buf;
    }
    const std::string label = "level " + std::to_string(l + 1) + ": minutes, reward / its jumping, games";
    std::snprintf(line, sizeof line, "%-48s %-30s %s\n", label.c_str(), text[0].c_str(), text[1].c_str());
    out += line;
  }
  return out;
}

}  // namespace skipline
