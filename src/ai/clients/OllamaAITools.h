#pragma once

#include "ai/clients/OllamaChatHistory.h"
#include "ai/clients/OllamaChatRequest.h"

namespace vantorel::ai {

// The Ollama side of the assistant for the main window's lifetime: one request for each pane and the chat
// pane's conversation.
class TOllamaAITools {
public:
  static constexpr int ChatHistoryLimit = 50;

  explicit TOllamaAITools(const QString &apiUrl);
  TOllamaAITools(const TOllamaAITools &) = delete;
  TOllamaAITools &operator=(const TOllamaAITools &) = delete;

  TChatRequest &ChatRequest() { return FChatRequest; }
  TChatHistory &ChatHistory() { return FChatHistory; }
  TChatRequest &CodeRequest() { return FCodeRequest; }

  // While a request runs the main window does not close.
  bool IsRunning() const { return FChatRequest.IsRunning() || FCodeRequest.IsRunning(); }

private:
  TChatRequest FChatRequest;
  TChatHistory FChatHistory{true, ChatHistoryLimit};
  TChatRequest FCodeRequest;
};

} // namespace vantorel::ai
