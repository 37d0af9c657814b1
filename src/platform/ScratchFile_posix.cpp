#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/SaveFileAtomically.h"
#include "platform/ScratchFile.h"
#include "platform/TextCodec.h"

namespace platform {

namespace {

// The folder part of a file's name, "." for a bare name; empty when the name cannot be a path.
std::string FolderOf(std::u16string_view file) {
  if (file.empty() || file.find(u'\0') != std::u16string_view::npos) return {};
  const std::string native = EncodeText(file, TextEncoding::Utf8);
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

}  // namespace

TScratchFile::~TScratchFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool TScratchFile::Failed() const {
  if (failure_ == TSaveFailure::None) failure_ = detail::FailureOfLastSystemError();
  return false;
}

bool TScratchFile::Open(std::u16string_view besideFile) {
  if (handle_ >= 0) return false;
  const std::string folder = FolderOf(besideFile);
  if (folder.empty()) {
    failure_ = TSaveFailure::NotAFile;
    return false;
  }
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    // No unnamed files there: a named one, gone from the folder as soon as it is open.
    std::string name = folder + "/.w418-scratch.XXXXXX";
    fd = ::mkstemp(name.data());
    if (fd < 0) return Failed();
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
    if (done < 0) return Failed();
    if (done == 0) {
      errno = ENOSPC;  // a write that takes nothing: no room left
      return Failed();
    }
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
    if (got < 0) return Failed();
    if (got == 0) {
      errno = EIO;  // the file is shorter than what was written to it
      return Failed();
    }
    if (!write(std::string_view(buffer, static_cast<std::size_t>(got)))) return false;
    from += static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace platform
