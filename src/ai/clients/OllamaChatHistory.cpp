/*
 * Holds one conversation and, once it passes the limit, drops the oldest half-limit messages in
 * one step.
 */
#include "ai/clients/OllamaChatHistory.h"

namespace vantorel::ai {

int TChatHistory::AddMessage(const TChatMessage &message) {
  FMessages.append(message);
  // With limit 50, the 51st message removes 25 and leaves 26; a limit of 0 or 1 never trims.
  if (FAutoTrim && FMessages.size() > FMaxMessages && FMaxMessages > 1)
    FMessages.remove(0, FMaxMessages / 2);
  return static_cast<int>(FMessages.size());
}

QList<TChatMessage> TChatHistory::GetMessages() const {
  QList<TChatMessage> messages;
  messages.reserve(FMessages.size());
  // Earlier messages go out without images, so only the newest message's files are read into the
  // body.
  for (const TChatMessage &stored : FMessages)
    messages.append({stored.Role, stored.Content, {}, {}});
  if (!messages.isEmpty())
    messages.last().Images = FMessages.last().Images;
  return messages;
}

} // namespace vantorel::ai
