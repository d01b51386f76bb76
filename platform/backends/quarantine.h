#pragma once
// Files of the player's folder that cannot be used as they are (a damaged
// store, a link or a device where a file belongs) are kept aside under a new
// name beside them, never deleted and never followed: the game then starts a
// fresh file in their place.
#include <sys/stat.h>

#include <span>
#include <string>

namespace platform {

// True when something (a file, a folder, a link, even a dangling one) is at `path`.
bool PathExists(const std::string& path);
// True when `path` is a symbolic link.
bool IsLink(const std::string& path);
// True when `path` is there but is neither a plain file nor a folder (a link,
// a pipe, a device, a socket): nothing the game should open as its file.
bool IsOddFile(const std::string& path);
// The same for a mode already read by lstat.
inline bool IsOddMode(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }

// Renames `path` (a link itself, not what it points to) to
// <path>.damaged-YYYYMMDD-HHMMSS (local time, plus -2, -3 … if taken), and each
// existing <path><suffix> of `companions` along with it; a companion that
// cannot move is removed (a log left beside a fresh file would be replayed
// into it). False with `error` when `path` could not be moved.
bool MoveAside(const std::string& path, std::span<const char* const> companions, std::string& aside,
               std::string& error);

}  // namespace platform
