#include "ConfirmDialog.h"

#include <QMessageBox>
#include <QPushButton>

bool ConfirmYesNo(QWidget* parent, const QString& message) {
  // Messages break their lines with CR LF; Qt's labels break at LF alone.
  QString text = message;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Question, QStringLiteral(u"確認"), text, QMessageBox::NoButton,
                  parent);
  QPushButton* yes = box.addButton(QStringLiteral(u"はい(&Y)"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral(u"いいえ(&N)"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);  // Esc and the close box
  box.exec();
  return box.clickedButton() == yes;
}
