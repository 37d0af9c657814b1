// Windows: file queries and the atomic replace through the wide-character Win32 API. Paths are
// UTF-16 on both sides, so a Japanese folder name passes through unchanged.
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable under MSVC
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/SaveFileAtomically.h"
#include "platform/StagedWriter.h"

namespace platform {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which older headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

// What a failed call on the way to a saved file means for the user.
TSaveFailure FailureOf(DWORD error) {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
      return TSaveFailure::FolderMissing;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return TSaveFailure::FolderNotWritable;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
      return TSaveFailure::DiskFull;
    default:
      return TSaveFailure::Other;
  }
}

// A zero-terminated copy for the Win32 calls; empty when the name cannot be a path (empty, or
// holding a zero that would silently cut it short).
std::wstring ToWidePath(std::u16string_view path) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return {};
  return std::wstring(path.begin(), path.end());
}

std::u16string FromWide(const std::wstring& text) {
  return std::u16string(text.begin(), text.end());
}

class THandle {
 public:
  explicit THandle(HANDLE handle) : handle_(handle) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Close(); }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  bool Close() {
    if (!Valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// ReadFile and WriteFile take DWORD lengths.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD length = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), length, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Temporary files of a save are named "NAME.w418-PID-N.tmp" beside the target, and the backup
// of the replaced file "NAME.w418-PID-N.bak": clearly this program's, so that the next save can
// tell what a killed one left.
constexpr wchar_t kOwnTag[] = L".w418-";

// Creates a new, empty file whose name is `path` plus a suffix no other file has; the caller
// owns the file and its name.
bool CreateUniqueFileBeside(const std::wstring& path, const wchar_t* tag, std::wstring& name,
                            HANDLE& handle) {
  static std::atomic<unsigned> counter{0};
  if (const auto error = static_cast<DWORD>(detail::TestHooks().temporaryFileError)) {
    SetLastError(error);
    return false;
  }
  const DWORD process = GetCurrentProcessId();
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path + kOwnTag + std::to_wstring(process) + L"-" + std::to_wstring(++counter) + tag;
    handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (handle != INVALID_HANDLE_VALUE) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

// Puts the finished temporary file in the target's place. ReplaceFileW keeps the target's
// attributes and security; it is given a backup name so that every way it can fail leaves the
// old target under its own name (without one, a failed rename may leave no target at all).
// ERROR_SUCCESS, or why the target could not be replaced.
DWORD ReplaceExisting(const std::wstring& target, const std::wstring& temporary) {
  std::wstring backup;
  HANDLE backupHandle = INVALID_HANDLE_VALUE;
  if (!CreateUniqueFileBeside(target, L".bak", backup, backupHandle)) return GetLastError();
  CloseHandle(backupHandle);
  if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(),
                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    DeleteFileW(backup.c_str());
    return ERROR_SUCCESS;
  }
  // Windows leaves the old target under the backup name when it reports it could not move
  // the replacement; with other emulations trust only what is on the disk. A target that is
  // there again was put there by another save and stays; one that was gone before the replace
  // began (another save had moved it aside) left nothing under the backup name.
  const DWORD error = GetLastError();
  const bool targetGone = GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES;
  if (targetGone &&
      (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 || error != ERROR_FILE_NOT_FOUND)) {
    if (!MoveFileExW(backup.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      // The old file cannot go back: keep it under the backup name, not lose it, and try no
      // more.
      return ERROR_GEN_FAILURE;
    }
  }
  DeleteFileW(backup.c_str());
  return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
}

// Another process that saves or reads the same file at the same moment (a second save, a virus
// scanner, the host) holds it for a few milliseconds, and a replace then fails although nothing
// is wrong: a sharing violation, the target gone for the moment another save moves it aside, or
// a replacement that could not be moved in after the old file had gone back under its name.
// Such failures are tried again for about a second.
bool Busy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
         error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
}

// Runs `attempt` (which returns ERROR_SUCCESS or an error) again while the file is busy.
template <typename Attempt>
bool RetryWhileBusy(Attempt&& attempt) {
  DWORD wait = 1;
  for (int tries = 1;; ++tries) {
    const DWORD error = attempt();
    if (error == ERROR_SUCCESS) return true;
    if (tries >= 20 || !Busy(error)) return false;
    if (const auto& busyWait = detail::TestHooks().busyWait) busyWait();
    Sleep(wait);
    wait = std::min<DWORD>(wait * 2, 64);
  }
}

// The folder part of a path, with its separator; empty for a bare name.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// Whether the process that named a file of ours ("NAME.w418-PID-N.tmp") still runs. This
// process counts as running: a file of its own belongs to a save in another thread.
bool SaverRunning(std::wstring_view name, std::size_t own) {
  const std::wstring_view rest = name.substr(own + std::size(kOwnTag) - 1);
  DWORD pid = 0;
  std::size_t digits = 0;
  for (; digits < rest.size() && rest[digits] >= L'0' && rest[digits] <= L'9'; ++digits)
    pid = pid * 10 + static_cast<DWORD>(rest[digits] - L'0');
  if (digits == 0 || digits > 10) return false;
  if (pid == GetCurrentProcessId()) return true;
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;  // there, not ours to ask
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// Removes what saves into `folder` left when they were killed. Files of a save that still runs
// are left alone: its temporary file is closed before it replaces the target, and deleting it
// then would make that save fail. A backup goes only when the file it belongs to is there
// again: a save killed inside the replace may have left the old file under the backup name
// alone.
void RemoveStaleFiles(const std::wstring& folder) {
  for (const wchar_t* tag : {L".tmp", L".bak"}) {
    WIN32_FIND_DATAW found;
    const std::wstring pattern = folder + L"*" + kOwnTag + L"*" + tag;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      const std::wstring name = found.cFileName;
      const std::size_t own = name.rfind(kOwnTag);
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || own == std::wstring::npos ||
          !name.ends_with(tag) || SaverRunning(name, own))
        continue;
      const std::wstring belongsTo = folder + name.substr(0, own);
      if (tag == std::wstring_view(L".bak") &&
          GetFileAttributesW(belongsTo.c_str()) == INVALID_FILE_ATTRIBUTES)
        continue;
      DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
}

// The file a save replaces: the target itself, a new file of that name, or the file a
// symbolic link (a reparse point) leads to, so that the link stays. False for what is no
// regular file: a folder, a device name such as NUL or CON, a dangling link.
bool ResolveSaveTarget(const std::wstring& path, std::wstring& resolved) {
  resolved = path;
  THandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) {
    // Nothing of that name: a new file. Something that cannot be opened: left alone.
    const DWORD error = GetLastError();
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) &&
           GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.Get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  const DWORD own = GetFileAttributesW(path.c_str());
  if (own == INVALID_FILE_ATTRIBUTES || !(own & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  std::wstring finalPath(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = GetFinalPathNameByHandleW(file.Get(), finalPath.data(),
                                                   static_cast<DWORD>(finalPath.size()), 0);
    if (length == 0) return false;
    if (length < finalPath.size()) {
      finalPath.resize(length);
      resolved = finalPath;
      return true;
    }
    finalPath.resize(length);  // the length needed, with its terminating zero
  }
  return false;
}

}  // namespace

std::u16string ProgramFilePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A cut name fills the whole buffer (and sets ERROR_INSUFFICIENT_BUFFER on newer systems).
    if (length < buffer.size()) {
      buffer.resize(length);
      return FromWide(buffer);
    }
    if (buffer.size() >= 32768) return {};  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string ProgramFolder() {
  std::u16string path = ProgramFilePath();
  const std::size_t separator = path.find_last_of(u"\\/");
  if (separator == std::u16string::npos) return {};
  path.resize(separator + 1);
  return path;
}

bool FileExists(std::u16string_view path) {
  const std::wstring name = ToWidePath(path);
  if (name.empty()) return false;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  // A symbolic link reports its own attributes: open it to learn what its target is. No access
  // rights are asked, so a file that another process holds open still answers.
  THandle target(CreateFileW(name.c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!target.Valid()) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(target.Get(), &info)) return false;
  return !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileIsReadOnly(std::u16string_view path) {
  const std::wstring name = ToWidePath(path);
  if (name.empty()) return false;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  if (attributes & FILE_ATTRIBUTE_READONLY) return true;
  if (const auto& mayWrite = detail::TestHooks().mayWrite) return !mayWrite(path);
  // The file's security decides, which the attributes do not show: ask for the right to write
  // its data. Other programs may hold it open meanwhile (sharing is no matter of rights), and
  // nothing is written.
  THandle file(CreateFileW(name.c_str(), FILE_WRITE_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr));  // no backup rights: they pass any check
  return !file.Valid() && GetLastError() == ERROR_ACCESS_DENIED;
}

bool DeleteFileQuietly(std::u16string_view path) {
  const std::wstring name = ToWidePath(path);
  return !name.empty() && DeleteFileW(name.c_str()) != 0;
}

bool RenameFileReplacing(std::u16string_view from, std::u16string_view to) {
  const std::wstring nameFrom = ToWidePath(from), nameTo = ToWidePath(to);
  if (nameFrom.empty() || nameTo.empty()) return false;
  // A scanner or the host may hold either file for a moment.
  return RetryWhileBusy([&] {
    return MoveFileExW(nameFrom.c_str(), nameTo.c_str(), MOVEFILE_REPLACE_EXISTING)
               ? ERROR_SUCCESS
               : GetLastError();
  });
}

bool PathTaken(std::u16string_view path) {
  const std::wstring name = ToWidePath(path);
  return !name.empty() && GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RenameFileNotReplacing(std::u16string_view from, std::u16string_view to) {
  const std::wstring nameFrom = ToWidePath(from), nameTo = ToWidePath(to);
  if (nameFrom.empty() || nameTo.empty()) return false;
  // Without MOVEFILE_REPLACE_EXISTING a name that is taken fails the move.
  return RetryWhileBusy([&] {
    return MoveFileExW(nameFrom.c_str(), nameTo.c_str(), 0) ? ERROR_SUCCESS : GetLastError();
  });
}

bool ReadWholeFile(std::u16string_view path, std::string& bytes) {
  bytes.clear();
  const std::wstring name = ToWidePath(path);
  if (name.empty()) return false;
  // Other programs may keep the file open for writing (the host does not, but an editor might).
  THandle file(CreateFileW(name.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return false;
  if (static_cast<uint64_t>(size.QuadPart) > bytes.max_size()) return false;
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD wanted = static_cast<DWORD>(std::min(bytes.size() - done, kMaxTransfer));
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data() + done, wanted, &read, nullptr)) {
      bytes.clear();
      return false;
    }
    if (read == 0) break;  // the file shrank meanwhile
    done += read;
  }
  bytes.resize(done);
  return true;
}

bool SameFile(std::u16string_view first, std::u16string_view second) {
  // The volume and the file index name a file, whatever path or link leads to it.
  auto identity = [](std::u16string_view path, BY_HANDLE_FILE_INFORMATION& info) {
    const std::wstring name = ToWidePath(path);
    if (name.empty()) return false;
    THandle file(CreateFileW(name.c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.Valid() && GetFileInformationByHandle(file.Get(), &info);
  };
  BY_HANDLE_FILE_INFORMATION a, b;
  return identity(first, a) && identity(second, b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

namespace {

TSaveFailure SaveAtomically(std::u16string_view path,
                            const std::function<bool(const TByteWriter& write)>& produce) {
  const std::wstring requested = ToWidePath(path);
  if (requested.empty()) return TSaveFailure::Other;
  std::wstring target;
  DWORD unresolved = ERROR_SUCCESS;
  if (!RetryWhileBusy([&]() -> DWORD {
        SetLastError(ERROR_SUCCESS);
        if (ResolveSaveTarget(requested, target)) return ERROR_SUCCESS;
        const DWORD error = GetLastError();
        unresolved = error == ERROR_SUCCESS ? ERROR_INVALID_NAME : error;
        return unresolved;
      })) {
    // A name that opens but is no file on a disk leaves no error behind.
    return unresolved == ERROR_INVALID_NAME ? TSaveFailure::NotAFile : FailureOf(unresolved);
  }
  if (FileIsReadOnly(FromWide(target))) return TSaveFailure::FileReadOnly;
  RemoveStaleFiles(FolderOf(target));

  std::wstring temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (!CreateUniqueFileBeside(target, L".tmp", temporary, handle)) return FailureOf(GetLastError());
  THandle file(handle);
  DWORD error = ERROR_SUCCESS;  // the first error on the way
  const auto check = [&error](bool done) {
    if (!done && error == ERROR_SUCCESS) error = GetLastError();
    return done;
  };
  TStagedWriter staged(
      [&file, &check](std::string_view piece) { return check(WriteAll(file.Get(), piece)); });
  const bool written = produce([&staged](std::string_view piece) { return staged.Write(piece); }) &&
                       staged.Flush() && check(FlushFileBuffers(file.Get()) != 0);
  if (!check(file.Close()) || !written) {
    DeleteFileW(temporary.c_str());
    return error == ERROR_SUCCESS ? TSaveFailure::Stopped : FailureOf(error);
  }

  const bool replaced = RetryWhileBusy([&]() -> DWORD {
    // The target may have come or gone meanwhile, through another process's save.
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
      error = ReplaceExisting(target, temporary);
    else
      error = MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                  ? ERROR_SUCCESS
                  : GetLastError();
    return error;
  });
  if (replaced) return TSaveFailure::None;
  DeleteFileW(temporary.c_str());
  return FailureOf(error);
}

}  // namespace

namespace detail {

TSaveFailure FailureOfLastSystemError() {
  return FailureOf(GetLastError());
}

TSaveFailure SaveFileAtomically(std::u16string_view path,
                                const std::function<bool(const TByteWriter& write)>& produce) {
  return SaveAtomically(path, produce);
}

}  // namespace detail

TFileReader::~TFileReader() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool TFileReader::Open(std::u16string_view path) {
  const std::wstring name = ToWidePath(path);
  if (handle_ != -1 || name.empty()) return false;
  // Other programs may keep the file open for writing (the host does not, but an editor might).
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0) {
    CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

std::ptrdiff_t TFileReader::Read(char* buffer, std::size_t size) {
  if (handle_ == -1) return -1;
  DWORD read = 0;
  const DWORD wanted = static_cast<DWORD>(std::min(size, kMaxTransfer));
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, wanted, &read, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(read);
}

}  // namespace platform
