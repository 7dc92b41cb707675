/*
 * Runs the release check either quietly at start, with its state sent as Information texts, or on
 * request, with a wait cursor and message boxes. Each Check connects a single-shot handler to the
 * one TReleaseCheck before starting it, so every start is answered once, and a call made during a
 * running check returns at once. A new release opens the info form, whose accepted signal leads to
 * ReleaseDownloaded, which may close the main window and request the installer's start.
 */
#include "ide/services/ReleaseUpdates.h"

#include "ide/services/ExitStart.h"

#include "ide/services/NewVersionInfoForm.h"
#include "ide/services/ReleaseCheck.h"
#include "shared/core/SysUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QGuiApplication>
#include <QWidget>

namespace vantorel::ide {

namespace {

// Fixed, as the text of the error is the network layer's own.
const QString CheckErrorText =
    QStringLiteral("\nSorry, an error occurs and the program cannot search for new releases.\n\n"
                   "Please, check if your computer is connected to Internet.\n\nError message:\n\n");

} // namespace

TReleaseUpdates::TReleaseUpdates(QWidget &mainWindow, TProgramConfig &config)
    : QObject(&mainWindow), FMainWindow(mainWindow), FConfig(config), FCheck(new TReleaseCheck(this)) {}

bool TReleaseUpdates::IsChecking() const { return FCheck->IsRunning(); }

void TReleaseUpdates::CheckForUpdates() { Check(false); }

void TReleaseUpdates::CheckAtStart() { Check(true); }

void TReleaseUpdates::Check(bool quiet) {
  // Returning here also keeps the override cursor balanced and stops a second handler from waiting
  // on the same answer.
  if (FCheck->IsRunning())
    return;
  if (quiet)
    emit Information(TI18nModule::Tr(QStringLiteral("Searching for new releases...")));
  else
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The single-shot connection is dropped after its first call, so handlers do not pile up over
  // repeated checks.
  connect(
      FCheck, &TReleaseCheck::Finished, this,
      [this, quiet](TReleaseCheck::TOutcome outcome, const QString &errorText) {
        if (!quiet)
          QGuiApplication::restoreOverrideCursor();
        if (quiet && outcome != TReleaseCheck::TOutcome::Failed)
          emit Information(TI18nModule::Tr(outcome == TReleaseCheck::TOutcome::NewRelease
                                               ? QStringLiteral("A new product release has been found!")
                                               : QStringLiteral("Congrats! You are using the latest release!")));
        // A new release always opens the form; otherwise a quiet check, or one without I18nModule,
        // ends here, and only a requested check shows the error or the confirmation.
        if (outcome == TReleaseCheck::TOutcome::NewRelease)
          ShowNewVersionInfo();
        else if (quiet || !I18nModule)
          return;
        else if (outcome == TReleaseCheck::TOutcome::Failed)
          I18nModule->ShowError(CheckErrorText + errorText);
        else
          I18nModule->ShowMessage(
              TI18nModule::Tr(QStringLiteral("Congratulations! You are using the latest version of the product.")));
      },
      Qt::SingleShotConnection);
  FCheck->Start();
}

void TReleaseUpdates::ShowNewVersionInfo() {
  // WA_DeleteOnClose frees the form once it closes, and open shows it window-modal without
  // blocking here.
  auto *form = new TNewVersionInfoForm(FConfig, &FMainWindow);
  form->setAttribute(Qt::WA_DeleteOnClose);
  connect(form, &QDialog::accepted, this, [this, form] { ReleaseDownloaded(form->DownloadedReleasePath()); });
  form->open();
}

// Starting the release installer ends this program first, if the main window agrees to close.
void TReleaseUpdates::ReleaseDownloaded(const QString &path) {
  // Without I18nModule there is no way to ask, so nothing happens.
  if (!I18nModule)
    return;
  const QString launchNow = QStringLiteral("Do you want to launch the downloaded release installer now?");
  // When the main window refuses to close, the flow falls through to the later message as if the
  // user had said no.
  if (I18nModule->Confirm(TI18nModule::Tr(launchNow), TMsgDlgBtn::Yes) && FMainWindow.close()) {
    TExitStart::Request(path);
    return;
  }
  const QString later = QStringLiteral("Ok! You can launch the downloaded release installer later!");
  I18nModule->ShowMessage(TI18nModule::Tr(later));
  // The path is handed to TSysUtils::ShellExplore so that the user can find the installer.
  TSysUtils::ShellExplore(path);
}

} // namespace vantorel::ide
