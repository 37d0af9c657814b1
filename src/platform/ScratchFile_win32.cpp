#include <windows.h>

#include <string>

#include "platform/ScratchFile.h"

namespace platform {

namespace {

HANDLE Handle(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

TScratchFile::~TScratchFile() {
  if (handle_ != -1) CloseHandle(Handle(handle_));
}

bool TScratchFile::Open() {
  if (handle_ != -1) return false;
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return false;
  wchar_t name[MAX_PATH];
  if (GetTempFileNameW(folder, L"w41", 0, name) == 0) return false;
  // Deleted when closed, and kept in the cache rather than written out while it lasts.
  const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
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
    if (!WriteFile(Handle(handle_), bytes.data(), want, &done, nullptr) || done == 0) return false;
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
    if (!ReadFile(Handle(handle_), buffer, want, &got, &at) || got == 0) return false;
    if (!write(std::string_view(buffer, got))) return false;
    from += got;
  }
  return true;
}

}  // namespace platform
