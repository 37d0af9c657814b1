// Exchange files shaped as the host writes them when the batch file asks for the names and
// states of the layer groups and layers (#gn): the header of a real capture, a few elements on
// two layers, and the host's list of groups and layers with their states and names, before the
// elements (behind the header's "#") or after them, for every group (#g1) or for the write
// group only.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/TextCodec.h"

namespace layer_state_drawing {

enum class TListAt { None, BeforeElements, AfterElements };
enum class TListOf { WriteGroupOnly, EveryGroup };

// States that differ from the host's "11" (editable and shown), by group and by group * 16 +
// layer.
struct TStates {
  std::map<int, int> groups;
  std::map<int, int> layers;
};

inline constexpr char kHex[] = "0123456789ABCDEF";

// The capture's header: padded "hcc" columns, an empty "file=", the font of the write layer.
inline std::u16string Header() {
  return u"hq\r\nfile=\r\nhk 0\r\n"
         u"hs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
         u"hcw 2 2.5 3 4 5 6 7 8 9 10\r\nhch 2 2.5 3 4 5 6 7 8 9 10\r\n"
         u"hcd 0 0 0.5 0.5 0.5 0.5 1 1 1 1\r\n"
         u"hcc      1      1      2      2      3      3      4      4      5      5\r\n"
         u"hn 7306.10278372591 -2989.07922912206 7306.10278372591 -2989.07922912206\r\n"
         u"lg0\r\nly0\r\nlc2\r\nlt1\r\ncn2\r\ncn\"$<ＭＳ ゴシック>\r\n#\r\n";
}

// Colour 1 and 3 on group 0 layer 0, then on group 2 layer 3; colour 2 on group 0 layer 0.
inline std::u16string Elements() {
  return u"lc1\r\n -5000 0 5000 0\r\nlc2\r\n0 1 10 1\r\nlc3\r\n0 2 10 2\r\n"
         u"lg2\r\nly3\r\nlc3\r\n0 3 10 3\r\nlc1\r\n0 4 10 4\r\n";
}

// Names with blanks and full-width text, as drafters name their layers.
inline std::u16string GroupName(int group) {
  return group == 0 ? u"1階 平面図" : u"グループ" + std::u16string(1, char16_t(u'０' + group % 10));
}
inline std::u16string LayerName(int group, int layer) {
  if (layer == 3) return u"建具　A";
  return u"壁 " + std::u16string(1, char16_t(kHex[group])) +
         std::u16string(1, char16_t(kHex[layer]));
}

inline std::u16string StateList(TListOf of, const TStates& states) {
  std::u16string list;
  const auto number = [](int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  };
  const auto state = [](const std::map<int, int>& given, int key) {
    const auto found = given.find(key);
    return found == given.end() ? 11 : found->second;
  };
  for (int group = 0; group < (of == TListOf::EveryGroup ? 16 : 1); ++group) {
    list += u"lg" + std::u16string(1, char16_t(kHex[group])) + u" " +
            number(state(states.groups, group)) + u"\r\nlgn" + GroupName(group) + u"\r\n";
    for (int layer = 0; layer < 16; ++layer)
      list += u"ly" + std::u16string(1, char16_t(kHex[layer])) + u" " +
              number(state(states.layers, group * 16 + layer)) + u"\r\nlyn" +
              LayerName(group, layer) + u"\r\n";
  }
  return list;
}

// The file's bytes in code page 932, as the host writes them.
inline std::string Drawing(TListAt at, TListOf of = TListOf::EveryGroup,
                           const TStates& states = {}) {
  std::u16string text = Header();
  if (at == TListAt::BeforeElements) text += StateList(of, states);
  text += Elements();
  if (at == TListAt::AfterElements) text += u"#\r\n" + StateList(of, states);
  return platform::EncodeText(text, platform::TextEncoding::Ansi);
}

}  // namespace layer_state_drawing
