#pragma once
// Where the desktop game keeps the player's files: the progress store and the
// analytics log live in one data folder.
#include <string>

namespace platform {

// $XDG_DATA_HOME/skipline when XDG_DATA_HOME is an absolute path; otherwise
// $HOME/.local/share/skipline (a relative or empty XDG_DATA_HOME is ignored,
// as the XDG base directory rules say). Without a usable HOME, the home
// folder of the user database; as a last resort "skipline-data" in the
// current folder.
std::string DefaultDataDir();

// The progress store file in `dir`: dir + "/settings.db".
std::string StoreFileIn(const std::string& dir);
// The analytics log in `dir`: dir + "/analytics.jsonl".
std::string AnalyticsFileIn(const std::string& dir);

}  // namespace platform
