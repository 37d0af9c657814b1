#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileSystem.h"
#include "platform/StagedWriter.h"
#include "platform/TextCodec.h"

namespace platform {

namespace {

// File names are UTF-8 on Linux. A name with a zero code unit has no file: without this check
// the C library would see only its front part.
bool NativePath(std::u16string_view path, std::string& native) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return false;
  native = EncodeText(path, TextEncoding::Utf8);
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The new file keeps the permissions of the one it replaces; a new name gets the usual ones.
mode_t ModeForReplacement(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::u16string ProgramFilePath() {
  std::string buffer(256, '\0');
  while (true) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return DecodeText(buffer, TextEncoding::Utf8);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string ProgramFolder() {
  std::u16string path = ProgramFilePath();
  const std::size_t slash = path.rfind(u'/');
  if (slash == std::u16string::npos) return {};
  path.resize(slash + 1);
  return path;
}

bool FileExists(std::u16string_view path) {
  std::string native;
  if (!NativePath(path, native)) return false;
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFileQuietly(std::u16string_view path) {
  std::string native;
  if (!NativePath(path, native)) return false;
  return ::unlink(native.c_str()) == 0;
}

bool ReadWholeFile(std::u16string_view path, std::string& bytes) {
  bytes.clear();
  std::string native;
  if (!NativePath(path, native)) return false;
  // Non-blocking open: a FIFO of that name must not stall the program.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Read straight into the buffer, sized by the file plus room to notice that it grew; a file
  // that changes size while we read is read to its end all the same.
  std::size_t size = 0;
  bytes.resize(static_cast<std::size_t>(st.st_size) + 4096);
  bool ok = true;
  while (true) {
    if (size == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(ok ? size : 0);
  return ok;
}

bool WriteFileAtomically(std::u16string_view path,
                         const std::function<bool(const TByteWriter& write)>& produce) {
  std::string target;
  if (!NativePath(path, target)) return false;
  const std::size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return false;

  // A hidden name beside the target; a very long target name gets a short one instead.
  std::string temporary = (slash == std::string::npos ? std::string() : folder) + "." +
                          (name.size() > 200 ? std::string("w418-save") : name) + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, ModeForReplacement(target)) == 0;
  if (ok) {
    TStagedWriter staged([fd](std::string_view piece) { return WriteAll(fd, piece); });
    ok = produce([&staged](std::string_view piece) { return staged.Write(piece); }) &&
         staged.Flush();
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

TFileReader::~TFileReader() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool TFileReader::Open(std::u16string_view path) {
  std::string native;
  if (handle_ >= 0 || !NativePath(path, native)) return false;
  // Non-blocking open: a FIFO of that name must not stall the program.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

std::ptrdiff_t TFileReader::Read(char* buffer, std::size_t size) {
  if (handle_ < 0) return -1;
  while (true) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

}  // namespace platform
