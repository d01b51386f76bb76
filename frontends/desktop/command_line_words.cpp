// The words of a command line (see command_line_words.h).
#include "frontends/desktop/command_line_words.h"

namespace skipline {

// Reduces the arguments to bare words that Names() then compares whole; the words are views into
// argv, whose strings must outlive this object.
CommandLineWords::CommandLineWords(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    const bool shortFlags = word.size() > 1 && word[0] == '-' && word[1] != '-';
    // Without an "=", find gives npos and substr keeps the whole word.
    if (word.starts_with("--")) word = word.substr(0, word.find('='));
    if (shortFlags || word == "--help") everything_ = true;
    words_.push_back(word);
  }
}

bool CommandLineWords::Names(std::string_view name) const {
  if (everything_) return true;
  for (const std::string_view word : words_)
    if (word == name) return true;
  return false;
}

}  // namespace skipline
