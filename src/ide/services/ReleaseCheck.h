#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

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
