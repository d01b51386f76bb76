#pragma once
// `skipline store …`: look at or edit the player's progress store from the
// command line (support, testing a save, a fresh start).
//
//   list                     one line per key: key<TAB>int|float<TAB>value
//   get KEY                  the value alone
//   set KEY int|float VALUE  strict: the whole text is a number, ints fit in
//                            32 bits, floats are finite
//   reset                    removes every key (and says which)
//
// Keys that are not valid UTF-8 text are shown with \xNN for the other bytes.
// Where the game reads a stored value differently (outside the values the
// key table lets the scene show, or of the other numeric type), list, get
// and set add a note on stderr saying what the game uses.
//
// Exit codes: 0 done; 1 the key is missing or the store could not be read or
// written; 2 the command line is wrong (nothing was changed).
// `set` and `reset` refuse while a game runs on the data folder (exit 1): a
// running game keeps its own copy of every value and writes it back when it
// changes. `list` and `get` show what was saved last.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace skipline {

// `args` are the words after "store"; the store file is settings.db in `dataDir`.
int RunStoreCommand(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                    std::ostream& err);

// The shortest decimal text that reads back as exactly `value` ("12.3",
// "-0", "1e-45"); "nan", "inf" and "-inf" for the rest.
std::string FloatText(float value);

// Strict parsers of `store set`: the whole text must be a base-10 number.
// On failure `error` says why, in words for the player.
bool ParseStoreInt(const std::string& text, int32_t& value, std::string& error);
bool ParseStoreFloat(const std::string& text, float& value, std::string& error);

}  // namespace skipline
