#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ScratchFile.h"

namespace platform {

namespace {

std::string TemporaryFolder() {
  const char* const folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace

TScratchFile::~TScratchFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool TScratchFile::Open() {
  if (handle_ >= 0) return false;
  const std::string folder = TemporaryFolder();
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    // No unnamed files there: a named one, gone from the folder as soon as it is open.
    std::string name = folder + "/.w418-scratch.XXXXXX";
    fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::unlink(name.c_str());
  }
  handle_ = fd;
  return true;
}

bool TScratchFile::Write(std::string_view bytes) {
  const int fd = static_cast<int>(handle_);
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
    size_ += static_cast<uint64_t>(done);
  }
  return true;
}

bool TScratchFile::CopyTo(uint64_t from, uint64_t to, char* buffer, std::size_t room,
                          const TByteWriter& write) const {
  const int fd = static_cast<int>(handle_);
  while (from < to) {
    const std::size_t want = to - from < room ? static_cast<std::size_t>(to - from) : room;
    const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(from));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!write(std::string_view(buffer, static_cast<std::size_t>(got)))) return false;
    from += static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace platform
