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
  KeptProtected,   // elements left where they are: the host could not put them on a protected layer
  OutOfSight,      // elements moved to a hidden layer group or layer: said, and moved all the same
};

struct TConversionWarning {
  TWarningKind kind;
  int64_t count;
};

std::vector<TConversionWarning> ConversionWarnings(int64_t notWrittenBack,
                                                   int64_t keptProtected = 0,
                                                   int64_t outOfSight = 0);

// Whether OK must ask before it converts: a warning of elements lost or not moved.
bool NeedsConfirmation(std::span<const TConversionWarning> warnings);

// The host's notice lines for the warnings ("h#" and the text), to follow "hd"; elements out of
// sight are the user's choice and get none.
std::vector<std::u16string> HostNoticeLines(std::span<const TConversionWarning> warnings);
