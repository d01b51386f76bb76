#pragma once
// The files the game writes for the player hold their stored values: they
// are the player's alone (0600), however the umask is set.
#include <string>

namespace platform {

// Narrows a plain file of this user that others may read or write to 0600.
void NarrowToOwner(int fd);
// A file the player names (a dump, a recording, a screenshot): created empty
// with mode 0600 when missing, an existing one of theirs narrowed to 0600,
// so that opening it for writing afterwards never shows it to others. False
// (errno set) when it cannot be created.
bool MakePrivateOutputFile(const std::string& path);

}  // namespace platform
