#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "platform/EarlyWriteback_posix.h"
#include "platform/FileSystem.h"
#include "platform/SaveFileAtomically.h"
#include "platform/StagedWriter.h"
#include "platform/TextCodec.h"

namespace platform {

namespace {

// What a failed system call on the way to a saved file means for the user.
TSaveFailure FailureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return TSaveFailure::FolderMissing;
    case EACCES:
    case EPERM:
    case EROFS:
      return TSaveFailure::FolderNotWritable;
    case ENOSPC:
    case EDQUOT:
      return TSaveFailure::DiskFull;
    default:
      return TSaveFailure::Other;
  }
}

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

// A file without any write permission bit was made read-only on purpose. Replacing it through
// its folder would work even so (and always works for root): refuse, as Windows does.
bool NobodyMayWrite(const struct stat& st) {
  return (st.st_mode & 0222) == 0;
}

// The system decides whether this process may write the file: its owner, group, access lists
// and a read-only mount all count, which the mode bits alone do not tell. Only a clear "no"
// refuses; a system that cannot answer for the effective user is asked for the real one.
bool MayWrite(const std::string& native, std::u16string_view path) {
  if (const auto& mayWrite = detail::TestHooks().mayWrite) return mayWrite(path);
  int answer = ::faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS);
  if (answer != 0 && (errno == EINVAL || errno == ENOSYS)) answer = ::access(native.c_str(), W_OK);
  return answer == 0 || (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY);
}

bool MayNotWrite(const std::string& native, std::u16string_view path, const struct stat& st) {
  return NobodyMayWrite(st) || !MayWrite(native, path);
}

// The file a save replaces: the target itself, a new file of that name, or the regular file a
// symbolic link leads to (the link stays as it is). False for anything else: a save must not
// put a file in the place of a folder, a device or a pipe, nor create the target of a dangling
// link somewhere else. None, or why the save is refused.
TSaveFailure ResolveSaveTarget(const std::string& path, std::u16string_view requested,
                               std::string& resolved) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    resolved = path;
    return errno == ENOENT ? TSaveFailure::None : FailureOf(errno);
  }
  if (S_ISREG(st.st_mode)) {
    resolved = path;
    return MayNotWrite(path, requested, st) ? TSaveFailure::FileReadOnly : TSaveFailure::None;
  }
  if (!S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return TSaveFailure::NotAFile;
  if (MayNotWrite(path, requested, st)) return TSaveFailure::FileReadOnly;
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), ::free);
  if (!real) return FailureOf(errno);
  resolved = real.get();
  return TSaveFailure::None;
}

// Temporary files of a save are named ".w418-tmp.NAME.PID-N" beside the target. While a save
// runs it holds a lock on its file; a file of that form that nobody holds is left from a save
// that was killed.
constexpr std::string_view kTemporaryPrefix = ".w418-tmp.";

std::string TemporaryName(const std::string& folderPrefix, const std::string& name,
                          unsigned attempt) {
  return folderPrefix + std::string(kTemporaryPrefix) + (name.size() > 200 ? "save" : name) + "." +
         std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!name.starts_with(kTemporaryPrefix)) continue;
    const int fd =
        ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// Linux writes into an unnamed file of the folder, which vanishes with the process if it is
// killed, and names it only when it is complete. It needs /proc to give the file its name:
// linking the descriptor itself takes a privilege.
int OpenUnnamedFile([[maybe_unused]] const std::string& folder, [[maybe_unused]] mode_t mode) {
#ifdef O_TMPFILE
  if (detail::TestHooks().temporaryFileError == 0 && ::access("/proc/self/fd", X_OK) == 0)
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#endif
  return -1;
}

bool NameUnnamedFile(int fd, const std::string& folderPrefix, const std::string& name,
                     std::string& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryName(folderPrefix, name, attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return false;
}

int CreateNamedFile(const std::string& folderPrefix, const std::string& name, mode_t mode,
                    std::string& temporary) {
  if (const int error = detail::TestHooks().temporaryFileError) {
    errno = error;
    temporary.clear();
    return -1;
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryName(folderPrefix, name, attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) {
      if (fd < 0) temporary.clear();
      return fd;
    }
  }
  temporary.clear();
  return -1;
}

// Opens a regular file for reading, with its status in `st`; -1 for anything else. The open
// does not block: a FIFO of that name must not stall the program.
int OpenRegularFile(std::u16string_view path, struct stat& st) {
  std::string native;
  if (!NativePath(path, native)) return -1;
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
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

bool FileIsReadOnly(std::u16string_view path) {
  std::string native;
  if (!NativePath(path, native)) return false;
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && MayNotWrite(native, path, st);
}

bool DeleteFileQuietly(std::u16string_view path) {
  std::string native;
  if (!NativePath(path, native)) return false;
  return ::unlink(native.c_str()) == 0;
}

bool RenameFileReplacing(std::u16string_view from, std::u16string_view to) {
  std::string nativeFrom, nativeTo;
  if (!NativePath(from, nativeFrom) || !NativePath(to, nativeTo)) return false;
  return ::rename(nativeFrom.c_str(), nativeTo.c_str()) == 0;
}

bool PathTaken(std::u16string_view path) {
  std::string native;
  if (!NativePath(path, native)) return false;
  struct stat st {};
  return ::lstat(native.c_str(), &st) == 0;
}

bool RenameFileNotReplacing(std::u16string_view from, std::u16string_view to) {
  std::string nativeFrom, nativeTo;
  if (!NativePath(from, nativeFrom) || !NativePath(to, nativeTo)) return false;
  if (::renameat2(AT_FDCWD, nativeFrom.c_str(), AT_FDCWD, nativeTo.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that kind of rename: a second name, which is never given when taken,
  // then the first one is let go.
  if (::link(nativeFrom.c_str(), nativeTo.c_str()) != 0) return false;
  ::unlink(nativeFrom.c_str());
  return true;
}

bool ReadWholeFile(std::u16string_view path, std::string& bytes) {
  bytes.clear();
  struct stat st {};
  const int fd = OpenRegularFile(path, st);
  if (fd < 0) return false;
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

bool SameFile(std::u16string_view first, std::u16string_view second) {
  std::string a, b;
  struct stat one {};
  struct stat other {};
  return NativePath(first, a) && NativePath(second, b) && ::stat(a.c_str(), &one) == 0 &&
         ::stat(b.c_str(), &other) == 0 && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

namespace {

TSaveFailure SaveAtomically(std::u16string_view path,
                            const std::function<bool(const TByteWriter& write)>& produce) {
  std::string requested, target;
  if (!NativePath(path, requested)) return TSaveFailure::Other;
  if (const TSaveFailure refused = ResolveSaveTarget(requested, path, target);
      refused != TSaveFailure::None)
    return refused;
  const std::size_t slash = target.rfind('/');
  const std::string folderPrefix =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string folder = folderPrefix.empty() ? std::string(".") : folderPrefix;
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return TSaveFailure::NotAFile;

  RemoveStaleTemporaryFiles(folder);
  const mode_t mode = ModeForReplacement(target);
  std::string temporary;  // the temporary file's name, once it has one
  int fd = OpenUnnamedFile(folder, mode);
  const bool unnamed = fd >= 0;
  if (!unnamed) fd = CreateNamedFile(folderPrefix, name, mode, temporary);
  if (fd < 0) return FailureOf(errno);
  // Held until the file is in place, so that a save running beside this one leaves it alone.
  ::flock(fd, LOCK_EX | LOCK_NB);

  int error = 0;  // the first system error on the way, 0 while there is none
  const auto check = [&error](bool done) {
    if (!done && error == 0) error = errno;
    return done;
  };
  bool ok = check(::fchmod(fd, mode) == 0);
  TEarlyWriteback early(fd);
  if (ok) {
    TStagedWriter staged([fd, &early, &check](std::string_view piece) {
      if (!check(WriteAll(fd, piece))) return false;
      early.Written(piece.size());
      return true;
    });
    ok = produce([&staged](std::string_view piece) { return staged.Write(piece); }) &&
         staged.Flush();
  }
  if (!early.Finish() && error == 0) error = EIO;  // a sync on the way failed
  ok = ok && error == 0 && check(::fsync(fd) == 0);
  if (ok && unnamed) ok = check(NameUnnamedFile(fd, folderPrefix, name, temporary));
  ok = ok && check(::rename(temporary.c_str(), target.c_str()) == 0);
  // Closed only now, so that the lock lasts until the file is in place; what was written was
  // already synced, so closing cannot lose it.
  ::close(fd);
  if (!ok) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return error == 0 ? TSaveFailure::Stopped : FailureOf(error);
  }
  SyncFolder(folder);
  return TSaveFailure::None;
}

}  // namespace

namespace detail {

TSaveFailure FailureOfLastSystemError() {
  return FailureOf(errno);
}

TSaveFailure SaveFileAtomically(std::u16string_view path,
                                const std::function<bool(const TByteWriter& write)>& produce) {
  return SaveAtomically(path, produce);
}

}  // namespace detail

TFileReader::~TFileReader() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool TFileReader::Open(std::u16string_view path) {
  if (handle_ >= 0) return false;
  struct stat st {};
  const int fd = OpenRegularFile(path, st);
  if (fd < 0) return false;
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
