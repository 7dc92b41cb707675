/*
 * A dialog that fetches the release history text when it is first shown and, once the user picks a
 * path, streams the release into a QSaveFile. Both transfers share the one FReply slot: each
 * finished handler clears it and schedules the reply's deletion, while the destructor and done
 * abort whatever is still pending. FIsDownloading blocks the close button and turns reject into
 * cancelling the download. The dialog accepts only after SaveRelease commits the file, and the
 * caller then reads DownloadedReleasePath.
 */
#include "ide/services/NewVersionInfoForm.h"

#include "ide/services/ProgramServerUtils.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/StrUtils.h"
#include "shared/core/SysUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

// Fixed, as the text of the error is the network layer's own.
const QString HistoryErrorText =
    QStringLiteral("\nSorry, an error occurs and the program cannot retrieve the latest changes.\n\n"
                   "Please, check if your computer is connected to Internet.\n\nError message:\n\n");
const QString DownloadErrorText =
    QStringLiteral("\nSorry, an error occurs and the program cannot download the new release.\n\n"
                   "Please, check if your computer is connected to Internet.\n\nError message:\n\n");

// Fixed white and black colours make the tip look the same under any palette; the layout takes
// ownership when it is added.
QLabel *TipPanel() {
  auto *tip = new QLabel(TI18nModule::Tr(QStringLiteral(
      "A new release of Keldane Vantorel has been found. You can read about the program history with the last "
      "release changes. After read the last changes you can proceed to download and install the new product "
      "release.")));
  tip->setWordWrap(true);
  tip->setMargin(8);
  tip->setAutoFillBackground(true);
  QPalette palette = tip->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  tip->setPalette(palette);
  return tip;
}

// Gives 0 when the reply carries no HTTP status, as after a connection failure.
int HttpStatus(const QNetworkReply &reply) { return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

} // namespace

TNewVersionInfoForm::TNewVersionInfoForm(TProgramConfig &config, QWidget *parent)
    : TPlacedDialog(config.NewVersionInfoForm.Position, parent,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FNetwork(new QNetworkAccessManager(this)), FHistoryEdit(new QPlainTextEdit),
      FDownloadProgressBar(new QProgressBar),
      FOkButton(new QPushButton(TI18nModule::Tr(QStringLiteral("Download the latest release")))),
      FCancelButton(new QPushButton(TI18nModule::Tr(QStringLiteral("Cancel")))) {
  setWindowTitle(TI18nModule::Tr(QStringLiteral("New release found!")));
  setMinimumSize(657, 450);
  auto *latestChanges = new QLabel(TI18nModule::Tr(QStringLiteral("Latest changes")));
  QFont bold = latestChanges->font();
  bold.setBold(true);
  latestChanges->setFont(bold);
  // Plain text only: the history comes from the network and is never read as markup.
  FHistoryEdit->setReadOnly(true);
  FHistoryEdit->setPlainText(
      QStringLiteral("\n") +
      TI18nModule::Tr(
          QStringLiteral("A new product release has been found and the program is getting the latest changes now...")));
  FDownloadProgressBar->setVisible(false);
  // Only HistoryFinished enables OK, so no download can start before the history has been shown.
  FOkButton->setEnabled(false);
  FOkButton->setDefault(true);
  auto *buttons = new QDialogButtonBox;
  buttons->addButton(FOkButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(FCancelButton, QDialogButtonBox::RejectRole);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(latestChanges);
  layout->addWidget(FHistoryEdit, 1);
  layout->addWidget(TipPanel());
  layout->addWidget(FDownloadProgressBar);
  layout->addWidget(buttons);
  connect(FOkButton, &QPushButton::clicked, this, &TNewVersionInfoForm::OkButtonClick);
  // Cancel goes through reject, which cancels a running download instead of closing the dialog.
  connect(FCancelButton, &QPushButton::clicked, this, &TNewVersionInfoForm::reject);
}

TNewVersionInfoForm::~TNewVersionInfoForm() {
  if (FReply) {
    // Disconnecting before the abort keeps the finished handlers from running on an object that is
    // being destroyed.
    FReply->disconnect(this);
    FReply->abort();
  }
}

void TNewVersionInfoForm::showEvent(QShowEvent *event) {
  TPlacedDialog::showEvent(event);
  // showEvent runs again after every hide and show; the flag limits the history to one request.
  if (FHistoryRequested)
    return;
  FHistoryRequested = true;
  // The request starts from the event loop, after the show has finished.
  QTimer::singleShot(500, this, &TNewVersionInfoForm::DownloadHistory);
}

void TNewVersionInfoForm::DownloadHistory() {
  setCursor(Qt::WaitCursor);
  FReply = FNetwork->get(TProgramServerUtils::Request(TProgramServerUtils::HistoryUrl()));
  HistoryLimits.Apply(*FReply);
  connect(FReply, &QNetworkReply::downloadProgress, this, &TNewVersionInfoForm::ShowProgress);
  connect(FReply, &QNetworkReply::finished, this, &TNewVersionInfoForm::HistoryFinished);
}

void TNewVersionInfoForm::HistoryFinished() {
  // FReply is cleared first so that done and the destructor do not abort a reply that has already
  // finished; deleteLater keeps it readable for the rest of this handler.
  QNetworkReply *reply = FReply;
  FReply = nullptr;
  reply->deleteLater();
  unsetCursor();
  FDownloadProgressBar->setVisible(false);
  // Any transfer error closes the dialog, so a failed history never leaves the OK button enabled.
  if (const QString error = TTransferLimits::ErrorText(*reply); !error.isEmpty()) {
    if (I18nModule)
      I18nModule->ShowError(HistoryErrorText + error);
    TPlacedDialog::reject();
    return;
  }
  FHistoryEdit->setPlainText(QString::fromUtf8(reply->readAll()));
  FOkButton->setEnabled(true);
}

// The desktop folder as the user's XDG settings name it, where it exists; the working folder would be anywhere.
QString TNewVersionInfoForm::ReleaseFolder() {
  const QString desktop = TSysUtils::GetUserDesktopDirPath();
  // Falls back to the home folder when the desktop path is empty or is not a directory.
  return !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

QString TNewVersionInfoForm::AskReleasePathWithDialog() {
  QFileDialog dialog(this, TI18nModule::Tr(QStringLiteral("Save the new release")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setLabelText(QFileDialog::Accept, TI18nModule::Tr(QStringLiteral("Save the new release")));
  dialog.setNameFilter(TI18nModule::Tr(QStringLiteral("Executable files")) + QStringLiteral(" (*.exe)"));
  dialog.setDefaultSuffix(QStringLiteral("exe"));
  dialog.setDirectory(ReleaseFolder());
  dialog.selectFile(TProgramServerUtils::ReleaseFileName());
  // value(0) gives an empty string when nothing is selected, which OkButtonClick treats as a
  // cancel.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// The release goes into a file that takes the chosen name only when the whole release has arrived, so a
// cancelled or failed download leaves whatever was there before.
void TNewVersionInfoForm::OkButtonClick() {
  // A non-empty AskReleasePath replaces the file dialog.
  const QString path = AskReleasePath ? AskReleasePath() : AskReleasePathWithDialog();
  if (path.isEmpty())
    return;
  FReleaseFile = std::make_unique<QSaveFile>(path);
  if (!FReleaseFile->open(QIODevice::WriteOnly)) {
    if (I18nModule)
      I18nModule->ShowError(
          TStrUtils::FormatStr(TI18nModule::Tr(QStringLiteral("The release cannot be saved as \"%s\".")), path) +
          QStringLiteral("\n\n") + FReleaseFile->errorString());
    // Dropping the file lets the next try start over with a new one.
    FReleaseFile.reset();
    return;
  }
  FDownloadedReleasePath = path;
  FOkButton->setEnabled(false);
  FIsDownloading = true;
  // Cleared so that an earlier cancel does not silence the errors of this attempt.
  FCancelDownload = false;
  FReply = FNetwork->get(TProgramServerUtils::Request(TProgramServerUtils::ReleaseDownloadUrl()));
  DownloadLimits.Apply(*FReply);
  // Bytes are written as they arrive instead of being held in memory until the end.
  connect(FReply, &QNetworkReply::readyRead, this, [this] { WriteReleaseBytes(*FReply); });
  connect(FReply, &QNetworkReply::downloadProgress, this, &TNewVersionInfoForm::ShowProgress);
  connect(FReply, &QNetworkReply::finished, this, &TNewVersionInfoForm::DownloadFinished);
}

// Only the body of a successful answer is the release; an error page is never written. A write that fails ends
// the download, and the file's error says why.
void TNewVersionInfoForm::WriteReleaseBytes(QNetworkReply &reply) {
  // After an abort the reply is no longer readable, and the file is left alone.
  if (!reply.isReadable())
    return; // aborted
  const QByteArray bytes = reply.readAll();
  // The body of any other status is still read, so it is discarded instead of piling up.
  if (HttpStatus(reply) == 200 && FReleaseFile->write(bytes) != bytes.size())
    reply.abort();
}

// A download that fails says why, unless the user cancelled it; the dialog stays open for another try.
void TNewVersionInfoForm::DownloadFinished() {
  QNetworkReply *reply = FReply;
  FReply = nullptr;
  reply->deleteLater();
  // Writes any bytes still unread when finished arrives, before the outcome is judged.
  WriteReleaseBytes(*reply);
  const QString error = SaveRelease(*reply);
  FReleaseFile.reset(); // without a commit the chosen file stays as it was
  FDownloadProgressBar->setVisible(false);
  FIsDownloading = false;
  FOkButton->setEnabled(true);
  if (error.isEmpty())
    accept();
  else if (!FCancelDownload && I18nModule)
    I18nModule->ShowError(DownloadErrorText + error);
}

// The checks run in this order so that a failed write, which aborted the reply, reports the file's
// error rather than the abort. Then come transfer errors and then the status, so a 404 without a
// transfer error gives "HTTP 404". Only then is the file committed.
QString TNewVersionInfoForm::SaveRelease(const QNetworkReply &reply) {
  if (FReleaseFile->error() != QFileDevice::NoError)
    return FReleaseFile->errorString();
  if (const QString error = TTransferLimits::ErrorText(reply); !error.isEmpty())
    return error;
  if (HttpStatus(reply) != 200)
    return QStringLiteral("HTTP %1").arg(HttpStatus(reply));
  return FReleaseFile->commit() ? QString() : FReleaseFile->errorString();
}

void TNewVersionInfoForm::ShowProgress(qint64 received, qint64 total) {
  FDownloadProgressBar->setVisible(true);
  // A total that is unknown, zero or negative sets the range to 0..0, which shows a busy bar; 512
  // of 2048 bytes shows 25.
  FDownloadProgressBar->setRange(0, total > 0 ? 100 : 0);
  if (total > 0)
    FDownloadProgressBar->setValue(int(received * 100 / total));
}

void TNewVersionInfoForm::CancelButtonClick() {
  // Set before the abort, so that DownloadFinished sees it and shows no error of its own.
  FCancelDownload = true;
  FReply->abort(); // ends the download at once, through DownloadFinished
  if (I18nModule)
    I18nModule->ShowMessage(TI18nModule::Tr(QStringLiteral("The download has been cancelled.")));
}

void TNewVersionInfoForm::reject() {
  // The Escape key also lands here through QDialog, so it cancels a download the same way.
  if (FIsDownloading)
    CancelButtonClick();
  else
    TPlacedDialog::reject();
}

// The window's close button does nothing while the release downloads; Cancel stops it.
void TNewVersionInfoForm::closeEvent(QCloseEvent *event) {
  if (FIsDownloading)
    event->ignore();
  else
    TPlacedDialog::closeEvent(event);
}

void TNewVersionInfoForm::done(int result) {
  if (FReply) { // the history, when the dialog closes before it came
    FReply->disconnect(this);
    FReply->abort();
  }
  // Clears the wait cursor set by DownloadHistory when the dialog closes before the history came.
  unsetCursor();
  TPlacedDialog::done(result);
}

} // namespace vantorel::ide
