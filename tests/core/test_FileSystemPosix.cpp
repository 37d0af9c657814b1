// The POSIX half of the platform layer: what a save does with links, special files and the
// temporary files of a save that was killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/FileSystem.h"
#include "platform/FileSystemTestHooks.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Save(const fs::path& path, std::string_view bytes) {
  return platform::WriteFileAtomically(U16(path), bytes);
}

// The user "nobody", where this test runs as root and the machine has one.
std::optional<passwd> Nobody() {
  const passwd* user = ::getpwnam("nobody");
  if (::geteuid() != 0 || user == nullptr) return std::nullopt;
  return *user;
}

// Runs `check` in a child process as `user`: its exit status, 0 when every check held.
int RunAs(const passwd& user, const std::function<int()>& check) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(user.pw_gid) != 0 || ::setuid(user.pw_uid) != 0) ::_exit(125);
    ::_exit(check());
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status)
                                                                           : -1;
}

}  // namespace

TEST(PosixSave, ThroughASymbolicLinkReplacesTheFileItLeadsTo) {
  ScratchFolder folder("save-link");
  fs::create_directories(folder / "data");
  fs::create_directories(folder / "host");
  const fs::path real = folder / "data" / "real.txt";
  WriteBytes(real, "old");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink("../data/real.txt", folder / "host" / "JWC_TEMP.TXT");
  fs::create_symlink("JWC_TEMP.TXT", folder / "host" / "second-link.txt");  // a chain of two

  for (const char* link : {"JWC_TEMP.TXT", "second-link.txt"}) {
    const fs::path path = folder / "host" / link;
    ASSERT_TRUE(Save(path, link)) << link;
    EXPECT_TRUE(fs::is_symlink(path)) << link;
    EXPECT_EQ(ReadBytes(real), link);
  }
  EXPECT_EQ(fs::read_symlink(folder / "host" / "JWC_TEMP.TXT"), "../data/real.txt");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(folder / "data"), std::vector<std::string>{"real.txt"});
  EXPECT_EQ(Entries(folder / "host"),
            (std::vector<std::string>{"JWC_TEMP.TXT", "second-link.txt"}));
}

TEST(PosixSave, RefusesWhatIsNoRegularFileAndLeavesItAsItWas) {
  ScratchFolder folder("save-special");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_directory(folder / "folder");
  fs::create_symlink("missing.txt", folder / "dangling");
  fs::create_symlink("folder", folder / "to-folder");
  fs::create_symlink("fifo", folder / "to-fifo");
  fs::create_symlink("/dev/null", folder / "to-device");
  fs::create_symlink("loop", folder / "loop");
  const std::vector<std::string> before = folder.Entries();

  for (const std::string& name : before) {
    const fs::file_status link = fs::symlink_status(folder / name);
    EXPECT_FALSE(Save(folder / name, "hd\r\n")) << name;
    EXPECT_EQ(fs::symlink_status(folder / name).type(), link.type()) << name;
    if (fs::is_symlink(link)) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(folder / name))) << name;
    }
  }
  EXPECT_EQ(folder.Entries(), before);
  EXPECT_FALSE(fs::exists(folder / "missing.txt"));
  EXPECT_TRUE(fs::is_empty(folder / "folder"));
  EXPECT_EQ(fs::read_symlink(folder / "to-device"), "/dev/null");
}

// A save killed half-way (here by the byte producer itself, as a kill at that moment would)
// must leave the old file and nothing else.
TEST(PosixSave, KilledSaveLeavesNothingBehind) {
  ScratchFolder folder("save-killed");
  const fs::path target = folder / "JWC_TEMP.TXT";
  WriteBytes(target, "hq\r\n");
  const pid_t pid = fork();
  if (pid == 0) {
    platform::WriteFileAtomically(U16(target), [](const platform::TByteWriter& write) {
      const std::string block(1 << 20, 'x');
      for (int i = 0; i < 3; ++i)
        write(block);
      ::raise(SIGKILL);
      return true;
    });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(ReadBytes(target), "hq\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// A big file is synced in steps while it is written, on a thread of its own: it comes out whole
// and in order; a save that fails after some of those steps leaves the old file as it was, and
// nothing else behind.
TEST(PosixSave, ABigFileSyncedWhileItIsWrittenComesOutWhole) {
  ScratchFolder folder("save-big");
  const fs::path target = folder / "JWC_TEMP.TXT";
  WriteBytes(target, "hq\r\n");
  std::string expected;
  for (int i = 0; expected.size() < (std::size_t{30} << 20); ++i)
    expected += std::to_string(i) + (i % 7 == 0 ? std::string(3000, 'x') : " 0 0 1 1") + "\r\n";
  for (const bool fail : {true, false}) {
    const bool saved =
        platform::WriteFileAtomically(U16(target), [&](const platform::TByteWriter& write) {
          for (std::size_t at = 0; at < expected.size(); at += 65521) {
            if (!write(std::string_view(expected).substr(at, 65521))) return false;
            if (fail && at > (std::size_t{20} << 20)) return false;
          }
          return true;
        });
    EXPECT_EQ(saved, !fail);
    EXPECT_TRUE(ReadBytes(target) == (fail ? "hq\r\n" : expected)) << "failed save: " << fail;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  }
}

// Where a save must name its temporary file, one left by a killed save is ours to remove; one
// that a running save holds, or a file of any other name, is not.
TEST(PosixSave, NextSaveRemovesStaleTemporaryFilesOnly) {
  ScratchFolder folder("save-stale");
  WriteBytes(folder / ".w418-tmp.JWC_TEMP.TXT.4242-0", "stale");
  WriteBytes(folder / ".w418-tmp.w418.dat.77-3", "held by a running save");
  WriteBytes(folder / ".JWC_TEMP.TXT.a1B2c3", "someone else's");
  const int held = ::open((folder / ".w418-tmp.w418.dat.77-3").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  ASSERT_TRUE(Save(folder / "JWC_TEMP.TXT", "hd\r\n"));
  ::close(held);
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{".JWC_TEMP.TXT.a1B2c3", ".w418-tmp.w418.dat.77-3",
                                      "JWC_TEMP.TXT"}));
}

// A file without write permission bits is refused, directly and through a link, even for root
// (whom the system would let replace it), as Windows refuses a read-only file.
TEST(PosixSave, RefusesReadOnlyFiles) {
  ScratchFolder folder("save-read-only");
  const fs::path file = folder / "JWC_TEMP.TXT";
  WriteBytes(file, "hq");
  fs::create_symlink("JWC_TEMP.TXT", folder / "link.txt");
  EXPECT_FALSE(platform::FileIsReadOnly(U16(file)));
  ::chmod(file.c_str(), 0444);
  for (const char* name : {"JWC_TEMP.TXT", "link.txt"}) {
    EXPECT_TRUE(platform::FileIsReadOnly(U16(folder / name))) << name;
    EXPECT_FALSE(Save(folder / name, "hd")) << name;
  }
  EXPECT_EQ(ReadBytes(file), "hq");
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"JWC_TEMP.TXT", "link.txt"}));
  EXPECT_FALSE(platform::FileIsReadOnly(U16(folder.path())));
  EXPECT_FALSE(platform::FileIsReadOnly(U16(folder / "missing")));
  ::chmod(file.c_str(), 0644);
  EXPECT_TRUE(Save(file, "hd"));
}

// Root's file in a folder that everybody may write: the folder would let any user replace it, but
// the file is not theirs to write. The system's answer counts, not the mode bits.
TEST(PosixSave, RefusesAFileThisUserMayNotWrite) {
  const std::optional<passwd> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "needs root and the user nobody";
  ScratchFolder folder("save-not-mine");
  ::chmod(folder.path().c_str(), 0777);
  const fs::path file = folder / "JWC_TEMP.TXT";
  WriteBytes(file, "hq");
  ::chmod(file.c_str(), 0644);
  fs::create_symlink("JWC_TEMP.TXT", folder / "link.txt");
  EXPECT_FALSE(platform::FileIsReadOnly(U16(file)));  // root may write it
  const int failed = RunAs(*nobody, [&] {
    int mask = 0;
    for (const char* name : {"JWC_TEMP.TXT", "link.txt"}) {
      if (!platform::FileIsReadOnly(U16(folder / name))) mask |= 1;
      if (Save(folder / name, "hd")) mask |= 2;
      if (platform::LastSaveFailure() != platform::TSaveFailure::FileReadOnly) mask |= 4;
    }
    // A file of its own beside it stays the user's to replace.
    if (!Save(folder / "own.txt", "a") || platform::FileIsReadOnly(U16(folder / "own.txt")) ||
        !Save(folder / "own.txt", "b"))
      mask |= 8;
    return mask;
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadBytes(file), "hq");
  EXPECT_EQ(Entries(folder.path()),
            (std::vector<std::string>{"JWC_TEMP.TXT", "link.txt", "own.txt"}));

  // Where no such user is at hand, the check can be made to say no.
  platform::test_hooks::SetWriteAccessCheck([](std::u16string_view) { return false; });
  EXPECT_TRUE(platform::FileIsReadOnly(U16(file)));
  EXPECT_FALSE(Save(file, "hd"));
  platform::test_hooks::SetWriteAccessCheck({});
  EXPECT_EQ(ReadBytes(file), "hq");
}

// A result that cannot be made says why: the user's remedy differs for each.
TEST(PosixSave, TellsWhyAFileCouldNotBeMade) {
  using platform::TSaveFailure;
  ScratchFolder folder("save-why");
  WriteBytes(folder / "file.txt", "x");
  const struct {
    const char* what;
    fs::path target;
    int creationError;  // made to fail so; 0: as the system answers
    TSaveFailure failure;
  } cases[] = {
      {"saved", folder / "out.txt", 0, TSaveFailure::None},
      {"no such folder", folder / "missing" / "out.txt", 0, TSaveFailure::FolderMissing},
      {"the folder is a file", folder / "file.txt" / "out.txt", 0, TSaveFailure::FolderMissing},
      {"a folder in the way", folder.path(), 0, TSaveFailure::NotAFile},
      {"no free space or inode", folder / "out.txt", ENOSPC, TSaveFailure::DiskFull},
      {"over the quota", folder / "out.txt", EDQUOT, TSaveFailure::DiskFull},
      {"read-only mount", folder / "out.txt", EROFS, TSaveFailure::FolderNotWritable},
      {"a failing disk", folder / "out.txt", EIO, TSaveFailure::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::test_hooks::SetTemporaryFileError(c.creationError);
    EXPECT_EQ(Save(c.target, "hd"), c.failure == TSaveFailure::None);
    platform::test_hooks::SetTemporaryFileError(0);
    EXPECT_EQ(platform::LastSaveFailure(), c.failure);
  }
  EXPECT_FALSE(platform::WriteFileAtomically(U16(folder / "stopped.txt"),
                                             [](const platform::TByteWriter&) { return false; }));
  EXPECT_EQ(platform::LastSaveFailure(), TSaveFailure::Stopped);
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"file.txt", "out.txt"}));

  // A folder of root's: no other user may make a file in it.
  if (const std::optional<passwd> nobody = Nobody()) {
    EXPECT_EQ(RunAs(*nobody,
                    [&] {
                      return Save(folder / "theirs.txt", "hd") ||
                             platform::LastSaveFailure() != TSaveFailure::FolderNotWritable;
                    }),
              0);
  }
}

TEST(PosixFiles, SameFileSeesThroughLinksAndOtherPaths) {
  ScratchFolder folder("same-file");
  fs::create_directory(folder / "sub");
  WriteBytes(folder / "w418.dat", "tables");
  WriteBytes(folder / "other.dat", "tables");
  fs::create_hard_link(folder / "w418.dat", folder / "hard.dat");
  fs::create_symlink("../w418.dat", folder / "sub" / "soft.dat");
  const fs::path settings = folder / "w418.dat";
  for (const fs::path& same : {settings, folder / "hard.dat", folder / "sub" / "soft.dat",
                               folder / "sub" / ".." / "w418.dat"})
    EXPECT_TRUE(platform::SameFile(U16(same), U16(settings))) << same;
  for (const fs::path& other : {folder / "other.dat", folder / "missing.dat", folder.path()})
    EXPECT_FALSE(platform::SameFile(U16(other), U16(settings))) << other;
  EXPECT_FALSE(platform::SameFile(U16(folder / "missing.dat"), U16(folder / "missing.dat")));
}

TEST(PosixFiles, ReadFilePiecesStopsWhenToldAndRefusesPipes) {
  ScratchFolder folder("pieces");
  WriteBytes(folder / "big.txt", std::string(300 * 1024, 'a'));
  std::size_t pieces = 0, bytes = 0;
  auto count = [&](std::string_view piece) {
    ++pieces;
    bytes += piece.size();
    return true;
  };
  ASSERT_TRUE(platform::ReadFilePieces(U16(folder / "big.txt"), count));
  EXPECT_EQ(bytes, 300u * 1024);
  pieces = 0;
  ASSERT_TRUE(platform::ReadFilePieces(U16(folder / "big.txt"),
                                       [&](std::string_view) { return ++pieces < 2; }));
  EXPECT_EQ(pieces, 2u);

  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);  // nobody writes: must not block
  EXPECT_FALSE(platform::ReadFilePieces(U16(folder / "fifo"), count));
  EXPECT_FALSE(platform::ReadFilePieces(U16(folder / "missing"), count));
  EXPECT_FALSE(platform::ReadFilePieces(U16(folder.path()), count));
}
