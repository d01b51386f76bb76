#pragma once
// The words of a command line, looked at before its parser is built, so that
// the parser is given only the options and commands the line names.
//
// Headless runs are started by the thousand, and building the full parser
// (two dozen options, each split into names, copied and compared with every
// option made before it) cost a start more than anything else it did. An
// option the line does not name could match none of its words, so the parser
// reads the line the same either way: an unknown flag is still refused, a
// value that is a command's name still means that command. A line that asks
// for help names everything, so that the help lists it all; so does any word
// with a single dash, where a cluster of short flags may hide -h.
#include <string_view>
#include <vector>

namespace skipline {

class CommandLineWords {
 public:
  // `argv[0]`, the program, is not a word of the line.
  CommandLineWords(int argc, const char* const* argv);

  // Whether the line names `name`: an option ("--seconds", given as
  // "--seconds 5" or "--seconds=5") or a command ("store"); always when the
  // line asks for help.
  bool Names(std::string_view name) const;

  bool AsksForHelp() const { return everything_; }

 private:
  std::vector<std::string_view> words_;
  bool everything_ = false;
};

}  // namespace skipline
