// The few file-system queries the core needs, none of which throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Full path of the running program file, and its folder with a trailing separator.
std::u16string ProgramFilePath();
std::u16string ProgramFolder();

// A file (not a folder) of that name exists; links count when their target is a file.
bool FileExists(std::u16string_view path);
// A file is there that this program may not write: the read-only attribute or no right to write
// it on Windows; no write permission bit, or none for this user, on Linux. The rights are asked
// of the system, not read from the mode bits: a file of another user in one's own folder counts.
// A save refuses such a file on both, as Windows itself does.
bool FileIsReadOnly(std::u16string_view path);
// Deletes a file; false on every failure.
bool DeleteFileQuietly(std::u16string_view path);
// Gives a file another name in the same folder, replacing a file of that name; false on every
// failure (the file then keeps its name).
bool RenameFileReplacing(std::u16string_view from, std::u16string_view to);

// Something of that name is there: a file, a folder, a link (even one that leads nowhere).
bool PathTaken(std::u16string_view path);
// Gives a file another name in the same folder that nothing bears yet; false on every failure,
// and when something has that name (PathTaken then tells the two apart). Never replaces.
bool RenameFileNotReplacing(std::u16string_view from, std::u16string_view to);

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(std::u16string_view path, std::string& bytes);

// Reads a regular file from its start and hands its bytes to `take` piece by piece, until the
// end or until `take` returns false; false when the file cannot be opened or read.
bool ReadFilePieces(std::u16string_view path,
                    const std::function<bool(std::string_view piece)>& take);

// Both names lead to one existing file, whatever path or link each takes to it.
bool SameFile(std::u16string_view first, std::u16string_view second);

// A file read from start to end in pieces of the caller's choosing, into the caller's memory, so
// that a big file need not be held whole.
class TFileReader {
 public:
  TFileReader() = default;
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // Opens a file (not a folder or a device) for reading; false when it cannot be opened.
  bool Open(std::u16string_view path);
  // The file's size when it was opened.
  uint64_t Size() const { return size_; }
  // Reads up to `size` bytes: how many were read, 0 at the end of the file, -1 on an error.
  std::ptrdiff_t Read(char* buffer, std::size_t size);

 private:
  intptr_t handle_ = -1;  // the file descriptor, or on Windows the HANDLE
  uint64_t size_ = 0;
};

// Writes a file's bytes to a temporary file in the target's folder and then replaces the target
// with it, so that a crash leaves either the old file or the new one, never a partial file. On
// failure the temporary file is removed and the target is left as it was; returns false.
//
// A target that is a symbolic link keeps its link: the file it leads to is replaced, in that
// file's own folder. A target that exists but is no regular file (a folder, a device, a pipe, a
// dangling link) is refused, and so is a read-only file (FileIsReadOnly). Where the system cannot
// write through an unnamed file, the temporary file bears a name that is clearly this program's
// (".w418-tmp." on Linux, ".w418-" and ".tmp" on Windows), and such files left behind by a killed
// save are removed by the next save into that folder.
//
// `produce` hands the bytes over piece by piece through the writer it is given, so that a big
// file need not be put together in memory first; the writer returns false once writing failed,
// and `produce` returns whether it got everything written.
using TByteWriter = std::function<bool(std::string_view piece)>;
bool WriteFileAtomically(std::u16string_view path,
                         const std::function<bool(const TByteWriter& write)>& produce);

inline bool WriteFileAtomically(std::u16string_view path, std::string_view bytes) {
  return WriteFileAtomically(path, [bytes](const TByteWriter& write) { return write(bytes); });
}

// WriteFileAtomically for a file whose first lines are known only once the rest is written: the
// file holds `produce`'s bytes with `insertion`'s bytes put in at its offset, which is asked once
// `produce` succeeded. What `produce` writes waits in a scratch file meanwhile, never in memory.
struct TInsertion {
  uint64_t at = 0;  // an offset into what `produce` wrote
  std::string bytes;
};
bool WriteFileAtomicallyWithInsertion(std::u16string_view path,
                                      const std::function<bool(const TByteWriter& write)>& produce,
                                      const std::function<TInsertion()>& insertion);

// Why the last WriteFileAtomically (of any thread) failed, as far as the system told; None after
// a save that succeeded.
enum class TSaveFailure {
  None,
  FolderMissing,      // the target's folder does not exist, or is no folder
  FolderNotWritable,  // no new file may be made in the target's folder
  DiskFull,           // no free space, or no free inode for the new file
  FileReadOnly,       // the target is there and may not be written (FileIsReadOnly)
  NotAFile,           // the target is a folder, a device, a pipe or a dangling link
  Stopped,            // `produce` gave up without any failure of the system's
  Other,              // anything else
};
TSaveFailure LastSaveFailure();

}  // namespace platform
