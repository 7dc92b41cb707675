#pragma once

#include <QList>

#include "ai/clients/OpenAIChatTypes.h"

namespace vantorel::ai::openai {

// The messages of one conversation with the service; with automatic trimming on, the oldest messages go once the
// history holds more than MaxMessages.
class TChatHistory {
public:
  static constexpr int DefaultMaxMessages = 50;

  bool AutoTrim() const { return FAutoTrim; }
  void SetAutoTrim(bool autoTrim);
  int MaxMessages() const { return FMaxMessages; }

  void AddMessage(const QString &role, const QString &content, const QString &name);
  // Every message, oldest first.
  QList<TChatMessage> Messages() const { return FMessages; }
  void Clear() { FMessages.clear(); }

private:
  void Trim();

  bool FAutoTrim = false;
  int FMaxMessages = DefaultMaxMessages;
  QList<TChatMessage> FMessages;
};

} // namespace vantorel::ai::openai
