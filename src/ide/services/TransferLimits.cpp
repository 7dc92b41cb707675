#include "ide/services/TransferLimits.h"

#include <QLocale>
#include <QNetworkReply>
#include <QTimer>

namespace vantorel::ide {

namespace {

// The reason the reply was aborted, kept on the reply itself.
constexpr char LimitErrorProperty[] = "vantorelTransferLimitError";

void Abort(QNetworkReply &reply, const QString &reason) {
  if (!reply.property(LimitErrorProperty).toString().isEmpty())
    return;
  reply.setProperty(LimitErrorProperty, reason);
  reply.abort();
}

// A single-shot timer owned by the reply, that aborts it with the reason when it fires before the reply ends.
QTimer *LimitTimer(QNetworkReply &reply, int ms, const QString &reason) {
  auto *timer = new QTimer(&reply);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, &reply, [&reply, reason] { Abort(reply, reason); });
  QObject::connect(&reply, &QNetworkReply::finished, timer, &QTimer::stop);
  timer->start(ms);
  return timer;
}

QString Seconds(int ms) { return QString::number(ms / 1000.0, 'g', 3); }

} // namespace

void TTransferLimits::Apply(QNetworkReply &reply) const {
  if (TotalMs > 0)
    LimitTimer(reply, TotalMs,
               QStringLiteral("The server did not send its whole answer within %1 seconds.").arg(Seconds(TotalMs)));
  if (StallMs > 0) {
    QTimer *stall =
        LimitTimer(reply, StallMs, QStringLiteral("The server sent nothing for %1 seconds.").arg(Seconds(StallMs)));
    const auto restart = [stall] { stall->start(); };
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, stall, restart);
    QObject::connect(&reply, &QNetworkReply::uploadProgress, stall, restart);
    QObject::connect(&reply, &QNetworkReply::downloadProgress, stall, restart);
  }
  if (MaxBytes > 0) {
    const QString tooLarge = QStringLiteral("The server's answer is larger than %1.")
                                 .arg(QLocale::c().formattedDataSize(MaxBytes, 0, QLocale::DataSizeIecFormat));
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply,
                     [&reply, max = MaxBytes, tooLarge](qint64 received, qint64 total) {
                       if (received > max || total > max)
                         Abort(reply, tooLarge);
                     });
  }
}

QString TTransferLimits::ErrorText(const QNetworkReply &reply) {
  const QString limit = reply.property(LimitErrorProperty).toString();
  if (!limit.isEmpty())
    return limit;
  return reply.error() == QNetworkReply::NoError ? QString() : reply.errorString();
}

} // namespace vantorel::ide
