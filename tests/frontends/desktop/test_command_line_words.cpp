// The command line's words, and the program's parser built from them: what a
// line names, and that a parser given only those reads every line as the
// whole parser does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontends/desktop/command_line_words.h"
#include "tests/program.h"

namespace {

using skipline::CommandLineWords;
using skipline::testing::RunProgram;
using ::testing::HasSubstr;

// Builds the words the way main would get them, so a case lists just what is typed after the
// program's name.
CommandLineWords Words(std::vector<const char*> line) {
  // The name fills argv[0]. The case whose line is itself "skipline" thus has that word twice, and
  // the second one is what makes it named.
  line.insert(line.begin(), "skipline");
  return CommandLineWords(int(line.size()), line.data());
}

// A word counts when it is equal to the name, or equal up to its "=": "--seconds=0" names
// "--seconds", but "--sec" does not, as no prefix is accepted. A value counts like any other word.
TEST(CommandLineWords, NamesWhatTheLineGivesAndEverythingWhenHelpIsAsked) {
  struct Case {
    std::vector<const char*> line;
    const char* name;
    bool named;
  } cases[] = {
      {{"--headless", "--seconds", "0"}, "--seconds", true},
      {{"--headless", "--seconds=0"}, "--seconds", true},
      {{"--headless", "--seconds=0"}, "--seconds=0", false},
      {{"--headless", "--seconds", "0"}, "--seed", false},
      {{"--headless", "--sec", "0"}, "--seconds", false},
      {{"store", "list"}, "store", true},
      {{"--data-dir", "store"}, "store", true},  // the parser then sees the command, as the whole one would
      {{"--data-dir=store"}, "store", false},
      {{"skipline"}, "skipline", true},
      {{}, "--headless", false},
      {{"--help"}, "--replay", true},
      {{"store", "--help"}, "pace", true},
      {{"-h"}, "--seconds", true},
      {{"-vh"}, "--seconds", true},  // short flags may hide -h
      {{"--headless", "-"}, "--seconds", false},
      {{"--helpful"}, "--seconds", false},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* word : c.line) line += std::string(word) + " ";
    EXPECT_EQ(Words(c.line).Names(c.name), c.named) << line << "names " << c.name;
  }
  // Asked apart from Names, which answers true both for a word on the line and for a line that
  // wants help.
  EXPECT_FALSE(Words({"--headless"}).AsksForHelp());
  EXPECT_TRUE(Words({"--headless", "--help"}).AsksForHelp());
}

// Runs the real program, since a parser built from the line's words alone would leave out of its
// help whatever the line did not name.
TEST(CommandLineWords, TheProgramsHelpListsEveryOptionAndCommand) {
  for (const char* ask : {"--help", "-h", "--headless --help"}) {
    const auto r = RunProgram(ask);
    EXPECT_EQ(r.exitCode, 0) << ask;
    // The space after "store" and "pace" keeps them from matching inside a longer word.
    for (const char* name :
         {"--version",  "--headless", "--data-dir", "--seconds",  "--fps",    "--seed",        "--script",
          "--dump",     "--size",     "--verbose",  "--autoplay", "--scene",  "--shot-camera", "--screenshot",
          "--no-vsync", "--overlay",  "--quality",  "--record",   "--replay", "store ",        "pace "})
      EXPECT_THAT(r.output, HasSubstr(name)) << ask;
  }
  const auto store = RunProgram("store --help");
  EXPECT_THAT(store.output, HasSubstr("list | get KEY"));
  EXPECT_THAT(store.output, HasSubstr("--data-dir"));
}

TEST(CommandLineWords, TheProgramReadsEachFormOfALineAsItsWholeParserWould) {
  skipline::testing::TempDir dir;
  const std::string data = dir / "data";
  // Kept for lines that must leave the disk alone: one is refused and the other just lists. A case
  // that starts a run here would break the last check.
  const std::string fresh = dir / "fresh";
  struct Case {
    std::string line;
    int exitCode;
    std::string says;
  } cases[] = {
      {"--headless --seconds=0 --data-dir=" + data, 0, ""},
      {"--version", 0, "."},
      {"--headless --seconds 0 --no-such-flag --data-dir " + data, 109, "--no-such-flag"},
      // The parser takes the flag after --seconds as its value, and the folder is left over.
      {"--headless --seconds --data-dir " + fresh, 109, "not expected: " + fresh},
      {"--headless store list --data-dir " + fresh, 0, "nothing saved yet"},
      {"--headless list --data-dir " + data, 109, "not expected: list"},
      {"--quality 9 --headless --seconds 0 --data-dir " + data, 105, "--quality"},
  };
  for (const Case& c : cases) {
    const auto r = RunProgram(c.line);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.line << "\n" << r.output;
    EXPECT_THAT(r.output, HasSubstr(c.says)) << c.line;
  }
  // Of the lines given this folder, the one with "=" is the only one expected to exit with 0, so
  // the file shows that this form was read.
  EXPECT_TRUE(std::filesystem::exists(data + "/settings.db")) << "--data-dir=DIR is the folder";
  EXPECT_FALSE(std::filesystem::exists(fresh)) << "no run was started on it";
}

}  // namespace
