#pragma once

#include "ai/clients/OllamaRequest.h"

namespace vantorel::ai {

// One chat request at a time to an Ollama server, its streamed reply reported piece by piece.
class TChatRequest : public TOllamaRequest {
  Q_OBJECT

public:
  using TOllamaRequest::TOllamaRequest;

  // Starts a request and returns at once; false (and nothing called) while a request runs. The parameters start
  // from their start values and go through ParamsProc. Every piece goes to ResponseProc (the final one with Done,
  // the whole text and the statistics), the server's error text to ErrorProc, and the end, exactly once, to EndProc.
  // Any procedure may be empty. A body that cannot be built (an image file gone) ends the request before Run
  // returns, with nothing sent.
  bool Run(const TChatParamsProc &paramsProc, const TChatResponseProc &responseProc,
           const TResponseErrorProc &errorProc, const TRequestEndProc &endProc);

  bool Streamed() const { return FStreamed; }

protected:
  void ReceiveLine(const QByteArray &line) override;
  void ReceiveUnterminatedLine(const QByteArray &rest) override;
  bool AnswerComplete() const override { return FDone; }

private:
  void ReceiveChunk(const QJsonObject &chunk);
  tl::expected<TChatResponseResult, QString> ReadChunk(const QJsonObject &chunk) const;
  QList<TResponseToolCall> ReadToolCalls(const QJsonValue &toolCalls) const;
  void Report(const TChatResponseResult &result);

  TChatParams FChatParams;
  TChatResponseProc FChatResponseProc;
  bool FDone = false;
};

} // namespace vantorel::ai
