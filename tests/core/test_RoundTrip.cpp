// Round trip on generated exchange files: read, write every element back, save, read the saved
// file into a fresh store. The second store holds the same elements with the same attributes,
// except what the written form cannot carry: block references, curve numbers, indicated points,
// the reuse of an earlier dimension line, and elements the element commands reject.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ExchangeFileGenerator.h"
#include "WriterTestSupport.h"
#include "jww/JwwGaibu.h"

namespace {

using platform::TextEncoding;

// The element commands drop these; the generator produces some of each on purpose.
bool Rejected(const TJGdata& d, const TJwwEntNo& e) {
  // True means the ring is dropped. The condition is negated as a whole so that a NaN in any of
  // the values, for which each comparison is false, counts as rejected too. With cr 5 and ri 5 the
  // difference is 0, not above 1e-10, so that ring is dropped; cr 5 and ri 3 with he 1 stays.
  const auto ring = [](const TJwwEntSldD& s) {
    return !(s.cr > 1e-10 && s.ri > 1e-10 && s.cr - s.ri > 1e-10 && std::fabs(s.he) > 1e-10);
  };
  switch (e.yn) {
    case jkBlk:
      return true;
    case jkSldC: {
      // The two solid kinds accept different flags: fl 5 or -1 survives for jkSldC but is dropped
      // for jkSldE below.
      const int32_t fl = d.EntSldC[e.no].fl;
      return fl != -1 && fl != 0 && fl != 5 && fl != 100;
    }
    case jkSldE: {
      const int32_t fl = d.EntSldE[e.no].fl;
      return fl != 0 && fl != 100;
    }
    case jkSldO:
      return ring(d.EntSldO[e.no]);
    case jkSldG:
      return ring(d.EntSldG[e.no]);
    default:
      return false;
  }
}

// Layer group, layer and flags travel for every kind; colour, line type and width only where
// the writer states them for that kind.
void ExpectAttr(const TJwwEntAttr& a, const TJwwEntAttr& b, bool colour, bool lineType, bool width,
                const std::string& where) {
  EXPECT_EQ(a.LGrp, b.LGrp) << where;
  EXPECT_EQ(a.Lay, b.Lay) << where;
  EXPECT_EQ(a.Attr, b.Attr) << where;
  if (colour) {
    EXPECT_EQ(a.Col, b.Col) << where;
  }
  if (lineType) {
    EXPECT_EQ(a.Ltp, b.Ltp) << where;
  }
  if (width) {
    EXPECT_EQ(a.Wid, b.Wid) << where;
  }
}

// Serves both the text element and the text half of a dimension. The colour is compared here
// because the jkText case switches it off in ExpectAttr. Strings are turned into UTF-8 so that a
// mismatch prints as readable text.
void ExpectText(const TJwwEntText& a, const TJwwEntText& b, const std::string& where) {
  EXPECT_EQ(a.att.Col, b.att.Col) << where;
  EXPECT_EQ(a.no, b.no) << where;
  EXPECT_EQ(a.cc, b.cc) << where;
  EXPECT_EQ(a.cn, b.cn) << where;
  EXPECT_EQ(a.mw, b.mw) << where;
  EXPECT_EQ(a.mh, b.mh) << where;
  EXPECT_EQ(a.md, b.md) << where;
  EXPECT_EQ(a.x1, b.x1) << where;
  EXPECT_EQ(a.y1, b.y1) << where;
  EXPECT_EQ(a.x2, b.x2) << where;
  EXPECT_EQ(a.y2, b.y2) << where;
  EXPECT_EQ(Utf8(a.fo), Utf8(b.fo)) << where;
  EXPECT_EQ(Utf8(a.st), Utf8(b.st)) << where;
}

// Color is compared only when the source element's Col is 10; with another Col, a difference in
// Color is no failure. Callers compare Col itself first, through ExpectAttr.
template <typename Solid>
void ExpectSolidColour(const Solid& a, const Solid& b, const std::string& where) {
  if (a.att.Col == 10) {
    EXPECT_EQ(a.Color, b.Color) << where;
  }
}

// Each entry's no is an index into the array of its kind, and the two indices drift apart once a
// rejected element of that kind is skipped. Coordinates are compared with ==, without tolerance,
// so the written numbers must restore the very same values.
void ExpectSameElement(const TJGdata& d1, const TJwwEntNo& e1, const TJGdata& d2,
                       const TJwwEntNo& e2, const std::string& where) {
  // The kind of the first entry picks the array in both stores, so a differing kind has to stop
  // here, before e2.no is used as an index into the wrong array.
  ASSERT_EQ(e1.yn, e2.yn) << where;
  const auto i = static_cast<size_t>(e1.no);
  const auto j = static_cast<size_t>(e2.no);
  switch (e1.yn) {
    case jkLine: {
      const auto &a = d1.EntLine[i], &b = d2.EntLine[j];
      ExpectAttr(a.att, b.att, true, true, true, where);
      EXPECT_EQ(b.CrvNo, 0) << where;
      EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) << where;
      break;
    }
    case jkCirc: {
      const auto &a = d1.EntCirc[i], &b = d2.EntCirc[j];
      ExpectAttr(a.att, b.att, true, true, true, where);
      EXPECT_TRUE(a.cx == b.cx && a.cy == b.cy && a.cr == b.cr) << where;
      break;
    }
    case jkArc: {
      const auto &a = d1.EntArc[i], &b = d2.EntArc[j];
      ExpectAttr(a.att, b.att, true, true, true, where);
      EXPECT_TRUE(a.cx == b.cx && a.cy == b.cy && a.cr == b.cr && a.sa == b.sa && a.ea == b.ea &&
                  a.he == b.he && a.ka == b.ka)
          << where;
      break;
    }
    case jkText: {
      const auto &a = d1.EntText[i], &b = d2.EntText[j];
      ExpectAttr(a.att, b.att, false, false, false, where);
      ExpectText(a, b, where);
      break;
    }
    case jkPnt: {
      const auto &a = d1.EntPnt[i], &b = d2.EntPnt[j];
      ExpectAttr(a.att, b.att, true, false, true, where);
      EXPECT_TRUE(a.px == b.px && a.py == b.py) << where;
      break;
    }
    case jkMark: {
      const auto &a = d1.EntMark[i], &b = d2.EntMark[j];
      ExpectAttr(a.att, b.att, true, false, true, where);
      EXPECT_TRUE(a.px == b.px && a.py == b.py && a.ang == b.ang) << where;
      // A bai within 1e-10 of zero comes back as 1, others unchanged: 0 gives 1, -2 stays -2.
      EXPECT_EQ(b.bai, std::fabs(a.bai) <= 1e-10 ? 1.0 : a.bai) << where;
      // Codes outside -7 to 11 come back as -3: 11 stays 11, while 12 and -8 both become -3.
      EXPECT_EQ(b.cod, a.cod < -7 || a.cod > 11 ? -3 : a.cod) << where;
      break;
    }
    case jkDim: {
      const auto &a = d1.EntDim[i], &b = d2.EntDim[j];
      // The flag lines stand before "msg" and reach the dimension line when read back.
      EXPECT_EQ(a.att.LGrp, b.att.LGrp) << where;
      EXPECT_EQ(a.att.Lay, b.att.Lay) << where;
      // The flags of the dimension and of its line arrive merged on the line: 4 on the dimension
      // and 1 on the line read back as 5.
      EXPECT_EQ(a.att.Attr | a.lin.att.Attr, b.lin.att.Attr) << where;
      EXPECT_EQ(a.lin.att.Col, b.lin.att.Col) << where;
      EXPECT_EQ(a.lin.att.Ltp, b.lin.att.Ltp) << where;
      EXPECT_EQ(a.lin.att.Wid, b.lin.att.Wid) << where;
      EXPECT_TRUE(a.lin.x1 == b.lin.x1 && a.lin.y1 == b.lin.y1 && a.lin.x2 == b.lin.x2 &&
                  a.lin.y2 == b.lin.y2)
          << where;
      ExpectText(a.txt, b.txt, where);
      break;
    }
    case jkSld2: {
      const auto &a = d1.EntSld2[i], &b = d2.EntSld2[j];
      ExpectAttr(a.att, b.att, true, false, true, where);
      ExpectSolidColour(a, b, where);
      EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) << where;
      break;
    }
    case jkSld3: {
      const auto &a = d1.EntSld3[i], &b = d2.EntSld3[j];
      ExpectAttr(a.att, b.att, true, false, false, where);
      ExpectSolidColour(a, b, where);
      EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.x3 == b.x3 &&
                  a.y3 == b.y3)
          << where;
      break;
    }
    case jkSld4: {
      const auto &a = d1.EntSld4[i], &b = d2.EntSld4[j];
      ExpectAttr(a.att, b.att, true, false, false, where);
      ExpectSolidColour(a, b, where);
      EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.x3 == b.x3 &&
                  a.y3 == b.y3 && a.x4 == b.x4 && a.y4 == b.y4)
          << where;
      break;
    }
    case jkSldC:
    case jkSldE: {
      // Only the array of the element's own kind is indexed; i and j may lie beyond the end of the
      // other one.
      const auto& a = e1.yn == jkSldC ? d1.EntSldC[i] : d1.EntSldE[i];
      const auto& b = e1.yn == jkSldC ? d2.EntSldC[j] : d2.EntSldE[j];
      ExpectAttr(a.att, b.att, true, false, e1.yn == jkSldE, where);
      ExpectSolidColour(a, b, where);
      EXPECT_TRUE(a.cx == b.cx && a.cy == b.cy && a.cr == b.cr && a.he == b.he && a.ka == b.ka &&
                  a.sa == b.sa && a.da == b.da && a.fl == b.fl)
          << where;
      break;
    }
    case jkSldO:
    case jkSldG: {
      const auto& a = e1.yn == jkSldO ? d1.EntSldO[i] : d1.EntSldG[i];
      const auto& b = e1.yn == jkSldO ? d2.EntSldO[j] : d2.EntSldG[j];
      ExpectAttr(a.att, b.att, true, false, false, where);
      ExpectSolidColour(a, b, where);
      EXPECT_TRUE(a.cx == b.cx && a.cy == b.cy && a.cr == b.cr && a.he == b.he && a.ka == b.ka &&
                  a.sa == b.sa && a.da == b.da && a.ri == b.ri)
          << where;
      break;
    }
    default:
      FAIL() << "unexpected kind " << e1.yn << " " << where;
  }
}

struct RoundTripCase {
  uint32_t seed;
  TextEncoding encoding;
};

// A failing case names its seed and encoding, in the test's name and in its message.
std::string CaseName(const RoundTripCase& c) {
  // Indexed by the enumerator's value, so the order here must follow TextEncoding. The result,
  // such as AnsiSeed1, holds letters and digits only, as GoogleTest expects of parameter names.
  const char* const encodings[] = {"Ansi", "Utf8", "Utf16LE", "Utf16BE"};
  return encodings[static_cast<int>(c.encoding)] + std::string("Seed") + std::to_string(c.seed);
}
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of RoundTripCase.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << CaseName(c);
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, SavedFileReadsBackAsTheSameElements) {
  TGeneratorOptions options;
  options.elements = 4000;
  options.seed = GetParam().seed;
  options.encoding = GetParam().encoding;
  ScratchFolder folder;
  const auto input = folder / "input.txt";
  const auto output = folder / "JWC_TEMP.TXT";
  { std::ofstream(input, std::ios::binary) << GenerateExchangeFile(options); }

  // The stream that wrote the input was a temporary, so the file is already flushed and closed
  // when it is opened here.
  TJGdata d1;
  d1.OpenTempFile(input.u16string());
  // Guards against a pass on a nearly empty store, where the loop below would have little to
  // compare.
  ASSERT_GT(d1.EntN, 3000);
  d1.S_Init();
  d1.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  ASSERT_TRUE(d1.SaveTempFile(output.u16string()));

  TJGdata d2;
  d2.Mojisyu = d1.Mojisyu;  // the text types are header values the written form does not restate
  d2.OpenTempFile(output.u16string());
  EXPECT_EQ(d2.MojiCode, GetParam().encoding == TextEncoding::Utf8);
  EXPECT_EQ(d2.Zusun, d1.Zusun);

  // Position in the second store; it advances only past elements that were expected to travel,
  // while i runs over all of the first store.
  int32_t j = 0;
  // Indexed by kind, so kind values must stay below 16.
  int32_t compared[16] = {};
  for (int32_t i = 0; i < d1.EntN; ++i) {
    const TJwwEntNo& e1 = d1.EntNo[static_cast<size_t>(i)];
    if (Rejected(d1, e1)) continue;
    // Ends the test before j is used to index past the last element read back.
    ASSERT_LT(j, d2.EntN) << "element " << i << " is missing";
    ExpectSameElement(d1, e1, d2, d2.EntNo[static_cast<size_t>(j)],
                      "element " + std::to_string(i) + " of kind " + std::to_string(e1.yn));
    ++compared[e1.yn];
    ++j;
    // Stops at the first mismatch, since one lost element would shift all later pairs. HasFailure
    // also sees the non-fatal checks, including those on the header values above.
    if (HasFatalFailure() || testing::Test::HasFailure()) return;
  }
  // Catches surplus elements at the end of the second store.
  EXPECT_EQ(j, d2.EntN);
  // The file exercised every kind that can travel.
  for (int kind = jkLine; kind <= jkSldG; ++kind) {
    // Rejected drops every jkBlk, so its count stays 0.
    if (kind != jkBlk) {
      EXPECT_GT(compared[kind], 0) << "kind " << kind;
    }
  }
  // Proves that the check for CrvNo 0 after reading back means something: some source lines did
  // carry a curve number.
  int32_t curveLines = 0;
  for (int32_t i = 0; i < d1.EntLineN; ++i)
    curveLines += d1.EntLine[static_cast<size_t>(i)].CrvNo > 0;
  EXPECT_GT(curveLines, 0);

  // Once rejected elements are gone (their attribute lines stay in the first output), writing
  // back is stable: what was read back writes back to the very same lines.
  const auto writeBack = [&](TJGdata& d, const std::filesystem::path& path) {
    // Both write-backs start from the first store's current layer group and layer, so a difference
    // between their outputs cannot come from there.
    d.CurLGrp = d1.CurLGrp;
    d.CurLay = d1.CurLay;
    d.S_Init();
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    // An ASSERT would not compile here, because it returns without a value and this lambda returns
    // the lines.
    EXPECT_TRUE(d.SaveTempFile(path.u16string()));
    return BufferLines(d);
  };
  const Lines second = writeBack(d2, folder / "second.txt");
  TJGdata d3;
  d3.Mojisyu = d1.Mojisyu;
  d3.OpenTempFile((folder / "second.txt").u16string());
  const Lines third = writeBack(d3, folder / "third.txt");
  // Running to the shorter length lets the first differing line be named before the sizes are
  // compared.
  for (size_t k = 0; k < std::min(second.size(), third.size()); ++k) {
    ASSERT_EQ(second[k], third[k]) << "line " << k;
  }
  EXPECT_EQ(second.size(), third.size());
  // The saved bytes are compared as well, which covers what the buffered lines do not show, such
  // as the encoding.
  EXPECT_EQ(ReadBytes(folder / "second.txt"), ReadBytes(folder / "third.txt"));
}

// GoogleTest needs distinct names within a suite, so an encoding used twice needs different seeds:
// AnsiSeed1 and AnsiSeed4.
INSTANTIATE_TEST_SUITE_P(Generated, RoundTrip,
                         ::testing::Values(RoundTripCase{1, TextEncoding::Ansi},
                                           RoundTripCase{2, TextEncoding::Utf8},
                                           RoundTripCase{3, TextEncoding::Utf16LE},
                                           RoundTripCase{4, TextEncoding::Ansi}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                           return CaseName(info.param);
                         });

}  // namespace
