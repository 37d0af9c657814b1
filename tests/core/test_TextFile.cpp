/*
 * Checks how the bytes of a text file become lines and how lines become bytes again. The first
 * tests stay in memory: detection yields an encoding and a mark length, and these steer the
 * splitting. The piecewise test then takes the whole-buffer result as its expected value, so it
 * relies on the splitting tests before it. The remaining tests load and save real files in a
 * folder of their own, comparing exact bytes and, where a save could leave a temporary file
 * behind, the folder's entries.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "TextFile.h"

namespace {

namespace fs = std::filesystem;
using platform::TextEncoding;

// Copies each line, so the result does not depend on the views handed to the callback. The lines
// stay in the file's own encoding, without mark or line ends.
std::vector<std::string> RawLines(std::string_view bytes, const TTextFileInfo& info) {
  std::vector<std::string> lines;
  ForEachRawLine(bytes, info, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep tests that run at the same time out of each other's
    // folder.
    folder_ = fs::temp_directory_path() /
              ("w418-textfile-" + std::to_string(getpid()) + "-" + info->name());
    // A leftover folder of the same name would add entries that FolderEntries then reports.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

// A mark counts only when complete: two of the three UTF-8 bytes, or a lone 0xFF, are Ansi text
// with nothing to skip. A string built from a literal ends at its first zero byte, so the UTF-16BE
// row holds just the mark, which is enough.
TEST(TextFileFormat, DetectsTheByteOrderMark) {
  const struct {
    std::string bytes;
    TextEncoding encoding;
    std::size_t bomLength;
  } cases[] = {
      {"\xEF\xBB\xBFhq", TextEncoding::Utf8, 3},
      {"\xFF\xFEh\0", TextEncoding::Utf16LE, 2},
      {"\xFE\xFF\0h", TextEncoding::Utf16BE, 2},
      {"hq", TextEncoding::Ansi, 0},
      {"\xEF\xBB", TextEncoding::Ansi, 0},
      {"\xFF", TextEncoding::Ansi, 0},
      {"", TextEncoding::Ansi, 0},
      {"\x81\x40", TextEncoding::Ansi, 0},
  };
  for (const auto& c : cases) {
    const TTextFileInfo info = DetectTextEncoding(c.bytes);
    EXPECT_EQ(info.encoding, c.encoding) << c.bytes;
    EXPECT_EQ(info.bomLength, c.bomLength) << c.bytes;
  }
}

// A line end closes a line and does not open another: "a\r\n" is one line, "\r\n" is one empty
// line and no bytes are no lines. CR LF counts once, so in "a\r\r\nb" the first CR closes "a", the
// CR LF closes an empty line and "b" remains.
TEST(TextFileFormat, SplitsLinesAtEveryKindOfLineEnd) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n", {""}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\n\r", {"", ""}},  // LF then a lone CR
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\x81\x40\r\n\x93\xFA", {"\x81\x40", "\x93\xFA"}},
  };
  const TTextFileInfo ansi{};
  for (const auto& c : cases)
    EXPECT_EQ(RawLines(c.bytes, ansi), c.lines) << c.bytes;

  const TTextFileInfo utf8{TextEncoding::Utf8, 3};
  // The literal is in two parts because a hex escape swallows the hex digits after it: the "a"
  // would become part of \xBF.
  EXPECT_EQ(RawLines("\xEF\xBB\xBF"
                     "a\r\nb",
                     utf8),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(RawLines("\xEF\xBB\xBF", utf8), std::vector<std::string>{});
}

// UTF-16 splits on code units: a byte 0x0A or 0x0D inside a character ends nothing.
TEST(TextFileFormat, SplitsUtf16OnCodeUnits) {
  using namespace std::string_literals;
  const TTextFileInfo le{TextEncoding::Utf16LE, 2};
  // The bytes 0A 4E are the single unit 0x4E0A and 0D 0A are 0x0A0D, so neither ends a line; only
  // 0D 00 and 0A 00 do. The closing "x" is half a unit and yields no line. The s suffix covers the
  // joined literals and keeps their zero bytes.
  const std::string leBytes = "\xFF\xFE"s +
                              "\x0A\x4E"
                              "\r\0\n\0"
                              "\x0D\x0A"
                              "\r\0"
                              "x"s;
  EXPECT_EQ(RawLines(leBytes, le), (std::vector<std::string>{"\x0A\x4E", "\x0D\x0A"}));

  const TTextFileInfo be{TextEncoding::Utf16BE, 2};
  const std::string beBytes = "\xFE\xFF"s +
                              "\x4E\x0A"
                              "\0\n"
                              "\0\n"
                              "\x0D\x0A"s;
  EXPECT_EQ(RawLines(beBytes, be), (std::vector<std::string>{"\x4E\x0A", "", "\x0D\x0A"}));
  // One byte after the mark is no whole unit, hence no line.
  EXPECT_EQ(RawLines("\xFE\xFF\0"s, be), std::vector<std::string>{});
}

// The settings file is read in pieces of 64 KB, and a line end or a UTF-16 code unit may fall
// across two of them: split in pieces of any size, the lines are those of the whole file.
TEST(TextFileFormat, LinesSplitPieceByPieceAreThoseOfTheWholeFile) {
  const std::string ascii = "one\r\ntwo\rthree\n\r\n\n\rlast";
  // The explicit lengths keep the zero bytes. The last byte is again half a code unit, which must
  // be treated alike in pieces and whole.
  const std::string wide =
      std::string("\xFF\xFE", 2) + std::string("a\0\r\0\n\0b\0\r\0\r\0c\0\n\0", 16) + "\x3D";
  const std::string sjis = "\x95\x5C\r\n\x83\x5C\n";  // trail bytes 0x5C, the backslash
  for (const std::string& bytes :
       {ascii, wide, sjis, std::string("a\r"), std::string("\xEF\xBB")}) {
    const TTextFileInfo info = DetectTextEncoding(bytes);
    std::vector<std::u16string> whole;
    for (const std::string& raw : RawLines(bytes, info))
      whole.push_back(platform::DecodeText(raw, info.encoding));
    // Size 1 parts every CR LF, mark and code unit; the largest size hands over everything in one
    // call.
    for (std::size_t pieceSize = 1; pieceSize <= bytes.size(); ++pieceSize) {
      std::vector<std::u16string> lines;
      // The splitter is told no encoding, so it has to find the mark itself, even when the mark
      // arrives a byte at a time.
      TLineSplitter splitter(kAllLines, 100, [&lines](std::u16string_view line, bool cut) {
        EXPECT_FALSE(cut);
        lines.emplace_back(line);
        return true;
      });
      for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        splitter.Add(std::string_view(bytes).substr(at, pieceSize));
      // Only here can the splitter know that no more bytes follow, so a last line without a line
      // end, such as "last", depends on this call.
      splitter.Finish();
      EXPECT_EQ(lines, whole) << "pieces of " << pieceSize << " of \"" << bytes << '"';
    }
  }
}

// The rows hold the same text, so one expected list serves them all. In Ansi, 0x81 0x60 must
// decode to U+FF5E, as Windows maps it, to equal the other two.
TEST_F(TextFileTest, LoadsEveryEncodingAndReportsIt) {
  const struct {
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"hq\r\n\x87\x40\x81\x60\r\nlast", TextEncoding::Ansi},
      {"\xEF\xBB\xBFhq\r\n\xE2\x91\xA0\xEF\xBD\x9E\r\nlast\r\n", TextEncoding::Utf8},
      {std::string("\xFE\xFF\0h\0q\0\r\0\n\x24\x60\xFF\x5E\0\n\0l\0a\0s\0t", 24),
       TextEncoding::Utf16BE},
  };
  for (const auto& c : cases) {
    const fs::path file = folder_ / "JWC_TEMP.TXT";
    WriteBytes(file, c.bytes);
    // The stale entry shows that loading replaces the list instead of appending to it.
    std::vector<std::u16string> lines{u"stale"};
    TTextFileInfo info;
    ASSERT_TRUE(LoadTextLines(file.u16string(), lines, &info));
    EXPECT_EQ(info.encoding, c.encoding);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"hq", u"①～", u"last"}));
  }
}

TEST_F(TextFileTest, LoadFailsCleanlyOnWhatIsNoFile) {
  std::vector<std::u16string> lines{u"stale"};
  EXPECT_FALSE(LoadTextLines((folder_ / "missing.txt").u16string(), lines));
  EXPECT_TRUE(lines.empty());
  lines = {u"stale"};
  // POSIX systems let a folder be opened for reading, so a successful open alone does not prove
  // there is a file.
  EXPECT_FALSE(LoadTextLines(folder_.u16string(), lines));  // a folder
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(LoadTextLines(u"", lines));

  WriteBytes(folder_ / "empty.txt", "");
  // An empty file and a missing one both leave the list empty; only the return value tells them
  // apart.
  EXPECT_TRUE(LoadTextLines((folder_ / "empty.txt").u16string(), lines));
  EXPECT_TRUE(lines.empty());
}

TEST_F(TextFileTest, SavesCrLfAfterEveryLineAndTheMarkOnlyWhenAsked) {
  const fs::path file = folder_ / "out.txt";
  // The saves below pass a count of 3, so "unused" must not appear, while the empty third line
  // still gets its CR LF.
  const std::vector<std::u16string> lines{u"hd", u"ch 0 0 1 0 \"①～", u"", u"unused"};
  const struct {
    TextEncoding encoding;
    bool withBom;
    std::string expected;
  } cases[] = {
      {TextEncoding::Ansi, false, "hd\r\nch 0 0 1 0 \"\x87\x40\x81\x60\r\n\r\n"},
      {TextEncoding::Ansi, true, "hd\r\nch 0 0 1 0 \"\x87\x40\x81\x60\r\n\r\n"},
      {TextEncoding::Utf8, true, "\xEF\xBB\xBFhd\r\nch 0 0 1 0 \"\xE2\x91\xA0\xEF\xBD\x9E\r\n\r\n"},
      {TextEncoding::Utf8, false, "hd\r\nch 0 0 1 0 \"\xE2\x91\xA0\xEF\xBD\x9E\r\n\r\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SaveTextLines(file.u16string(), lines, 3, c.encoding, c.withBom));
    EXPECT_EQ(ReadBytes(file), c.expected);
  }
  // A count beyond the list is cut to the list.
  ASSERT_TRUE(SaveTextLines(file.u16string(), {u"a"}, 5, TextEncoding::Ansi, false));
  EXPECT_EQ(ReadBytes(file), "a\r\n");
  ASSERT_TRUE(SaveTextLines(file.u16string(), lines, 0, TextEncoding::Ansi, false));
  // A count of 0 gives a file of no bytes, not one blank line.
  EXPECT_EQ(ReadBytes(file), "");

  ASSERT_TRUE(SaveTextLines(file.u16string(), lines, 3, TextEncoding::Utf16LE, false));
  EXPECT_EQ(ReadBytes(file).substr(0, 6), std::string("h\0d\0\r\0", 6));
}

TEST_F(TextFileTest, SaveReplacesAtomicallyAndLeavesNoTemporaryFile) {
  const fs::path file = folder_ / "JWC_TEMP.TXT";
  WriteBytes(file, "hq\r\n");
#ifndef _WIN32  // Windows keeps no POSIX permission bits
  ::chmod(file.c_str(), 0640);
#endif
  ASSERT_TRUE(SaveTextLines(file.u16string(), {u"hd", u"lc 2"}, 2, TextEncoding::Ansi, false));
  EXPECT_EQ(ReadBytes(file), "hd\r\nlc 2\r\n");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"JWC_TEMP.TXT"});
#ifndef _WIN32
  // A replaced file could easily end up with default permissions; 0640 differs from the common
  // 0644, so a lost mode shows.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif

  // A new file is created too.
  const fs::path fresh = folder_ / "日本語.dat";
  ASSERT_TRUE(SaveTextLines(fresh.u16string(), {u"x"}, 1, TextEncoding::Utf8, true));
  EXPECT_EQ(ReadBytes(fresh), "\xEF\xBB\xBFx\r\n");
}

TEST_F(TextFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const fs::path file = folder_ / "JWC_TEMP.TXT";
  WriteBytes(file, "hq\r\n");
  const std::vector<std::u16string> lines{u"hd"};

  // The target's folder is missing; the target's folder is a file; the target is a folder.
  EXPECT_FALSE(SaveTextLines((folder_ / "missing" / "out.txt").u16string(), lines, 1,
                             TextEncoding::Ansi, false));
  EXPECT_FALSE(SaveTextLines((file / "out.txt").u16string(), lines, 1, TextEncoding::Ansi, false));
  fs::create_directory(folder_ / "sub");
  WriteBytes(folder_ / "sub" / "keep.txt", "keep");
  EXPECT_FALSE(SaveTextLines((folder_ / "sub").u16string(), lines, 1, TextEncoding::Ansi, false));
  // The folder's content must survive too, not just the folder.
  EXPECT_EQ(ReadBytes(folder_ / "sub" / "keep.txt"), "keep");

  EXPECT_FALSE(SaveTextLines(u"", lines, 1, TextEncoding::Ansi, false));
  // A path ending in a slash names no file to write.
  EXPECT_FALSE(SaveTextLines(folder_.u16string() + u"/", lines, 1, TextEncoding::Ansi, false));

  EXPECT_EQ(ReadBytes(file), "hq\r\n");
  // Listing the folder after all the failures shows any temporary file that one of them left
  // beside its target.
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"JWC_TEMP.TXT", "sub"}));
}

}  // namespace
