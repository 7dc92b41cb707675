#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <set>

class QMessageBox;

// The few texts the runtime shows before any page exists, in six languages, and the dialog that shows them.
namespace vantorel::runtime {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Standard button kinds, in the order a dialog creates and shows them.
enum class TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
using TMsgDlgButtons = std::set<TMsgDlgBtn>;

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

// Builds the dialog LocalizedMessageDlg shows: one button per kind in Buttons, in the order of the kinds, the
// n-th taking ButtonCaptions[n] when there is one and its standard caption otherwise.
std::unique_ptr<QMessageBox> CreateLocalizedMessageDlg(const QString &Msg, TMsgDlgType DlgType,
                                                       const TMsgDlgButtons &Buttons,
                                                       const QStringList &ButtonCaptions, const QString &Caption);

// Shows the dialog modally (owned by no window) and returns the kind of the button that ended it. Closing the
// dialog counts as its Cancel button, else its No button, else its first button. A program without a display (no
// widget application) writes the caption and the message to standard error instead and returns the same result
// as closing the dialog.
TMsgDlgBtn LocalizedMessageDlg(const QString &Msg, TMsgDlgType DlgType, const TMsgDlgButtons &Buttons,
                               const QStringList &ButtonCaptions, const QString &Caption);

} // namespace vantorel::runtime
