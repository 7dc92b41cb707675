#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "ide/services/TransferLimits.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace vantorel::ide {

// Asks the maker's server whether a release later than the running program exists. The answer comes once,
// through Finished, from the event loop.
class TReleaseCheck : public QObject {
  Q_OBJECT

public:
  enum class TOutcome { NewRelease, NoNewRelease, Failed };

  explicit TReleaseCheck(QObject *parent = nullptr);
  ~TReleaseCheck() override;

  // The version file is a line: a server that cannot be reached within 5 seconds counts as away, and one that sends
  // without end is cut short. Replaceable so that tests need not wait.
  TTransferLimits Limits{1 << 20, 5000, 15000};

  // A check already under way is not started again.
  void Start();
  bool IsRunning() const { return !FReply.isNull(); }

signals:
  // errorText: why the server could not be asked (Failed only).
  void Finished(TOutcome outcome, const QString &errorText);

private:
  void ReplyFinished();

  QNetworkAccessManager *FNetwork;
  QPointer<QNetworkReply> FReply;
};

} // namespace vantorel::ide
