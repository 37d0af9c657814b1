// A file that no one else sees and that goes when it is closed: room on disk for bytes written
// once and read back once, which memory could not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/FileSystem.h"

namespace platform {

class TScratchFile {
 public:
  TScratchFile() = default;
  ~TScratchFile();
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  // Makes the file in the folder of `besideFile`, which a save there needs writable anyway (the
  // system's folder for temporary files may be full or on another, smaller disk); false when it
  // cannot.
  bool Open(std::u16string_view besideFile);
  // Appends every byte or fails.
  bool Write(std::string_view bytes);
  // Bytes written so far.
  uint64_t Size() const { return size_; }
  // Why the first call that failed failed, as far as the system told; None while none has.
  TSaveFailure Failure() const { return failure_; }
  // Hands bytes [from, to) of what was written to `write`, in pieces of up to `room` bytes read
  // into `buffer`; false when reading or `write` fails.
  bool CopyTo(uint64_t from, uint64_t to, char* buffer, std::size_t room,
              const TByteWriter& write) const;

 private:
  intptr_t handle_ = -1;  // the file descriptor, or on Windows the HANDLE
  uint64_t size_ = 0;
  mutable TSaveFailure failure_ = TSaveFailure::None;

  // Notes the system's error of the call that just failed (the first one only); returns false.
  bool Failed() const;
};

}  // namespace platform
