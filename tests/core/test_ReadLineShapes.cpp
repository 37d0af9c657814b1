// One rule per line kind: a line of bare numbers (or anything else that starts with no keyword)
// is read by the byte classifier on most routes and by the dispatch on the others, and both must
// agree with what the line means. Each shape of line goes through every route into the reader:
// line by line, the whole bytes, pieces, the helper thread's small chunks, UTF-8 and the UTF-16
// text of a file.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ReaderTestSupport.h"
#include "TJGdataInspector.h"
#include "TestFiles.h"
#include "jww/JwwGaibu.h"
#include "platform/TextCodec.h"

namespace {

using platform::TextEncoding;

// An element as far as a line's shape decides it: kind, and its first numbers.
struct TShape {
  int32_t kind;
  double a, b, c, d;
  bool operator==(const TShape&) const = default;
};

std::vector<TShape> Shapes(const TJGdata& d) {
  std::vector<TShape> shapes;
  for (int i = 0; i < d.EntN; ++i) {
    const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    const auto k = static_cast<std::size_t>(e.no);
    if (e.yn == jkLine) {
      const TJwwEntLine& l = d.EntLine[k];
      shapes.push_back({jkLine, l.x1, l.y1, l.x2, l.y2});
    } else if (e.yn == jkPnt) {
      shapes.push_back({jkPnt, d.EntPnt[k].px, d.EntPnt[k].py, 0, 0});
    } else {
      shapes.push_back({e.yn, 0, 0, 0, 0});
    }
  }
  return shapes;
}

std::string Print(const std::vector<TShape>& shapes, int64_t known) {
  std::string s = "known " + std::to_string(known) + ":";
  for (const TShape& e : shapes) {
    s += " [" + std::to_string(e.kind);
    for (double v : {e.a, e.b, e.c, e.d}) {
      char digits[32];  // the shortest form that reads back as the same double, "-0" included
      s += ' ';
      s.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    }
    s += "]";
  }
  return s;
}

// The routes into the reader, each given the file as text.
struct TRoute {
  std::string name;
  std::function<void(TJGdata&, const std::u16string&)> read;
};

std::vector<TRoute> Routes(const ScratchFolder& folder) {
  auto ansi = [](const std::u16string& text) {
    return platform::EncodeText(text, TextEncoding::Ansi);
  };
  std::vector<TRoute> routes = {
      {"line by line",
       [](TJGdata& d, const std::u16string& text) {
         TJGdataInspector in(d);
         for (std::size_t at = 0; at < text.size();) {
           const std::size_t end = text.find(u"\r\n", at);
           in.ReadTempLine(std::u16string_view(text).substr(at, end - at));
           at = end + 2;
         }
       }},
      {"whole bytes",
       [ansi](TJGdata& d, const std::u16string& text) { d.ReadTempBytes(ansi(text)); }},
      {"UTF-8 with its mark",
       [](TJGdata& d, const std::u16string& text) {
         d.ReadTempBytes("\xEF\xBB\xBF" + platform::EncodeText(text, TextEncoding::Utf8));
       }},
      {"pieces",
       [ansi](TJGdata& d, const std::u16string& text) {
         const std::string bytes = ansi(text);
         EXPECT_TRUE(TJGdataInspector(d).ReadTempPieces(bytes, 3, 7, 5));
       }},
      {"UTF-16 BE bytes",
       [](TJGdata& d, const std::u16string& text) {
         d.ReadTempBytes("\xFE\xFF" + platform::EncodeText(text, TextEncoding::Utf16BE));
       }},
      {"UTF-16 LE file",
       [&folder](TJGdata& d, const std::u16string& text) {
         const auto path = folder / "JWC_TEMP.TXT";
         {
           std::ofstream out(path, std::ios::binary | std::ios::trunc);
           const std::string bytes = "\xFF\xFE" + platform::EncodeText(text, TextEncoding::Utf16LE);
           out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
         }
         EXPECT_TRUE(d.OpenTempFile(path.u16string()));
       }},
  };
  // The helper thread prepares the chunks that it reaches before the reading thread does; small
  // chunks make many of them.
  for (std::size_t chunk : {1, 5, 64, 512}) {
    routes.push_back({"chunks of " + std::to_string(chunk),
                      [ansi, chunk](TJGdata& d, const std::u16string& text) {
                        TJGdataInspector(d).ReadTempBytes(ansi(text), chunk);
                      }});
  }
  return routes;
}

struct TCase {
  std::u16string_view line;
  std::vector<TShape> shapes;  // what the line appends
};

TShape Line(double x1, double y1, double x2, double y2) {
  return {jkLine, x1, y1, x2, y2};
}

// Bare numbers in every count, with the separators, signs and number forms that occur, and
// lines that start with no keyword but are no plain numbers; keyword lines of four tokens.
const std::vector<TCase> kCases = {
    {u"7", {}},
    {u"7 8", {}},
    {u"7 8 9", {}},
    {u"1 2 3 4", {Line(1, 2, 3, 4)}},
    {u"1 2 3 4 5", {}},
    {u"1 2 3 4 5 6", {}},
    {u" -5000 0 5000 0", {Line(-5000, 0, 5000, 0)}},  // as the host writes a line
    {u" 1 2 3 4 5", {}},
    {u"\t1\t2\t3\t4", {Line(1, 2, 3, 4)}},
    {u"1 \t 2  3\t\t4", {Line(1, 2, 3, 4)}},
    {u"1 2 3 4 ", {Line(1, 2, 3, 4)}},  // a trailing separator makes no token
    {u"1 2 3 4 \t ", {Line(1, 2, 3, 4)}},
    {u"1 2 3 ", {}},
    {u"1 2 3 4 5 ", {}},
    {u"-1e3 +2 .5 1.5E-2", {Line(-1000, 2, 0.5, 0.015)}},
    {u"-0 007.25 -.5 123456789012345678", {Line(-0.0, 7.25, -0.5, 123456789012345678.0)}},
    // Reals of fifteen digits and around: sixteen characters with the point, a minus sign
    // before them, a point first, sixteen digits and more (no short decimals).
    {u"16439.6598326824 -16439.6598326824 .123456789012345 12345678.1234567",
     {Line(16439.6598326824, -16439.6598326824, .123456789012345, 12345678.1234567)}},
    {u"1234567890123456 1234567890123.4567 -0.000123456789012345 99999999999999.9",
     {Line(1234567890123456.0, 1234567890123.4567, -0.000123456789012345, 99999999999999.9)}},
    {u"123456789012345 -1. 0.10 00000000000000012.5", {Line(123456789012345.0, -1.0, 0.1, 12.5)}},
    {u"- 1 2 3", {Line(0, 1, 2, 3)}},  // tokens that are no number read as 0
    {u"1 2 3 ４", {Line(1, 2, 3, 0)}},
    {u"あ 1 2 3", {Line(0, 1, 2, 3)}},
    {u"1 2 3 あ 5", {}},
    {u"1\u30002 3 4", {}},  // the ideographic space separates nothing
    {u"1 2 3 \"4", {Line(1, 2, 3, 4)}},
    {u"1 2 = 3", {}},  // the equals sign joins the rest into one token
    {u"1 2\x01 3 4\x01", {Line(1, 2, 3, 4)}},
    {u"", {}},
    {u" \t ", {}},
    // Keyword lines: a four-token line that no keyword takes is a line record too.
    {u"x 1 2 3", {Line(0, 1, 2, 3)}},
    {u"#1 2 3 4", {Line(0, 2, 3, 4)}},
    {u"pt 1 2 3", {Line(0, 1, 2, 3)}},
    {u"hn 1 2 3", {Line(0, 1, 2, 3)}},
    {u"pt 1 2", {{jkPnt, 1, 2, 0, 0}}},
};

// Each shape alone, a few times over, so that a failure names it.
TEST(ReadLineShapes, EveryRouteReadsEachShapeAsItMeans) {
  const ScratchFolder folder("shapes");
  const std::vector<TRoute> routes = Routes(folder);
  constexpr int kRepeats = 3;
  for (const TCase& c : kCases) {
    std::u16string file;
    std::vector<TShape> expected;
    for (int r = 0; r < kRepeats; ++r) {
      file += std::u16string(c.line) + u"\r\n";
      expected.insert(expected.end(), c.shapes.begin(), c.shapes.end());
    }
    for (const TRoute& route : routes) {
      TJGdata d;
      route.read(d, file);
      EXPECT_EQ(Print(Shapes(d), d.KnownLineN), Print(expected, kRepeats * !c.shapes.empty()))
          << "\"" << Narrow(c.line) << "\" " << route.name;
    }
  }
}

// Lines that change nothing ("hk" without its value).
std::u16string Filler(int lines) {
  std::u16string filler;
  for (int k = 0; k < lines; ++k)
    filler += u"hk\r\n";
  return filler;
}

// All shapes in one file, each time behind "pl" and with a dimension at the end: what the
// classifier reads straight must meet the running state as the dispatch would. The helper thread
// starts while the reading thread works through a long run of lines that change nothing; then
// the shapes fall in many chunks, of which it prepares about half.
TEST(ReadLineShapes, AllShapesInOneFileReadAlikeOnEveryRoute) {
  const ScratchFolder folder("shapes");
  const std::u16string between = Filler(5);
  std::u16string file = u"hq\r\n" + Filler(20000);
  std::vector<TShape> expected;
  std::vector<int32_t> curves;  // of each line
  for (int32_t curve = 1; curve <= 6; ++curve) {
    file += u"pl\r\n";
    for (const TCase& c : kCases) {
      file += between + std::u16string(c.line) + u"\r\n";
      expected.insert(expected.end(), c.shapes.begin(), c.shapes.end());
      for (const TShape& shape : c.shapes) {
        if (shape.kind == jkLine) curves.push_back(curve);  // the point that ends it comes last
      }
    }
  }
  file += u"msg\r\n9 9 19 9\r\ncs 0 0 1 0 \"10\r\n";
  expected.push_back({jkDim, 0, 0, 0, 0});
  // Every element, and "pl" six times, "msg" and the dimension's line: "hq" and "hk" are no lines
  // of any form.
  const auto known = static_cast<int64_t>(expected.size()) + 6 + 1 + 1;
  for (const TRoute& route : Routes(folder)) {
    TJGdata d;
    route.read(d, file);
    EXPECT_EQ(Print(Shapes(d), d.KnownLineN), Print(expected, known)) << route.name;
    ASSERT_EQ(d.EntDimN, 1) << route.name;
    EXPECT_EQ(d.EntDim[0].lin.x2, 19.0) << route.name;
    std::vector<int32_t> read;
    for (int i = 0; i < d.EntLineN; ++i)
      read.push_back(d.EntLine[static_cast<std::size_t>(i)].CrvNo);
    EXPECT_EQ(read, curves) << route.name;
  }
}

// Line ends of every kind at every place against the blocks the readers scan them in: lines of
// all lengths, blank lines, CR, LF and CR LF, one split across the end of a block.
TEST(ReadLineShapes, LineEndsAnywhereSplitLinesAlikeOnEveryRoute) {
  const ScratchFolder folder("shapes");
  std::mt19937 random(34);
  std::u16string file;
  std::vector<TShape> expected;
  for (int k = 0; k < 3000; ++k) {
    file.append(random() % 90, u' ');
    const auto x = static_cast<double>(random() % 100000) / 10;
    const std::string text = std::to_string(x);
    static constexpr std::u16string_view kLast[] = {u"4", u"44", u"-5.25"};
    const std::u16string_view last = kLast[random() % std::size(kLast)];
    file += std::u16string(text.begin(), text.end()) + u" 2 3 " + std::u16string(last);
    expected.push_back(Line(x, 2, 3, last == u"4" ? 4 : last == u"44" ? 44 : -5.25));
    static constexpr std::u16string_view kEnds[] = {u"\r\n", u"\n", u"\r", u"\r\n\r\n", u"\n\n"};
    file += kEnds[random() % std::size(kEnds)];
  }
  for (const TRoute& route : Routes(folder)) {
    if (route.name == "line by line") continue;  // it takes CR LF only
    TJGdata d;
    route.read(d, file);
    EXPECT_EQ(Print(Shapes(d), d.KnownLineN),
              Print(expected, static_cast<int64_t>(expected.size())))
        << route.name;
  }
}

}  // namespace
