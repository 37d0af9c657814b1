/*
 * Turns the counts of a run into an ordered list of warnings, from which the other functions
 * derive whether to ask the user and what to tell the host. Both of those pass over OutOfSight, so
 * a list holding nothing else needs no confirmation and yields no notice lines.
 */
#include "layers/ConversionWarnings.h"

namespace {

std::u16string DigitsText(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string HostNotice(const TConversionWarning& warning) {
  switch (warning.kind) {
    case TWarningKind::NotWrittenBack:
      return u"w418: 書き戻せない要素 " + DigitsText(warning.count) + u" 件は Jw_cad から消えます";
    case TWarningKind::KeptProtected:
      return u"w418: プロテクトのため " + DigitsText(warning.count) + u" 件は移動していません";
    // HostNoticeLines filters this kind out first; the empty text returned for it would otherwise
    // make a bare "h#" line.
    case TWarningKind::OutOfSight:
      break;
  }
  return {};
}

}  // namespace

std::vector<TConversionWarning> ConversionWarnings(int64_t notWrittenBack, int64_t keptProtected,
                                                   int64_t outOfSight) {
  std::vector<TConversionWarning> warnings;
  // Zero or negative counts add nothing: (0, 3, 5) gives KeptProtected 3, then OutOfSight 5.
  if (notWrittenBack > 0) warnings.push_back({TWarningKind::NotWrittenBack, notWrittenBack});
  if (keptProtected > 0) warnings.push_back({TWarningKind::KeptProtected, keptProtected});
  if (outOfSight > 0) warnings.push_back({TWarningKind::OutOfSight, outOfSight});
  return warnings;
}

bool NeedsConfirmation(std::span<const TConversionWarning> warnings) {
  for (const TConversionWarning& warning : warnings)
    if (warning.kind != TWarningKind::OutOfSight) return true;
  return false;
}

std::vector<std::u16string> HostNoticeLines(std::span<const TConversionWarning> warnings) {
  std::vector<std::u16string> lines;
  for (const TConversionWarning& warning : warnings) {
    if (warning.kind != TWarningKind::OutOfSight) lines.push_back(u"h#" + HostNotice(warning));
  }
  return lines;
}
