#include "FontFallback.h"

#include <QStringList>

namespace {

constexpr int kPixelSize = 13;

QFont PixelFont(const QString& family) {
  QFont font(family);
  font.setPixelSize(kPixelSize);  // pixels, not points: the layout is laid out in pixels
  return font;
}

}  // namespace

QFont TahomaFont() {
  return PixelFont(QStringLiteral("Tahoma"));
}

QFont MsGothicFont() {
  return PixelFont(QStringLiteral(u"ＭＳ ゴシック"));
}

void InstallFontSubstitutes() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Proportional UI texts, then the monospaced gothic of the clear buttons.
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                              QStringLiteral("VL PGothic"), QStringLiteral("DejaVu Sans")});
  const QStringList gothic = {QStringLiteral("Noto Sans Mono CJK JP"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
                              QStringLiteral("VL Gothic")};
  QFont::insertSubstitutions(QStringLiteral(u"ＭＳ ゴシック"), gothic);
  QFont::insertSubstitutions(QStringLiteral("MS Gothic"), gothic);
}
