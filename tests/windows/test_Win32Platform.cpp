// The Win32 half of the platform layer: the system code page, the converters' strict and
// per-character paths, the program path from a Japanese folder, file queries and the atomic
// replace with its failure cases.
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable under MSVC
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/EscapeKey.h"
#include "platform/FileSystem.h"
#include "platform/FileSystemTestHooks.h"
#include "platform/TextCodec.h"

namespace fs = std::filesystem;
using platform::TextEncoding;

namespace {

// Started with this switch, the program writes its own path (UTF-16LE) into the named file.
constexpr wchar_t kReportPathSwitch[] = L"--report-program-path";

// Copies the path's native UTF-16 unit by unit. Both character types are 16 bits wide on Windows,
// so nothing passes through the code page and a name such as 変換①.exe arrives intact on any system.
std::u16string U16(const fs::path& path) {
  const std::wstring& wide = path.native();
  return std::u16string(wide.begin(), wide.end());
}

// A failed read is recorded with EXPECT, so the test goes on and then compares whatever the read
// left in the string, which adds a second failure rather than ending the test.
std::string ReadBytes(const fs::path& path) {
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile(U16(path), bytes)) << path.string();
  return bytes;
}

// A fresh folder under the Windows temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  // Clears what an interrupted run may have left under the same name, so a test starts from an
  // empty folder. The name alone tells the folders apart: two tests alive at the same time need
  // different names.
  explicit ScratchFolder(const std::wstring& name) {
    path_ = fs::temp_directory_path() / (L"w418-test-" + name);
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  // Uses the overload that reports through an error code, because an exception leaving a
  // destructor would end the whole test program, for instance when a file in the folder is still
  // held open.
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  // Gives bare names, subfolders included, in the order the directory iterator yields them. That
  // order is unspecified, so a test that expects more than one entry sorts the list before
  // comparing.
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
      names.push_back(entry.path().filename().native());
    }
    return names;
  }

 private:
  fs::path path_;
};

// Goes through the save function that other tests examine. ASSERT_TRUE leaves this helper alone on
// failure; the calling test carries on.
void PutFile(const fs::path& path, std::string_view bytes) {
  ASSERT_TRUE(platform::WriteFileAtomically(U16(path), bytes)) << path.string();
}

// Holds a file open as another program would: without sharing, or sharing only reading.
class OpenFile {
 public:
  // The file must exist already, since OPEN_EXISTING creates nothing. A share of 0 shuts out every
  // other open for reading, writing or deleting; FILE_SHARE_READ lets readers in but still refuses
  // writing, deleting and renaming. Callers check valid() first, as a failed open would make the
  // test prove nothing.
  OpenFile(const fs::path& path, DWORD share)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OpenFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(Win32CodePage, SystemCodePageIsTheOneTheRunAsksFor) {
  // The Wine run sets this to 932, as a Japanese Windows has; elsewhere nothing is expected.
  const char* expected = std::getenv("W418_EXPECT_ACP");
  // Skipped rather than passed when the variable is unset, so the report shows that no code page
  // was checked.
  if (expected == nullptr) GTEST_SKIP() << "no code page expected";
  EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
}

// One row of the codec tables. The same pair of bytes and text serves decoding, encoding or both,
// depending on the test; the name is printed when the row fails.
struct TCodecCase {
  const char* name;
  TextEncoding encoding;
  std::string bytes;
  std::u16string text;
};

// The byte strings in the Ansi rows are written in code page 932, while that encoding follows the
// system's own code page, so those rows hold only where GetACP answers 932.
bool IsJapaneseSystem() {
  return GetACP() == 932;
}

// Wine's ntdll exports wine_get_version and Windows' own does not. The module is already loaded in
// the process, and GetModuleHandleW adds no reference, so there is nothing to release.
bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(Win32Codec, ValidTextRoundTrips) {
  if (!IsJapaneseSystem()) GTEST_SKIP() << "needs code page 932";
  // Literals are split where a hex escape is followed by a character that is itself a hex digit:
  // "\x7C" joined to "A1" would be read as one overlong escape.
  const std::vector<TCodecCase> cases = {
      // Circled numbers, the full-width tilde, half-width katakana, the full-width backslash.
      {"cp932 drawing texts", TextEncoding::Ansi,
       "\x87\x40\x81\x60\x90\x7D\x96\xCA\xB1\x81\x5F\x81\x7C"
       "A1",
       u"①～図面ｱ＼－A1"},
      // Characters of the NEC and IBM extensions that drawings use.
      {"cp932 extensions", TextEncoding::Ansi, "\x87\x54\x87\x82\xFA\x55\xFA\x5C", u"Ⅰ№￤纊"},
      {"utf8 with a surrogate pair", TextEncoding::Utf8, "\xE5\x9B\xB3\xF0\xA0\xAE\xB7\xEF\xBD\x9E",
       u"図𠮷～"},
  };
  // Each row is checked in both directions, so a pair in the table must be an exact one-to-one
  // mapping.
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DecodeText(c.bytes, c.encoding), c.text) << c.name;
    EXPECT_EQ(platform::EncodeText(c.text, c.encoding), c.bytes) << c.name;
  }
}

TEST(Win32Codec, InvalidBytesBecomeOneReplacementEachAndDecodingGoesOn) {
  if (!IsJapaneseSystem()) GTEST_SKIP() << "needs code page 932";
  // The number of replacements depends on where a sequence breaks. E5 9B at the end is a valid
  // start cut short and gives one U+FFFD. ED A0 80 gives three, because A0 may not follow ED, so
  // each byte is invalid by itself. In E5 followed by "(", only E5 is replaced and the bracket is
  // kept.
  const std::vector<TCodecCase> cases = {
      // A lead byte whose trail byte is no trail byte: the blank after it survives.
      {"cp932 broken pair", TextEncoding::Ansi, "\x90\x7D\x81 x", u"図\uFFFD x"},
      {"cp932 lead byte at the end", TextEncoding::Ansi, "\x96\xCA\x90", u"面\uFFFD"},
      {"utf8 stray continuation bytes", TextEncoding::Utf8,
       "a\x80\xBF"
       "b",
       u"a\uFFFD\uFFFDb"},
      {"utf8 broken lead keeps the next character", TextEncoding::Utf8, "\xE5(\xE5\x9B\xB3",
       u"\uFFFD(図"},
      {"utf8 cut at the end", TextEncoding::Utf8, "\xE5\x9B\xB3\xE5\x9B", u"図\uFFFD"},
      {"utf8 encoded surrogate", TextEncoding::Utf8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
  };
  // Decoding only: U+FFFD does not lead back to the bytes it replaced.
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DecodeText(c.bytes, c.encoding), c.text) << c.name;
  }
}

TEST(Win32Codec, UnwritableCharactersBecomeOneQuestionMarkEach) {
  if (!IsJapaneseSystem()) GTEST_SKIP() << "needs code page 932";
  // The halves of 𠮷 (U+20BB7), built from numbers because a literal may not name a surrogate. The
  // rows keep them apart or in reverse order, since D842 directly followed by DFB7 would be a
  // valid pair and count as one character.
  const std::u16string loneLead(1, char16_t{0xD842});
  const std::u16string loneTrail(1, char16_t{0xDFB7});
  const std::vector<TCodecCase> cases = {
      // No best-fit look-alikes: an accented letter is not written as a plain one.
      {"cp932 accented letter", TextEncoding::Ansi, "caf?\x90\x7D", u"café図"},
      {"cp932 surrogate pair is one character", TextEncoding::Ansi, "?\x90\x7D", u"𠮷図"},
      {"cp932 lone surrogates", TextEncoding::Ansi, "a?b?", u"a" + loneLead + u"b" + loneTrail},
      {"utf8 lone surrogates", TextEncoding::Utf8, "?\xE5\x9B\xB3?", loneTrail + u"図" + loneLead},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::EncodeText(c.text, c.encoding), c.bytes) << c.name;
  }
}

TEST(Win32Codec, LongMixedTextConvertsInOnePiece) {
  if (!IsJapaneseSystem()) GTEST_SKIP() << "needs code page 932";
  std::string bytes;
  std::u16string text;
  // Each round adds 5 bytes and 4 UTF-16 units, so the input reaches 250,000 bytes and 200,000
  // units before the broken byte. A conversion that worked in blocks and split a two-byte
  // character at a boundary would show up here.
  for (int i = 0; i < 50000; ++i) {
    bytes +=
        "\x90\x7D"
        "12 ";
    text += u"図12 ";
  }
  bytes += "\x81";  // one broken byte at the very end sends all of it down the slow path
  text += u"\uFFFD";
  EXPECT_EQ(platform::DecodeText(bytes, TextEncoding::Ansi), text);
}

// The running test program copies itself into a folder with a Japanese name and starts the copy
// with the report switch. The copy's main then writes its own path to the report file instead of
// running tests, and the parent compares that path with the one it chose.
TEST(Win32ProgramPath, JapaneseFolderAndNameComeBackUnchanged) {
  ScratchFolder scratch(L"program-path");
  const fs::path folder = scratch.path() / L"図面ツール　線色";
  fs::create_directories(folder);
  const fs::path copy = folder / L"変換①.exe";
  const fs::path report = scratch.path() / L"report.bin";
  const std::u16string self = platform::ProgramFilePath();
  ASSERT_TRUE(CopyFileW(reinterpret_cast<const wchar_t*>(self.c_str()), copy.c_str(), TRUE));

  // Both paths are quoted because the temporary folder may contain blanks; main in the child
  // accepts the switch only when the line splits into exactly three arguments. The string is not
  // const, as CreateProcessW may write into the buffer it is given.
  std::wstring commandLine =
      L"\"" + copy.native() + L"\" " + kReportPathSwitch + L" \"" + report.native() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process));
  // The limit of 60 seconds turns a hanging child into a failure instead of a stuck run. The exit
  // code below starts at 1, so a failed query cannot pass for success.
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_EQ(exitCode, 0u);

  // The report is raw UTF-16LE, so characters outside the system code page survive the trip
  // between the two processes.
  const std::u16string reported = platform::DecodeText(ReadBytes(report), TextEncoding::Utf16LE);
  const std::u16string expectedFolder = U16(folder) + u"\\";
  // The folder from the report and from this process agree on how Wine spells the drive.
  ASSERT_EQ(reported.size(), U16(copy).size());
  EXPECT_EQ(reported, U16(copy));
  EXPECT_EQ(reported.substr(0, expectedFolder.size()), expectedFolder);
}

// The folder keeps its closing backslash, so folder plus file name gives the whole path:
// C:\a\b.exe has the folder C:\a\. The last check rules out a cut at an earlier separator.
TEST(Win32ProgramPath, FolderIsThePathUpToItsLastSeparator) {
  const std::u16string path = platform::ProgramFilePath();
  const std::u16string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), u'\\');
  EXPECT_EQ(path.substr(0, folder.size()), folder);
  EXPECT_EQ(path.find(u'\\', folder.size()), std::u16string::npos);
}

TEST(Win32Files, ExistsAndDeleteAnswerOnlyForFiles) {
  ScratchFolder scratch(L"exists");
  const fs::path file = scratch.path() / L"図面.txt";
  const fs::path folder = scratch.path() / L"フォルダ";
  PutFile(file, "hq\r\n");
  fs::create_directory(folder);

  EXPECT_TRUE(platform::FileExists(U16(file)));
  EXPECT_FALSE(platform::FileExists(U16(folder)));
  EXPECT_FALSE(platform::FileExists(U16(scratch.path() / L"missing.txt")));
  EXPECT_FALSE(platform::FileExists(u""));
  // A zero inside the name must not shorten it to an existing file.
  EXPECT_FALSE(platform::FileExists(U16(file) + std::u16string(1, u'\0') + u"x"));

  // False here means that no file was removed: a folder, a missing name, an empty name and a name
  // below a missing folder all give the same answer. The real file is deleted last because the
  // checks above need it.
  EXPECT_FALSE(platform::DeleteFileQuietly(U16(folder)));
  EXPECT_FALSE(platform::DeleteFileQuietly(U16(scratch.path() / L"missing.txt")));
  EXPECT_FALSE(platform::DeleteFileQuietly(u""));
  EXPECT_FALSE(platform::DeleteFileQuietly(U16(scratch.path() / L"no-folder" / L"x.txt")));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(platform::DeleteFileQuietly(U16(file)));
  EXPECT_FALSE(fs::exists(file));
}

TEST(Win32Files, FileHeldOpenByAnotherProgramStillExistsButCannotBeDeleted) {
  ScratchFolder scratch(L"held");
  const fs::path file = scratch.path() / L"JWC_TEMP.TXT";
  PutFile(file, "hq\r\n");
  // With a share of 0 even opening the file for reading fails, so the existence check must not
  // depend on such an open. Declared after the scratch folder, the handle is closed before the
  // folder is removed.
  OpenFile held(file, 0);
  ASSERT_TRUE(held.valid());
  EXPECT_TRUE(platform::FileExists(U16(file)));
  EXPECT_FALSE(platform::DeleteFileQuietly(U16(file)));
}

TEST(Win32Files, SymbolicLinkCountsByItsTarget) {
  ScratchFolder scratch(L"links");
  const fs::path file = scratch.path() / L"target.txt";
  const fs::path folder = scratch.path() / L"folder";
  PutFile(file, "x");
  fs::create_directory(folder);
  const fs::path toFile = scratch.path() / L"to-file";
  const fs::path toFolder = scratch.path() / L"to-folder";
  const fs::path dangling = scratch.path() / L"dangling";
  // Wine reports success but makes no link; Windows may refuse without developer mode.
  if (!CreateSymbolicLinkW(toFile.c_str(), file.c_str(),
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      GetFileAttributesW(toFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "symbolic links cannot be made here";
  }
  // A link to a folder needs the directory flag on creation. The dangling link after it can be
  // made although its target does not exist.
  ASSERT_TRUE(CreateSymbolicLinkW(
      toFolder.c_str(), folder.c_str(),
      SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE));
  ASSERT_TRUE(CreateSymbolicLinkW(dangling.c_str(), (scratch.path() / L"gone.txt").c_str(),
                                  SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE));
  // A link has attributes of its own, which say nothing about whether the target is there or is a
  // file. The answer must come from the target, or the dangling link would count as existing.
  EXPECT_TRUE(platform::FileExists(U16(toFile)));
  EXPECT_FALSE(platform::FileExists(U16(toFolder)));
  EXPECT_FALSE(platform::FileExists(U16(dangling)));
}

TEST(Win32Files, ReadWholeFileGivesTheBytesOrFalse) {
  ScratchFolder scratch(L"read");
  const fs::path file = scratch.path() / L"bytes.bin";
  // 196,615 bytes: three blocks of 64 KiB and 7 bytes more, so a reader working in such blocks
  // ends on a short one. Stepping by 31, which is odd, runs through all 256 byte values, among
  // them zero, CR and LF, which a text mode or a zero-terminated copy would damage.
  std::string content(3 * 65536 + 7, '\0');
  for (std::size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<char>(i * 31);
  PutFile(file, content);

  // Starts with old content to show that reading replaces the string and does not append to it.
  std::string bytes = "old";
  EXPECT_TRUE(platform::ReadWholeFile(U16(file), bytes));
  EXPECT_EQ(bytes, content);
  {
    // The host or an editor may still hold the file open for writing.
    HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // This handle has write access, so a reader gets in only if its own open shares writing.
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(platform::ReadWholeFile(U16(file), bytes));
    CloseHandle(writer);
  }
  // The string still holds the content of the read before, so finding it empty afterwards shows
  // that a failed read clears it.
  EXPECT_FALSE(platform::ReadWholeFile(U16(scratch.path()), bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(platform::ReadWholeFile(U16(scratch.path() / L"missing"), bytes));
  EXPECT_FALSE(platform::ReadWholeFile(u"", bytes));
}

TEST(Win32AtomicWrite, CreatesAndReplacesLeavingNothingElse) {
  ScratchFolder scratch(L"write");
  const fs::path file = scratch.path() / L"線色.dat";
  PutFile(file, "first\r\n");
  EXPECT_EQ(ReadBytes(file), "first\r\n");
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
  PutFile(file, "second, longer\r\n");
  EXPECT_EQ(ReadBytes(file), "second, longer\r\n");
  // Windows' replace keeps what the user set on the file; Wine's does not.
  if (!RunningUnderWine()) {
    EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  }
  // Empty content is a valid save that leaves a file of length zero, not an error.
  PutFile(file, "");
  EXPECT_EQ(ReadBytes(file), "");
  // The single entry shows that neither a temporary file nor a backup outlived the three saves.
  EXPECT_EQ(scratch.Entries(), std::vector<std::wstring>{L"線色.dat"});
}

TEST(Win32AtomicWrite, FailureKeepsTheOldFileAndRemovesTheTemporaryOne) {
  ScratchFolder scratch(L"write-fails");
  const fs::path file = scratch.path() / L"JWC_TEMP.TXT";
  const fs::path folder = scratch.path() / L"w418.dat";
  PutFile(file, "hq\r\n");
  fs::create_directory(folder);

  {
    OpenFile held(file, FILE_SHARE_READ);  // open without leave to delete or rename
    ASSERT_TRUE(held.valid());
    EXPECT_FALSE(platform::WriteFileAtomically(U16(file), "hd\r\n"));
  }
  EXPECT_EQ(ReadBytes(file), "hq\r\n");

  // The handle above is closed by now, so the read-only attribute is the one cause left for this
  // refusal. It is cleared again before the file is read and the remaining cases run.
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(platform::WriteFileAtomically(U16(file), "hd\r\n"));
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(file), "hq\r\n");

  EXPECT_FALSE(platform::WriteFileAtomically(U16(folder), "1\r\n"));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(platform::WriteFileAtomically(U16(scratch.path() / L"no" / L"x.txt"), "x"));
  EXPECT_FALSE(platform::WriteFileAtomically(u"", "x"));

  // After five refused saves just the two starting entries may remain, so each failure path has to
  // clean up its own temporary file.
  std::vector<std::wstring> entries = scratch.Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::wstring>{L"JWC_TEMP.TXT", L"w418.dat"}));
}

// Another program that holds the file for a moment (a second save, a virus scanner, the host
// reading it) is waited for; two saves to one file at once both succeed.
TEST(Win32AtomicWrite, ABriefHoldOnTheFileIsWaitedFor) {
  ScratchFolder scratch(L"write-busy");
  const fs::path file = scratch.path() / L"JWC_TEMP.TXT";
  PutFile(file, "hq\r\n");
  {
    // Let go when the save first waits for the file: the same on a fast and a slow machine.
    auto held = std::make_unique<OpenFile>(file, FILE_SHARE_READ);
    ASSERT_TRUE(held->valid());
    int waits = 0;
    platform::test_hooks::SetBusyWaitObserver([&] {
      ++waits;
      held.reset();
    });
    EXPECT_TRUE(platform::WriteFileAtomically(U16(file), "hd\r\n"));
    platform::test_hooks::SetBusyWaitObserver({});
    EXPECT_GE(waits, 1);  // the hold was met
  }
  EXPECT_EQ(ReadBytes(file), "hd\r\n");

  std::atomic<int> failures{0};
  auto saves = [&](const std::string& bytes) {
    for (int i = 0; i < 25; ++i)
      if (!platform::WriteFileAtomically(U16(file), bytes)) ++failures;
  };
  std::thread first(saves, std::string(100000, 'a')), second(saves, std::string(100000, 'b'));
  first.join();
  second.join();
  EXPECT_EQ(failures, 0);
  const std::string last = ReadBytes(file);
  EXPECT_TRUE(last == std::string(100000, 'a') || last == std::string(100000, 'b'));
  EXPECT_EQ(scratch.Entries(), std::vector<std::wstring>{L"JWC_TEMP.TXT"});
}

TEST(Win32Files, ReadOnlyFilesAreSeenAndNeverReplaced) {
  ScratchFolder scratch(L"read-only");
  const fs::path file = scratch.path() / L"JWC_TEMP.TXT";
  PutFile(file, "hq\r\n");
  EXPECT_FALSE(platform::FileIsReadOnly(U16(file)));
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(platform::FileIsReadOnly(U16(file)));
  EXPECT_FALSE(platform::WriteFileAtomically(U16(file), "hd\r\n"));
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(file), "hq\r\n");
  // Folders and missing names answer false, so true always speaks of an existing file.
  EXPECT_FALSE(platform::FileIsReadOnly(U16(scratch.path())));
  EXPECT_FALSE(platform::FileIsReadOnly(U16(scratch.path() / L"missing")));
}

// A file whose security denies this user the right to write is refused like a read-only one,
// though no attribute shows it. Wine grants every right, so the check is made to say no.
TEST(Win32Files, AFileThisUserMayNotWriteIsRefused) {
  ScratchFolder scratch(L"no-write-right");
  const fs::path file = scratch.path() / L"JWC_TEMP.TXT";
  PutFile(file, "hq\r\n");
  platform::test_hooks::SetWriteAccessCheck([](std::u16string_view) { return false; });
  EXPECT_TRUE(platform::FileIsReadOnly(U16(file)));
  EXPECT_FALSE(platform::WriteFileAtomically(U16(file), "hd\r\n"));
  EXPECT_EQ(platform::LastSaveFailure(), platform::TSaveFailure::FileReadOnly);
  platform::test_hooks::SetWriteAccessCheck({});
  EXPECT_FALSE(platform::FileIsReadOnly(U16(file)));  // the system's own answer: it may
  EXPECT_EQ(ReadBytes(file), "hq\r\n");
  EXPECT_EQ(scratch.Entries(), std::vector<std::wstring>{L"JWC_TEMP.TXT"});
}

// A result that cannot be made says why: the user's remedy differs for each.
TEST(Win32AtomicWrite, TellsWhyAFileCouldNotBeMade) {
  using platform::TSaveFailure;
  ScratchFolder scratch(L"write-why");
  PutFile(scratch.path() / L"file.txt", "x");
  const struct {
    const wchar_t* what;
    fs::path target;
    DWORD creationError;  // made to fail so; 0: as the system answers
    TSaveFailure failure;
  } cases[] = {
      {L"saved", scratch.path() / L"out.txt", 0, TSaveFailure::None},
      {L"no such folder", scratch.path() / L"missing" / L"out.txt", 0, TSaveFailure::FolderMissing},
      {L"disk full", scratch.path() / L"out.txt", ERROR_DISK_FULL, TSaveFailure::DiskFull},
      {L"full, as a handle says", scratch.path() / L"out.txt", ERROR_HANDLE_DISK_FULL,
       TSaveFailure::DiskFull},
      {L"no right to make a file", scratch.path() / L"out.txt", ERROR_ACCESS_DENIED,
       TSaveFailure::FolderNotWritable},
      {L"a failing disk", scratch.path() / L"out.txt", ERROR_CRC, TSaveFailure::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::test_hooks::SetTemporaryFileError(static_cast<int>(c.creationError));
    EXPECT_EQ(platform::WriteFileAtomically(U16(c.target), "hd"), c.failure == TSaveFailure::None);
    platform::test_hooks::SetTemporaryFileError(0);
    EXPECT_EQ(platform::LastSaveFailure(), c.failure);
  }
  EXPECT_EQ(scratch.Entries(), (std::vector<std::wstring>{L"file.txt", L"out.txt"}));
}

TEST(Win32AtomicWrite, RefusesDevicesAndFolders) {
  ScratchFolder scratch(L"write-devices");
  fs::create_directory(scratch.path() / L"w418.dat");
  // Windows resolves these names to devices rather than to files in a folder. A write to NUL
  // reports success and keeps nothing, so the save must refuse it instead of claiming that the
  // data is stored.
  for (const std::u16string& name : {std::u16string(u"NUL"), std::u16string(u"\\\\.\\NUL"),
                                     std::u16string(u"CON"), U16(scratch.path() / L"w418.dat")}) {
    EXPECT_FALSE(platform::WriteFileAtomically(name, "hd\r\n"))
        << std::string(name.begin(), name.end());
  }
  EXPECT_TRUE(fs::is_directory(scratch.path() / L"w418.dat"));
  EXPECT_EQ(scratch.Entries(), std::vector<std::wstring>{L"w418.dat"});
}

// What a killed save left is removed by the next save into that folder: temporary files that
// no running save holds, and backups whose file is there again. A backup whose file is missing
// may be the only copy of it and stays, as does every file of another name.
TEST(Win32AtomicWrite, NextSaveRemovesWhatKilledSavesLeft) {
  ScratchFolder scratch(L"write-stale");
  const fs::path folder = scratch.path();
  PutFile(folder / L"JWC_TEMP.TXT", "hq\r\n");
  // Of these six, two must go: the .tmp of JWC_TEMP.TXT, which nobody holds, and its numbered
  // .bak, whose file exists. The backup of gone.txt stays because gone.txt is missing; other.tmp
  // and JWC_TEMP.TXT.bak lack the w418 number mark.
  for (const wchar_t* name :
       {L"JWC_TEMP.TXT.w418-4242-1.tmp", L"w418.dat.w418-77-2.tmp", L"JWC_TEMP.TXT.w418-4242-2.bak",
        L"gone.txt.w418-5-1.bak", L"other.tmp", L"JWC_TEMP.TXT.bak"})
    std::ofstream(folder / name, std::ios::binary) << "left";  // not through a save
  {
    OpenFile held(folder / L"w418.dat.w418-77-2.tmp", 0);  // a save that is still running
    ASSERT_TRUE(held.valid());
    PutFile(folder / L"JWC_TEMP.TXT", "hd\r\n");
  }
  // Four of the planted files and the saved one remain. Sorting goes by code unit, so the names
  // with capital letters come first.
  std::vector<std::wstring> entries = scratch.Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::wstring>{L"JWC_TEMP.TXT", L"JWC_TEMP.TXT.bak",
                                                L"gone.txt.w418-5-1.bak", L"other.tmp",
                                                L"w418.dat.w418-77-2.tmp"}));
  EXPECT_EQ(ReadBytes(folder / L"JWC_TEMP.TXT"), "hd\r\n");
}

TEST(Win32Files, SameFileSeesHardLinksAndOtherPaths) {
  ScratchFolder scratch(L"same-file");
  const fs::path settings = scratch.path() / L"w418.dat";
  PutFile(settings, "tables");
  // Same bytes as the settings file, so a comparison by content instead of by identity would
  // wrongly call the two the same.
  PutFile(scratch.path() / L"other.dat", "tables");
  fs::create_directory(scratch.path() / L"sub");
  EXPECT_TRUE(platform::SameFile(U16(settings), U16(settings)));
  // Reaches the file through a detour and in other letter case, which a plain comparison of the
  // path strings would miss.
  EXPECT_TRUE(
      platform::SameFile(U16(scratch.path() / L"sub" / L".." / L"W418.DAT"), U16(settings)));
  // Where the file system offers no hard links, this check is left out and the rest of the test
  // still counts.
  if (CreateHardLinkW((scratch.path() / L"hard.dat").c_str(), settings.c_str(), nullptr)) {
    EXPECT_TRUE(platform::SameFile(U16(scratch.path() / L"hard.dat"), U16(settings)));
  }
  EXPECT_FALSE(platform::SameFile(U16(scratch.path() / L"other.dat"), U16(settings)));
  EXPECT_FALSE(platform::SameFile(U16(scratch.path() / L"missing.dat"), U16(settings)));
  // Equal names are not enough: without a file behind them there is nothing to identify, and the
  // answer is false.
  EXPECT_FALSE(platform::SameFile(U16(scratch.path() / L"missing.dat"),
                                  U16(scratch.path() / L"missing.dat")));
}

TEST(Win32Files, ReadFilePiecesReadsOnlyFilesOnADisk) {
  ScratchFolder scratch(L"pieces");
  PutFile(scratch.path() / L"big.txt", std::string(200 * 1024, 'a'));
  std::size_t bytes = 0, pieces = 0;
  // The callback's result says whether to go on. It stops at the second piece, and the call still
  // returns true: stopping early is no failure. Fewer than 204,800 bytes by then shows that the
  // file is handed over in parts, not read whole first.
  EXPECT_TRUE(platform::ReadFilePieces(U16(scratch.path() / L"big.txt"), [&](std::string_view p) {
    bytes += p.size();
    return ++pieces < 2;
  }));
  EXPECT_EQ(pieces, 2u);
  EXPECT_LT(bytes, 200u * 1024);
  // Asks for more each time, so a false result below cannot stem from the callback stopping the
  // read.
  const auto never = [](std::string_view) { return true; };
  EXPECT_FALSE(platform::ReadFilePieces(u"CON", never));  // would wait for typing
  EXPECT_FALSE(platform::ReadFilePieces(U16(scratch.path()), never));
  EXPECT_FALSE(platform::ReadFilePieces(U16(scratch.path() / L"missing"), never));
}

TEST(Win32Keyboard, EscapeKeyAnswersWithoutAWindow) {
  // Nobody presses Esc in a test run; the call must neither block nor need a display.
  EXPECT_FALSE(platform::EscapeKeyDown());
}

// The child of JapaneseFolderAndNameComeBackUnchanged.
int ReportProgramPath(const wchar_t* reportFile) {
  const std::string bytes =
      platform::EncodeText(platform::ProgramFilePath(), TextEncoding::Utf16LE);
  const std::wstring name(reportFile);
  return platform::WriteFileAtomically(std::u16string(name.begin(), name.end()), bytes) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int wideCount = 0;
  // The wide command line is used because argv arrives in the system code page and could lose
  // characters of the report path. The switch is looked for before Google Test starts, so the
  // child runs no tests and starts no further copies.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  if (wide != nullptr && wideCount == 3 && std::wstring(wide[1]) == kReportPathSwitch) {
    const int status = ReportProgramPath(wide[2]);
    // The argument strings lie in the one block that CommandLineToArgvW allocated, so it is freed
    // only after the report path has been used.
    LocalFree(wide);
    return status;
  }
  // Also reached when the split failed; LocalFree accepts a null pointer.
  LocalFree(wide);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
