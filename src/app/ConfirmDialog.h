// The Yes/No confirmation of the table editor: title "確認", buttons "はい(&Y)" and "いいえ(&N)",
// Yes the default. Esc and the close box answer No, so a dismissal never clears anything.
#pragma once

#include <QString>

class QWidget;

// True only when the user chose Yes.
bool ConfirmYesNo(QWidget* parent, const QString& message);
