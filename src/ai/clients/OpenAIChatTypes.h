#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace vantorel::ai::openai {

struct TChatMessage {
  QString Role;
  QString Content;
  QString Name; // sent only when not empty

  static TChatMessage User(const QString &content) { return {QStringLiteral("user"), content, {}}; }
};

// A streamed chat completion: the model and the conversation.
struct TChatCompletionParams {
  QString Model;
  QList<TChatMessage> Messages;
};

struct TChunkChoice {
  int Index = 0;
  QString DeltaContent; // empty when the piece has no content (a role, a null content, the finish)
  QString FinishReason;
};

// One streamed piece of a chat completion.
struct TChatChunk {
  QString Id;
  QString Model;
  QList<TChunkChoice> Choices;

  // The new piece of text: the first choice's content, empty when there is no choice.
  QString Text() const { return Choices.isEmpty() ? QString() : Choices.first().DeltaContent; }
};

using TChatCompletionParamsProc = std::function<void(TChatCompletionParams &params)>;
// Called for every piece (Chunk set, Done false) and once at the end of the stream (no Chunk, Done true); setting
// Cancel stops the stream once the procedure returns.
using TChatCompletionEventProc = std::function<void(const TChatChunk *chunk, bool done, bool &cancel)>;

} // namespace vantorel::ai::openai
