/*
 * Appends each piece to one text and starts a zero-interval single-shot timer. Its timeout, or a
 * direct call to Flush, hands the whole text to the callback and empties it.
 */
#include "ide/panes/PendingPieces.h"

namespace vantorel::ide {

TPendingPieces::TPendingPieces(TOnFlush onFlush, QObject *parent) : QObject(parent), FOnFlush(std::move(onFlush)) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, &TPendingPieces::Flush);
}

void TPendingPieces::Add(const QString &piece) {
  FText += piece;
  FTimer.start();
}

void TPendingPieces::Flush() {
  FTimer.stop();
  if (!FText.isEmpty())
    FOnFlush(std::exchange(FText, QString()));
}

} // namespace vantorel::ide
