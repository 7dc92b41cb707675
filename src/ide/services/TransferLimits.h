#pragma once

#include <QString>
#include <QtGlobal>

class QNetworkReply;

namespace vantorel::ide {

// What a reply from the release server may take: a server that sends without end, or stops sending, must not hold
// the program. A limit of 0 is no limit.
struct TTransferLimits {
  qint64 MaxBytes = 0; // the body's size
  int StallMs = 0;     // the longest time without a byte, from the request on
  int TotalMs = 0;     // the whole transfer

  // Holds the reply to the limits for the rest of its life: one passed aborts it, and ErrorText names that limit.
  void Apply(QNetworkReply &reply) const;
  // Why the reply failed, the limit it passed or the network's own text; empty when it did not fail.
  static QString ErrorText(const QNetworkReply &reply);
};

} // namespace vantorel::ide
