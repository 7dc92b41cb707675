#include "ide/services/ReleaseCheck.h"

#include "ide/services/ProgramServerUtils.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace vantorel::ide {

TReleaseCheck::TReleaseCheck(QObject *parent) : QObject(parent), FNetwork(new QNetworkAccessManager(this)) {}

TReleaseCheck::~TReleaseCheck() {
  if (FReply) {
    FReply->disconnect(this); // no answer from an object that is going
    FReply->abort();
  }
}

void TReleaseCheck::Start() {
  if (IsRunning())
    return;
  FReply = FNetwork->get(TProgramServerUtils::Request(TProgramServerUtils::VersionUrl()));
  Limits.Apply(*FReply);
  connect(FReply, &QNetworkReply::finished, this, &TReleaseCheck::ReplyFinished);
}

// A server that answers with an error is as unreachable to the user as one that does not answer; a version
// file without a readable date only means that no newer release is known.
void TReleaseCheck::ReplyFinished() {
  QNetworkReply *reply = FReply;
  FReply = nullptr;
  reply->deleteLater();
  if (const QString error = TTransferLimits::ErrorText(*reply); !error.isEmpty()) {
    emit Finished(TOutcome::Failed, error);
    return;
  }
  const QDate date = TProgramServerUtils::ParseReleaseDate(QString::fromUtf8(reply->readAll()));
  emit Finished(TProgramServerUtils::IsNewerRelease(date) ? TOutcome::NewRelease : TOutcome::NoNewRelease, QString());
}

} // namespace vantorel::ide
