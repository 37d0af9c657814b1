// The batch files a user registers in the host: the host lists the first line as the title, reads
// the "REM #" directives up to "REM #e" and expects code page 932 with CR LF.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "TextFile.h"
#include "platform/TextCodec.h"

namespace {

struct TBatchCase {
  const char* file;
  std::u16string title;
  std::u16string program;
};

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Position of the first line equal to `line`, or of the first line that starts with it followed
// by a blank (directives with an argument); lines.size() when there is none.
std::size_t Find(const std::vector<std::u16string>& lines, const std::u16string& line) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == line || StartsWith(lines[i], line + u" ")) return i;
  }
  return lines.size();
}

TEST(BatchFiles, HostCanListAndRunThem) {
  const TBatchCase cases[] = {
      {"w418.bat", u"REM w418－線色→レイヤ変換", u"w418.exe"},
      {"w418-apply.bat", u"REM w418－線色→レイヤ変換(設定表を適用)", u"w418-apply.exe"},
  };
  for (const TBatchCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path path = std::filesystem::path(W418_DIST_DIR) / c.file;
    const std::string bytes = ReadBytes(path);
    ASSERT_FALSE(bytes.empty()) << path;

    std::vector<std::u16string> lines;
    TTextFileInfo info;
    ASSERT_TRUE(LoadTextLines(path.u16string(), lines, &info));
    EXPECT_EQ(info.encoding, platform::TextEncoding::Ansi);
    EXPECT_EQ(info.bomLength, 0u);

    // Encoding every decoded line again with CR LF behind it gives the file back byte for byte:
    // the file is valid code page 932 and no line ends any other way, the last one included.
    std::string again;
    for (const std::u16string& line : lines) {
      EXPECT_EQ(line.find(u'\uFFFD'), std::u16string::npos) << "undecodable bytes";
      again += platform::EncodeText(line, platform::TextEncoding::Ansi) + "\r\n";
    }
    EXPECT_EQ(again, bytes);

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.title);

    const std::size_t end = Find(lines, u"REM #e");
    ASSERT_LT(end, lines.size()) << "no REM #e";
    for (std::size_t i = 0; i <= end; ++i) {
      EXPECT_TRUE(StartsWith(lines[i], u"REM "))
          << "the host stops reading directives at line " << i;
    }
    for (const char16_t* directive :
         {u"REM #jww", u"REM #cd", u"REM #h1", u"REM #hc", u"REM #g1", u"REM #gn", u"REM #zz",
          u"REM #zw", u"REM #zc", u"REM #ht10"}) {
      const std::string name(directive, directive + std::char_traits<char16_t>::length(directive));
      EXPECT_LT(Find(lines, directive), end) << name << " missing before REM #e";
    }
    // Echo is on until "@echo off": every line before it shows in the console.
    ASSERT_LT(end + 1, lines.size());
    EXPECT_EQ(lines[end + 1], u"@echo off") << "echo is switched off right after the directives";
    EXPECT_LT(Find(lines, u"REM #h1"), Find(lines, u"REM #hc")) << "the hint follows the range";
    // Names and states of every group, not only of the write group.
    EXPECT_LT(Find(lines, u"REM #g1"), Find(lines, u"REM #gn"));
    EXPECT_GT(lines[Find(lines, u"REM #hc")].size(), std::u16string(u"REM #hc ").size());

    const auto command = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(end) + 1,
                                      lines.end(), [&](const std::u16string& line) {
                                        return !StartsWith(line, u"REM") &&
                                               line.find(c.program) != std::u16string::npos;
                                      });
    EXPECT_NE(command, lines.end()) << "no line starts the program";
  }
}

}  // namespace
