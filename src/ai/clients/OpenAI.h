#pragma once

#include <QString>

#include "ai/clients/HttpStream.h"
#include "ai/clients/OpenAIChatTypes.h"
#include "ai/clients/ServerSentEvents.h"

namespace vantorel::ai::openai {

// Our client of the service's chat completions, streamed as server-sent events. The key goes only into the
// request's authorization header: no message of ours ever holds it.
class TOpenAI : public THttpStream {
  Q_OBJECT

public:
  explicit TOpenAI(const QString &apiKey, QObject *parent = nullptr);

  // Surrounding white space is dropped: a key pasted with a line break would be refused by the service.
  void SetApiKey(const QString &apiKey);
  // The address requests go to, ending in "/"; tests replace it through VANTOREL_OPENAI_URL, which is taken only
  // when it is an http address on the loopback interface.
  static QString BaseUrl();

  qsizetype HeldBytes() const override { return THttpStream::HeldBytes() + FEvents.HeldBytes(); }

  // Starts a streamed chat completion and returns at once; false (and nothing called) while one runs. Faults end
  // the request with the service's message when it gave one.
  bool CreateChatCompletionStream(const TChatCompletionParamsProc &paramsProc,
                                  const TChatCompletionEventProc &eventProc, const TRequestEndProc &endProc);

protected:
  void ReceiveLine(const QByteArray &line) override;
  bool AnswerComplete() const override { return FDone; }
  QString ServiceErrorText(const QByteArray &body) const override;
  void Ended(const TRequestEnd &end) override;

private:
  void ReceiveEvent(const QByteArray &data);
  void Report(const TChatChunk *chunk, bool done);

  QString FApiKey;
  TServerSentEvents FEvents;
  TChatCompletionEventProc FEventProc;
  TRequestEndProc FEndProc;
  bool FDone = false;
};

} // namespace vantorel::ai::openai
