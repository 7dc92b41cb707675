/*
 * Builds the chat and code requests against the same server address.
 */
#include "ai/clients/OllamaAITools.h"

namespace vantorel::ai {

TOllamaAITools::TOllamaAITools(const QString &apiUrl) : FChatRequest(apiUrl), FCodeRequest(apiUrl) {}

} // namespace vantorel::ai
