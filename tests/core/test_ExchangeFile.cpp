// What is taken for an exchange file before anything of it is converted: the host's first line
// "hq" (or our own "hd"), and no line longer than the host writes, in every encoding and through
// every route of the reader.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ReaderTestSupport.h"
#include "TJGdataInspector.h"
#include "TestFiles.h"
#include "TextFile.h"
#include "jww/ExchangeFile.h"
#include "jww/JwwGaibu.h"

namespace {

using State = TExchangeFileState;

TEST(ExchangeFile, FirstLineTellsWhoseFileItIs) {
  const struct {
    std::string bytes;
    bool complete;
    State state;
  } cases[] = {
      {"hq\r\nlg1\r\n", true, State::Ready},
      {"hq", true, State::Ready},
      {"hq\n", true, State::Ready},
      {"hq\r", true, State::Ready},
      {" \thq \t\r\n", true, State::Ready},
      {"\xEF\xBB\xBFhq\r\n", true, State::Ready},
      {Utf16("hq\r\n1 2 3 4\r\n", false), true, State::Ready},
      {Utf16("hq\r\n", true), true, State::Ready},
      {"hd\r\n", true, State::AlreadyConverted},
      {"  hd\r\n", true, State::AlreadyConverted},
      {Utf16("\thd", false), true, State::AlreadyConverted},
      {"", true, State::NotExchange},
      {"\xEF\xBB\xBF", true, State::NotExchange},
      {"h", true, State::NotExchange},
      {"h\r\n", true, State::NotExchange},
      {"hx\r\n", true, State::NotExchange},
      {"he\r\n", true, State::NotExchange},  // lines the host reads back, never its first line
      {"h#\r\n", true, State::NotExchange},
      {"hr", true, State::NotExchange},
      {Utf16("hx\r\n", true), true, State::NotExchange},
      {"hq", false, State::NotExchange},  // the line may go on past what was looked at
      {"hqx\r\n", true, State::NotExchange},
      {"hq x\r\n", true, State::NotExchange},
      {"Hq\r\n", true, State::NotExchange},
      {"\r\nhq\r\n", true, State::NotExchange},
      {"1 2 3 4\r\nhq\r\n", true, State::NotExchange},
      {"\xE3\x80\x80hq\r\n", true, State::NotExchange},  // an ideographic space is no blank
      {std::string("h\0q\0\r\0\n\0", 8), true, State::NotExchange},  // UTF-16 without mark
      {std::string("\0h\0q\0\r\0\n", 8), true, State::NotExchange},
      {"\xFF\xFE" + std::string("hq\r\n"), true, State::NotExchange},  // bytes behind a wide mark
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExchangeFileStart(c.bytes, c.complete), c.state) << testing::PrintToString(c.bytes);
}

TEST(ExchangeFile, CheckLooksAtTheFile) {
  ScratchFolder folder("exchange-check");
  EXPECT_EQ(CheckExchangeFile(U16(folder / "JWC_TEMP.TXT")), State::Missing);
  EXPECT_EQ(CheckExchangeFile(U16(folder.path())), State::Missing);  // a folder is no file
  WriteBytes(folder / "JWC_TEMP.TXT", "hq\r\n" + std::string(100000, 'x'));
  EXPECT_EQ(CheckExchangeFile(U16(folder / "JWC_TEMP.TXT")), State::Ready);
  WriteBytes(folder / "JWC_TEMP.TXT", std::string(100000, ' ') + "hq\r\n");
  EXPECT_EQ(CheckExchangeFile(U16(folder / "JWC_TEMP.TXT")), State::NotExchange);
}

// The probing search for long lines against a plain split into lines, on random texts of short
// and long lines, every kind of line end, in bytes and in UTF-16.
TEST(ExchangeFile, LongLinesAreFoundWhereverTheyStand) {
  std::mt19937 random(418);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t limit = 1 + random() % 40;
    std::string text;
    const int lines = static_cast<int>(random() % 8);
    for (int k = 0; k < lines; ++k) {
      text.append(random() % 4 == 0 ? random() % (3 * limit) : random() % (limit / 2 + 1), 'x');
      const char* ends[] = {"\r\n", "\n", "\r", "\r\r\n", ""};
      text += ends[random() % 5];
    }
    for (const bool wide : {false, true}) {
      std::string bytes;
      for (char c : text) {
        bytes += c;
        if (wide) bytes += '\0';
      }
      const std::size_t byteLimit = wide ? 2 * limit : limit;
      bool longer = false;
      ForEachRawLine(bytes,
                     {wide ? platform::TextEncoding::Utf16LE : platform::TextEncoding::Ansi, 0},
                     [&](std::string_view line) { longer |= line.size() > byteLimit; });
      ASSERT_EQ(HasLineLongerThan(bytes, wide, false, byteLimit), longer)
          << "limit " << limit << (wide ? " wide " : " ") << testing::PrintToString(text);
    }
  }
}

// A line longer than the host writes stops the reading in every route a file takes, however it
// arrives: in one piece, in small pieces, as the last line without its end.
TEST(ExchangeFile, ReadingRefusesALineLongerThanTheHostWrites) {
  const std::string longest(kMaxExchangeLineBytes, '7');
  const std::string tooLong(kMaxExchangeLineBytes + 1, '7');
  const struct {
    std::string bytes;
    bool refused;
  } cases[] = {
      {"hq\r\n" + longest + "\r\n0 0 1 1\r\n", false},
      {"hq\r\n" + tooLong + "\r\n0 0 1 1\r\n", true},
      {"hq\r\n0 0 1 1\r\n" + tooLong, true},
      {"hq\r\nch 0 0 1 0 \"" + tooLong + "\r\n", true},
      {Utf16("hq\r\n0 0 1 1\r\n" + std::string(kMaxExchangeLineBytes / 2, '7'), false), false},
      {Utf16("hq\r\n0 0 1 1\r\n" + std::string(kMaxExchangeLineBytes / 2 + 1, '7'), false), true},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{4096}}) {
      TJGdata d;
      EXPECT_EQ(TJGdataInspector(d).ReadTempPieces(c.bytes, 1000, piece, 512), !c.refused)
          << c.bytes.size() << " bytes, pieces of " << piece;
      EXPECT_EQ(d.LineTooLong, c.refused);
    }
  }
  ScratchFolder folder("exchange-long-line");
  WriteBytes(folder / "JWC_TEMP.TXT", cases[1].bytes);
  TJGdata d;
  EXPECT_FALSE(d.OpenTempFile(U16(folder / "JWC_TEMP.TXT")));
  EXPECT_TRUE(d.LineTooLong);
}

}  // namespace
