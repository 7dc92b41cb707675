/*
 * Both clients get the same key; the chat history trims itself.
 */
#include "ai/clients/OpenAITools.h"

namespace vantorel::ai {

TOpenAITools::TOpenAITools(const QString &apiKey) : FChatRequest(apiKey), FCodeRequest(apiKey) {
  FChatHistory.SetAutoTrim(true);
}

} // namespace vantorel::ai
