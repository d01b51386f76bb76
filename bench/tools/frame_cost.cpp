// A fixed number of headless game frames, for counting instructions with
// callgrind (bench/headless_frame_cost.sh runs it at two lengths and takes
// the difference, so the start-up drops out):
//
//   skipline_frame_cost FRAMES [--boosts] [--jumpers N] [--speed-level L]
//
// The game is the benchmarks' (in-memory store, seed 7) with a row of N
// jumpers (default 8) at rope speed level L (default 40, the top speed); 600
// frames bring it into play before the counted ones. With --boosts the speed,
// ghost and income boosts start there and are lengthened whenever one would
// end, so all three run through every counted frame.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_game.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skipline_frame_cost FRAMES [--boosts] [--jumpers N] [--speed-level L]\n");
    return 2;
  }
  const long frames = std::strtol(argv[1], nullptr, 10);
  bool boosts = false;
  int jumpers = 8, speedLevel = 40;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--boosts") boosts = true;
    else if (a == "--jumpers" && i + 1 < argc) jumpers = std::atoi(argv[++i]);
    else if (a == "--speed-level" && i + 1 < argc) speedLevel = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "skipline_frame_cost: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (frames < 0 || jumpers < 1 || jumpers > 8) {
    std::fprintf(stderr, "skipline_frame_cost: FRAMES >= 0 and 1 to 8 jumpers\n");
    return 2;
  }
  auto game = platform_bench::MakeGame(7);
  platform::Engine& engine = *game;
  engine.store().SetInt(skipline::kUpg2LevelKey.name, speedLevel);
  platform_bench::PrimeRoster(engine.store(), jumpers);
  engine.LoadScene(skipline::kLoaderScene);
  platform_bench::Frames(engine, 600);
  for (long f = 0; f < frames; ++f) {
    if (boosts) platform_bench::KeepBoostsRunning();
    engine.Frame(1.0f / 60.0f);
  }
  if (boosts && !platform_bench::AllBoostsRunning()) {
    std::fprintf(stderr, "skipline_frame_cost: the boosts did not all run\n");
    return 1;
  }
  std::printf("%ld frames, %s\n", frames, boosts ? "all three boosts running" : "no boosts");
  return 0;
}
