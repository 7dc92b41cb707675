#pragma once

#include <QString>

#include "ai/clients/HttpStream.h"
#include "ai/clients/OllamaChatTypes.h"

namespace vantorel::ai {

// The transport of our Ollama client: posts a request body to one endpoint of the server and reports the server's
// error text; the chat request reads the reply.
class TOllamaRequest : public THttpStream {
  Q_OBJECT

public:
  // ApiUrl is the base address of the server's interface, ending in "/"; the endpoint name is appended to it.
  explicit TOllamaRequest(const QString &apiUrl, const THttpHeaders &customHeaders = {}, QObject *parent = nullptr);

  qsizetype HeldBytes() const override;

  QString ApiUrl() const { return FApiUrl; }
  // Takes effect at the next post.
  void SetApiUrl(const QString &apiUrl) { FApiUrl = apiUrl; }

protected:
  void OllamaPost(const QString &url, const QByteArray &body, bool streamed);
  // The server's error text goes to the error procedure while the request still runs, then the end to the end
  // procedure once it no longer does.
  void Ending(const TRequestEnd &end) override;
  void Ended(const TRequestEnd &end) override;
  QString ServiceErrorText(const QByteArray &body) const override;

  bool FStreamed = true;
  QString FCompleteResponse; // the answer's text so far; given back when the post ends
  TResponseErrorProc FResponseErrorProc;
  TRequestEndProc FRequestEndProc;

private:
  QString FApiUrl;
  THttpHeaders FCustomHeaders;
};

// The text of an "error" member of a line or body, empty when there is none.
QString OllamaErrorText(const QJsonObject &object);

} // namespace vantorel::ai
