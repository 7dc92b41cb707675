#pragma once

#include "ide/dialogs/PlacedDialog.h"
#include "ide/services/TransferLimits.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSaveFile;

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

// "New release found!": the release history from the maker's server, and the download of the new release to
// a file the user chooses. Ends with OK only once that file is written whole.
class TNewVersionInfoForm : public TPlacedDialog {
  Q_OBJECT

public:
  explicit TNewVersionInfoForm(TProgramConfig &config, QWidget *parent = nullptr);
  ~TNewVersionInfoForm() override;

  // Where the user wants the release; empty when cancelled. Replaceable so that tests choose without a dialog.
  std::function<QString()> AskReleasePath;
  // Where the dialog for the release's file starts.
  static QString ReleaseFolder();
  // The history is a text to read: a server that sends without end is cut short. Either transfer ends after 30
  // seconds without a byte. Replaceable so that tests need not wait.
  TTransferLimits HistoryLimits{1 << 20, 30000, 60000};
  TTransferLimits DownloadLimits{0, 30000, 0};

  const QString &DownloadedReleasePath() const { return FDownloadedReleasePath; }
  bool IsDownloading() const { return FIsDownloading; }

  QPlainTextEdit *HistoryEdit() const { return FHistoryEdit; }
  QProgressBar *DownloadProgressBar() const { return FDownloadProgressBar; }
  QPushButton *OkButton() const { return FOkButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

  void reject() override;
  void done(int result) override;

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void DownloadHistory();
  void HistoryFinished();
  void OkButtonClick();
  void WriteReleaseBytes(QNetworkReply &reply);
  void DownloadFinished();
  // Keeps the release at the chosen path; why it could not, empty once it is there whole.
  QString SaveRelease(const QNetworkReply &reply);
  void CancelButtonClick();
  void ShowProgress(qint64 received, qint64 total);
  QString AskReleasePathWithDialog();

  QNetworkAccessManager *FNetwork;
  QPlainTextEdit *FHistoryEdit;
  QProgressBar *FDownloadProgressBar;
  QPushButton *FOkButton;
  QPushButton *FCancelButton;
  QPointer<QNetworkReply> FReply;
  std::unique_ptr<QSaveFile> FReleaseFile;
  bool FIsDownloading = false;
  bool FCancelDownload = false;
  bool FHistoryRequested = false;
  QString FDownloadedReleasePath;
};

} // namespace vantorel::ide
