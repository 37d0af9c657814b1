#include <windows.h>

#include <string>

#include "platform/SaveFileAtomically.h"
#include "platform/ScratchFile.h"

namespace platform {

namespace {

HANDLE Handle(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// The folder part of a file's name, "." for a bare name; empty when the name cannot be a path.
std::wstring FolderOf(std::u16string_view file) {
  if (file.empty() || file.find(u'\0') != std::u16string_view::npos) return {};
  const std::wstring path(file.begin(), file.end());
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator + 1);
}

}  // namespace

TScratchFile::~TScratchFile() {
  if (handle_ != -1) CloseHandle(Handle(handle_));
}

bool TScratchFile::Failed() const {
  if (failure_ == TSaveFailure::None) failure_ = detail::FailureOfLastSystemError();
  return false;
}

bool TScratchFile::Open(std::u16string_view besideFile) {
  if (handle_ != -1) return false;
  const std::wstring folder = FolderOf(besideFile);
  if (folder.empty()) {
    failure_ = TSaveFailure::NotAFile;
    return false;
  }
  wchar_t name[MAX_PATH];
  if (GetTempFileNameW(folder.c_str(), L"w41", 0, name) == 0) return Failed();
  // Deleted when closed (also when the process ends), hidden meanwhile, and kept in the cache
  // rather than written out while it lasts.
  const HANDLE file = CreateFileW(
      name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Failed();
    DeleteFileW(name);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

bool TScratchFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD want = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD done = 0;
    if (!WriteFile(Handle(handle_), bytes.data(), want, &done, nullptr)) return Failed();
    if (done == 0) {
      SetLastError(ERROR_DISK_FULL);  // a write that takes nothing: no room left
      return Failed();
    }
    bytes.remove_prefix(done);
    size_ += done;
  }
  return true;
}

bool TScratchFile::CopyTo(uint64_t from, uint64_t to, char* buffer, std::size_t room,
                          const TByteWriter& write) const {
  while (from < to) {
    const DWORD want = static_cast<DWORD>(to - from < room ? to - from : room);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD got = 0;
    if (!ReadFile(Handle(handle_), buffer, want, &got, &at)) return Failed();
    if (got == 0) {
      SetLastError(ERROR_HANDLE_EOF);  // the file is shorter than what was written to it
      return Failed();
    }
    if (!write(std::string_view(buffer, got))) return false;
    from += got;
  }
  return true;
}

}  // namespace platform
