#pragma once

#include <QList>

#include "ai/clients/OllamaChatTypes.h"

namespace vantorel::ai {

// The messages of one conversation with an Ollama model, so that every request can send all of it; trimmed by half
// the limit when it grows past it.
class TChatHistory {
public:
  TChatHistory(bool autoTrim, int maxMessages) : FAutoTrim(autoTrim), FMaxMessages(maxMessages) {}

  bool AutoTrim() const { return FAutoTrim; }
  void SetAutoTrim(bool autoTrim) { FAutoTrim = autoTrim; }
  int MaxMessages() const { return FMaxMessages; }

  // Appends a copy, trims, and returns the number of messages afterwards.
  int AddMessage(const TChatMessage &message);
  // The conversation to send: roles and contents; images only for the newest message, so files are read once.
  QList<TChatMessage> GetMessages() const;
  // No trim.
  void SetMessages(const QList<TChatMessage> &messages) { FMessages = messages; }
  void ClearMessages() { FMessages.clear(); }

private:
  bool FAutoTrim;
  int FMaxMessages;
  QList<TChatMessage> FMessages;
};

} // namespace vantorel::ai
