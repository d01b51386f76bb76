#pragma once
// `skipline pace …`: plays many seeded games headless, each twice (the
// greedy player, the patient player), and writes a report of how the game's
// first hour goes for them (PaceReport).
//
//   skipline pace [--games N] [--minutes M] [--seed S] [--jobs J] [--out DIR]
//                 [--set NAME=VALUE]... [--shard K/N]
//   skipline pace --list-tunables
//   skipline pace merge DIR... --out DIR
//
// Each play runs in a process of its own (the game's state is the
// process's): the same program, started with a hidden --play-game, at 60
// frames a game second as `--headless --fps 60` plays, on a store of its own
// in memory. Game i plays the seed GameSeed(S, i), whatever J and the shards.
// A shard (K counted from 0) plays the games with i mod N == K and keeps
// their series in its folder; merge joins shard folders into the report a
// single run writes.
//
// Exit codes: 0 done; 1 a play or a file failed; 2 the command line is wrong.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace skipline {

class PaceCommand {
 public:
  // `args` are the words after "pace".
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  // The seed of game `game` of a run seeded `runSeed`.
  static uint64_t GameSeed(uint64_t runSeed, int game);
  // The patient player's own draws in that game.
  static uint64_t PlayerSeed(uint64_t gameSeed);
};

}  // namespace skipline
