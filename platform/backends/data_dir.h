#pragma once
// Where the desktop game keeps the player's files: the progress store and the
// analytics log live in one data folder.
#include <string>
#include <system_error>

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

// The player's files are theirs alone: folders made for them are 0700, files
// 0600. Creates `dir` and its missing parents; only the folders made here
// get 0700 (a folder that exists is left as its owner set it).
bool MakePrivateFolders(const std::string& dir, std::error_code& ec);
// The folder the player's files go in: created as by MakePrivateFolders. A
// folder that others may write is narrowed to 0700 when it is this user's
// own (`note` then says so); one of another user, or a shared folder with
// the sticky bit (/tmp), is refused: false with `problem`.
bool PrepareDataFolder(const std::string& dir, std::string& problem, std::string& note);
// Creates `file` empty with mode 0600 when it is missing; an existing file of
// this user that others may read or write is narrowed to 0600. A link is
// never followed. False (with `ec`) when a missing file could not be
// created, and for a link (ELOOP).
bool MakePrivateFile(const std::string& file, std::error_code& ec);
// Opens a file of the data folder for writing (`flags` adds O_APPEND and the
// like), created 0600, without following a link (ELOOP) and without waiting
// on a pipe. The descriptor, or -1 with errno.
int OpenPrivateFile(const std::string& file, int flags);
// OpenPrivateFile() of a file that MakePrivateFile() has made private: one
// opening instead of two. A file that cannot be opened for writing is still
// narrowed; -1 with errno then.
int OpenMadePrivateFile(const std::string& file, int flags);
// True when `file` is a plain file (not a link) that others may neither read
// nor write: MakePrivateFile() would find nothing to do.
bool IsPrivateFile(const std::string& file);

}  // namespace platform
