#pragma once

#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace vantorel {

// The address a test puts in the environment variable in place of a fixed server's, or an empty address. Only a
// plain http address on a loopback host is taken, so the variable can never send the program's requests (an API
// key among them) to another machine or without TLS across the network. Header-only: the AI clients use it and
// link nothing of the shared core.
inline QUrl TestServerOverride(const char *variable) {
  const QUrl url(qEnvironmentVariable(variable));
  if (!url.isValid() || url.scheme() != QStringLiteral("http"))
    return {};
  const QString host = url.host();
  const bool loopback =
      host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
  return loopback ? url : QUrl();
}

} // namespace vantorel
