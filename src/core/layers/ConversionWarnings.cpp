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
  }
  return {};
}

}  // namespace

std::vector<TConversionWarning> ConversionWarnings(int64_t notWrittenBack) {
  std::vector<TConversionWarning> warnings;
  if (notWrittenBack > 0) warnings.push_back({TWarningKind::NotWrittenBack, notWrittenBack});
  return warnings;
}

std::vector<std::u16string> HostNoticeLines(std::span<const TConversionWarning> warnings) {
  std::vector<std::u16string> lines;
  for (const TConversionWarning& warning : warnings)
    lines.push_back(u"h#" + HostNotice(warning));
  return lines;
}
