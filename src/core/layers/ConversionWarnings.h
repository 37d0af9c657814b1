// What a conversion will not do as the table says, known before it runs. The window shows each
// warning in its status line and asks once before OK converts; w418-apply tells the host with a
// notice line right behind "hd". Only warnings with a count above 0 are listed, in a fixed order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class TWarningKind {
  NotWrittenBack,  // elements the write-back drops: after "hd" they are gone from the drawing
};

struct TConversionWarning {
  TWarningKind kind;
  int64_t count;
};

std::vector<TConversionWarning> ConversionWarnings(int64_t notWrittenBack);

// The host's notice lines for the warnings ("h#" and the text), to follow "hd".
std::vector<std::u16string> HostNoticeLines(std::span<const TConversionWarning> warnings);
