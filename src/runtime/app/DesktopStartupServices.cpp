/*
 * Implements the start-up's desktop services on Qt widgets. It creates the QApplication at most
 * once from the argc and argv it was given, and sets the program's icon on all windows. It applies
 * themes and shows localized error and confirmation dialogs. The installer splash stays alive in a
 * member until destruction, when it is released before the application. The password prompt runs
 * as a modal dialog, and a restart launches the program again.
 */
#include "runtime/app/DesktopStartupServices.h"

#include "runtime/app/ExeIcon.h"
#include "runtime/ui/EdgeInstallerForm.h"
#include "runtime/ui/LocalizedMessages.h"
#include "runtime/ui/RequirePasswordForm.h"
#include "ui/StylesUtils.h"
#include "shared/core/SysUtils.h"

#include <QApplication>

namespace vantorel::runtime {

TDesktopStartupServices::TDesktopStartupServices(int &argc, char **argv, const QString &programPath)
    : FArgc(argc), FArgv(argv), FProgramPath(programPath) {}

// The splash is a window: it goes before the application object.
TDesktopStartupServices::~TDesktopStartupServices() { FInstallerSplash.reset(); }

void TDesktopStartupServices::CreateApplication(const QString &title) {
  // Later calls do nothing, so only one application object is ever made and the first title is the
  // one kept.
  if (FApplication)
    return;
  FApplication = std::make_unique<QApplication>(FArgc, FArgv);
  // The name, not a display name: the toolkit would add a display name to every window's caption. The window
  // class takes it when the first window is made.
  if (!title.isEmpty())
    QCoreApplication::setApplicationName(title);
  // The returned icon reads the program file only the first time it is used.
  QApplication::setWindowIcon(TExeIcon::Load(FProgramPath));
}

void TDesktopStartupServices::ApplyTheme(const QString &themeName) { TStylesUtils::TrySetStyle(themeName, true); }

void TDesktopStartupServices::ShowError(const QString &text) {
  // Shows one button labelled with the localized accept text, and ignores which button was used.
  LocalizedMessageDlg(text, TMsgDlgType::Error, {TMsgDlgBtn::Yes}, {GetLocalizedMessage(lmAcceptButton)},
                      GetLocalizedMessage(lmErrorCaption));
}

bool TDesktopStartupServices::ConfirmInstall() {
  // True only when Yes is chosen; any other result gives false.
  return LocalizedMessageDlg(GetLocalizedMessage(lmEngineMissingInstallNow), TMsgDlgType::Confirmation,
                             {TMsgDlgBtn::Yes, TMsgDlgBtn::Cancel},
                             {GetLocalizedMessage(lmAcceptButton), GetLocalizedMessage(lmCancelButton)},
                             GetLocalizedMessage(lmConfirmCaption)) == TMsgDlgBtn::Yes;
}

void TDesktopStartupServices::ShowInstallerSplash(int formColor, int indicatorColor, int indicatorType) {
  // A second call replaces the earlier splash, and the unique_ptr destroys the old one.
  FInstallerSplash = std::make_unique<TEdgeInstallerForm>();
  FInstallerSplash->SetFormColor(formColor);
  FInstallerSplash->SetIndicatorColor(indicatorColor);
  FInstallerSplash->SetIndicatorType(indicatorType);
  // Shown without blocking. The splash lives in the member until the destructor, so it stays up
  // while the installer runs.
  FInstallerSplash->show();
}

bool TDesktopStartupServices::AskPassword(const QString &caption, const QString &password) {
  // exec blocks until the dialog closes, and only an accepted dialog returns true.
  TRequirePasswordForm prompt;
  prompt.setWindowTitle(caption);
  prompt.SetPassword(password);
  return prompt.exec() == QDialog::Accepted;
}

// The program is started again with no arguments.
void TDesktopStartupServices::RestartProgram(const QString &programPath) { TSysUtils::ShellExec(programPath, {}); }

} // namespace vantorel::runtime
