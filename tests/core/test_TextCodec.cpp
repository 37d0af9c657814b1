/*
 * Checks the conversion between UTF-16 text and bytes in code page 932, UTF-8 and both byte orders
 * of UTF-16. Some tests go there and back, others compare with fixed bytes, because a round trip
 * alone would miss an error that both directions share. In code page 932 and UTF-8, bad bytes
 * decode to U+FFFD and characters that cannot be encoded become a question mark, and the text
 * around them must survive.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"

namespace {

using platform::DecodeText;
using platform::EncodeText;
using platform::TextEncoding;

// Takes int values so that bytes above 0x7F can be listed without a narrowing error, and keeps
// zero bytes, at which a plain string literal would end.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values)
    bytes.push_back(static_cast<char>(v));
  return bytes;
}

// The characters Japanese drawings carry, with the bytes the host writes for some of them.
TEST(TextCodec, CodePage932RoundTripsJapaneseText) {
  const std::u16string text = u"図面①～⑳ ｱｲｳｴｵ 漢字カタカナ ＡＢＣ１２３ 〒※℃ ㎜ ＜ＭＳ ゴシック＞";
  const std::string bytes = EncodeText(text, TextEncoding::Ansi);
  // The encoder writes a question mark for what it cannot represent and the text has none of its
  // own, so finding none means every character has a code.
  EXPECT_EQ(bytes.find('?'), std::string::npos);
  EXPECT_EQ(DecodeText(bytes, TextEncoding::Ansi), text);

  EXPECT_EQ(EncodeText(u"①", TextEncoding::Ansi), Bytes({0x87, 0x40}));
  // These two bytes stand for the full-width tilde, as on Windows; other Shift_JIS tables give the
  // wave dash, which would break the comparison.
  EXPECT_EQ(EncodeText(u"～", TextEncoding::Ansi), Bytes({0x81, 0x60}));
  EXPECT_EQ(DecodeText(Bytes({0x81, 0x60}), TextEncoding::Ansi), u"～");
  // 0xB1 is a complete character, so the decoder must not take the 0x41 after it as a trail byte,
  // although that value could be one.
  EXPECT_EQ(DecodeText(Bytes({0xB1, 0x41}), TextEncoding::Ansi), u"ｱA");  // half-width katakana
}

TEST(TextCodec, InvalidBytesDecodeToReplacementAndDecodingGoesOn) {
  // The number of replacements matters: a lead byte of code page 932 with a bad trail gives one
  // and keeps the trail, so 0x81 0x20 becomes U+FFFD and a space. In UTF-8 the cut sequence 0xE3
  // 0x81 gives two, one for each byte.
  const struct {
    std::string bytes;
    TextEncoding encoding;
    std::u16string expected;
  } cases[] = {
      {Bytes({'a', 0xFF, 'b'}), TextEncoding::Ansi, u"a\uFFFDb"},
      {Bytes({'a', 0x81, ' ', 'b'}), TextEncoding::Ansi, u"a\uFFFD b"},  // bad trail byte
      {Bytes({'a', 0x81}), TextEncoding::Ansi, u"a\uFFFD"},              // cut lead byte
      {Bytes({0x82, 0xA0, 0x81, 0x20, 0x82, 0xA2}), TextEncoding::Ansi, u"あ\uFFFD い"},
      {Bytes({'x', 0xC3}), TextEncoding::Utf8, u"x\uFFFD"},
      {Bytes({0xC0, 0x80}), TextEncoding::Utf8, u"\uFFFD\uFFFD"},  // overlong
      {Bytes({0xE3, 0x81, 'z'}), TextEncoding::Utf8, u"\uFFFD\uFFFDz"},
      {Bytes({0xFF, 0xC3, 0xA4}), TextEncoding::Utf8, u"\uFFFDä"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeText(c.bytes, c.encoding), c.expected);

  // Encoded surrogates are no UTF-8: the result must not contain surrogate code units.
  for (char16_t unit : DecodeText(Bytes({0xED, 0xA0, 0x80}), TextEncoding::Utf8)) {
    // How many replacements come out is left open here; only their value is checked.
    EXPECT_EQ(unit, u'\uFFFD');
  }
}

TEST(TextCodec, UnrepresentableCharactersEncodeAsOneQuestionMarkEach) {
  // In D800 D800 DC00 the first unit stands alone and the other two form a pair, so two marks come
  // out, not three.
  const struct {
    std::u16string text;
    TextEncoding encoding;
    std::string expected;
  } cases[] = {
      {u"a€b", TextEncoding::Ansi, "a?b"},
      {u"한글", TextEncoding::Ansi, "??"},
      {u"x\U0001F600y", TextEncoding::Ansi, "x?y"},  // a surrogate pair is one character
      {u"x\xD800y", TextEncoding::Ansi, "x?y"},      // unpaired lead surrogate
      {u"x\xDC00", TextEncoding::Ansi, "x?"},        // unpaired trail surrogate at the end
      {u"x\xD800", TextEncoding::Ansi, "x?"},
      {u"\xD800\xD800\xDC00", TextEncoding::Ansi, "??"},
      {u"x\xD800y", TextEncoding::Utf8, "x?y"},
      {u"\xDC00\xD800", TextEncoding::Utf8, "??"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EncodeText(c.text, c.encoding), c.expected);
}

TEST(TextCodec, Utf8RoundTripsEveryPlane) {
  // U+FFFF and U+10000 lie on either side of the border where UTF-8 goes from three bytes to four
  // and UTF-16 starts to need pairs.
  const std::u16string text = u"aä日①～\U0001F600\U00010000\uFFFF";
  const std::string bytes = EncodeText(text, TextEncoding::Utf8);
  EXPECT_EQ(bytes.substr(0, 3), Bytes({'a', 0xC3, 0xA4}));
  EXPECT_EQ(bytes.substr(bytes.size() - 3), Bytes({0xEF, 0xBF, 0xBF}));
  EXPECT_EQ(DecodeText(bytes, TextEncoding::Utf8), text);
}

TEST(TextCodec, Utf16BothByteOrders) {
  const std::u16string text = u"a日\U0001F600";
  // 日 is U+65E5, so its low byte E5 comes first here. U+1F600 is the pair D83D DE00; the bytes are
  // swapped within each unit, but the order of the units stays.
  const std::string le = Bytes({'a', 0, 0xE5, 0x65, 0x3D, 0xD8, 0x00, 0xDE});
  const std::string be = Bytes({0, 'a', 0x65, 0xE5, 0xD8, 0x3D, 0xDE, 0x00});
  EXPECT_EQ(EncodeText(text, TextEncoding::Utf16LE), le);
  EXPECT_EQ(EncodeText(text, TextEncoding::Utf16BE), be);
  EXPECT_EQ(DecodeText(le, TextEncoding::Utf16LE), text);
  EXPECT_EQ(DecodeText(be, TextEncoding::Utf16BE), text);
  EXPECT_EQ(DecodeText(le + 'x', TextEncoding::Utf16LE), text);  // odd last byte ignored
  // A single byte makes no code unit, so the result is empty.
  EXPECT_EQ(DecodeText("x", TextEncoding::Utf16BE), u"");
  // Code units pass unchanged, an unpaired surrogate too.
  EXPECT_EQ(DecodeText(Bytes({0x00, 0xD8}), TextEncoding::Utf16LE), u"\xD800");
}

TEST(TextCodec, AsciiAndAppending) {
  EXPECT_TRUE(platform::IsAscii(""));
  // The length is given so that the final zero byte is included; 0x7F is the highest value that
  // still counts as ASCII.
  EXPECT_TRUE(platform::IsAscii(std::string("lc 1\t\r\n\x7F\0", 9)));
  EXPECT_FALSE(platform::IsAscii(Bytes({'a', 0x80})));
  const std::string ascii("hq \x01\x7F", 5);
  for (TextEncoding encoding : {TextEncoding::Ansi, TextEncoding::Utf8}) {
    EXPECT_EQ(DecodeText(ascii, encoding), std::u16string(u"hq \x01\x7F", 5));
    EXPECT_EQ(EncodeText(u"hq \x01\x7F", encoding), ascii);
  }

  // The appending forms must keep what the target already holds, also over repeated calls.
  std::u16string text = u"ch ";
  platform::DecodeTextAppend(Bytes({0x93, 0xFA}), TextEncoding::Ansi, text);
  EXPECT_EQ(text, u"ch 日");
  std::string bytes = "ch ";
  platform::EncodeTextAppend(u"日", TextEncoding::Ansi, bytes);
  platform::EncodeTextAppend(u"!", TextEncoding::Ansi, bytes);
  EXPECT_EQ(bytes, "ch " + Bytes({0x93, 0xFA}) + "!");
}

// Long texts pass through the converter in several rounds of its output buffer.
TEST(TextCodec, LongTextsConvertCompletely) {
  // Each round adds four characters that take 7 bytes in code page 932 and 10 in UTF-8, so 350,000
  // and 500,000 bytes in all. With the mixed lengths, a buffer can end in the middle of a
  // character.
  std::u16string text;
  for (int i = 0; i < 50000; ++i)
    text += u"線色①a";
  for (TextEncoding encoding : {TextEncoding::Ansi, TextEncoding::Utf8}) {
    EXPECT_EQ(DecodeText(EncodeText(text, encoding), encoding), text);
  }
}

}  // namespace
