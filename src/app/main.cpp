// w418: started by the host CAD after it has written JWC_TEMP.TXT beside the program. No
// command-line argument is read.
#include <QApplication>

#include "EscapeKeyProbe.h"
#include "FontFallback.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // A top-level Qt window carries its own task-bar button; nothing more is needed for that.
  QApplication::setApplicationDisplayName(QStringLiteral(u"w418－線色→レイヤ変換"));
  InstallFontSubstitutes();
  InstallEscapeKeyProbe();

  TForm1 form;
  form.show();
  return QApplication::exec();  // ends when the window has closed
}
