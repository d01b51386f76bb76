// The player's files are theirs alone (see private_file.h).
#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Keeps output files closed to group and others: new ones are created with mode 0600, and existing
// regular files the user owns lose those bits through the open descriptor.
void NarrowToOwner(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) && st.st_uid == ::getuid())
    ::fchmod(fd, st.st_mode & 0700);
}

bool MakePrivateOutputFile(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO that has no reader would wait. Without O_TRUNC, existing
  // contents stay.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return false;
  NarrowToOwner(fd);
  ::close(fd);
  return true;
}

}  // namespace platform
