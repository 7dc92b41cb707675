/*
 * Keeps the history within its limit: each addition, and each change to automatic trimming, runs
 * Trim right after.
 */
#include "ai/clients/OpenAIChatHistory.h"

namespace vantorel::ai::openai {

void TChatHistory::SetAutoTrim(bool autoTrim) {
  FAutoTrim = autoTrim;
  Trim();
}

void TChatHistory::AddMessage(const QString &role, const QString &content, const QString &name) {
  FMessages.append({role, content, name});
  Trim();
}

void TChatHistory::Trim() {
  // Removes from the front, so the newest stay; with 53 messages and a limit of 50, the 3 oldest
  // go.
  if (FAutoTrim && FMessages.size() > FMaxMessages)
    FMessages.remove(0, FMessages.size() - FMaxMessages);
}

} // namespace vantorel::ai::openai
