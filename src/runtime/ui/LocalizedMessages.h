#pragma once

#include "shared/i18n/MessageDialog.h"

#include <QString>
#include <QStringList>

// The few texts the runtime shows before any page exists, in six languages, and the dialog that shows them.
namespace vantorel::runtime {

// Indexes of the message tables.
enum TLocalizedMessage : int {
  lmLanguageCode = 0,
  lmErrorCaption = 1,
  lmConfirmCaption = 2,
  lmAcceptButton = 3,
  lmCancelButton = 4,
  lmNotValidApplication = 5,
  lmEngineMissingNoInstall = 6,
  lmEngineMissingInstallNow = 7,
  lmEngineInstallDeclined = 8,
  lmEngineInstallFailed = 9,
};

// The user's interface language as a two-letter ISO 639 code ("de"), asked anew on every call: the first
// interface language of the default locale, which is the system's (LANGUAGE, LC_MESSAGES, LANG) unless the
// program sets another.
QString GetUserLanguage();

// The text of a message index (0 to 9) in the user's language; English for any language without a table.
// Throws std::out_of_range("MessageIndex is out of range!") for any other index.
QString GetLocalizedMessage(int MessageIndex);

// Shows the message box modally (also on a platform nobody sees, as the runtime's windows are) and returns the
// button that ended it: the n-th button, in the order of the kinds, takes ButtonCaptions[n] when there is one.
TMsgDlgBtn LocalizedMessageDlg(const QString &Msg, TMsgDlgType DlgType, const TMsgDlgButtons &Buttons,
                               const QStringList &ButtonCaptions, const QString &Caption);

} // namespace vantorel::runtime
